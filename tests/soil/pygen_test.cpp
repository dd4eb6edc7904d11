// The p-y generator frame: the dispatch by soil-type code, the clearing above the ground, the status protocol, and
// the three modes (analysis, curve report, curve file) on a test criterion.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/workarrays.h"
#include "lateral/node.h"
#include "soil/py_run_fixture.h"
#include "soil/pygen.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace pygen_test {

constexpr int kRow = 2;
constexpr int kNodes = 5;               // 4 increments of 30: node depths 0, 30, 60, 90, 120
constexpr double kGround = 45.0;        // below the head level 0
constexpr double kK = 100.0;            // initial modulus of the test curve
constexpr double kFailDepth = 1000.0;   // a test-criterion lookup fails below this depth

double pu_at(double z) { return 10.0 * z; }

// The test criterion: p(y) = pu tanh(k y / pu), pu = 10 z, through the steps every criterion shares. Its own
// curve is 17 deflections of 0.1 pu/k each. A node deeper than kFailDepth fails its lookup with status 23.
void tanh_criterion(const RunContext& ctx, PyWrites& out, int32_t, int32_t layer, Status& status, int32_t row,
                    int32_t multiplier_row, const PyNodes& nodes) {
  static const Layout kPoint("(2F12.4)");
  const int32_t first = out.slots.first_node(row, layer), last = out.slots.last_node(row, layer);
  const int32_t m = py_multiplier_row(ctx, row, multiplier_row);
  const double pm = ctx.arrays.reduction.p_y(m), ym = ctx.arrays.reduction.y_y(m);
  const double g = py_ground_level(ctx, row);
  const bool movement = py_soil_movement(ctx, row);
  const bool analysis = py_analysis(ctx);
  const int points = py_point_count(ctx);
  for (int32_t k = first; k <= last; ++k) {
    const double d = ctx.arrays.nodes.depth(row, k);
    const PyFactors f = py_depth_factors(ctx, row, d);
    py_keep_ground(ctx, out, row);
    const double z = d - g;
    py_buffer_node(ctx, out, py_curve_kind(4), z);
    if (z < kPyBelowGround) continue;
    if (d > kFailDepth) status = 23;
    if (status != 0) return;
    const double pu = pu_at(z);
    const double sm = movement ? std::sqrt(nodes.movement1(k) * nodes.movement1(k) +
                                           nodes.movement2(k) * nodes.movement2(k))
                               : 0.0;
    for (int pt = 1; pt <= points; ++pt) {
      double y = 0.0;
      if (analysis) {
        y = std::fabs(nodes.deflection(k) - sm);
      } else {
        y = ctx.py.requested_points == 0 ? 0.1 * pt * pu / kK : py_listed_deflection(ctx, pt);
      }
      const double p = pu * std::tanh(kK * y / pu);
      double Es = y < 1e-14 ? kK : pm * p / (y * ym);
      if (f.apply) Es *= f.p / f.y;
      nodes.modulus(k) = Es;
      if (analysis && movement) nodes.movement_term(k) = Es * sm;
      const double r = pm * p * (f.apply ? f.p : 1.0);
      nodes.reaction(k) = nodes.deflection(k) > sm ? -r : r;
      if (analysis) break;
      const double yo = y * ym * f.y;
      if (ctx.py.curve_file != 0) {
        py_buffer_point(out, pt, yo, r);
      } else {
        out.log.record(kEchoFile, kPoint, {yo, r});
      }
    }
  }
}

// Marks the nodes of its layer with N: which routine the dispatch reached.
template <int N>
void mark(const RunContext&, PyWrites& out, int32_t, int32_t layer, Status&, int32_t row, int32_t, const PyNodes& nodes) {
  for (int32_t k = out.slots.first_node(row, layer); k <= out.slots.last_node(row, layer); ++k) nodes.modulus(k) = N;
}

