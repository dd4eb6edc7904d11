// Distributed loads and soil movement of a case laid on the pile rows, the axial resultants, the combinations,
// the clears, and the input soil-movement profile scaled per case and resolved per row.
#include "lateral/pile_loads.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "frame/workarrays.h"
#include "lateral/piletrn.h"

namespace quorl {
namespace {
namespace pile_loads_test {

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr int kRows = 10;
constexpr double kLength = 8.0;  // 4 increments of 2
constexpr int kIncrements = 4;

// Sets: 1 the load 2 z + 1 over the pile (0..8), 2 a constant 3, 3 one point only; movement sets the same.
class PileLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    c.options.pile_rows = kRows;
    c.options.dimension = 3;
    c.sections.type_count = 1;
    c.sections.type(1).length = kLength;
    c.sections.type(1).increments = kIncrements;
    for (int r = 1; r <= kRows; ++r) {
      c.arrays.row.pile_property(r) = 1;
      c.arrays.row.angle2(r) = 90.0 * kDeg;  // vertical
    }
    CurveSets& sets = c.arrays.curve_sets;
    for (auto [pts, counts] : {std::pair{&sets.load, &sets.load_points}, {&sets.movement, &sets.movement_points}}) {
      set(*pts, *counts, 1, {{0.0, 1.0}, {8.0, 17.0}});
      set(*pts, *counts, 2, {{0.0, 3.0}, {8.0, 3.0}});
      set(*pts, *counts, 3, {{0.0, 5.0}});
    }
    c.options.load_sets = c.options.movement_sets = 3;
  }
  static void set(Table3<double>& pts, Table1<int32_t>& counts, int s, const std::vector<std::pair<double, double>>& p) {
    counts(s) = static_cast<int32_t>(p.size());
    for (int k = 1; k <= counts(s); ++k) {
      pts(s, k, 1) = p[static_cast<std::size_t>(k - 1)].first;
      pts(s, k, 2) = p[static_cast<std::size_t>(k - 1)].second;
    }
  }
  LoadSetRow& add_row(int c, bool movement, LoadSetRow row) {
    LoadCase& lc = ctx_->cases.cases(c);
    int32_t& n = movement ? lc.movement_count : lc.distributed_count;
    auto& rows = movement ? lc.movement : lc.distributed;
    rows(++n) = row;
    return rows(n);
  }
  void angles(int r, double alpha, double beta, double theta) {
    ctx_->arrays.row.angle1(r) = alpha * kDeg;
    ctx_->arrays.row.angle2(r) = beta * kDeg;
    ctx_->arrays.row.angle3(r) = theta * kDeg;
  }
  // Components along the pile axes x, y, z of the global vector (0, qY, qZ), from the pile's matrices.
  std::array<double, 3> pile_axes(int r, double qY, double qZ) {
    PileMatrices m;
    PILETRN(ctx_->arrays.row, r, m);
    std::array<double, 6> g{0.0, qY, qZ, 0.0, 0.0, 0.0}, p{};
    MATVEC6(p.data(), m.inverse.data(), g.data(), 1);
    return {p[0], p[1], p[2]};
  }
  RowLoadProfile& lp() { return ctx_->arrays.row_load; }
  std::unique_ptr<RunContext> ctx_;
};

// LoadSetRow fields: unused, axis, first, last, increment, set Y, factor Y, set Z, factor Z.
LoadSetRow walk(int first, int last, int inc) { return {0, 0, first, last, inc, 2, 1.0, 0, 0.0}; }

TEST_F(PileLoads, RowWalkTouchesTheNamedExistingRowsOnly) {
  struct Case {
    int first, last, inc;
    std::set<int> rows;
  };
  const std::vector<Case> cases = {
      {3, 0, 0, {3}},       {3, 7, 0, {3, 7}},    {7, 3, 2, {3, 5, 7}}, {0, 0, 0, {}},
      {3, 12, 3, {3, 6, 9}}, {-1, 3, 2, {}},      {2, 2, 0, {2}},       {9, 40, 0, {9}},
      {1, 10, 4, {1, 5, 9}}, {5, 1, -2, {1}},
  };
  for (const Case& w : cases) {
    ctx_->cases.cases(1) = LoadCase{};
    ctx_->cases.cases(1).scale = 1.0;
    add_row(1, false, walk(w.first, w.last, w.inc));
    add_row(1, true, walk(w.first, w.last, w.inc));
    DSTLDC(*ctx_, 1);
    SOILMC(*ctx_, 1);
    for (int r = 1; r <= kRows + 1; ++r) {
      const int expected = w.rows.count(r) ? kIncrements + 1 : 0;
      EXPECT_EQ(lp().load_points(r), expected) << w.first << " " << w.last << " " << w.inc << " row " << r;
      EXPECT_EQ(lp().movement_points(r), expected) << w.first << " " << w.last << " " << w.inc << " row " << r;
      EXPECT_EQ(lp().load_y(r, 1), expected ? 3.0 : 0.0) << r;
    }
    // The cap's pseudo-row is never written.
    EXPECT_EQ(lp().load_depth(kRows + 1, 2), 0.0);
  }
}

TEST_F(PileLoads, SetValuesAtTheNodesAndTheirEnds) {
  // Set 1 is 2 z + 1 from 0 to 8: nodes 0, 2, 4, 6, 8. A shorter set 4 ends at 4 (+ 5e-9: within the end
  // tolerance of the node at 4), beyond which the nodes get 0.
  set(ctx_->arrays.curve_sets.load, ctx_->arrays.curve_sets.load_points, 4, {{0.0, 1.0}, {4.0 + 5e-9, 9.5}});
  add_row(1, false, {0, 0, 1, 0, 0, 1, 2.0, 4, 1.0});
  add_row(1, false, {0, 0, 2, 0, 0, 0, 1.0, 3, 1.0});  // no set and a one-point set: zeros, but a curve
  ctx_->cases.cases(1).scale = 0.5;
  DSTLDC(*ctx_, 1);
  const double y[] = {1.0, 5.0, 9.0, 13.0, 17.0};
  const double z[] = {0.5, 0.5 * (1.0 + 8.5 * 2.0 / (4.0 + 5e-9)), 0.5 * 9.5, 0.0, 0.0};
  for (int k = 1; k <= kIncrements + 1; ++k) {
    EXPECT_EQ(lp().load_depth(1, k), 2.0 * (k - 1)) << k;
    EXPECT_DOUBLE_EQ(lp().load_y(1, k), y[k - 1]) << k;  // factor 2 x scale 0.5
    EXPECT_DOUBLE_EQ(lp().load_z(1, k), z[k - 1]) << k;
    EXPECT_EQ(lp().load_y(2, k), 0.0);
    EXPECT_EQ(lp().load_z(2, k), 0.0);
    EXPECT_EQ(lp().load_depth(2, k), 2.0 * (k - 1));
  }
  EXPECT_EQ(lp().load_points(2), kIncrements + 1);
  EXPECT_EQ(lp().load_z(1, 3), 0.5 * 9.5);  // exactly the end value
}

TEST_F(PileLoads, GlobalLoadsAreResolvedIntoThePileAxesAndTheirAxialPartIntegrated) {
  // Row 1 battered and twisted, row 2 vertical; the load 2 z + 1 along Y and 3 along Z, global.
  angles(1, 30.0, 70.0, 20.0);
  ctx_->cases.cases(1).scale = 1.0;
  ctx_->cases.cases(1).axial_as_concentrated = 1;
  add_row(1, false, {0, 1, 1, 2, 1, 1, 1.0, 2, 1.0});
  add_row(1, true, {0, 0, 1, 2, 1, 1, 1.0, 2, 1.0});  // movement coded 0: global as well
  DSTLDC(*ctx_, 1);
  SOILMC(*ctx_, 1);
  for (int r : {1, 2}) {
    double axial = 0.0;
    for (int k = 1; k <= kIncrements + 1; ++k) {
      const double zk = 2.0 * (k - 1);
      const auto p = pile_axes(r, 2.0 * zk + 1.0, 3.0);
      EXPECT_NEAR(lp().load_y(r, k), p[1], 1e-12) << r << " " << k;
      EXPECT_NEAR(lp().load_z(r, k), p[2], 1e-12) << r << " " << k;
      EXPECT_NEAR(lp().movement_y(r, k), p[1], 1e-12) << r << " " << k;
      EXPECT_NEAR(lp().movement_z(r, k), p[2], 1e-12) << r << " " << k;
      axial = p[0];
    }
    // The along-pile part is linear in z: its trapezoid sum is the exact integral, (mean of the ends) x L.
    const double mean = (pile_axes(r, 1.0, 3.0)[0] + axial) / 2.0;
    EXPECT_NEAR(lp().axial_resultant(r), mean * kLength, 1e-12) << r;
  }
  EXPECT_EQ(lp().axial_accumulated, 1);
  EXPECT_NEAR(lp().axial_resultant(2), 0.0, 1e-12);  // vertical: wholly lateral

  // Local rows: the set values as they stand (distributed load coded 0, movement coded 1).
  ctx_->cases.cases(2).scale = 1.0;
  add_row(2, false, {0, 0, 1, 0, 0, 1, 1.0, 2, -1.0});
  add_row(2, true, {0, 1, 1, 0, 0, 1, 1.0, 2, -1.0});
  DSTLDC(*ctx_, 2);
  SOILMC(*ctx_, 2);
  EXPECT_EQ(lp().load_y(1, 2), 5.0);
  EXPECT_EQ(lp().load_z(1, 2), -3.0);
  EXPECT_EQ(lp().movement_y(1, 2), 5.0);
  EXPECT_EQ(lp().movement_z(1, 2), -3.0);
  EXPECT_EQ(lp().axial_accumulated, 0);
  EXPECT_EQ(lp().axial_resultant(1), 0.0);
}

TEST_F(PileLoads, TwoDimensionalRowsTakeTheLateralPartOfAGlobalLoad) {
  ctx_->options.dimension = 2;
  ctx_->arrays.row.batter_angle(1) = 0.25;
  ctx_->arrays.row.batter_angle(2) = 0.0;
  LoadCase& lc = ctx_->cases.cases(1);
  lc.scale = 1.0;
  lc.axial_as_concentrated = 1;
  add_row(1, false, {0, 1, 1, 2, 1, 1, 1.0, 2, 1.0});
  add_row(1, true, {0, 0, 1, 2, 1, 1, 1.0, 2, 1.0});
  DSTLDC(*ctx_, 1);
  SOILMC(*ctx_, 1);
  for (int k = 1; k <= kIncrements + 1; ++k) {
    const double q = 2.0 * 2.0 * (k - 1) + 1.0;
    EXPECT_DOUBLE_EQ(lp().load_y(1, k), q * std::cos(0.25));
    EXPECT_DOUBLE_EQ(lp().movement_y(1, k), q * std::cos(0.25));
    EXPECT_EQ(lp().load_y(2, k), q);
    EXPECT_EQ(lp().load_z(1, k), 0.0);  // one lateral axis only
    EXPECT_EQ(lp().movement_z(1, k), 0.0);
  }
  EXPECT_NEAR(lp().axial_resultant(1), (1.0 + 17.0) / 2.0 * kLength * std::sin(0.25), 1e-12);
  EXPECT_EQ(lp().axial_resultant(2), 0.0);  // vertical: nothing axial, the flag is raised all the same
  EXPECT_EQ(lp().axial_accumulated, 1);

  // Without the axial switch a global load loses its axial part: no resultant, no flag.
  lc.axial_as_concentrated = 0;
  DSTLDC(*ctx_, 1);
  EXPECT_EQ(lp().axial_resultant(1), 0.0);
  EXPECT_EQ(lp().axial_accumulated, 0);
  EXPECT_DOUBLE_EQ(lp().load_y(1, 2), 5.0 * std::cos(0.25));
  EXPECT_EQ(ctx_->constants.pi, 3.141592653589793);
}

TEST_F(PileLoads, CombinationsSumTheirCasesAndClearsKeepDepthsAndTheFlag) {
  ctx_->cases.cases(1).scale = 2.0;
  ctx_->cases.cases(1).axial_as_concentrated = 1;
  angles(3, 0.0, 60.0, 0.0);
  add_row(1, false, {0, 1, 3, 0, 0, 1, 1.0, 0, 0.0});
  add_row(1, true, {0, 1, 3, 0, 0, 1, 1.0, 0, 0.0});
  ctx_->cases.cases(2).scale = 1.0;
  add_row(2, false, {0, 0, 3, 0, 0, 2, 1.0, 0, 0.0});
  add_row(2, true, {0, 1, 3, 0, 0, 2, 1.0, 0, 0.0});
  LoadCombination& comb = ctx_->cases.combinations(4);
  comb.load_count = 3;
  comb.case_number(1) = 1, comb.factor(1) = 3.0;
  comb.case_number(2) = 2, comb.factor(2) = 0.5;
  comb.case_number(3) = 1, comb.factor(3) = -1.0;  // the same case again: both entries count
  DSTLDC(*ctx_, 1);
  SOILMC(*ctx_, 1);
  const double one_y = lp().load_y(3, 3), one_m = lp().movement_y(3, 3), one_a = lp().axial_resultant(3);
  ASSERT_NE(one_a, 0.0);
  DSTLDM(*ctx_, 4);
  SOILMM(*ctx_, 4);
  // Case 1 enters with 2 x 3 and 2 x -1 (twice its own), case 2 with 0.5 x 3.
  EXPECT_DOUBLE_EQ(lp().load_y(3, 3), 2.0 * one_y + 1.5);
  EXPECT_DOUBLE_EQ(lp().movement_y(3, 3), 2.0 * one_m + 1.5);
  EXPECT_DOUBLE_EQ(lp().axial_resultant(3), 2.0 * one_a);
  EXPECT_EQ(lp().load_points(3), kIncrements + 1);

  CLRDSL(*ctx_);
  CLRSMV(*ctx_);
  for (int k = 1; k <= kMaxDepthCurvePoints; ++k) {
    EXPECT_EQ(lp().load_y(3, k), 0.0);
    EXPECT_EQ(lp().movement_y(3, k), 0.0);
  }
  EXPECT_EQ(lp().load_points(3), 0);
  EXPECT_EQ(lp().movement_points(3), 0);
  EXPECT_EQ(lp().axial_resultant(3), 0.0);
  EXPECT_EQ(lp().axial_accumulated, 1);      // kept by the clear
  EXPECT_EQ(lp().load_depth(3, 5), kLength);  // depths are left
  EXPECT_EQ(lp().movement_depth(3, 5), kLength);
}

TEST_F(PileLoads, MovementProfileScaledPerCaseAndResolvedPerRow) {
  SoilMovementTable& sm = ctx_->soil_movement;
  sm.points = 3;
  const double depth[] = {0.0, 5.0, 10.0}, my[] = {1.0, 0.5, 0.0}, mz[] = {-2.0, -1.0, 0.25};
  for (int i = 1; i <= 3; ++i) {
    sm.depth(i) = depth[i - 1];
    sm.input_y(i) = sm.case_y(i) = sm.step_y(i) = my[i - 1];
    sm.input_z(i) = sm.case_z(i) = sm.step_z(i) = mz[i - 1];
  }
  ctx_->cases.cases(5).scale = 2.0;
  SCLSMV(*ctx_, 5);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(sm.case_y(i), 2.0 * my[i - 1]);
    EXPECT_EQ(sm.case_z(i), 2.0 * mz[i - 1]);
    EXPECT_EQ(sm.input_y(i), my[i - 1]);  // the input pair is never written
    EXPECT_EQ(sm.step_y(i), my[i - 1]);
  }
  SCLSMV(*ctx_, 0);  // a combination: factor 1
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(sm.case_z(i), mz[i - 1]);

