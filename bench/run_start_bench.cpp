// What a call of the engine costs before its analysis starts and after it ends: the run context (the input's
// tables at full capacity, zeroed) and the work arrays (untouched until rows are written), made and given back.
// Every iteration gets fresh memory from the system, as a new process does, so the page faults are counted in.
// The second benchmark also writes the rows of a 100-pile group into the largest per-row tables.
#include <benchmark/benchmark.h>

#include "frame/run_context.h"
#include "frame/workarrays.h"

namespace {

using namespace quorl;

void BM_RunContextAndWorkArrays(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    RunContextPtr ctx = new_run_context();
    if (ctx == nullptr) {
      state.SkipWithError("no memory for the run context");
      break;
    }
    Status status = 0;
    ALLOCA(*ctx, status);
    if (status != 0) {
      state.SkipWithError("no memory for the work arrays");
      break;
    }
    WorkArrays& a = ctx->arrays;
    for (int row = 1; row <= rows; ++row) {
      for (int node = 1; node <= kMaxNodes; ++node) {
        for (int q = 1; q <= kResultQuantities; ++q) a.node_env.current(row, node, q) = 1.0;
        a.nodes.depth(row, node) = 1.0;
      }
      a.row.head_x(row) = 1.0;
    }
    benchmark::DoNotOptimize(a.node_env.current(1, 1, 1));
    FREEAL(*ctx, status);
  }
}
BENCHMARK(BM_RunContextAndWorkArrays)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
