// The single records of the run's log files that the cap iterations, the case driver and the report writers
// all write: a runtime record flushed as it is written, so that the log on disk follows the run, and the
// records of the iterations' trace file, written only while that file is connected.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/run_context.h"

namespace quorl {

// One record to the runtime file, flushed so that the log on disk follows the run.
void runtime_line(RunContext& ctx, const Layout& layout, std::initializer_list<FmtArg> args = {});

// The trace file of the iterations, written only while it is connected. The head of an iteration: an empty
// list-directed record, then one with the iteration number.
void trace_head(RunContext& ctx, int iteration);

// The items of one record of the trace: a head item (a name or a row number) and the N values of v.
template <std::size_t N>
std::array<FmtArg, N + 1> trace_items(FmtArg head, const std::array<double, N>& v) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<FmtArg, N + 1>{head, FmtArg(v[I])...};
  }(std::make_index_sequence<N>{});
}

// One record of the trace, in the given layout.
template <std::size_t N>
void trace_row(RunContext& ctx, const Layout& layout, FmtArg head, const std::array<double, N>& v) {
  const std::array<FmtArg, N + 1> args = trace_items<N>(head, v);
  write_record(ctx.files, kTraceFile, layout, std::span<const FmtArg>(args));
}

// The rows of an N x N matrix stored by columns, each headed by its number.
template <std::size_t N>
void trace_rows(RunContext& ctx, const Layout& layout, const std::array<double, N * N>& M) {
  if (!ctx.files.is_open(kTraceFile)) return;
  for (std::size_t r = 0; r < N; ++r) {
    std::array<double, N> row{};
    for (std::size_t c = 0; c < N; ++c) row[c] = M[r + N * c];
    trace_row(ctx, layout, static_cast<int32_t>(r + 1), row);
  }
}

}  // namespace quorl
