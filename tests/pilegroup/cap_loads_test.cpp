// The cap load of a combination, the axial resultants added at the pile heads, a case given at a point of
// definition, and the pushover scaling of the distributed loads and soil movement.
#include "pilegroup/cap_loads.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "frame/workarrays.h"
#include "input/case_loads.h"
#include "lateral/piletrn.h"

namespace quorl {
namespace {
namespace cap_loads_test {

constexpr double kDeg = 3.141592653589793 / 180.0;
using Vec6 = std::array<double, 6>;

class CapLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    Status s = 0;
    ALLOCA(*ctx_, s);
    ASSERT_EQ(s, 0);
  }
  LoadCase& load_case(int c, double scale, int32_t point_switch) {
    LoadCase& lc = ctx_->cases.cases(c);
    lc.scale = scale;
    lc.specified_switch = point_switch;
    return lc;
  }
  static void add_load(LoadCase& lc, std::array<double, 9> l) {
    ++lc.load_count;
    for (int j = 1; j <= 9; ++j) lc.loads(lc.load_count, j) = l[static_cast<std::size_t>(j - 1)];
  }
  std::unique_ptr<RunContext> ctx_;
};

// Each unit load alone at a unit arm: the moment about the origin is r x F, with X vertical.
TEST_F(CapLoads, ConcentratedLoadMomentsFollowTheRightHandRule) {
  struct Sign {
    std::array<double, 9> load;  // V, Hy, Mz, Hz, My, Mx, X, Y, Z
    Vec6 resultant;
  };
  const std::vector<Sign> signs = {
      {{1, 0, 0, 0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, -1}},  // V at Y = 1: moment about Z -1
      {{1, 0, 0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0}},   // V at Z = 1: about Y +1
      {{0, 1, 0, 0, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 0, 1}},   // Hy at X = 1: about Z +1
      {{0, 1, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 0, -1, 0, 0}},  // Hy at Z = 1: about X -1
      {{0, 0, 0, 1, 0, 0, 1, 0, 0}, {0, 0, 1, 0, -1, 0}},  // Hz at X = 1: about Y -1
      {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 1, 0, 0}},   // Hz at Y = 1: about X +1
      {{0, 0, 2, 0, 3, 4, 5, 6, 7}, {0, 0, 0, 4, 3, 2}},   // moments: Mx, My, Mz into places 4, 5, 6
  };
  for (const Sign& s : signs) {
    LoadCase& lc = load_case(1, 1.0, 0);
    lc.load_count = 0;
    add_load(lc, s.load);
    Vec6 R{};
    SUMLDC(ctx_->cases, 3, 1, R);
    EXPECT_EQ(R, s.resultant) << s.load[0] << s.load[1] << s.load[3] << " at " << s.load[6] << s.load[7] << s.load[8];
  }
}

TEST_F(CapLoads, CombinationTakesEachEntryTimesItsCaseResultant) {
  LoadCase& a = load_case(1, 2.0, 0);
  add_load(a, {10.0, 4.0, 1.0, -2.0, 0.5, 3.0, 1.0, 2.0, -1.0});
  LoadCase& b = load_case(2, 1.0, 1);  // given at a point: contributes nothing
  add_load(b, {100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 0.0, 0.0, 0.0});
  LoadCase& c = load_case(3, 0.5, 0);
  add_load(c, {-4.0, 0.0, 2.0, 8.0, 0.0, 0.0, 0.0, 0.0, 3.0});
  LoadCombination& comb = ctx_->cases.combinations(2);
  comb.load_count = 4;
  comb.case_number(1) = 1, comb.factor(1) = 3.0;
  comb.case_number(2) = 2, comb.factor(2) = 1.0;
  comb.case_number(3) = 3, comb.factor(3) = -2.0;
  comb.case_number(4) = 1, comb.factor(4) = 0.5;
  for (int dimension : {2, 3}) {
    Vec6 A{}, C{}, R{};
    SUMLDC(ctx_->cases, dimension, 1, A);
    SUMLDC(ctx_->cases, dimension, 3, C);
    SUMCMB(ctx_->cases, dimension, 2, R);
    for (std::size_t p = 0; p < 6; ++p) {
      EXPECT_DOUBLE_EQ(R[p], 3.5 * A[p] - 2.0 * C[p]) << dimension << " " << p;
    }
    // Scale 2, factor 3: six times the concentrated force of case 1 (without case 3's vertical force).
    EXPECT_EQ(A[0], 20.0);
    EXPECT_DOUBLE_EQ(R[0], 3.5 * 20.0 - 2.0 * (-2.0));
  }
  ctx_->cases.combinations(3).load_count = 0;
  Vec6 R{1, 1, 1, 1, 1, 1};
  SUMCMB(ctx_->cases, 3, 3, R);
  EXPECT_EQ(R, Vec6{});
}