PyCriteria marking_criteria() {
  return PyCriteria{{nullptr, mark<1>, mark<2>, mark<3>, mark<4>, mark<5>, mark<6>, mark<7>, mark<8>, mark<9>, mark<10>,
                     mark<11>, mark<12>, mark<13>, mark<14>}};
}

PyCriteria tanh_criteria() {
  PyCriteria c;
  c.by_code.fill(tanh_criterion);
  return c;
}

class PyGen : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    c.sections.type_count = 1;
    c.sections.type(1).increments = kNodes - 1;
    c.options.pile_rows = kRow;
    c.arrays.row.pile_property(kRow) = 1;
    c.arrays.row.head_level(kRow) = 0.0;
    c.arrays.row.ground(kRow) = kGround;
    for (int k = 1; k <= kNodes; ++k) c.arrays.nodes.depth(kRow, k) = 30.0 * (k - 1);
    for (int r = 1; r <= kRow; ++r) {
      c.arrays.reduction.p_y(r) = 1.0;
      c.arrays.reduction.y_y(r) = 1.0;
    }
    // Layer 1 from 0 to 60 holds nodes 1 to 3, layer 2 from 60 to 120 nodes 4 and 5.
    layers({4, 4});
    c.case_control.loading = 1;
    ASSERT_EQ(c.files.open(kEchoFile, (dir_ / "echo.txt").string()), 0);
    deflection_.fill(0.0);
    movement1_.fill(0.0);
    movement2_.fill(0.0);
    modulus_.fill(-1.0);
    term_.fill(-1.0);
    reaction_.fill(-1.0);
  }
  void layers(std::array<int32_t, 2> codes) {
    SoilCurves& s = ctx_->soil_curves;
    s.layers = 2;
    for (int L = 1; L <= 2; ++L) {
      s.code(L) = codes[static_cast<std::size_t>(L - 1)];
      s.top(L) = 60.0 * (L - 1);
      s.bottom(L) = 60.0 * L;
    }
    LayerNodeRange& n = ctx_->arrays.layer_nodes;
    n.first_node(kRow, 1) = 1;
    n.last_node(kRow, 1) = 3;
    n.first_node(kRow, 2) = 4;
    n.last_node(kRow, 2) = 5;
  }
  PyNodes nodes() {
    return PyNodes{deflection_, modulus_, movement1_, movement2_, term_, reaction_};
  }
  Status run(const PyCriteria& criteria, Status status = 0, int multiplier_row = kRow) {
    LogSink sink(ctx_->files);
    PyWrites out = py_writes(*ctx_, sink);
    PYGEN(*ctx_, out, 1, status, kRow, multiplier_row, nodes(), criteria);
    return status;
  }
  std::string echo() {
    ctx_->files.flush(kEchoFile);
    return test::read_file(dir_ / "echo.txt");
  }
  double ground_slot() const { return ctx_->arrays.layer_nodes.ground_below_head(kRow); }

  std::unique_ptr<RunContext> ctx_;
  test::TempDir dir_;
  std::array<double, kNodes> deflection_{}, movement1_{}, movement2_{}, modulus_{}, term_{}, reaction_{};
};

