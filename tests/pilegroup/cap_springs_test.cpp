// The embedded cap on lateral springs: a rigid member of thickness T whose top lies at depth x0 below the cap
// origin, in a uniform elastic layer (soil code 12, no limit): every node carries the modulus E = W k (W the cap
// width, k the subgrade modulus per unit width), whatever its deflection.
//
// Node weights: a = hc/2 at the ends and hc inside, lever arms hc/4, x_j, T - hc/4. Then sum(a) = T,
// sum(a b) = T^2/2 and sum(a b x) = T^3/3 + T hc^2/24 exactly. A lateral translation u gives the shear -E T u
// acting at mid-thickness; a rotation theta about the origin deflects a node at depth X by theta X, so the shear
// is -E theta (x0 T + T^2/2) and its moment about the origin -E theta (x0^2 T + x0 T^2 + T^3/3 + T hc^2/24).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "frame/channels.h"
#include "lateral/subgrade_fixture.h"
#include "pilegroup/cap_passive2d.h"
#include "pilegroup/cap_springs.h"

namespace quorl {
namespace {
namespace cap_springs_test {

constexpr double kWidth = 60.0;   // in
constexpr double kTop = 12.0;     // depth of the member's top below the cap origin (in)
constexpr double kT = 40.0;       // cap thickness (in)

void no_reaction(const RunContext&, const ForceRequest&, PileResponseWrites&, PileResponseWork&, int32_t,
                 std::array<double, 6>& R, const std::array<double, 6>&, Status& status) {
  R.fill(0.0);
  status = 0;
}

double at(const Matrix6& K, int r, int c) { return K[static_cast<std::size_t>((r - 1) + 6 * (c - 1))]; }

class CapSprings : public test::SubgradeFixture {
 protected:
  void SetUp() override {
    SubgradeFixture::SetUp();
    ctx_->timers.processors_available = 1;
    subgrade_type(12.0);
    row(1);  // one pile row: the cap member is row 2
    cap(4);
  }

  // The cap member of nc increments at depth kTop, its pseudo-type after pile type 1, as the input set-up lays
  // them out.
  void cap(int nc, int dimension = 3) {
    ctx_->options.dimension = dimension;
    PileCap& c = ctx_->cap;
    c.thickness = kT;
    c.width = kWidth;
    c.spring_increments = nc;
    const int r = 2, t = 2;
    PileTypeSections& p = ctx_->sections.type(t);
    p.sections = 1;
    p.increments = nc;
    p.length = kT;
    p.top(1) = 0.0;
    p.bottom(1) = kT;
    p.top(2) = 1.2 * kT;
    p.diameter.top(1) = p.diameter.bottom(1) = kWidth;
    ctx_->py.increment(t) = kT / nc;
    PileRow& w = ctx_->arrays.row;
    w.head_x(r) = w.head_level(r) = kTop;
    w.ground(r) = ctx_->soil_curves.top(1) - kTop;
    w.pile_count(r) = 1.0;
    w.angle2(r) = dimension == 3 ? std::numbers::pi / 2.0 : 0.0;
    ctx_->arrays.reduction.p_y(r) = ctx_->arrays.reduction.y_y(r) = 1.0;
  }

  double hc() const { return kT / ctx_->cap.spring_increments; }
  double E() const { return kWidth * test::kSubgradeK / test::kSubgradeB; }
  double shear_arm() const { return kTop * kT + kT * kT / 2.0; }  // sum of a X
  double moment_arm() const {  // sum of a X (b + x0): the rotation's moment per E theta
    return kTop * kTop * kT + kTop * kT * kT + kT * kT * kT / 3.0 + kT * hc() * hc() / 24.0;
  }