  SoilMovementProfile& prof = ctx_->arrays.soil_movement;
  EXPECT_EQ(prof.points, 0);
  set_soil_movement_points(*ctx_);
  EXPECT_EQ(prof.points, 3);

  // The step pair, resolved: three-dimensional into pile axes y and z; other rows and points untouched.
  for (int i = 1; i <= 3; ++i) sm.step_y(i) = 0.5 * sm.case_y(i), sm.step_z(i) = 0.5 * sm.case_z(i);
  angles(4, 30.0, 70.0, 20.0);
  prof.depth(4, 4) = prof.movement1(5, 1) = 9.0;
  SMVPRF(*ctx_, prof, 4);
  for (int i = 1; i <= 3; ++i) {
    const auto p = pile_axes(4, 0.5 * my[i - 1], 0.5 * mz[i - 1]);
    EXPECT_EQ(prof.depth(4, i), depth[i - 1]);
    EXPECT_NEAR(prof.movement1(4, i), p[1], 1e-14);
    EXPECT_NEAR(prof.movement2(4, i), p[2], 1e-14);
  }
  EXPECT_EQ(prof.depth(4, 4), 9.0);
  EXPECT_EQ(prof.movement1(5, 1), 9.0);

  // Two-dimensional: along the row's one lateral axis, the second column 0.
  ctx_->options.dimension = 2;
  ctx_->arrays.row.batter_angle(6) = 0.3;
  prof.movement2(6, 1) = 7.0;
  SMVPRF(*ctx_, prof, 6);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(prof.movement1(6, i), sm.step_y(i) * std::cos(0.3));
    EXPECT_EQ(prof.movement2(6, i), 0.0);
  }
}

TEST_F(PileLoads, FullProfileOfTwentyFivePointsReachesEveryRow) {
  SoilMovementTable& sm = ctx_->soil_movement;
  sm.points = kMaxSoilMovementPoints;
  for (int i = 1; i <= sm.points; ++i) sm.depth(i) = i, sm.step_y(i) = 0.01 * i;
  set_soil_movement_points(*ctx_);
  SoilMovementProfile& prof = ctx_->arrays.soil_movement;
  for (int r = 1; r <= kRows; ++r) SMVPRF(*ctx_, prof, r);
  for (int r = 1; r <= kRows; ++r) {
    EXPECT_EQ(prof.depth(r, kMaxSoilMovementPoints), 25.0);
    EXPECT_NEAR(prof.movement1(r, kMaxSoilMovementPoints), 0.25, 1e-15);  // vertical: pile y is Y
  }
}

}  // namespace pile_loads_test
}  // namespace
}  // namespace quorl