TEST_F(PyGen, EachSoilTypeCodeReachesItsRoutineAndOthersAreSoftClay) {
  struct Case {
    int32_t code, routine, kind;
  };
  const Case cases[] = {{1, 1, 1},  {2, 2, 2},  {3, 3, 3},  {4, 4, 4},   {5, 5, 0},  {6, 6, 6},  {7, 7, 7},
                        {8, 8, 8},  {9, 9, 9},  {10, 10, 10}, {11, 11, 11}, {12, 12, 6}, {13, 13, 1}, {14, 14, 1},
                        {0, 1, 1},  {15, 1, 1}, {-3, 1, 1}};
  ctx_->arrays.row.ground(kRow) = 0.0;  // every node in the ground: nothing is cleared
  for (const Case& c : cases) {
    layers({c.code, 9});
    EXPECT_EQ(run(marking_criteria()), 0);
    EXPECT_EQ(modulus_[0], c.routine) << c.code;
    EXPECT_EQ(modulus_[2], c.routine) << c.code;
    EXPECT_EQ(modulus_[3], 9.0) << c.code;
    EXPECT_EQ(py_curve_kind(c.code), c.kind) << c.code;
  }
  // The engine's own table: each code's routine, and soft clay for the others.
  const PyCriterion routines[] = {PYSOFT, PYSOFT, PYSTFW, PYSTIFF, PYSAND, PYUSER, PYVUGGY, PYSILT,
                                  PYAPIS, PYWROCK, PYSTFK, PYLIQ, PYELAS, PYSOFTJ, PYSCK, PYSOFT};
  for (int32_t code = 0; code <= 15; ++code) {
    EXPECT_EQ(standard_py_criteria()(code), routines[code]) << code;
  }
}

TEST_F(PyGen, NodesAboveTheGroundLoseTheirSpringsAndTheSlotEndsBelowTheHead) {
  // Ground level 60 exactly at node 3 (head level 10, so node 1 lies at depth 10).
  ctx_->arrays.row.head_level(kRow) = 10.0;
  ctx_->arrays.row.ground(kRow) = 50.0;
  for (int k = 1; k <= kNodes; ++k) ctx_->arrays.nodes.depth(kRow, k) = 10.0 + 25.0 * (k - 1);  // 10 35 60 85 110
  EXPECT_EQ(run(marking_criteria()), 0);
  // Node 3 lies at the ground level: the clearing leaves it as the criterion wrote it.
  EXPECT_EQ(modulus_, (std::array<double, kNodes>{0.0, 0.0, 4.0, 4.0, 4.0}));
  EXPECT_EQ(ground_slot(), 60.0 - 10.0);
  // A layer that the row does not reach is skipped.
  ctx_->arrays.layer_nodes.first_node(kRow, 2) = 0;
  ctx_->arrays.layer_nodes.last_node(kRow, 2) = 0;
  modulus_.fill(-1.0);
  EXPECT_EQ(run(marking_criteria()), 0);
  EXPECT_EQ(modulus_[3], -1.0);
}

TEST_F(PyGen, AFailedLookupStopsTheCurvesAndNothingIsCleared) {
  EXPECT_EQ(run(tanh_criteria(), 23), 23);  // a status on entry
  EXPECT_EQ(modulus_, (std::array<double, kNodes>{-1.0, -1.0, -1.0, -1.0, -1.0}));
  EXPECT_EQ(reaction_, (std::array<double, kNodes>{-1.0, -1.0, -1.0, -1.0, -1.0}));
  // A failure at node 5: nodes 3 and 4 are done, and the nodes above the ground keep their values.
  ctx_->arrays.nodes.depth(kRow, 5) = kFailDepth + 1.0;
  deflection_.fill(0.5);
  EXPECT_EQ(run(tanh_criteria()), 23);
  EXPECT_EQ(modulus_[0], -1.0);
  EXPECT_NE(modulus_[2], -1.0);
  EXPECT_NE(modulus_[3], -1.0);
  EXPECT_EQ(modulus_[4], -1.0);
}