  CapSpringWork work_;
};

TEST_F(CapSprings, TranslationAndRotationInThreeDimensions) {
  for (int nc : {1, 4, 25}) {
    SCOPED_TRACE(nc);
    cap(nc);
    const double u = 0.05, th = 2.0e-4;
    struct Case {
      CapVector U;
      std::array<double, 6> want;
    };
    const double e = E();
    const Case cases[] = {
        {{0.0, u, 0.0, 0.0, 0.0, 0.0}, {0.0, -e * kT * u, 0.0, 0.0, 0.0, -e * shear_arm() * u}},
        {{0.0, 0.0, u, 0.0, 0.0, 0.0}, {0.0, 0.0, -e * kT * u, 0.0, e * shear_arm() * u, 0.0}},
        {{0.0, 0.0, 0.0, 0.0, 0.0, th}, {0.0, -e * shear_arm() * th, 0.0, 0.0, 0.0, -e * moment_arm() * th}},
        {{0.0, 0.0, 0.0, 0.0, th, 0.0}, {0.0, 0.0, e * shear_arm() * th, 0.0, -e * moment_arm() * th, 0.0}},
    };
    for (const Case& c : cases) {
      CapVector F;
      F.fill(7.0);
      Status s = 9;
      CAPFOR(*ctx_, work_, F, c.U, s);
      ASSERT_EQ(s, 0);
      const double scale = e * moment_arm() * th + e * shear_arm() * u;
      for (std::size_t j = 0; j < 6; ++j) EXPECT_NEAR(F[j], c.want[j], 1e-9 * scale) << j + 1;
    }
    EXPECT_EQ(ctx_->py.cap_member, 0);
    // The member's nodes, one hc apart from its top.
    EXPECT_DOUBLE_EQ(ctx_->arrays.nodes.coordinate(2, nc + 1), kTop + kT);
  }
}

TEST_F(CapSprings, TranslationAndRotationInTwoDimensions) {
  cap(4, 2);
  const double u = 0.05, th = 2.0e-4, e = E();
  struct Case {
    std::array<double, 3> U, want;
  };
  const Case cases[] = {
      {{0.0, u, 0.0}, {0.0, -e * kT * u, -e * shear_arm() * u}},
      {{0.0, -u, 0.0}, {0.0, e * kT * u, e * shear_arm() * u}},  // signed: the springs act both ways
      {{0.0, 0.0, th}, {0.0, -e * shear_arm() * th, -e * moment_arm() * th}},
  };
  for (const Case& c : cases) {
    std::array<double, 3> F{5.0, 5.0, 5.0};
    Status s = 9;
    CAPFOR2D(*ctx_, work_, F, c.U, s);
    ASSERT_EQ(s, 0);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(F[j], c.want[j], 1e-9 * e * moment_arm() * th) << j + 1;
  }
}

TEST_F(CapSprings, StiffnessOfALinearLayer) {
  auto group = std::make_unique<GroupKernelWork>();
  ASSERT_TRUE(group->allocate(*ctx_));
  group->response = no_reaction;
  const CapVector U0{0.01, 0.02, -0.01, 1e-4, -2e-4, 3e-4};
  CapVector U = U0;
  Matrix6 K;
  Status s = 9;
  CAPSTFD(*ctx_, request(), *group, work_, K, U, CapVector{}, 3, 1, s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(U, U0);
  const double e = E(), kt = e * kT, ks = e * shear_arm(), km = e * moment_arm();
  // Translations along Y with rotations about Z, along Z with rotations about Y; nothing else is resisted.
  const double want[6][6] = {
      {0, 0, 0, 0, 0, 0},          {0, -kt, 0, 0, 0, -ks}, {0, 0, -kt, 0, ks, 0},
      {0, 0, 0, 0, 0, 0},          {0, 0, ks, 0, -km, 0},  {0, -ks, 0, 0, 0, -km},
  };
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) EXPECT_NEAR(at(K, r, c), want[r - 1][c - 1], 1e-4 * km / kT) << r << "," << c;
  }
}

TEST_F(CapSprings, LayerRangesOfTheMember) {
  // Nodes at 12, 22, 32, 42, 52 (nc = 4); the first layer starts above the cap.
  struct Case {
    const char* name;
    double top2;     // top of the second layer (the first one's bottom)
    double top1;     // top of the first layer
    int first1, last1, first2, last2;
  };
  const Case cases[] = {
      {"boundary between nodes", 30.0, -100.0, 1, 2, 3, 5},
      {"boundary on a node", 22.0, -100.0, 1, 1, 2, 5},
      {"second layer below the cap", 80.0, -100.0, 1, 5, 0, 0},
      {"ground inside the cap", 45.0, 20.0, 2, 4, 5, 5},
  };
  SoilCurves& soil = ctx_->soil_curves;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    soil.layers = 2;
    soil.code(2) = 12;
    soil.top(1) = c.top1;
    soil.bottom(1) = soil.top(2) = c.top2;
    soil.bottom(2) = 1000.0;
    Status s = 9;
    CAPNODE(*ctx_, s);
    ASSERT_EQ(s, 0);
    const LayerNodeRange& n = ctx_->arrays.layer_nodes;
    EXPECT_EQ(n.first_node(2, 1), c.first1);
    EXPECT_EQ(n.last_node(2, 1), c.last1);
    EXPECT_EQ(n.first_node(2, 2), c.first2);
    EXPECT_EQ(n.last_node(2, 2), c.last2);
    EXPECT_EQ(ctx_->arrays.nodes.depth(2, 3), 32.0);
  }
}

TEST_F(CapSprings, AMemberBelowTheDeepestLayerIsFatalAndPushesNothing) {
  ctx_->soil_curves.bottom(1) = 51.0;  // the last node lies at 52
  CapVector F;
  F.fill(1.0);
  Status s = 0;
  CAPFOR(*ctx_, work_, F, CapVector{0.0, 0.1, 0.0, 0.0, 0.0, 0.0}, s);
  EXPECT_EQ(s, 3);
  for (double v : F) EXPECT_EQ(v, 0.0);
  const std::string expected =
      "\n\n\n"
      "     **** FATAL ERROR ****\n"
      "     THE PILE LENGTH,   0.40E+02( IN), EXTENDS BELOW THE\n"
      "     BOTTOM OF THE DEEPEST LAYER.\n";
  EXPECT_EQ(file(kResultsFile, "results.txt"), expected);
  EXPECT_EQ(file(kRuntimeFile, "runtime.txt"), expected);
}

TEST_F(CapSprings, WithInputCurvesTheMemberHasNodesButNoSprings) {
  Status s = 0;
  CAPNODE(*ctx_, s);  // the layer ranges of the soil profile first
  ctx_->options.user_py_switch = 1;
  ctx_->soil_curves.bottom(1) = 20.0;  // no depth check either
  CapVector F;
  F.fill(1.0);
  CAPFOR(*ctx_, work_, F, CapVector{0.0, 0.1, 0.0, 0.0, 0.0, 0.0}, s);
  EXPECT_EQ(s, 0);
  for (double v : F) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(ctx_->arrays.layer_nodes.first_node(2, 1), 0);
  EXPECT_EQ(ctx_->arrays.layer_nodes.last_node(2, 1), 0);
  EXPECT_DOUBLE_EQ(ctx_->arrays.nodes.coordinate(2, 5), kTop + kT);
}

TEST_F(CapSprings, AFailingCurveLeavesNoForceAndLowersTheCapFlag) {
  SoilCurves& soil = ctx_->soil_curves;
  soil.depth(2) = soil.weight_depth(2) = 30.0;  // the soil's values end inside the cap
  for (int dimension : {3, 2}) {
    SCOPED_TRACE(dimension);
    Status s = 0;
    if (dimension == 3) {
      CapVector F;
      F.fill(1.0);
      CAPFOR(*ctx_, work_, F, CapVector{0.0, 0.1, 0.0, 0.0, 0.0, 0.0}, s);
      for (double v : F) EXPECT_EQ(v, 0.0);
    } else {
      cap(4, 2);
      std::array<double, 3> F{1.0, 1.0, 1.0};
      CAPFOR2D(*ctx_, work_, F, {0.0, 0.1, 0.0}, s);
      for (double v : F) EXPECT_EQ(v, 0.0);
    }
    EXPECT_NE(s, 0);
    EXPECT_EQ(ctx_->py.cap_member, 0);
  }
}

}  // namespace cap_springs_test
}  // namespace
}  // namespace quorl

