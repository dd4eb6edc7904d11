// Depth-wise factors, the springs from user p-y curves, the soil movement at the nodes and the clearing of a node
// array.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "soil/py_multipliers.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace py_multipliers_test {

constexpr int kRow = 1;

class PyMultipliers : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    ASSERT_TRUE(c.input_py.allocate());
    c.sections.type_count = 1;
    pile(200.0, 4);
    c.options.pile_rows = 1;
    c.arrays.row.pile_property(kRow) = 1;
    c.arrays.row.py_set(kRow) = -1;  // the sign does not matter
    c.arrays.reduction.p_y(kRow) = 1.0;
    c.arrays.reduction.y_y(kRow) = 1.0;
    ASSERT_EQ(c.files.open(kResultsFile, (dir_ / "results.txt").string()), 0);
    ASSERT_EQ(c.files.open(kRuntimeFile, (dir_ / "runtime.txt").string()), 0);
    modulus_.fill(-1.0);
    reaction_.fill(-1.0);
    term_.fill(-1.0);
  }
  void pile(double length, int increments) {
    ctx_->sections.type(1).length = length;
    ctx_->sections.type(1).increments = increments;
  }
  // User curves of set 1, each linear p = slope * y up to y = 1.
  void curves(std::vector<std::pair<double, double>> depth_slope) {
    InputPyCurves& in = ctx_->input_py;
    in.curves(1) = static_cast<int32_t>(depth_slope.size());
    int c = 0;
    for (auto [depth, slope] : depth_slope) {
      ++c;
      in.depth(1, c) = depth;
      in.points(1, c) = 2;
      in.y(1, c, 2) = 1.0;
      in.p(1, c, 2) = slope;
    }
  }
  void factors(std::vector<std::array<double, 3>> points, int set = 1) {
    DepthFactorSets& d = ctx_->depth_factors;
    d.count = 1;
    d.points(1) = static_cast<int32_t>(points.size());
    int k = 0;
    for (const auto& p : points) {
      ++k;
      for (int j = 1; j <= 3; ++j) d.point(1)(k, j) = p[static_cast<std::size_t>(j - 1)];
    }
    ctx_->arrays.row.depth_factor_set(kRow) = set;
  }
  void pymod() {
    LogSink sink(ctx_->files);
    PyWrites out = py_writes(*ctx_, sink);
    PYMOD(*ctx_, out, kRow, PyNodes{deflection_, modulus_, movement1_, movement2_, term_, reaction_});
  }
  std::string results() {
    ctx_->files.flush(kResultsFile);
    return test::read_file(dir_ / "results.txt");
  }

  std::unique_ptr<RunContext> ctx_;
  test::TempDir dir_;
  // The solvers' numbering: the head at node 4.
  std::array<double, 11> deflection_{}, movement1_{}, movement2_{}, modulus_{}, term_{}, reaction_{};
};

TEST_F(PyMultipliers, DepthFactorsInsideTheSetOnlyAndExactlyAtItsEnds) {
  factors({{0.0, 0.5, 1.0}, {100.0, 1.0, 2.0}});
  struct Case {
    double x, fp, fy;
  };
  const Case cases[] = {{50.0, 0.75, 1.5}, {0.0, 0.5, 1.0}, {-1.0, 1.0, 1.0}, {100.0, 1.0, 2.0}, {101.0, 1.0, 1.0}};
  for (const Case& c : cases) {
    int32_t set = 0;
    double fp = 0.0, fy = 0.0;
    PYMULT(*ctx_, kRow, set, c.x, fp, fy);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(fp, c.fp) << c.x;
    EXPECT_EQ(fy, c.fy) << c.x;
  }
  // A set of one point acts at its depth only; a set the input does not hold gives none.
  factors({{40.0, 0.5, 3.0}});
  int32_t set = 0;
  double fp = 0.0, fy = 0.0;
  PYMULT(*ctx_, kRow, set, 40.0, fp, fy);
  EXPECT_EQ(fp, 0.5);
  EXPECT_EQ(fy, 3.0);
  PYMULT(*ctx_, kRow, set, 41.0, fp, fy);
  EXPECT_EQ(fp, 1.0);
  EXPECT_EQ(fy, 1.0);
  factors({{0.0, 0.5, 1.0}, {100.0, 1.0, 2.0}}, 7);
  PYMULT(*ctx_, kRow, set, 50.0, fp, fy);
  EXPECT_EQ(fp, 1.0);
  EXPECT_EQ(fy, 1.0);
}