TEST_F(PyGen, AnalysisEvaluatesOnePointPerNodeAtTheDeflectionRelativeToTheSoil) {
  deflection_ = {0.9, 0.9, 0.5, -0.2, 0.3};
  // Multipliers of the row itself (0.8, y 2.0), never those of the multiplier row in the analysis.
  ctx_->arrays.reduction.p_y(kRow) = 0.8;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  ctx_->arrays.reduction.p_y(1) = 0.1;
  EXPECT_EQ(run(tanh_criteria(), 0, 1), 0);
  for (int k = 3; k <= 5; ++k) {
    const double z = 30.0 * (k - 1) - kGround, y = std::fabs(deflection_[k - 1]);
    const double p = pu_at(z) * std::tanh(kK * y / pu_at(z));
    EXPECT_DOUBLE_EQ(modulus_[k - 1], 0.8 * p / (y * 2.0)) << k;
    EXPECT_DOUBLE_EQ(reaction_[k - 1], (deflection_[k - 1] > 0.0 ? -0.8 : 0.8) * p) << k;
  }
  // Above the ground: no spring, and the reaction and movement term untouched; no soil movement, no term.
  EXPECT_EQ(modulus_[0], 0.0);
  EXPECT_EQ(modulus_[1], 0.0);
  EXPECT_EQ(reaction_[1], -1.0);
  EXPECT_EQ(term_[3], -1.0);
  EXPECT_EQ(ground_slot(), kGround);
  EXPECT_EQ(echo(), "");

  // Soil movement (3, 4) at node 4, resultant 5: a deflection of 5 meets it, the initial modulus holds and the
  // reaction is not negative; at node 5 the pile lags the soil.
  ctx_->arrays.soil_movement.points = 2;
  movement1_ = {0.0, 0.0, 0.0, 3.0, 3.0};
  movement2_ = {0.0, 0.0, 0.0, 4.0, 4.0};
  deflection_ = {0.0, 0.0, 0.0, 5.0, 1.0};
  ctx_->arrays.reduction.p_y(kRow) = 1.0;
  ctx_->arrays.reduction.y_y(kRow) = 1.0;
  EXPECT_EQ(run(tanh_criteria()), 0);
  EXPECT_EQ(modulus_[3], kK);
  EXPECT_EQ(term_[3], kK * 5.0);
  EXPECT_EQ(reaction_[3], 0.0);
  const double p5 = pu_at(75.0) * std::tanh(kK * 4.0 / pu_at(75.0));
  EXPECT_DOUBLE_EQ(reaction_[4], p5);
  EXPECT_DOUBLE_EQ(term_[4], p5 / 4.0 * 5.0);
}

TEST_F(PyGen, CurveReportWritesTheRequestedPointsWithTheMultiplierRow) {
  RunContext& c = *ctx_;
  c.options.curve_report_option = 1;
  c.case_control.curve_at_depth = 1;
  c.arrays.reduction.p_y(1) = 0.5;  // the multiplier row's factors apply in the reports
  c.arrays.reduction.y_y(1) = 2.0;
  c.py_requests.count = 1;
  c.py.request = 1;
  for (int k = 1; k <= 25; ++k) c.py_requests.request(1).deflection(k) = 0.01 * k;
  // One node, node 3 at 60 (z = 15, pu = 150), placed in layer 1.
  LayerNodeRange& n = c.arrays.layer_nodes;
  n.first_node(kRow, 1) = n.last_node(kRow, 1) = 3;
  n.first_node(kRow, 2) = 0;
  n.last_node(kRow, 2) = 1;  // left by the placement: never walked

  struct Case {
    int32_t requested;
    int lines;
    double first_y;  // the report's first deflection, before the y-multiplier
  };
  const Case cases[] = {{0, 17, 0.1 * 150.0 / kK}, {5, 5, 0.01}, {-1, 0, 0.0}};
  for (const Case& cs : cases) {
    c.py.requested_points = cs.requested;
    const std::string name = "echo" + std::to_string(cs.lines) + ".txt";
    c.files.close(kEchoFile);
    ASSERT_EQ(c.files.open(kEchoFile, (dir_ / name).string()), 0);
    EXPECT_EQ(run(tanh_criteria(), 0, 1), 0);
    c.files.flush(kEchoFile);
    const std::string text = test::read_file(dir_ / name);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), cs.lines) << cs.requested;
    if (cs.lines == 0) continue;
    // The first point: (y times the y-multiplier, p times the p-multiplier).
    const double p = 0.5 * 150.0 * std::tanh(kK * cs.first_y / 150.0);
    EXPECT_NEAR(std::stod(text.substr(0, 12)), cs.first_y * 2.0, 5e-5) << cs.requested;
    EXPECT_NEAR(std::stod(text.substr(12, 12)), p, 5e-5) << cs.requested;
  }
}

