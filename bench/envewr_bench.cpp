// The cap and pile report of the current load for a group of 100 piles of 120 increments (the size of the
// group in casedrv_bench.cpp) at print level 2, every result column printed: the tables of each pile on
// DetailedResultsFile, ResultsFile and PileTopScratchFile, then the pile-top tables read back from the scratch
// file. Argument: the thread setting (1 and 8, side by side in one run). Real time: the report's wall time is
// what its speed-up is about.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "lateral/envelopes.h"
#include "reports/envewr.h"

namespace {

using namespace quorl;

constexpr int kRows = 100;
constexpr int kIncrements = 120;

std::unique_ptr<RunContext> report_context(const std::filesystem::path& dir, int threads) {
  auto ctx = std::make_unique<RunContext>();
  RunContext& c = *ctx;
  c.options.pile_rows = kRows;
  c.options.dimension = 3;
  c.options.unit_system = 1;
  c.options.force_unit_flag = 1;
  Status s = 0;
  ALLOCA(c, s);
  if (s != 0) return nullptr;
  UNITS(c.labels, 1, 1);
  COLLAB(c.labels, 3);
  c.sections.type(1).length = 720.0;  // in
  c.sections.type(1).increments = kIncrements;
  c.timers.processors_available = omp_get_max_threads();
  c.case_control.threads = threads;
  c.state.current_case = 1;
  for (int q = 1; q <= kOutputOptions; ++q) c.cases.cases(1).output(q) = 1;
  // Values of every magnitude the tables print, different for each pile and node.
  WorkArrays& a = c.arrays;
  for (int r = 1; r <= kRows; ++r) {
    a.row.pile_property(r) = 1;
    a.row.axial_curve(r) = 0;
    for (int v = 1; v <= kPileTopValues; ++v) {
      a.pile_top.current[kGlobalAxes](r, v) = std::sin(r + 0.1 * v) * std::pow(10.0, v % 7 - 2);
      a.pile_top.current[kPileAxes](r, v) = std::cos(r + 0.1 * v) * std::pow(10.0, v % 7 - 2);
    }
    for (int k = 4; k <= kIncrements + 4; ++k) {
      for (int q = 1; q <= kResultQuantities; ++q) {
        a.node_env.current(r, k, q) = std::sin(0.01 * r * k + q) * std::pow(10.0, q % 9 - 3);
      }
    }
  }
  c.names.line[17] = (dir / "scratch").string();
  for (int ch : {kResultsFile, kSummaryFile, kCaseSummaryFile, kDetailedResultsFile, kStatusFile, kRuntimeFile}) {
    if (c.files.open(ch, (dir / ("c" + std::to_string(ch))).string(), {OpenStatus::kReplace, true}) != 0) {
      return nullptr;
    }
  }
  return ctx;
}

void BM_PileReport100Piles(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / ("quorl-envewr-bench-" + std::to_string(threads));
  std::filesystem::create_directories(dir);
  auto ctx = report_context(dir, threads);
  if (!ctx) {
    state.SkipWithError("the report files did not open");
    return;
  }
  for (auto _ : state) {
    ENVEWR(*ctx, 0, 0, {2, 1});
    // Each report starts its files afresh, as a run's files hold one report per load.
    state.PauseTiming();
    for (int ch : {kResultsFile, kSummaryFile, kCaseSummaryFile, kDetailedResultsFile}) ctx->files.rewind(ch);
    state.ResumeTiming();
  }
  state.counters["threads"] = ctx->timers.run_thread_max;
  ctx.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PileReport100Piles)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
