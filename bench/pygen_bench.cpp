// The p-y generator in the analysis over a pile of 200 nodes in one layer, against a direct call of the same
// criterion over the same nodes: the difference is what the generator's dispatch and clearing cost. First with a
// test curve, then with the engine's sand and soft clay criteria, called afresh and, as a pile solve calls them,
// with the curves prepared at the first call of the solve and only read at the deflections afterwards.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "frame/workarrays.h"
#include "soil/py_prepared.h"
#include "soil/pygen.h"

namespace {

using namespace quorl;

constexpr int kNodes = 200;
constexpr int kRow = 1;
constexpr double kK = 100.0;  // initial modulus of the curve

// p(y) = pu tanh(k y / pu), pu = 10 z, through the steps every criterion shares (analysis only). Kept out of line,
// as the engine's criteria are (each in its own file), so that the direct call is a call too, with nothing
// specialised for its constant arguments.
[[gnu::noipa]] void tanh_criterion(const RunContext& ctx, PyWrites& out, int32_t, int32_t layer, Status& status, int32_t row,
                    int32_t multiplier_row, const PyNodes& nodes) {
  const int32_t first = out.slots.first_node(row, layer), last = out.slots.last_node(row, layer);
  const int32_t m = py_multiplier_row(ctx, row, multiplier_row);
  const double pm = ctx.arrays.reduction.p_y(m), ym = ctx.arrays.reduction.y_y(m);
  const double g = py_ground_level(ctx, row);
  const bool movement = py_soil_movement(ctx, row);
  for (int32_t k = first; k <= last; ++k) {
    const double d = ctx.arrays.nodes.depth(row, k);
    const PyFactors f = py_depth_factors(ctx, row, d);
    py_keep_ground(ctx, out, row);
    const double z = d - g;
    if (z < kPyBelowGround) continue;
    if (status != 0) return;
    const double pu = 10.0 * z;
    const double sm = movement ? std::sqrt(nodes.movement1(k) * nodes.movement1(k) +
                                           nodes.movement2(k) * nodes.movement2(k))
                               : 0.0;
    const double y = std::fabs(nodes.deflection(k) - sm);
    const double p = pu * std::tanh(kK * y / pu);
    double Es = y < 1e-14 ? kK : pm * p / (y * ym);
    if (f.apply) Es *= f.p / f.y;
    nodes.modulus(k) = Es;
    if (movement) nodes.movement_term(k) = Es * sm;
    const double r = pm * p * (f.apply ? f.p : 1.0);
    nodes.reaction(k) = nodes.deflection(k) > sm ? -r : r;
  }
}

struct Pile {
  std::unique_ptr<RunContext> ctx = std::make_unique<RunContext>();
  std::vector<double> deflection, modulus, movement1, movement2, term, reaction;
  PyCriteria criteria;