TEST_F(PyGen, CurveFileFillsTheBuffer) {
  RunContext& c = *ctx_;
  c.options.curve_report_option = 1;
  c.case_control.curve_at_depth = 1;
  c.py.curve_file = 1;
  c.py.requested_points = 3;
  c.curve_file.deflection_count = 3;
  c.curve_file.deflection(1) = 0.0;
  c.curve_file.deflection(2) = 0.5;
  c.curve_file.deflection(3) = 2.0;
  LayerNodeRange& n = c.arrays.layer_nodes;
  n.first_node(kRow, 1) = n.last_node(kRow, 1) = 3;
  n.first_node(kRow, 2) = 0;
  EXPECT_EQ(run(tanh_criteria()), 0);
  const CurveBuffer& b = c.py.buffer;
  EXPECT_EQ(b.kind, 4);
  EXPECT_EQ(b.below_ground, 1);
  EXPECT_EQ(b.z, 15.0);
  const double y[] = {0.0, 0.5, 2.0};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(b.deflection(k), y[k - 1]);
    EXPECT_DOUBLE_EQ(b.resistance(k), 150.0 * std::tanh(kK * y[k - 1] / 150.0));
  }
  EXPECT_EQ(b.deflection(4), 0.0);
  EXPECT_EQ(echo(), "");
  // A node above the ground still states its depth, flagged as not below the ground.
  n.first_node(kRow, 1) = n.last_node(kRow, 1) = 2;
  EXPECT_EQ(run(tanh_criteria()), 0);
  EXPECT_EQ(b.below_ground, 0);
  EXPECT_EQ(b.z, 30.0 - kGround);
}

// Many rows at once, as the pile loops run them: each row writes its own node arrays and slots, and the results
// are those of one row at a time whatever the number of threads.
TEST_F(PyGen, RowsRunConcurrentlyWriteOnlyTheirOwnSlots) {
  RunContext& c = *ctx_;
  constexpr int kRows = 64;
  c.options.pile_rows = kRows;
  for (int r = 1; r <= kRows; ++r) {
    c.arrays.row.pile_property(r) = 1;
    c.arrays.row.head_level(r) = 0.5 * r;
    c.arrays.row.ground(r) = kGround;
    c.arrays.reduction.p_y(r) = 1.0;
    c.arrays.reduction.y_y(r) = 1.0;
    for (int k = 1; k <= kNodes; ++k) c.arrays.nodes.depth(r, k) = 0.5 * r + 30.0 * (k - 1);
    c.arrays.layer_nodes.first_node(r, 1) = 1;
    c.arrays.layer_nodes.last_node(r, 1) = 3;
    c.arrays.layer_nodes.first_node(r, 2) = 4;
    c.arrays.layer_nodes.last_node(r, 2) = 5;
  }
  // Row 7 fails its lookup at its tip.
  c.arrays.nodes.depth(7, kNodes) = kFailDepth + 1.0;
  const PyCriteria criteria = tanh_criteria();
  auto run_rows = [&](int threads, std::vector<double>& modulus, std::vector<double>& slots, std::vector<Status>& st) {
    modulus.assign(kRows * kNodes, -1.0);
    slots.assign(kRows, 0.0);
    st.assign(kRows, 0);
    RowLog log(kRows);
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int r = 1; r <= kRows; ++r) {
      std::array<double, kNodes> deflection{}, m1{}, m2{}, term{}, reaction{};
      for (int k = 0; k < kNodes; ++k) deflection[static_cast<std::size_t>(k)] = 0.01 * r + 0.1 * k;
      NodeArray<double> modulus_row(&modulus[static_cast<std::size_t>((r - 1) * kNodes)], kNodes);
      PyWrites out = py_writes(c, LogSink(log, r));
      Status status = 0;
      PYGEN(c, out, 1, status, r, r, PyNodes{deflection, modulus_row, m1, m2, term, reaction}, criteria);
      st[static_cast<std::size_t>(r - 1)] = status;
      slots[static_cast<std::size_t>(r - 1)] = c.arrays.layer_nodes.ground_below_head(r);
    }
  };
  std::vector<double> m1, m8, s1, s8;
  std::vector<Status> st1, st8;
  run_rows(1, m1, s1, st1);
  run_rows(8, m8, s8, st8);
  EXPECT_EQ(m1, m8);
  EXPECT_EQ(s1, s8);
  EXPECT_EQ(st1, st8);
  EXPECT_EQ(st8[6], 23);
  EXPECT_EQ(st8[5], 0);
  EXPECT_EQ(s8[5], kGround);  // ground level less the head node's depth
}

}  // namespace pygen_test
}  // namespace
}  // namespace quorl