TEST_F(CapLoads, RowResultantsActAlongThePileAxisAtThePileTops) {
  RunContext& c = *ctx_;
  c.options.pile_rows = 2;
  c.options.dimension = 3;
  PileRow& p = c.arrays.row;
  const double head[2][3] = {{1.0, 2.0, -3.0}, {0.5, -1.0, 4.0}};
  const double ang[2][3] = {{30.0, 70.0, 20.0}, {-45.0, 60.0, 0.0}};
  for (int r = 1; r <= 2; ++r) {
    p.head_x(r) = head[r - 1][0], p.head_y(r) = head[r - 1][1], p.head_z(r) = head[r - 1][2];
    p.angle1(r) = ang[r - 1][0] * kDeg, p.angle2(r) = ang[r - 1][1] * kDeg, p.angle3(r) = ang[r - 1][2] * kDeg;
  }
  RowLoadProfile& lp = c.arrays.row_load;
  lp.axial_resultant(1) = 12.0;
  lp.axial_resultant(2) = -5.0;

  // Stale resultants count for nothing until a set-up has accumulated some.
  const Vec6 base{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  Vec6 R = base;
  SUMROW(c, R);
  EXPECT_EQ(R, base);
  EXPECT_EQ(c.constants.pi, 3.141592653589793);

  lp.axial_accumulated = 1;
  SUMROW(c, R);
  // Expected: each resultant along the pile axis (pile axes to global), carried to the origin.
  Vec6 expected = base;
  for (int r = 1; r <= 2; ++r) {
    PileMatrices m;
    PILETRN(p, r, m);
    Vec6 local{lp.axial_resultant(r), 0, 0, 0, 0, 0}, global{}, origin{};
    MATVEC6(global.data(), m.rotation.data(), local.data(), 1);
    MATVEC6(origin.data(), m.force.data(), global.data(), 1);
    for (std::size_t i = 0; i < 6; ++i) expected[i] += origin[i];
  }
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(R[i], expected[i], 1e-12) << i;

  // Two-dimensional: along the row's batter from the vertical, moment about the origin in place 6.
  c.options.dimension = 2;
  c.options.pile_rows = 1;
  p.batter_angle(1) = 0.2;
  R = Vec6{};
  SUMROW(c, R);
  const double fx = 12.0 * std::cos(0.2), fy = 12.0 * std::sin(0.2);
  EXPECT_EQ(R, (Vec6{fx, fy, 0.0, 0.0, 0.0, 1.0 * fy - 2.0 * fx}));

  c.options.pile_rows = 0;
  R = base;
  SUMROW(c, R);
  EXPECT_EQ(R, base);
}

TEST_F(CapLoads, PointOfDefinitionByTheFlagOfEachPair) {
  // Stored order X, Y, rotation Z, Z, rotation Y, rotation X; flags 0 displacement, 1 force, 2 both.
  LoadCase& lc = load_case(4, 2.0, 1);
  const int32_t flags[6] = {1, 0, 2, 1, 1, 0};
  for (int i = 1; i <= 6; ++i) {
    lc.specified_flags(i) = flags[i - 1];
    lc.specified_displacement(i) = 0.1 * i;
    lc.specified_load(i) = 10.0 * i;
  }
  lc.point_x = 1.0, lc.point_y = -2.0, lc.point_z = 3.0;

  PointDefinition d;
  LDVECT(ctx_->cases, 3, 4, d);
  // After the rule: FX 10, FY 0, MZ 30 (both kept), FZ 40, MY 50, MX 0; displacements X 0, Y 0.2, rotation Z 0.3,
  // Z 0, rotation Y 0, rotation X 0.6.
  const double FX = 10, FY = 0, FZ = 40, MX = 0, MY = 50, MZ = 30, x = 1, y = -2, z = 3;
  const Vec6 origin{FX, FY, FZ, MX + y * FZ - z * FY, MY + z * FX - x * FZ, MZ + x * FY - y * FX};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(d.origin_load[i], 2.0 * origin[i]) << i;
  EXPECT_EQ(d.point_load, (Vec6{20, 0, 80, 0, 100, 60}));
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(d.displacement[i], 2.0 * (Vec6{0, 0.2, 0, 0.6, 0, 0.3})[i]);
  EXPECT_EQ(d.point, (std::array<double, 3>{1, -2, 3}));
  EXPECT_EQ(d.flags, (std::array<int32_t, 6>{1, 0, 1, 0, 1, 2}));

  LDVECT(ctx_->cases, 2, 4, d);
  EXPECT_EQ(d.origin_load, (Vec6{20, 0, 0, 0, 0, 2.0 * (MZ + x * FY - y * FX)}));
  EXPECT_EQ(d.point_load, (Vec6{20, 0, 60, 0, 0, 0}));
  EXPECT_EQ(d.displacement[1], 2.0 * 0.2);
  EXPECT_EQ(d.displacement[5], 2.0 * lc.specified_displacement(3));
  EXPECT_EQ(d.point, (std::array<double, 3>{1, -2, 0}));
  EXPECT_EQ(d.flags, (std::array<int32_t, 6>{1, 0, 0, 0, 0, 2}));

  // A case not given at a point: everything 0, whatever was there before.
  lc.specified_switch = 0;
  LDVECT(ctx_->cases, 3, 4, d);
  EXPECT_EQ(d.origin_load, Vec6{});
  EXPECT_EQ(d.displacement, Vec6{});
  EXPECT_EQ(d.flags, (std::array<int32_t, 6>{}));
}

TEST_F(CapLoads, PushoverScalingOfLoadsOrMovementOnly) {
  RunContext& c = *ctx_;
  c.options.pile_rows = 2;
  RowLoadProfile& lp = c.arrays.row_load;
  for (int r = 1; r <= 3; ++r) {
    for (int k : {1, 100, kMaxDepthCurvePoints}) {
      lp.load_depth(r, k) = lp.movement_depth(r, k) = k;
      lp.load_y(r, k) = lp.load_z(r, k) = lp.movement_y(r, k) = lp.movement_z(r, k) = 2.0;
    }
    lp.load_points(r) = lp.movement_points(r) = 7;
  }
  SCLDLA(c, 0.25);
  SCLDLB(c, -3.0);
  for (int r = 1; r <= 3; ++r) {
    for (int k : {1, 100, kMaxDepthCurvePoints}) {
      const bool row = r <= 2;
      EXPECT_EQ(lp.load_y(r, k), row ? 0.5 : 2.0);
      EXPECT_EQ(lp.load_z(r, k), row ? 0.5 : 2.0);
      EXPECT_EQ(lp.movement_y(r, k), row ? -6.0 : 2.0);
      EXPECT_EQ(lp.movement_z(r, k), row ? -6.0 : 2.0);
      EXPECT_EQ(lp.load_depth(r, k), k);
      EXPECT_EQ(lp.movement_depth(r, k), k);
    }
    EXPECT_EQ(lp.load_points(r), 7);
  }
}

}  // namespace cap_loads_test
}  // namespace
}  // namespace quorl
