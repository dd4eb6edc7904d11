// One nonlinear solve of the three-dimensional laterally loaded pile: 200 increments in sand, a fixed head pushed
// 1 in along the first lateral axis and 0.5 in along the second, far into the curves' nonlinear range near the
// head. The passes to closure are a counter; the p-y call alone on the closed deflections is measured beside it,
// so that the cost of one pass splits into the p-y call and the solver's own share (two beam-column planes, the
// closure test and the load vectors): own share per pass = (solve - p-y calls x p-y call) / passes, the set-up
// included.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "frame/pile_call.h"
#include "frame/row_log.h"
#include "frame/workarrays.h"
#include "lateral/llp3d.h"

namespace {

using namespace quorl;

constexpr int kIncrements = 200;
constexpr int kRow = 1;
constexpr double kH = 12.0;   // in
constexpr double kB = 24.0;   // in
constexpr double kEI = 7.0e10;  // lb in^2: a 24 in steel pipe of 1/2 in wall
constexpr double kPi = 3.141592653589793;

struct SandPile {
  std::unique_ptr<RunContext> ctx = std::make_unique<RunContext>();
  std::unique_ptr<LateralPileWork> work = std::make_unique<LateralPileWork>();
  PileCallSlots slots;
  RowLog log{1};
  double V1 = 0.0, V2 = 0.0, M1 = 0.0, M2 = 0.0;

  SandPile() {
    RunContext& c = *ctx;
    Status s = 0;
    ALLOCA(c, s);
    c.options.unit_system = 1;
    c.options.dimension = 3;
    c.options.pile_rows = 1;
    c.constants.pi = kPi;
    c.case_control.loading = 1;
    c.case_control.cycles = 1.0;
    c.case_control.tol_pile = 1e-5;
    c.case_control.max_pile_iterations = 100;
    c.sections.type_count = 1;
    PileTypeSections& t = c.sections.type(1);
    t.increments = kIncrements;
    t.length = kH * kIncrements;
    t.sections = 1;
    t.bottom(1) = t.length;
    t.top(2) = 1.2 * t.length;
    t.diameter.top(1) = t.diameter.bottom(1) = kB;
    t.EIz.top(1) = t.EIz.bottom(1) = t.EIy.top(1) = t.EIy.bottom(1) = kEI;
    c.py.increment(1) = kH;
    PileRow& r = c.arrays.row;
    r.pile_property(kRow) = 1;
    r.connection_z(kRow) = r.connection_y(kRow) = 2;
    c.arrays.reduction.p_y(kRow) = c.arrays.reduction.y_y(kRow) = 1.0;
    SoilCurves& soil = c.soil_curves;
    soil.layers = 1;
    soil.code(1) = 4;
    soil.top(1) = 0.0;
    soil.bottom(1) = 1.0e4;
    soil.points = soil.weight_points = 2;
    for (int i = 1; i <= 2; ++i) {
      soil.depth(i) = soil.weight_depth(i) = i == 1 ? soil.top(1) : soil.bottom(1);
      soil.friction(i) = 35.0 * kPi / 180.0;
      soil.weight(i) = 0.04;  // pci
    }
    c.arrays.layer_nodes.first_node(kRow, 1) = 1;
    c.arrays.layer_nodes.last_node(kRow, 1) = kIncrements + 1;
    for (int k = 1; k <= kIncrements + 1; ++k)
      c.arrays.nodes.depth(kRow, k) = c.arrays.nodes.coordinate(kRow, k) = kH * (k - 1);
    slots.allocate(1);
  }

  PyWrites py() { return PyWrites{ctx->arrays.layer_nodes, slots(kRow).warning, LogSink(log, kRow)}; }

  // True when the solve closed.
  bool solve() {
    LateralPileWrites out{py(), ctx->arrays.soil_movement, pile_result_writes(*ctx)};
    Status status = 0;
    static const NodeValues none{};
    slots(kRow).warning.store(0);
    const ForceRequest iteration = case_request(ctx->case_control, ForceEvaluation::kIteration);
    LLP3D(*ctx, iteration, out, *work, kRow, 1.0, 0.0, 0.5, 0.0, 0.0, 0.0, V1, V2, M1, M2, status,
          std::array<double, 6>{}, std::array<double, 36>{}, none, none);
    return status == 0 && slots(kRow).warning.load() == 0;
  }

  // The passes to closure: the smallest pass limit that closes.
  int passes() {
    const int32_t limit = ctx->case_control.max_pile_iterations;
    int m = 1;
    for (; m <= limit; ++m) {
      ctx->case_control.max_pile_iterations = m;
      if (solve()) break;
    }
    ctx->case_control.max_pile_iterations = limit;
    log = RowLog(1);
    return m;
  }
};

void BM_Llp3dSandSolve(benchmark::State& state) {
  SandPile pile;
  const int passes = pile.passes();
  for (auto _ : state) {
    if (!pile.solve()) state.SkipWithError("no closure");
    // As an input only: the read-write form may hand back a changed double with this compiler.
    benchmark::DoNotOptimize(std::as_const(pile.V1));
    benchmark::ClobberMemory();
  }
  state.counters["passes"] = passes;
  state.counters["py_calls"] = passes - 1;  // the closing pass calls no p-y routine
  state.counters["V1_lb"] = pile.V1;
}
BENCHMARK(BM_Llp3dSandSolve)->Unit(benchmark::kMicrosecond);

// The p-y call of one pass alone, at the resultant deflections the solve closed on.
void BM_Llp3dSandPyCall(benchmark::State& state) {
  SandPile pile;
  pile.solve();
  LateralPileWork& w = *pile.work;
  PyWrites out = pile.py();
  const int nodes = kIncrements + 1;
  const PyNodes py{NodeArray<const double>(w.rho.v.data(), nodes), NodeArray<double>(w.Es.v.data() + 3, nodes),
                   NodeArray<const double>(w.SM[0].v.data(), nodes), NodeArray<const double>(w.SM[1].v.data(), nodes),
                   NodeArray<double>(w.X1.v.data(), nodes), NodeArray<double>(w.X2.v.data(), nodes)};
  for (auto _ : state) {
    Status status = 0;
    PYGEN(*pile.ctx, out, 1, status, kRow, kRow, py);
    benchmark::DoNotOptimize(w.Es.v.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Llp3dSandPyCall)->Unit(benchmark::kMicrosecond);

}  // namespace