// The node layouts of a pile run through the generator with the engine's criteria: the springs of every real node
// below the ground, and the soil above the head in a layer's resistance, so that the equivalent depths of the
// layers below count it.
namespace quorl::test {
namespace {
namespace pygen_test {

constexpr double kC = 5.0;       // cohesion (psi)
constexpr double kGamma = 0.04;  // unit weight (pci)

// Soft clay at depth z below the ground, far above the depth where the flow-around value governs.
double soft_pu(double z) { return (3.0 + kGamma * z / kC + 0.5 * z / kB) * kC * kB; }

struct NodeCase {
  const char* name;
  double head, length;
  int increments;
  std::vector<double> tops;
  double deepest;
  double batter;
};

class PyGenLayout : public CriterionTest {
 protected:
  Status lay_out(const NodeCase& l, int32_t code = 1) {
    RunContext& c = *ctx_;
    PileTypeSections& t = c.sections.type(kType);
    t.length = l.length;
    t.increments = l.increments;
    t.bottom(1) = l.length;
    c.arrays.row.head_x(kRow) = c.arrays.row.head_level(kRow) = l.head;
    c.arrays.row.ground(kRow) = -l.head;  // the ground surface at depth 0
    c.arrays.row.batter_angle(kRow) = l.batter;
    c.options.batter_depth_switch = l.batter != 0.0 ? 1 : 0;
    std::vector<Layer> layers;
    for (std::size_t L = 0; L < l.tops.size(); ++L) {
      const double bottom = L + 1 < l.tops.size() ? l.tops[L + 1] : l.deepest;
      layers.push_back(Layer{code, l.tops[L], bottom, kC, 0.6, 100.0, kGamma, 0.01, 50.0, 1000.0});
    }
    if (layers.size() == 2) {
      soil({layers[0], layers[1]});
    } else {  // the cases have two or three layers
      soil({layers[0], layers[1], layers[2]});
    }
    for (int L = 1; L <= c.soil_curves.layers; ++L) {
      layer_resistance(c.arrays.layer_nodes, kRow, L) = 0.0;
      equivalent_top(c.arrays.layer_nodes, kRow, L) = 0.0;  // no equivalent depth yet
    }
    set_node_constants(c);
    NodeWrites out = node_writes(c, LogSink(c.files));
    Status status = 0;
    NODE(c, out, kRow, status);
    return status;
  }
  Status generate() {
    deflection_.fill(0.1);
    modulus_.fill(-1.0);
    LogSink sink(ctx_->files);
    PyWrites out = py_writes(*ctx_, sink);
    Status status = 0;
    PYGEN(*ctx_, out, kType, status, kRow, kRow, nodes());
    return status;
  }
};

TEST_F(PyGenLayout, EveryRealNodeBelowTheGroundGetsItsSpring) {
  const double half = std::acos(0.5);
  const NodeCase cases[] = {
      {"two layers", 0.0, 10.0, 10, {0.0, 5.0}, 20.0, 0.0},
      {"three layers", 0.0, 10.0, 10, {0.0, 5.0, 7.0}, 20.0, 0.0},
      {"thin layer", 0.0, 10.0, 10, {0.0, 5.5, 5.7}, 20.0, 0.0},
      {"short pile", 0.0, 4.0, 4, {0.0, 5.0, 7.0}, 20.0, 0.0},
      {"head above the ground", -2.0, 10.0, 10, {0.0, 5.0}, 20.0, 0.0},
      {"head in the first layer", 4.0, 10.0, 5, {0.0, 10.0}, 30.0, 0.0},
      {"head in the second layer", 4.0, 10.0, 5, {0.0, 3.0, 10.0}, 30.0, 0.0},
      {"head deep in the first layer", 49.0, 10.0, 10, {0.0, 100.0}, 200.0, 0.0},
      {"battered", 0.0, 10.0, 10, {0.0, 5.0, 7.0}, 20.0, half},
  };
  for (const NodeCase& l : cases) {
    SCOPED_TRACE(l.name);
    ASSERT_EQ(lay_out(l), 0);
    ASSERT_EQ(generate(), 0);
    for (int k = 1; k <= l.increments + 1; ++k) {
      const double z = ctx_->arrays.nodes.depth(kRow, k);
      if (z >= 1e-6) {
        EXPECT_GT(modulus_[static_cast<std::size_t>(k - 1)], 0.0) << "node " << k;
      } else if (z < 0.0) {
        EXPECT_EQ(modulus_[static_cast<std::size_t>(k - 1)], 0.0) << "node " << k;
      }
    }
  }
}

// Every criterion walks the imaginary nodes of a layer that starts above the head, and springs only the real ones.
TEST_F(PyGenLayout, EveryCriterionWalksALayerStartingAboveTheHead) {
  const NodeCase l{"head in the second layer", 4.0, 10.0, 5, {0.0, 3.0, 10.0}, 30.0, 0.0};
  for (int32_t code : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE(code);
    ASSERT_EQ(lay_out(l, code), 0);
    ctx_->arrays.layer_nodes.first_node(kRow, 1) = -1;  // both layers start above the head
    ctx_->arrays.layer_nodes.first_node(kRow, 2) = 0;
    ASSERT_EQ(generate(), 0);
    for (int k = 1; k <= 6; ++k) EXPECT_GT(modulus_[static_cast<std::size_t>(k - 1)], 0.0) << "node " << k;
  }
}

TEST_F(PyGenLayout, LowerLayerMatchesTheResistanceAboveTheHead) {
  ctx_->options.layered_soil_option = 1;
  // Head at 4, nodes 2 apart: layer 1 (0 to 10) holds the imaginary node 0 at depth 2 and nodes 1 to 3.
  ASSERT_EQ(lay_out({"head in the first layer", 4.0, 10.0, 5, {0.0, 10.0}, 30.0, 0.0}), 0);
  ASSERT_EQ(ctx_->arrays.layer_nodes.first_node(kRow, 1), 0);
  ASSERT_EQ(generate(), 0);
  // Each node of layer 1 carries 2 of its thickness, the one above the head included.
  const double X = 2.0 * (soft_pu(2.0) + soft_pu(4.0) + soft_pu(6.0) + soft_pu(8.0));
  expect_close(layer_slot(1), X);
  // The equivalent top depth of layer 2 holds the same resistance of the same clay: 3cb he + a he^2 = X.
  const double he = equivalent_top(ctx_->arrays.layer_nodes, kRow, 2);
  const double a = 0.5 * kB * kGamma + 0.5 * 0.5 * kC;
  expect_close(3.0 * kC * kB * he + a * he * he, X);
}

// One pile in soft clay over a stronger soft clay, given in inches and psi and again in metres and kPa converted
// exactly: 24 ft in 10 increments with the layer boundary at 12 ft, on node 6. Added node by node, 7.3152 m / 10
// falls a rounding short of 3.6576 m, which put the node in the upper layer in metres only. The node starts the
// lower layer in both, and the lower layer's equivalent top depth and the springs are the same.
TEST_F(PyGenLayout, ABoundaryNodeCountsInTheSameLayerInFeetAndInMetres) {
  constexpr double kInch = 0.0254;             // m
  constexpr double kPsi = 6.894757293168361;   // kPa
  constexpr double kPci = kPsi / kInch;        // kN/m3
  struct System {
    int32_t unit_system;
    double length, boundary, deepest, b, deflection, stress, weight;
  };
  const System systems[] = {{1, 288.0, 144.0, 576.0, 24.0, 0.1, 1.0, 1.0},
                            {2, 7.3152, 3.6576, 14.6304, 0.6096, 0.1 * kInch, kPsi, kPci}};
  constexpr int kIncrements = 10, kBoundaryNode = 6;
  struct Result {
    double he = 0.0;
    std::vector<double> modulus;
  };
  std::vector<Result> results;
  for (const System& u : systems) {
    SCOPED_TRACE(u.unit_system);
    RunContext& c = *ctx_;
    c.options.unit_system = u.unit_system;
    c.options.layered_soil_option = 1;
    PileTypeSections& t = c.sections.type(kType);
    t.length = t.bottom(1) = u.length;
    t.increments = kIncrements;
    t.diameter.top(1) = t.diameter.bottom(1) = u.b;
    c.arrays.row.head_x(kRow) = c.arrays.row.head_level(kRow) = 0.0;
    c.arrays.row.ground(kRow) = 0.0;
    soil({Layer{1, 0.0, u.boundary, 5.0 * u.stress, 0.0, 0.0, 0.04 * u.weight, 0.01},
          Layer{1, u.boundary, u.deepest, 10.0 * u.stress, 0.0, 0.0, 0.04 * u.weight, 0.01}});
    for (int L = 1; L <= 2; ++L) {
      layer_resistance(c.arrays.layer_nodes, kRow, L) = 0.0;
      equivalent_top(c.arrays.layer_nodes, kRow, L) = 0.0;
    }
    set_node_constants(c);
    NodeWrites nw = node_writes(c, LogSink(c.files));
    Status status = 0;
    NODE(c, nw, kRow, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(c.arrays.nodes.depth(kRow, kBoundaryNode), u.boundary);
    EXPECT_EQ(c.arrays.layer_nodes.first_node(kRow, 2), kBoundaryNode);
    EXPECT_EQ(c.arrays.layer_nodes.last_node(kRow, 1), kBoundaryNode - 1);
    deflection_.fill(u.deflection);
    modulus_.fill(-1.0);
    LogSink sink(c.files);
    PyWrites out = py_writes(c, sink);
    PYGEN(c, out, kType, status, kRow, kRow, nodes());
    ASSERT_EQ(status, 0);
    Result r;
    r.he = equivalent_top(c.arrays.layer_nodes, kRow, 2) / (u.unit_system == 1 ? 1.0 : kInch);
    for (int k = 1; k <= kIncrements + 1; ++k) {
      const double m = modulus_[static_cast<std::size_t>(k - 1)];
      r.modulus.push_back(m < 0.0 ? m : m / u.stress);  // -1: a node the criterion does not reach
    }
    results.push_back(r);
  }
  ASSERT_EQ(results.size(), 2u);
  EXPECT_GT(results[0].he, 0.0);
  EXPECT_NEAR(results[1].he, results[0].he, 1e-6 * results[0].he);
  for (std::size_t k = 0; k < results[0].modulus.size(); ++k) {
    EXPECT_NEAR(results[1].modulus[k], results[0].modulus[k], 1e-6 * std::fabs(results[0].modulus[k])) << k + 1;
  }
}

}  // namespace pygen_test
}  // namespace
}  // namespace quorl::test