TEST_F(PyMultipliers, UserCurvesInterpolateTheModulusAndTakeTheReactionFromTheDeeperCurve) {
  // Nodes 4..8 at 0, 50, 100, 150, 200; curves p = 100y, 300y, 500y at 0, 100, 200.
  curves({{0.0, 100.0}, {100.0, 300.0}, {200.0, 500.0}});
  deflection_.fill(0.5);
  pymod();
  const std::array<double, 5> Es = {100.0, 200.0, 300.0, 400.0, 500.0};
  const std::array<double, 5> p = {-50.0, -150.0, -150.0, -250.0, -250.0};
  for (int j = 4; j <= 8; ++j) {
    EXPECT_DOUBLE_EQ(modulus_[j - 1], Es[static_cast<std::size_t>(j - 4)]) << j;
    EXPECT_DOUBLE_EQ(reaction_[j - 1], p[static_cast<std::size_t>(j - 4)]) << j;
  }
  EXPECT_EQ(modulus_[2], -1.0);  // the solvers' imaginary nodes are not touched
  EXPECT_EQ(modulus_[8], -1.0);
  EXPECT_EQ(term_[4], -1.0);     // no soil movement, no movement term

  // Multipliers and depth factors (at the distance below the head: fp 0.75, fy 1.5 at node 6), a deflection of
  // zero (the slope of the first segment), a pile moving with the soil.
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  ctx_->options.depth_factor_switch = 1;
  factors({{0.0, 0.5, 1.0}, {200.0, 1.0, 2.0}});
  deflection_.fill(0.0);
  deflection_[5] = 0.5;
  ctx_->arrays.soil_movement.points = 1;
  movement1_[5] = 0.3;
  movement2_[5] = 0.4;
  pymod();
  EXPECT_DOUBLE_EQ(modulus_[3], 0.5 * 100.0 / 2.0 * 0.5 / 1.0);
  EXPECT_DOUBLE_EQ(modulus_[5], 0.5 * 300.0 / 2.0 * 0.75 / 1.5);  // E = |0.5 - 0.5| raised to 1e-14
  EXPECT_DOUBLE_EQ(term_[5], modulus_[5] * 0.5);
  EXPECT_GE(reaction_[5], 0.0);
}

TEST_F(PyMultipliers, CurvesThatStopAboveTheTipWarnOnceAndLeaveTheDeeperNodes) {
  curves({{0.0, 100.0}, {100.0, 300.0}});
  deflection_.fill(0.5);
  pymod();
  EXPECT_DOUBLE_EQ(modulus_[5], 300.0);
  EXPECT_EQ(modulus_[6], -1.0);
  EXPECT_EQ(modulus_[7], -1.0);
  EXPECT_EQ(ctx_->state.lateral_warning.load(), 5);
  EXPECT_EQ(results(), "\n\n  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE, PILE GROUP =     1\n");
}

TEST_F(PyMultipliers, TheCapPassesStartTheCurveSearchAfresh) {
  // Nodes every 10; curves at 0, 5, 20, 40. The cap's pass reaches node 5 (at 10, past the curve at 5); the
  // head node of the second pass still uses the curve at 0 alone.
  pile(40.0, 4);
  curves({{0.0, 100.0}, {5.0, 200.0}, {20.0, 400.0}, {40.0, 800.0}});
  ctx_->cap.cap_option = 2;
  deflection_.fill(0.5);
  pymod();
  EXPECT_DOUBLE_EQ(modulus_[3], 100.0);
  EXPECT_DOUBLE_EQ(modulus_[4], 400.0 - 200.0 * (20.0 - 10.0) / 15.0);  // at 10, between 5 and 20

  // Cap option 1: the cap's resistance at 0.99 of the head level and the cap deflection, between the curves.
  pile(200.0, 4);
  curves({{0.0, 100.0}, {100.0, 300.0}, {200.0, 500.0}, {300.0, 700.0}});
  ctx_->arrays.row.head_level(kRow) = 50.0;
  ctx_->cap.cap_option = 1;
  ctx_->py.cap_deflection = 0.5;
  pymod();
  const double h = static_cast<double>(0.99f) * 50.0;
  EXPECT_DOUBLE_EQ(ctx_->arrays.layer_nodes.cap_resistance(kRow), 150.0 - 100.0 * (100.0 - h) / 100.0);
  EXPECT_DOUBLE_EQ(modulus_[3], 200.0);  // the second pass at the head, 50
}

TEST_F(PyMultipliers, SoilMovementAtTheNodes) {
  RunContext& c = *ctx_;
  pile(160.0, 4);
  const std::array<double, 5> depth = {-10.0, 30.0, 70.0, 110.0, 150.0};
  for (int i = 1; i <= 5; ++i) c.arrays.nodes.depth(kRow, i) = depth[static_cast<std::size_t>(i - 1)];
  SoilMovementProfile& prof = c.arrays.soil_movement;
  prof.points = 2;
  prof.movement_factor = 2.0;
  prof.depth(kRow, 1) = 0.0;
  prof.depth(kRow, 2) = 120.0;
  prof.movement1(kRow, 1) = 2.0;
  prof.movement2(kRow, 1) = -1.0;
  std::array<double, 5> y{}, z{};
  y.fill(-7.0);
  SMOVY(c, kRow, y);
  SMOVZ(c, kRow, z);
  // Above the ground (at 0) and below the profile: none; else 2 * 2 * (1 - A/120).
  EXPECT_EQ(y, (std::array<double, 5>{0.0, 3.0, 2.0 * (2.0 - 70.0 / 60.0), 2.0 * (2.0 - 110.0 / 60.0), 0.0}));
  EXPECT_DOUBLE_EQ(z[1], -1.5);
  // Two points at one depth: their mean.
  prof.depth(kRow, 1) = prof.depth(kRow, 2) = 70.0;
  prof.movement1(kRow, 1) = 1.0;
  prof.movement1(kRow, 2) = 3.0;
  SMOVY(c, kRow, y);
  EXPECT_EQ(y, (std::array<double, 5>{0.0, 0.0, 4.0, 0.0, 0.0}));

  std::array<double, 7> values{};
  values.fill(9.0);
  ZNODE(c, kRow, values);
  EXPECT_EQ(values, (std::array<double, 7>{0.0, 0.0, 0.0, 0.0, 0.0, 9.0, 9.0}));
}

}  // namespace py_multipliers_test
}  // namespace
}  // namespace quorl
