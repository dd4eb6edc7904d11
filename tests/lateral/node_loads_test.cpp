// The loads and movements at the nodes of a pile, the initial slopes of its axial and torsional curves, the
// rotation of a node displacement to global axes, and the read-back springs.
#include "lateral/node_loads.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "frame/workarrays.h"
#include "lateral/pile_loads.h"
#include "lateral/piletrn.h"

namespace quorl {
namespace {
namespace node_loads_test {

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr int kRow = 2;

class NodeLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    c.constants.tol1 = 1e-5;
    c.options.pile_rows = 3;
    c.sections.type_count = 1;
    for (int r = 1; r <= 3; ++r) c.arrays.row.pile_property(r) = 1;
  }
  // Pile type 1 of `n` increments of `h`, and row kRow's nodes laid from its head coordinate along the pile.
  void pile(int n, double h, double head) {
    RunContext& c = *ctx_;
    c.sections.type(1).increments = n;
    c.sections.type(1).length = n * h;
    c.arrays.row.head_x(kRow) = head;
    double s = head;
    for (int k = 1; k <= n + 1; ++k, s += h) c.arrays.nodes.coordinate(kRow, k) = s;
  }
  std::vector<double> profile(void (*f)(const RunContext&, int32_t, int32_t, const NodeArray<double>&)) {
    std::vector<double> out(static_cast<std::size_t>(ctx_->sections.type(1).increments + 1), -99.0);
    f(*ctx_, 0, kRow, out);
    return out;
  }
  std::unique_ptr<RunContext> ctx_;
};

TEST_F(NodeLoads, CurvesInterpolatedAtTheNodesZeroOutside) {
  // Node distances 0, 1, 2.000002, 4, 6, 6.5 below a head at 3; the curve's points 2 and 3 are 5e-6 apart.
  pile(5, 1.0, 3.0);
  const double z[] = {0.0, 1.0, 2.000002, 4.0, 6.0, 6.5};
  for (int k = 1; k <= 6; ++k) ctx_->arrays.nodes.coordinate(kRow, k) = 3.0 + z[k - 1];
  RowLoadProfile& lp = ctx_->arrays.row_load;
  const double d[] = {0.0, 2.0, 2.000005, 6.0}, v[] = {0.0, 4.0, 10.0, 10.0};
  for (int i = 1; i <= 4; ++i) {
    lp.load_depth(kRow, i) = lp.movement_depth(kRow, i) = d[i - 1];
    lp.load_y(kRow, i) = v[i - 1];
    lp.load_z(kRow, i) = -v[i - 1];
    lp.movement_y(kRow, i) = 2.0 * v[i - 1];
    lp.movement_z(kRow, i) = 3.0 * v[i - 1];
  }
  lp.load_points(kRow) = lp.movement_points(kRow) = 4;
  // Linear; the mean of the two close points; the end value at the last depth; 0 beyond it.
  const std::vector<double> expected = {0.0, 2.0, 7.0, 10.0, 10.0, 0.0};
  auto times = [&](double f) {
    std::vector<double> e = expected;
    for (double& x : e) x *= f;
    return e;
  };
  EXPECT_EQ(profile(DLOADY), expected);
  EXPECT_EQ(profile(DLOADZ), times(-1.0));
  EXPECT_EQ(profile(SMOVEY), times(2.0));
  EXPECT_EQ(profile(SMOVEZ), times(3.0));

  // A curve that starts below the head leaves the nodes above it at 0.
  lp.load_depth(kRow, 1) = 0.5;
  EXPECT_EQ(profile(DLOADY)[0], 0.0);
  // A row without a curve gets zeros.
  lp.load_points(kRow) = 0;
  EXPECT_EQ(profile(DLOADY), std::vector<double>(6, 0.0));
}

// A case's global distributed load and soil movement, laid on a pile and read back at its nodes.
struct Landing {
  int dimension;
  double alpha, beta, theta;  // degrees (three-dimensional)
  double batter;              // radians (two-dimensional)
};

TEST_F(NodeLoads, CaseLoadsLandOnThePileNodesInThePileAxes) {
  const std::vector<Landing> piles = {
      {3, 0.0, 90.0, 0.0, 0.0},   {3, 30.0, 70.0, 20.0, 0.0}, {3, 180.0, 80.0, 0.0, 0.0},
      {2, 0.0, 0.0, 0.0, 0.0},    {2, 0.0, 0.0, 0.0, -0.3},
  };
  RunContext& c = *ctx_;
  // Load along Y: 1 at the head rising to 9 at the tip (8 m); along Z: -2 throughout. Movement the same sets.
  CurveSets& sets = c.arrays.curve_sets;
  for (auto [pts, n] : {std::pair{&sets.load, &sets.load_points}, {&sets.movement, &sets.movement_points}}) {
    (*pts)(1, 1, 1) = 0.0, (*pts)(1, 1, 2) = 1.0, (*pts)(1, 2, 1) = 8.0, (*pts)(1, 2, 2) = 9.0;
    (*pts)(2, 1, 1) = 0.0, (*pts)(2, 1, 2) = -2.0, (*pts)(2, 2, 1) = 8.0, (*pts)(2, 2, 2) = -2.0;
    (*n)(1) = (*n)(2) = 2;
  }
  LoadCase& lc = c.cases.cases(1);
  lc.scale = 1.0;
  lc.distributed_count = lc.movement_count = 1;
  lc.distributed(1) = {0, 1, kRow, 0, 0, 1, 1.0, 2, 1.0};  // global
  lc.movement(1) = {0, 2, kRow, 0, 0, 1, 1.0, 2, 1.0};     // global
  for (const Landing& p : piles) {
    c.options.dimension = p.dimension;
    PileRow& row = c.arrays.row;
    row.angle1(kRow) = p.alpha * kDeg, row.angle2(kRow) = p.beta * kDeg, row.angle3(kRow) = p.theta * kDeg;
    row.batter_angle(kRow) = p.batter;
    pile(4, 2.0, 1.5);
    DSTLDC(c, 1);
    SOILMC(c, 1);
    const std::vector<double> qy = profile(DLOADY), qz = profile(DLOADZ), sy = profile(SMOVEY), sz = profile(SMOVEZ);
    PileMatrices m;
    PILETRN(row, kRow, m);
    for (int k = 1; k <= 5; ++k) {
      const double Y = 1.0 + 2.0 * (k - 1), Z = -2.0;
      double y1 = 0.0, y2 = 0.0;
      if (p.dimension == 3) {
        std::array<double, 6> g{0.0, Y, Z, 0.0, 0.0, 0.0}, l{};
        MATVEC6(l.data(), m.inverse.data(), g.data(), 1);
        y1 = l[1], y2 = l[2];
      } else {
        y1 = Y * std::cos(p.batter);
      }
      const std::size_t i = static_cast<std::size_t>(k - 1);
      EXPECT_NEAR(qy[i], y1, 1e-12) << p.dimension << " " << p.beta << " " << p.batter << " node " << k;
      EXPECT_NEAR(qz[i], y2, 1e-12) << p.dimension << " " << p.beta << " " << p.batter << " node " << k;
      EXPECT_NEAR(sy[i], y1, 1e-12) << p.dimension << " " << p.beta << " " << p.batter << " node " << k;
      EXPECT_NEAR(sz[i], y2, 1e-12) << p.dimension << " " << p.beta << " " << p.batter << " node " << k;
    }
  }
  // Signs on the vertical pile: pile y is global Y; on the pile turned by ALPHA 180 degrees it is -Y.
  c.options.dimension = 3;
  c.arrays.row.angle1(kRow) = 0.0, c.arrays.row.angle2(kRow) = 90.0 * kDeg, c.arrays.row.angle3(kRow) = 0.0;
  DSTLDC(c, 1);
  EXPECT_NEAR(profile(DLOADY)[4], 9.0, 1e-12);
  EXPECT_NEAR(profile(DLOADZ)[4], -2.0, 1e-12);
  c.arrays.row.angle1(kRow) = 180.0 * kDeg;
  DSTLDC(c, 1);
  EXPECT_NEAR(profile(DLOADY)[4], -9.0, 1e-12);
  EXPECT_NEAR(profile(DLOADZ)[4], 2.0, 1e-12);
}

TEST_F(NodeLoads, InitialSlopesOfTheRowCurves) {
  RunContext& c = *ctx_;
  UserCurves& ua = c.transfer_curves.user_axial;
  auto user = [](UserCurves& u, int n, std::vector<std::array<double, 2>> pts) {
    u.points(n) = static_cast<int32_t>(pts.size());
    for (int i = 1; i <= u.points(n); ++i) {
      u.movement(n, i) = pts[static_cast<std::size_t>(i - 1)][0];
      u.force(n, i) = pts[static_cast<std::size_t>(i - 1)][1];
    }
  };
  user(ua, 1, {{-2.0, -10.0}, {-1.0, -6.0}, {0.0, 0.0}, {1.0, 3.0}});  // segment ending at 0: 6
  user(ua, 2, {{-3.0, -9.0}, {-2.0, -5.0}, {-1.0, -4.0}});             // all below 0: the last segment, 1
  user(ua, 3, {{0.5, 2.0}, {1.5, 3.0}});                               // starts above 0: the first, 1
  user(ua, 4, {{0.5, 2.0}});                                           // one point: 0
  user(ua, 5, {});                                                     // no point: 0
  user(c.transfer_curves.user_torque, 1, {{-0.1, -1.0}, {0.0, 0.0}, {0.2, 0.5}});
  // Generated curves: 19 points mirrored about the origin at point 10.
  for (auto* g : {&c.arrays.axial_curves.displacement, &c.arrays.torque_curves.rotation}) {
    for (int i = 1; i <= 19; ++i) (*g)(3, i) = 0.1 * (i - 10) * std::abs(i - 10);
  }
  for (auto* g : {&c.arrays.axial_curves.load, &c.arrays.torque_curves.moment}) {
    for (int i = 1; i <= 19; ++i) (*g)(3, i) = 100.0 * (i - 10);
  }
  c.arrays.axial_curves.points(3) = c.arrays.torque_curves.points(3) = 19;

  const std::vector<std::pair<int32_t, double>> axial = {{1, 6.0}, {2, 1.0}, {3, 1.0}, {4, 0.0},
                                                           {5, 0.0}, {0, 0.0}, {-3, 100.0 / 0.1}};
  for (const auto& [curve, slope] : axial) {
    c.arrays.row.axial_curve(kRow) = curve;
    EXPECT_DOUBLE_EQ(SLOPEA(c, kRow), slope) << curve;
  }
  const std::vector<std::pair<int32_t, double>> torque = {{1, 10.0}, {0, 0.0}, {-3, 1000.0}};
  for (const auto& [curve, slope] : torque) {
    c.arrays.row.torque_curve(kRow) = curve;
    EXPECT_DOUBLE_EQ(SLOPEB(c, kRow), slope) << curve;
  }
}

TEST_F(NodeLoads, NodeDisplacementTurnedFromPileAxesToGlobalAxes) {
  RunContext& c = *ctx_;
  double X = 0, Y = 0, Z = 0;
  ROTVEC(c, kRow, 1.0, 2.0, 3.0, X, Y, Z);  // all angles 0
  EXPECT_EQ(X, -2.0);
  EXPECT_EQ(Y, 1.0);
  EXPECT_EQ(Z, 3.0);
  for (const auto& a : std::vector<std::array<double, 3>>{{30.0, 70.0, 20.0}, {-120.0, 45.0, 90.0}, {0.0, 90.0, 0.0}}) {
    c.arrays.row.angle1(kRow) = a[0] * kDeg, c.arrays.row.angle2(kRow) = a[1] * kDeg;
    c.arrays.row.angle3(kRow) = a[2] * kDeg;
    PileMatrices m;
    PILETRN(c.arrays.row, kRow, m);
    std::array<double, 6> local{0.5, -1.0, 2.0, 0, 0, 0}, global{};
    MATVEC6(global.data(), m.rotation.data(), local.data(), 1);
    ROTVEC(c, kRow, 0.5, -1.0, 2.0, X, Y, Z);
    EXPECT_NEAR(X, global[0], 1e-14) << a[0];
    EXPECT_NEAR(Y, global[1], 1e-14) << a[0];
    EXPECT_NEAR(Z, global[2], 1e-14) << a[0];
  }
}

TEST_F(NodeLoads, ReadBackSpringsOfTheRowNodes) {
  pile(3, 1.0, 0.0);
  for (int k = 1; k <= 5; ++k) ctx_->arrays.equiv.node_read(kRow, k) = 10.0 * k;
  std::vector<double> e(4, -1.0);
  PCOLUM(*ctx_, kRow, e);
  EXPECT_EQ(e, (std::vector<double>{10.0, 20.0, 30.0, 40.0}));
}

}  // namespace node_loads_test
}  // namespace
}  // namespace quorl
