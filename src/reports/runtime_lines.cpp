/*
 * Hands runtime and trace records to a LogSink built over the run's files for each call; only the
 * runtime record is flushed here.
 */
#include "reports/runtime_lines.h"

#include "frame/row_log.h"

namespace quorl {

void runtime_line(RunContext& ctx, const Layout& layout, std::initializer_list<FmtArg> args) {
  LogSink(ctx.files).record(kRuntimeFile, layout, args);
  ctx.files.flush(kRuntimeFile);
}

void trace_head(RunContext& ctx, int iteration) {
  if (!ctx.files.is_open(kTraceFile)) return;
  const LogSink log(ctx.files);
  log.list(kTraceFile, {});
  log.list(kTraceFile, {iteration});
}

}  // namespace quorl