  Pile()
      : deflection(kNodes), modulus(kNodes), movement1(kNodes, 0.0), movement2(kNodes, 0.0), term(kNodes),
        reaction(kNodes) {
    RunContext& c = *ctx;
    Status s = 0;
    ALLOCA(c, s);
    c.sections.type_count = 1;
    c.sections.type(1).increments = kNodes - 1;
    c.options.pile_rows = 1;
    c.arrays.row.pile_property(kRow) = 1;
    c.arrays.row.head_level(kRow) = 1.0;
    c.arrays.row.ground(kRow) = -1.0;
    c.arrays.reduction.p_y(kRow) = 0.9;
    c.arrays.reduction.y_y(kRow) = 1.0;
    c.soil_curves.layers = 1;
    c.soil_curves.code(1) = 4;
    c.arrays.layer_nodes.first_node(kRow, 1) = 1;
    c.arrays.layer_nodes.last_node(kRow, 1) = kNodes;
    for (int k = 1; k <= kNodes; ++k) {
      c.arrays.nodes.depth(kRow, k) = 1.0 + 12.0 * (k - 1);
      deflection[static_cast<std::size_t>(k - 1)] = 2.0 * std::exp(-0.02 * k) * std::cos(0.05 * k);
    }
    criteria.by_code.fill(tanh_criterion);
  }
  PyNodes nodes() { return PyNodes{deflection, modulus, movement1, movement2, term, reaction}; }
};

void BM_PygenAnalysis(benchmark::State& state) {
  Pile pile;
  LogSink sink(pile.ctx->files);
  PyWrites out = py_writes(*pile.ctx, sink);
  const PyNodes nodes = pile.nodes();
  for (auto _ : state) {
    Status status = 0;
    PYGEN(*pile.ctx, out, 1, status, kRow, kRow, nodes, pile.criteria);
    benchmark::DoNotOptimize(pile.modulus.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PygenAnalysis);

void BM_CriterionDirect(benchmark::State& state) {
  Pile pile;
  LogSink sink(pile.ctx->files);
  PyWrites out = py_writes(*pile.ctx, sink);
  const PyNodes nodes = pile.nodes();
  for (auto _ : state) {
    Status status = 0;
    tanh_criterion(*pile.ctx, out, 1, 1, status, kRow, kRow, nodes);
    benchmark::DoNotOptimize(pile.modulus.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CriterionDirect);

void no_curve(const RunContext&, PyWrites&, int32_t, int32_t, Status&, int32_t, int32_t, const PyNodes&) {}

// The generator's own work alone: the layer walk, the dispatch and the clearing, with a criterion that does nothing.
void BM_PygenFrameOnly(benchmark::State& state) {
  Pile pile;
  pile.criteria.by_code.fill(no_curve);
  LogSink sink(pile.ctx->files);
  PyWrites out = py_writes(*pile.ctx, sink);
  const PyNodes nodes = pile.nodes();
  for (auto _ : state) {
    Status status = 0;
    PYGEN(*pile.ctx, out, 1, status, kRow, kRow, nodes, pile.criteria);
    benchmark::DoNotOptimize(pile.modulus.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PygenFrameOnly);

}  // namespace

namespace {

// The machine's reference: a plain loop over 200 nodes evaluating the same tanh-shaped curve.
void BM_PlainTanhLoop(benchmark::State& state) {
  std::vector<double> z(kNodes), y(kNodes), Es(kNodes), p(kNodes);
  for (int k = 0; k < kNodes; ++k) {
    z[static_cast<std::size_t>(k)] = 12.0 * k + 1.0;
    y[static_cast<std::size_t>(k)] = std::fabs(2.0 * std::exp(-0.02 * (k + 1)) * std::cos(0.05 * (k + 1)));
  }
  for (auto _ : state) {
    for (std::size_t k = 0; k < z.size(); ++k) {
      const double pu = 10.0 * z[k];
      p[k] = pu * std::tanh(kK * y[k] / pu);
      Es[k] = y[k] < 1e-14 ? kK : p[k] / y[k];
    }
    benchmark::DoNotOptimize(Es.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainTanhLoop);

}  // namespace

namespace {

// The engine's own criteria in the analysis over a pile of 200 nodes in one layer (code 4 sand, code 1 soft
// clay), through PYGEN and by a direct call of the criterion: the soil lookups, the curve and the shared point
// steps at every node.
struct SoilPile {
  std::unique_ptr<RunContext> ctx = std::make_unique<RunContext>();
  std::vector<double> deflection, modulus, movement1, movement2, term, reaction;

  explicit SoilPile(int32_t code)
      : deflection(kNodes), modulus(kNodes), movement1(kNodes, 0.0), movement2(kNodes, 0.0), term(kNodes),
        reaction(kNodes) {
    RunContext& c = *ctx;
    Status s = 0;
    ALLOCA(c, s);
    c.options.unit_system = 1;
    c.options.pile_rows = 1;
    c.constants.pi = 3.141592653589793;
    c.case_control.loading = 1;
    c.case_control.cycles = 1.0;
    c.sections.type_count = 1;
    PileTypeSections& t = c.sections.type(1);
    t.increments = kNodes - 1;
    t.length = 12.0 * (kNodes - 1);
    t.sections = 1;
    t.bottom(1) = t.length;
    t.top(2) = 1.2 * t.length;
    t.diameter.top(1) = t.diameter.bottom(1) = 24.0;
    c.arrays.row.pile_property(kRow) = 1;
    c.arrays.row.head_level(kRow) = 0.0;
    c.arrays.row.ground(kRow) = 0.0;
    c.arrays.reduction.p_y(kRow) = 0.9;
    c.arrays.reduction.y_y(kRow) = 1.0;
    SoilCurves& soil = c.soil_curves;
    soil.layers = 1;
    soil.code(1) = code;
    soil.top(1) = 0.0;
    soil.bottom(1) = 12.0 * kNodes;
    soil.points = soil.weight_points = 2;
    for (int i = 1; i <= 2; ++i) {
      soil.depth(i) = soil.weight_depth(i) = i == 1 ? soil.top(1) : soil.bottom(1);
      soil.cohesion(i) = 5.0 + 10.0 * (i - 1);           // psi
      soil.friction(i) = (30.0 + 5.0 * (i - 1)) * 3.141592653589793 / 180.0;
      soil.weight(i) = 0.04;                             // pci
      soil.k(i) = 0.0;                                   // the defaults
      soil.e50(i) = 0.0;
    }
    c.arrays.layer_nodes.first_node(kRow, 1) = 1;
    c.arrays.layer_nodes.last_node(kRow, 1) = kNodes;
    for (int k = 1; k <= kNodes; ++k) {
      c.arrays.nodes.depth(kRow, k) = c.arrays.nodes.coordinate(kRow, k) = 12.0 * (k - 1);
      deflection[static_cast<std::size_t>(k - 1)] = 2.0 * std::exp(-0.02 * k) * std::cos(0.05 * k);
    }
  }
  PyNodes nodes() { return PyNodes{deflection, modulus, movement1, movement2, term, reaction}; }
};

void BM_PygenEngineCriterion(benchmark::State& state) {
  const auto code = static_cast<int32_t>(state.range(0));
  SoilPile pile(code);
  LogSink sink(pile.ctx->files);
  PyWrites out = py_writes(*pile.ctx, sink);
  const PyNodes nodes = pile.nodes();
  for (auto _ : state) {
    Status status = 0;
    PYGEN(*pile.ctx, out, 1, status, kRow, kRow, nodes);
    benchmark::DoNotOptimize(pile.modulus.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(code == 4 ? "sand" : "soft clay");
}
BENCHMARK(BM_PygenEngineCriterion)->Arg(4)->Arg(1);

void BM_EngineCriterionDirect(benchmark::State& state) {
  const auto code = static_cast<int32_t>(state.range(0));
  SoilPile pile(code);
  LogSink sink(pile.ctx->files);
  PyWrites out = py_writes(*pile.ctx, sink);
  const PyNodes nodes = pile.nodes();
  const PyCriterion criterion = code == 4 ? PYSAND : PYSOFT;
  for (auto _ : state) {
    Status status = 0;
    criterion(*pile.ctx, out, 1, 1, status, kRow, kRow, nodes);
    benchmark::DoNotOptimize(pile.modulus.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(code == 4 ? "sand" : "soft clay");
}
BENCHMARK(BM_EngineCriterionDirect)->Arg(4)->Arg(1);

// One pass of a pile solve after its first: the prepared curves read at the deflections.
void BM_PygenPreparedPass(benchmark::State& state) {
  const auto code = static_cast<int32_t>(state.range(0));
  SoilPile pile(code);
  LogSink sink(pile.ctx->files);
  PyWrites out = py_writes(*pile.ctx, sink);
  const PyNodes nodes = pile.nodes();
  auto prepared = std::make_unique<PyPrepared>();
  prepared->reset();
  Status first = 0;
  pygen_solve(*pile.ctx, out, 1, first, kRow, nodes, *prepared);
  if (first != 0 || prepared->state() != PyPrepared::State::kReady) state.SkipWithError("not prepared");
  for (auto _ : state) {
    Status status = 0;
    pygen_solve(*pile.ctx, out, 1, status, kRow, nodes, *prepared);
    benchmark::DoNotOptimize(pile.modulus.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(code == 4 ? "sand" : "soft clay");
}
BENCHMARK(BM_PygenPreparedPass)->Arg(4)->Arg(1);

// The first call of a solve: the walk that prepares the curves, and their first reading.
void BM_PygenPrepareFirstCall(benchmark::State& state) {
  const auto code = static_cast<int32_t>(state.range(0));
  SoilPile pile(code);
  LogSink sink(pile.ctx->files);
  PyWrites out = py_writes(*pile.ctx, sink);
  const PyNodes nodes = pile.nodes();
  auto prepared = std::make_unique<PyPrepared>();
  for (auto _ : state) {
    prepared->reset();
    Status status = 0;
    pygen_solve(*pile.ctx, out, 1, status, kRow, nodes, *prepared);
    benchmark::DoNotOptimize(pile.modulus.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(code == 4 ? "sand" : "soft clay");
}
BENCHMARK(BM_PygenPrepareFirstCall)->Arg(4)->Arg(1);

}  // namespace
