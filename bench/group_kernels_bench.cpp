// One global iteration's group kernels, the force vector and the tangent stiffness (13 pile solves per row), on a
// square group of vertical fixed-head piles in sand: 100 piles (10 x 10) and 4 piles (2 x 2), 3 diameters apart,
// the cap pushed into the nonlinear range of the p-y curves. Arguments: piles, thread setting (the processor
// count is taken as 8). Real time: the kernels' wall time is what the speed-up is about.
//
// BM_GroupForceOnly on 52 piles makes the 52 pile solves of the 4-pile kernels as one loop of 52 rows: the
// speed-up that spreading a row's perturbed solves over the threads could reach at best.
//
// BM_RowStiffnessAxialSolutions and BM_RowStiffnessLateralSolutions split the twelve responses of one pile's
// numerical stiffness (PSTIFF) in the same soil with the axial load varying along the pile: the twelve axial
// solutions alone (the preparation held over them, as the stiffness holds it), and the twelve lateral solutions
// (the responses with the variation off, whose axial force is then a lookup on a curve). Side by side they give
// the cost of a pile's axial solution against that of its lateral solution.
//
// BM_RowGroupIteration takes the same piles as the rows of the two-dimensional model (their Y as the horizontal
// head coordinate, one pile each) through the seven force evaluations of one global iteration of its cap: the
// base force and the six displaced states of its stiffness.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

#include "frame/channels.h"
#include "frame/numeric.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "lateral/axresp.h"
#include "lateral/group_kernels.h"
#include "lateral/piletrn.h"
#include "loadtransfer/tzanal.h"
#include "pilegroup/fvec2d.h"

namespace {

using namespace quorl;

constexpr int kIncrements = 100;
constexpr double kH = 24.0;     // in
constexpr double kB = 24.0;     // in
constexpr double kEI = 7.0e10;  // lb in^2: a 24 in steel pipe of 1/2 in wall
constexpr double kKa = 2.0e5;   // lb/in
constexpr double kPi = 3.141592653589793;

struct SandGroup {
  std::unique_ptr<RunContext> ctx = std::make_unique<RunContext>();
  GroupKernelWork work;

  SandGroup(int piles, int threads) {
    RunContext& c = *ctx;
    Status s = 0;
    ALLOCA(c, s);
    c.options.unit_system = 1;
    UNITS(c.labels, 1, 0);
    c.options.dimension = 3;
    c.constants.pi = kPi;
    for (int ch : {kResultsFile, kRuntimeFile, kAxialWarningFile}) c.files.open(ch, "/dev/null");
    c.case_control.loading = 1;
    c.case_control.cycles = 1.0;
    c.case_control.tol_pile = 1e-5;
    c.case_control.max_pile_iterations = 100;
    c.case_control.threads = threads;
    c.timers.processors_available = 8;

    c.sections.type_count = 1;
    PileTypeSections& t = c.sections.type(1);
    t.kind = 2;
    t.increments = kIncrements;
    t.length = kH * kIncrements;
    t.sections = 1;
    t.top(1) = 0.0;
    t.bottom(1) = t.length;
    t.top(2) = 1.2 * t.length;
    t.diameter.top(1) = t.diameter.bottom(1) = kB;
    t.EIz.top(1) = t.EIz.bottom(1) = t.EIy.top(1) = t.EIy.bottom(1) = kEI;
    t.E.top(1) = t.E.bottom(1) = 29.0e6;
    t.area.top(1) = t.area.bottom(1) = 37.0;
    t.GJ.top(1) = t.GJ.bottom(1) = 5.0e10;

    SoilCurves& soil = c.soil_curves;
    soil.layers = 1;
    soil.code(1) = 4;
    soil.top(1) = -100.0;
    soil.bottom(1) = 1.0e5;
    soil.points = soil.weight_points = 2;
    for (int i = 1; i <= 2; ++i) {
      soil.depth(i) = soil.weight_depth(i) = i == 1 ? soil.top(1) : soil.bottom(1);
      soil.friction(i) = 35.0 * kPi / 180.0;
      soil.weight(i) = 0.04;  // pci
    }
    c.options.soil_layers = 1;

    // Linear axial and torsional curves, far wider than the cap moves.
    UserCurves& a = c.transfer_curves.user_axial;
    UserCurves& q = c.transfer_curves.user_torque;
    a.points(1) = q.points(1) = 3;
    for (int j = 1; j <= 3; ++j) {
      a.movement(1, j) = 10.0 * (j - 2);
      a.force(1, j) = kKa * a.movement(1, j);
      q.movement(1, j) = 0.5 * (j - 2);
      q.force(1, j) = 1.0e8 * q.movement(1, j);
    }

    const int side = static_cast<int>(std::lround(std::sqrt(piles)));
    c.options.pile_rows = piles;
    PileRow& r = c.arrays.row;
    for (int i = 1; i <= piles; ++i) {
      const double y = 3.0 * kB * ((i - 1) % side - 0.5 * (side - 1));
      const double z = 3.0 * kB * ((i - 1) / side - 0.5 * (side - 1));
      r.pile_property(i) = 1;
      r.head_level(i) = 0.0;
      r.ground(i) = -0.01;
      r.head_x(i) = 0.0;
      r.head_y(i) = y;
      r.head_z(i) = z;
      r.head_lateral(i) = y;
      r.angle2(i) = kPi / 2.0;
      r.pile_count(i) = 1.0;
      r.axial_load_factor(i) = 1.0;
      r.axial_curve(i) = r.torque_curve(i) = 1;
      r.connection_z(i) = r.connection_y(i) = 2;
      c.arrays.reduction.p_y(i) = c.arrays.reduction.y_y(i) = 1.0;
    }
    if (!work.allocate(c)) ctx.reset();
  }

