// Side friction, t-z curves and tip curves of the load-transfer analyses.
#include <gtest/gtest.h>

#include <cmath>

#include "loadtransfer/unit_resistance.h"
#include "transfer_fixture.h"

namespace quorl {
namespace {
namespace unit_resistance_test {

using test::LayerValues;
using test::TransferFixture;
using test::TypeValues;

constexpr double f32(float x) { return static_cast<double>(x); }

TEST(UnitResistance, BearingFactorAndAdhesion) {
  const std::pair<double, double> nq[] = {{10.0, 8.0},  {20.0, 8.0},  {22.5, 10.0}, {25.0, 12.0},
                                          {30.0, 20.0}, {35.0, 40.0}, {40.0, 50.0}, {45.0, 50.0}};
  for (const auto& [phi, expected] : nq) EXPECT_NEAR(bearing_factor(phi), expected, 1e-12) << phi;

  struct Case {
    double c, d, gamma;
    int units;
    double alpha;
  };
  const Case cases[] = {
      {2.0, 1.0, 0.04, 1, 1.0},                                   // soft and shallow: 1, not 0.5 / 50^0.25
      {10.0, 1.0, 0.04, 1, 0.5 / std::pow(250.0, 0.25)},          // stiff: the formula
      {0.01, 100.0, 0.04, 1, 10.0},                               // deep and weak: not capped at 1
      {20.0, 1.0, 10.0, 2, 1.0},                                  // SI limit 24 kPa
      {30.0, 1.0, 10.0, 2, 0.5 / std::pow(3.0, 0.25)},
      {5.0, 10.0, 0.0, 1, 0.0},                                   // no unit weight: no adhesion
  };
  for (const Case& k : cases) EXPECT_NEAR(adhesion_factor(k.c, k.d, k.gamma, k.units), k.alpha, 1e-12) << k.c;
}

class Rules : public TransferFixture {
 protected:
  TransferSite site() { return transfer_site(*ctx_, 1, 1); }

  // Curve 1 of a scratch table at depth z; returns its maximum side friction.
  double side(double z, int32_t& code, double phi_before = 0.0) {
    EXPECT_TRUE(mov_.allocate(2, 50) && res_.allocate(2, 50) && fmax_.allocate(2) && phi_.allocate(2));
    phi_(1) = phi_before;
    Status s = 0;
    point_tz_curve(ctx_->soil_curves, site(), z, code, 1, NearZeroFriction::kNone, {mov_, res_, fmax_, phi_}, s,
                   LogSink(ctx_->files));
    EXPECT_EQ(s, 0);
    return fmax_(1);
  }

  // The maximum side friction of a driven pile at depth z in one uniform layer, the head at the ground.
  double driven_side(const LayerValues& soil, double z) {
    layer(soil);
    TypeValues t;
    t.kind = 1;
    type(t);
    row(1);
    int32_t code = soil.code;
    return side(z, code);
  }

