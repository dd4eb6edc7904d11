// The axial solution of one pile of 100 increments for a prescribed head movement, as every pile response of a
// group analysis with the axial variation along the pile makes it: the node curves, the tip curve and the
// search, with the work record kept from call to call as a pile loop keeps one per thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "frame/run_context.h"
#include "frame/workarrays.h"
#include "loadtransfer/axsolv.h"
#include "loadtransfer/tzanal.h"
#include "loadtransfer/tzprep.h"

namespace {

using namespace quorl;

// A drilled shaft of 100 ft and 100 increments in clay with a given side friction and tip resistance, with its
// generated curve in place.
std::unique_ptr<RunContext> make_pile() {
  auto ctx = std::make_unique<RunContext>();
  Status s = 0;
  ALLOCA(*ctx, s);
  ctx->options.unit_system = 1;
  SoilCurves& soil = ctx->soil_curves;
  soil.layers = 1;
  soil.code(1) = 1;
  soil.top(1) = 0.0;
  soil.bottom(1) = 2400.0;
  soil.points = soil.weight_points = 2;
  for (int p = 1; p <= 2; ++p) {
    soil.depth(p) = soil.weight_depth(p) = p == 1 ? 0.0 : 2400.0;
    soil.weight(p) = 0.04;
    soil.side(p) = 2.0;
    soil.tip(p) = 50.0;
  }
  ctx->options.soil_layers = 1;
  SectionTables& t = ctx->sections;
  t.type_count = 1;
  PileTypeSections& p = t.type(1);
  p.kind = 2;
  p.length = 1200.0;
  p.increments = 100;
  p.sections = 1;
  p.bottom(1) = 1200.0;
  p.top(2) = 1440.0;
  p.E.top(1) = p.E.bottom(1) = 4e6;
  p.area.top(1) = p.area.bottom(1) = 450.0;
  p.diameter.top(1) = p.diameter.bottom(1) = 24.0;
  p.perimeter.top(1) = p.perimeter.bottom(1) = 75.0;
  ctx->arrays.row.pile_property(1) = 1;
  ctx->arrays.row.axial_curve(1) = -1;
  ctx->options.pile_rows = 1;
  ctx->transfer_curves.generated_axial_points = 19;
  for (int branch = 1; branch <= 2; ++branch) {
    int32_t n = 0;
    CurvePoints q, w;
    TZANAL(*ctx, 1, branch, 1, 1, s, n, q, w);
  }
  return ctx;
}

void BM_AxialSolution100Increments(benchmark::State& state) {
  auto ctx = make_pile();
  AxialTransferWork work;
  work.allocate();
  NodeValues movement{}, force{};
  const LogSink log(ctx->files);
  const double w = 0.25;  // inch, within the curve
  for (auto _ : state) {
    Status s = 0;
    TZPREP(*ctx, 1, 1, w, s, work, log);
    QWPREP(*ctx, 1, 1, w, s, work, log);
    AXSOLV(*ctx, ctx->state.lateral_warning, 1, 1, w, s, movement, force, work);
    benchmark::DoNotOptimize(force(4));
  }
}
BENCHMARK(BM_AxialSolution100Increments)->Unit(benchmark::kMicrosecond);

// The search alone, on node curves prepared once.
void BM_AxialSearchOnly100Increments(benchmark::State& state) {
  auto ctx = make_pile();
  AxialTransferWork work;
  work.allocate();
  NodeValues movement{}, force{};
  const LogSink log(ctx->files);
  const double w = 0.25;
  Status s = 0;
  TZPREP(*ctx, 1, 1, w, s, work, log);
  QWPREP(*ctx, 1, 1, w, s, work, log);
  for (auto _ : state) {
    AXSOLV(*ctx, ctx->state.lateral_warning, 1, 1, w, s, movement, force, work);
    benchmark::DoNotOptimize(force(4));
  }
}
BENCHMARK(BM_AxialSearchOnly100Increments)->Unit(benchmark::kMicrosecond);

}  // namespace