namespace quorl {
namespace {
namespace cap_springs_test {

void no_row_reaction(const RunContext&, const ForceRequest&, PileResponseWrites&, PileResponseWork&, int32_t,
                     std::array<double, 3>& R, const std::array<double, 3>&, const Matrix3&, Status& status) {
  R.fill(0.0);
  status = 0;
}

// The springs' force leaves the rows' resisting force as the soil's push on the cap, with its stiffness by
// central differences (linear here), and the report's force and position of its resultant.
TEST_F(CapSprings, TwoDimensionalIterationTakesTheSpringsForce) {
  cap(4, 2);
  ctx_->arrays.row.head_x(1) = 3.0;
  ctx_->cap.cap_option = 1;
  ctx_->cap.lateral_springs = 1;
  auto group = std::make_unique<GroupKernelWork>();
  ASSERT_TRUE(group->allocate(*ctx_));
  const double e = E(), u = 0.05, th = 2.0e-4;
  const double Fc2 = -e * (kT * u + shear_arm() * th), Fc3 = -e * (shear_arm() * u + moment_arm() * th);
  std::array<double, 3> D{1e-3, u, th}, F0{1.0, 2.0, 3.0};
  Matrix3 Kcap;
  CapResistance2D report;
  Status s = 0;
  cap_resistance_2d(*ctx_, request(), *group, &work_, no_row_reaction, D, F0, Kcap, 1e-5, 1e-8, report, s);
  ASSERT_EQ(s, 0);
  EXPECT_NEAR(F0[0], 1.0, 1e-9);
  EXPECT_NEAR(F0[1], 2.0 - Fc2, 1e-9 * std::abs(Fc2));
  EXPECT_NEAR(F0[2], 3.0 - Fc3, 1e-9 * std::abs(Fc3));
  EXPECT_NEAR(report.force, std::abs(Fc2), 1e-9 * std::abs(Fc2));
  EXPECT_NEAR(report.position, Fc3 / Fc2, 1e-9);
  const Matrix3 want{0.0, 0.0, 0.0, 0.0, -e * kT, -e * shear_arm(), 0.0, -e * shear_arm(), -e * moment_arm()};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(Kcap[i], want[i], 1e-6 * std::abs(want[i]) + 1e-9 * e) << i;

  // No horizontal force: the position is the last pile row's head.
  D = {1e-3, 0.0, 0.0};
  cap_resistance_2d(*ctx_, request(), *group, &work_, no_row_reaction, D, F0, Kcap, 1e-5, 1e-8, report, s);
  EXPECT_EQ(report.force, 0.0);
  EXPECT_EQ(report.position, 3.0);
}

}  // namespace cap_springs_test
}  // namespace
}  // namespace quorl