  Table2<double> mov_, res_;
  Table1<double> fmax_, phi_;
};

TEST_F(Rules, DrilledShaftInSandTakesBetaByDepthInFeet) {
  LayerValues soil;
  soil.code = 4;
  soil.friction = 0.6;
  layer(soil);
  row(1);
  const double gamma = 0.04;
  const std::pair<double, double> cases[] = {
      {48.0, f32(1.2f)}, {300.0, 1.5 - f32(0.135f) * 5.0}, {1200.0, 0.25}};
  for (const auto& [z, beta] : cases) {
    int32_t code = 4;
    EXPECT_NEAR(side(z, code), gamma * z * beta, 1e-12) << z;
    EXPECT_NEAR(phi_(1), 0.6 * 180.0 / f32(3.1416f), 1e-12);
    EXPECT_EQ(mov_(1, 10), f32(0.1f));  // TZCRV2 with the pile width 1
  }
}

TEST_F(Rules, PointAboveTheGroundHasNoResistanceAndNoAngle) {
  LayerValues soil;
  soil.side = 5.0;
  soil.friction = 0.5;
  layer(soil);
  row(1, 1, 0.0, 24.0);  // ground 24 below the head
  int32_t code = 1;
  EXPECT_EQ(side(12.0, code, 33.0), 0.0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(phi_(1), 0.0);  // not the angle another pile left in the slot
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(res_(1, p), 0.0);
  code = 1;
  EXPECT_EQ(side(36.0, code), 5.0);  // a given side friction is used as it is
}

// At the ground (depth 0) a driven pile in clay takes the depth of 1 in below it: 0.0254 m in SI. The two soils
// are one soil in the two unit systems (c / (d' gamma) = 250 in both), so the adhesion factor is the same.
TEST_F(Rules, DrivenPileAtTheGroundTakesTheDepthOfOneInchInEitherUnitSystem) {
  struct Case {
    int units;
    double weight, cohesion;
  };
  const double inch_si = f32(0.0254f);
  const Case cases[] = {{1, 0.04, 10.0}, {2, 10.0, 250.0 * inch_si * 10.0}};
  for (const Case& k : cases) {
    units(k.units);
    LayerValues soil;
    soil.weight = k.weight;
    soil.cohesion = k.cohesion;
    EXPECT_NEAR(driven_side(soil, 0.0), 0.5 / std::pow(250.0, 0.25) * k.cohesion, 1e-12 * k.cohesion) << k.units;
  }
}

// Below 5 degrees (0.087 rad) tan(phi - 0.087) is negative: the frictional term of a driven pile adds nothing,
// and silt keeps its whole adhesion.
TEST_F(Rules, DrivenPileSiltBelowFiveDegreesKeepsItsAdhesion) {
  LayerValues soil;
  soil.code = 7;
  soil.cohesion = 2.0;
  soil.friction = 3.0 * 3.141592653589793 / 180.0;
  EXPECT_DOUBLE_EQ(driven_side(soil, 240.0), adhesion_factor(2.0, 240.0, 0.04, 1) * 2.0);
}

// The drilled shaft's sand tip in SI: 0.1 lb, 222.2 psi and 555.56 psi through the exact factors.
TEST_F(Rules, DrilledShaftSandTipInSiIsTheInchPoundRule) {
  units(2);
  const double kn_per_lb = 4.4482216152605e-3, kpa_per_psi = kn_per_lb / 0.0254 / 0.0254, A = 0.05;
  const std::pair<double, double> cases[] = {
      {0.5, f32(0.1f) * kn_per_lb}, {0.6, f32(222.2f) * kpa_per_psi * A}, {0.7, f32(555.56f) * kpa_per_psi * A}};
  for (const auto& [phi, Q] : cases) {
    LayerValues soil;
    soil.code = 4;
    soil.weight = 10.0;
    soil.friction = phi;
    soil.bottom = 60.0;
    layer(soil);
    TypeValues t;
    t.length = 30.0;
    t.area = A;
    type(t);
    row(1);
    TipCurve tip;
    Status s = 0;
    tip_curve(ctx_->soil_curves, site(), A, 30.0, TipRule::kCurve, tip, s, LogSink(ctx_->files));
    ASSERT_EQ(s, 0);
    EXPECT_NEAR(tip.capacity, Q, 1e-12 * Q) << phi;
  }
}

TEST_F(Rules, TipCapacityAndCurve) {
  struct Case {
    int kind, code;
    double cohesion, friction, tip, e50;
    TipRule rule;
    int code_after;
    double Q;  // for area 2, embedded length 120, unit weight 0.04
  };
  const double A = 2.0, Le = 120.0, g = 0.04;
  const double nq30 = 20.0;
  const double phi30 = 30.0 / f32(57.296f);
  const Case cases[] = {
      {1, 1, 5.0, 0.0, 0.0, 0.01, TipRule::kCurve, 3, 9.0 * 5.0 * A},      // cohesion without angle: code 3
      {1, 1, 0.05, 0.0, 40.0, 0.01, TipRule::kCurve, 1, 40.0 * A},         // a given tip resistance
      {1, 4, 5.0, 0.0, 0.0, 0.01, TipRule::kCurve, 3, 9.0 * 5.0 * A},      // cohesion and no angle: stiff clay
      {1, 12, 0.0, phi30, 0.0, 0.0, TipRule::kCurve, 12, 0.0},
      {1, 12, 0.0, phi30, 0.0, 0.0, TipRule::kNodes, 12, g * Le * A * nq30},
      {1, 7, 1.0, phi30, 0.0, 0.0, TipRule::kCurve, 7, g * Le * A * nq30 + 9.0 * A},
      {1, 7, 1.0, phi30, 0.0, 0.0, TipRule::kNodes, 7, g * Le * A * nq30},
      {2, 4, 0.0, 0.5, 0.0, 0.0, TipRule::kCurve, 4, f32(0.1f)},            // below 30 degrees: 0.1, any area
      {2, 4, 0.0, 0.6, 0.0, 0.0, TipRule::kCurve, 4, f32(222.2f) * A},
  };
  for (const Case& k : cases) {
    LayerValues soil;
    soil.code = k.code;
    soil.cohesion = k.cohesion;
    soil.friction = k.friction;
    soil.tip = k.tip;
    soil.e50 = k.e50;
    layer(soil);
    TypeValues t;
    t.kind = k.kind;
    t.diameter = 24.0;
    type(t);
    row(1);
    TipCurve tip;
    Status s = 0;
    tip_curve(ctx_->soil_curves, site(), A, 30.0, k.rule, tip, s, LogSink(ctx_->files));
    ASSERT_EQ(s, 0);
    EXPECT_EQ(tip.code, k.code_after) << k.code;
    EXPECT_NEAR(tip.capacity, k.Q, 1e-9 * (1.0 + k.Q)) << k.code << " " << k.kind;
    EXPECT_EQ(tip.movement(1), 0.0);
    EXPECT_EQ(tip.load(1), 0.0);
    if (k.kind == 1 && (k.code_after == 1 || k.code_after == 3)) {
      // Clay under a driven pile: the capacity is reached at 8 Dt e50.
      EXPECT_NEAR(tip.movement(9), 8.0 * 24.0 * k.e50, 1e-12);
      EXPECT_EQ(tip.load(9), k.Q);
      EXPECT_EQ(tip.load(10), k.Q);
    }
  }
}

}  // namespace unit_resistance_test
}  // namespace
}  // namespace quorl