  // Every row on the generated load-settlement curve of row 1 (all rows alike), with the axial load varying
  // along the piles. False when the curve cannot be made.
  bool axial_variation() {
    RunContext& c = *ctx;
    c.sections.type(1).perimeter.top(1) = c.sections.type(1).perimeter.bottom(1) = kPi * kB;
    c.transfer_curves.generated_axial_points = 19;
    for (int branch = 1; branch <= 2; ++branch) {
      Status s = 0;
      int32_t count = 0;
      CurvePoints q, w;
      TZANAL(c, 1, branch, 1, 1, s, count, q, w);
      if (s != 0) return false;
    }
    // The curve the echo stores: the companion rows' head movements and loads, the origin between the branches.
    AxialCurveTable& table = c.arrays.axial_curves;
    table.points(1) = 19;
    for (int k = 1; k <= 19; ++k) {
      table.displacement(1, k) = k == 10 ? 0.0 : table.companion[0](1, k);
      table.load(1, k) = k == 10 ? 0.0 : table.companion[1](1, k);
    }
    for (int i = 1; i <= c.options.pile_rows; ++i) c.arrays.row.axial_curve(i) = -1;
    c.case_control.axial_variation = 1;
    return true;
  }
};

// The axial part of a pile response alone: the axial force for the pile-top displacement U.
void axial_response(const RunContext& ctx, const ForceRequest&, PileResponseWrites& out, PileResponseWork& work,
                    int32_t pile, std::array<double, 6>& R, const std::array<double, 6>& U, Status& status) {
  PileMatrices m;
  PILETRN(ctx.arrays.row, pile, m);
  std::array<double, 6> d{};
  MATV6(d.data(), m.inverse.data(), U.data(), 1);
  status = 0;
  double F = 0.0;
  AXRESP(ctx, out.axial, pile, F, d[0], work.w, work.q, status, work.axial);
  R.fill(0.0);
  R[0] = -F;
}

void row_stiffness(benchmark::State& state, bool axial) {
  SandGroup g(1, 1);
  if (!g.ctx || (axial && !g.axial_variation())) {
    state.SkipWithError("no group");
    return;
  }
  const CapVector d{0.05, 0.5, 0.3, 0.0005, 0.0002, -0.0003};
  const CapVector dU{0.01, 0.1, 0.05, 1e-4, 1e-4, 1e-4};
  PileResponseWrites out = pile_response_writes(*g.ctx, g.work.slots(1), g.work.log, 1);
  Matrix6 Kp{};
  for (auto _ : state) {
    Status s = 0;
    PSTIFF(*g.ctx, case_request(g.ctx->case_control, ForceEvaluation::kIteration), out, *g.work.threads[0], 1, Kp, d,
           dU, 3, 0, s, axial ? axial_response : PRESP);
    if (s != 0) state.SkipWithError("the pile failed");
    g.work.log.clear();
    benchmark::DoNotOptimize(Kp.data());
    benchmark::ClobberMemory();
  }
  state.counters["K11"] = Kp[0];
}

void BM_RowStiffnessAxialSolutions(benchmark::State& state) { row_stiffness(state, true); }
void BM_RowStiffnessLateralSolutions(benchmark::State& state) { row_stiffness(state, false); }
BENCHMARK(BM_RowStiffnessAxialSolutions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowStiffnessLateralSolutions)->Unit(benchmark::kMicrosecond);

void run_kernels(benchmark::State& state, bool with_stiffness) {
  const int piles = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  SandGroup g(piles, threads);
  if (!g.ctx) {
    state.SkipWithError("no memory");
    return;
  }
  const CapVector U{0.05, 0.5, 0.3, 0.0005, 0.0002, -0.0003};
  const CapVector dU{0.01, 0.1, 0.05, 1e-4, 1e-4, 1e-4};
  CapVector F{};
  Matrix6 K{};
  const ForceRequest iteration = case_request(g.ctx->case_control, ForceEvaluation::kIteration);
  for (auto _ : state) {
    Status fs = 0, ks = 0;
    FVEC(*g.ctx, iteration, g.work, F, U, fs);
    if (with_stiffness) STIFF(*g.ctx, iteration, g.work, K, U, dU, 3, 0, ks);
    if (fs != 0 || ks != 0) state.SkipWithError("a pile failed");
    benchmark::DoNotOptimize(F.data());
    benchmark::DoNotOptimize(K.data());
    benchmark::ClobberMemory();
  }
  state.counters["threads"] = g.ctx->timers.case_thread_max;
  state.counters["pile_solves"] = (with_stiffness ? 13.0 : 1.0) * piles;
  state.counters["lateral_warning"] = g.ctx->state.lateral_warning.load();
  state.counters["F2_lb"] = F[1];
}

void BM_GroupKernels(benchmark::State& state) { run_kernels(state, true); }

void BM_RowGroupIteration(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  SandGroup g(rows, static_cast<int>(state.range(1)));
  if (!g.ctx) {
    state.SkipWithError("no memory");
    return;
  }
  g.ctx->options.dimension = 2;
  const CapVector3 D{0.05, 0.5, 0.0005};
  const std::array<CapVector3, 7> states{D,
                                         CapVector3{D[0] - 1e-5, D[1], D[2]},
                                         CapVector3{D[0], D[1] - 1e-5, D[2]},
                                         CapVector3{D[0], D[1], D[2] - 1e-8},
                                         CapVector3{D[0] + 1e-5, D[1], D[2]},
                                         CapVector3{D[0], D[1] + 1e-5, D[2]},
                                         CapVector3{D[0], D[1], D[2] + 1e-8}};
  CapVector3 F{};
  const ForceRequest iteration = case_request(g.ctx->case_control, ForceEvaluation::kIteration);
  for (auto _ : state) {
    Status status = 0;
    for (const CapVector3& d : states) FVEC2D(*g.ctx, iteration, g.work, F, d, status);
    if (status != 0) state.SkipWithError("a row failed");
    benchmark::DoNotOptimize(F.data());
    benchmark::ClobberMemory();
  }
  state.counters["threads"] = g.ctx->timers.case_thread_max;
  state.counters["row_solves"] = 7.0 * rows;
  state.counters["F2_lb"] = F[1];
}
void BM_GroupForceOnly(benchmark::State& state) { run_kernels(state, false); }

BENCHMARK(BM_GroupForceOnly)
    ->Args({52, 1})
    ->Args({52, 2})
    ->Args({52, 4})
    ->Args({52, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_RowGroupIteration)
    ->Args({16, 1})
    ->Args({16, 4})
    ->Args({16, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_GroupKernels)
    ->Args({100, 1})
    ->Args({100, 8})
    ->Args({4, 1})
    ->Args({4, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
