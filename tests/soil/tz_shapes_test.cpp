// t-z curve shapes, their choice by pile kind and soil type, and the unit side friction and tip resistance
// estimated from the soil strength.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/channels.h"
#include "frame/files.h"
#include "soil/tz_shapes.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace tz_shapes_test {

constexpr double f32(float x) { return static_cast<double>(x); }

class Shapes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(transfer_.allocate(3, 50));
    ASSERT_TRUE(movement_.allocate(3, 50));
    ASSERT_TRUE(tmax_.allocate(3));
    ASSERT_TRUE(phi_.allocate(3));
    for (int i = 1; i <= 3; ++i) {
      tmax_(i) = 10.0;
      phi_(i) = 30.0;
      for (int p = 1; p <= 50; ++p) transfer_(i, p) = movement_(i, p) = 7.0;
    }
  }
  // Point of the largest load transfer of curve 2.
  int peak() {
    int best = 1;
    for (int p = 2; p <= 10; ++p)
      if (transfer_(2, p) > transfer_(2, best)) best = p;
    return best;
  }
  // Only points 1..10 of curve 2 changed, and point 1 is the origin.
  void expect_only_curve_filled() {
    EXPECT_EQ(transfer_(2, 1), 0.0);
    EXPECT_EQ(movement_(2, 1), 0.0);
    for (int p = 11; p <= 50; ++p) {
      EXPECT_EQ(transfer_(2, p), 7.0);
      EXPECT_EQ(movement_(2, p), 7.0);
    }
    for (int i : {1, 3})
      for (int p = 1; p <= 50; ++p) EXPECT_EQ(transfer_(i, p), 7.0);
  }

  Table2<double> transfer_, movement_;
  Table1<double> tmax_, phi_;
};

TEST_F(Shapes, FixedShapes) {
  struct Case {
    TzShape shape;
    int peak;
    double peak_fraction;
    double last_movement;  // for D = 24
  };
  const Case cases[] = {
      {TzShape::kTZCRV1, 7, f32(0.955f), 24.0 * f32(0.1f)},
      {TzShape::kTZCRV2, 8, f32(0.965f), 24.0 * f32(0.1f)},
      {TzShape::kTZCRV3, 6, 1.0, 24.0 * f32(0.1f)},
      {TzShape::kTZCRV4, 6, 1.0, 10.0},
  };
  for (const Case& c : cases) {
    SetUp();
    apply_tz_shape(c.shape, 2, 24.0, transfer_, movement_, tmax_, phi_, 1);
    SCOPED_TRACE(static_cast<int>(c.shape));
    expect_only_curve_filled();
    EXPECT_EQ(peak(), c.peak);
    EXPECT_EQ(transfer_(2, c.peak), 10.0 * c.peak_fraction);
    EXPECT_EQ(movement_(2, 10), c.last_movement);
    for (int p = 2; p <= 10; ++p) EXPECT_GT(movement_(2, p), movement_(2, p - 1));
  }
  SetUp();
  TZCRV3(2, 24.0, transfer_, movement_, tmax_);
  for (int p = 7; p <= 10; ++p) EXPECT_EQ(transfer_(2, p), 10.0 * f32(0.8f));
  TZCRV4(2, transfer_, movement_, tmax_, 1);
  EXPECT_EQ(transfer_(2, 7), 10.0 * f32(0.97f));
  for (int p = 8; p <= 10; ++p) EXPECT_EQ(transfer_(2, p), 10.0 * f32(0.93f));
  TZCRV4(2, transfer_, movement_, tmax_, 2);
  // The metre movements are single-precision constants of their own, not inch values times 0.0254.
  EXPECT_EQ(movement_(2, 10), f32(0.254f));
  EXPECT_EQ(movement_(2, 2), f32(0.000254f));
  EXPECT_NE(movement_(2, 2), f32(0.01f) * f32(0.0254f));
}

TEST_F(Shapes, HyperbolaFloorAndStiffness) {
  tmax_(2) = 0.0;
  phi_(2) = 34.0;
  TZCRV5(2, transfer_, movement_, tmax_, phi_, 1);
  expect_only_curve_filled();
  EXPECT_EQ(tmax_(2), f32(0.001f));  // the floor is left in the caller's table
  // Initial stiffness K (psf per inch) for a few angles, recovered from point 2: t = z / (z / tmax + 144 / K).
  struct Case {
    double phi, K;
  };
  const Case cases[] = {{20.0, 6000.0},
                        {29.0, 6000.0 + f32(1333.3f)},
                        {31.5, 10000.0},
                        {34.0, 10000.0 + 2.0 * f32(1333.3f)},
                        {34.5, 14000.0},
                        {36.0, 14000.0 + f32(1333.3f)},
                        {40.0, 18000.0}};
  for (const Case& c : cases) {
    tmax_(2) = 5.0;
    phi_(2) = c.phi;
    TZCRV5(2, transfer_, movement_, tmax_, phi_, 1);
    for (int p = 2; p <= 10; ++p) {
      const double z = movement_(2, p);
      EXPECT_DOUBLE_EQ(transfer_(2, p), z / (z / 5.0 + 144.0 / c.K)) << c.phi << " " << p;
    }
  }
  EXPECT_EQ(movement_(2, 10), 2.5);
  // Metres and kPa: the same curve as in inches and psi, through the exact factors (20.8854 psf per kPa; a
  // rounded 20.88 would put it 2.6e-4 apart).
  const double kpa_per_psi = 4.4482216152605 / 0.0254 / 0.0254 / 1000.0;
  tmax_(2) = 50.0 / kpa_per_psi;
  phi_(2) = 30.0;
  TZCRV5(2, transfer_, movement_, tmax_, phi_, 1);
  double english[11] = {};
  for (int p = 2; p <= 10; ++p) english[p] = transfer_(2, p);
  tmax_(2) = 50.0;
  TZCRV5(2, transfer_, movement_, tmax_, phi_, 2);
  EXPECT_NEAR(movement_(2, 10), 0.0635, 1e-9);
  for (int p = 2; p <= 10; ++p) EXPECT_NEAR(transfer_(2, p), english[p] * kpa_per_psi, 1e-12 * 50.0) << p;
  const double K = 6000.0 + 2.0 * f32(1333.3f);
  EXPECT_NEAR(transfer_(2, 10), 2.5 / (2.5 / (20.88543423315012 * 50.0) + 1.0 / K) / 20.88543423315012, 1e-12);
  EXPECT_EQ(tmax_(2), 50.0);
}

TEST(ShapeChoice, ByKindAndSoilType) {
  struct Case {
    int kind, code;
    double phi;
    TzShape shape;
  };
  using S = TzShape;
  const Case cases[] = {
      {1, 1, 0.0, S::kTZCRV4},  {2, 1, 0.0, S::kTZCRV1},  {1, 9, 0.0, S::kTZCRV4},  {2, 14, 0.0, S::kTZCRV1},
      {1, 4, 30.0, S::kTZCRV5}, {2, 4, 30.0, S::kTZCRV2}, {1, 7, 30.0, S::kTZCRV5}, {2, 8, 30.0, S::kTZCRV2},
      {1, 5, 30.0, S::kTZCRV3}, {2, 5, 30.0, S::kTZCRV2}, {2, 5, 0.5, S::kTZCRV1},
      {2, 5, 1.0, S::kTZCRV2},  // exactly one degree takes the frictional shape
      {1, 12, 0.0, S::kTZCRV3}, {2, 12, 0.0, S::kTZCRV1},
      {1, 0, 0.0, S::kTZCRV4},  {2, 15, 0.0, S::kTZCRV1},  // unknown codes: as soft clay
  };
  for (const Case& c : cases)
    EXPECT_EQ(tz_shape(c.kind, c.code, c.phi), c.shape) << c.kind << " " << c.code << " " << c.phi;
}

// ---- UNITSF ----

// One layer from 0 to 480 with the same values at top and bottom.
SoilCurves layer(int code, double gamma, double c, double phi_deg, double side = 0.0, double tip = 0.0) {
  SoilCurves s;
  s.layers = 1;
  s.code(1) = code;
  s.top(1) = 0.0;
  s.bottom(1) = 480.0;
  s.points = s.weight_points = 2;
  for (int p = 1; p <= 2; ++p) {
    s.depth(p) = s.weight_depth(p) = p == 1 ? 0.0 : 480.0;
    s.weight(p) = gamma;
    s.cohesion(p) = c;
    s.friction(p) = phi_deg * 3.141592653589793 / 180.0;
    s.side(p) = side;
    s.tip(p) = tip;
  }
  return s;
}

class UnitResistanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(files_.open(kResultsFile, (dir_ / "results.txt").string()), 0);
    ASSERT_EQ(files_.open(kRuntimeFile, (dir_ / "runtime.txt").string()), 0);
  }
  UnitResistance run(const SoilCurves& s, int code, double depth, int unit_system = 1, Status expected = 0) {
    UnitResistance u;
    Status st = 0;
    UNITSF(s, unit_system, code, depth, u, st, log_);
    EXPECT_EQ(st, expected);
    return u;
  }
  test::TempDir dir_;
  FileLayer files_;
  LogSink log_{files_};
};

TEST_F(UnitResistanceTest, ClayAdhesion) {
  // Stiff clay, c = 10 psi at 120 in with 0.06 pci: psi = 10 / 7.2 > 1, alpha = 0.5 psi^-0.25.
  UnitResistance u = run(layer(3, 0.06, 10.0, 0.0), 3, 120.0);
  const double alpha = 0.5 / std::pow(10.0 / (120.0 * 0.06), 0.25);
  EXPECT_EQ(u.side_flag, 1);
  EXPECT_DOUBLE_EQ(u.side_driven, alpha * 10.0);
  EXPECT_DOUBLE_EQ(u.side_drilled, f32(0.55f) * 10.0);
  EXPECT_EQ(u.tip_flag, 1);
  EXPECT_EQ(u.tip_driven, 90.0);
  EXPECT_EQ(u.tip_drilled, 90.0);
  // Below 3.47 psi a small alpha becomes 1 (at the surface zs is taken as 1).
  u = run(layer(1, 0.06, 3.0, 0.0), 1, 0.0);
  EXPECT_EQ(u.side_driven, 3.0);
  u = run(layer(1, 0.06, 4.0, 0.0), 1, 0.0);
  EXPECT_DOUBLE_EQ(u.side_driven, 0.5 / std::pow(4.0 / 0.06, 0.25) * 4.0);
  // SI: the limit is 3.47 psi in kPa, 23.9248 (clay of 500 psf, 23.94 kPa, is above it as in psi).
  u = run(layer(1, 18.0, 23.92, 0.0), 1, 0.1, 2);
  EXPECT_EQ(u.side_driven, 23.92);
  u = run(layer(1, 18.0, 23.93, 0.0), 1, 0.1, 2);
  EXPECT_DOUBLE_EQ(u.side_driven, 0.5 / std::pow(23.93 / (0.1 * 18.0), 0.25) * 23.93);
  // Deep: psi below 1 gives alpha = 0.5 / sqrt(psi), above 1 when c is small against g zs.
  u = run(layer(1, 0.06, 10.0, 0.0), 1, 480.0);
  EXPECT_DOUBLE_EQ(u.side_driven, 0.5 / std::sqrt(10.0 / (480.0 * 0.06)) * 10.0);
}

TEST_F(UnitResistanceTest, NoUnitWeightGivesNoAdhesion) {
  const UnitResistance u = run(layer(1, 0.0, 2.0, 0.0), 1, 240.0);
  EXPECT_EQ(u.side_flag, 1);
  EXPECT_EQ(u.side_driven, 0.0);
  EXPECT_DOUBLE_EQ(u.side_drilled, f32(0.55f) * 2.0);
}

TEST_F(UnitResistanceTest, Sand) {
  const double zs = 240.0, g = 0.04;
  UnitResistance u = run(layer(4, g, 0.0, 36.0), 4, zs);
  const double phi = 36.0 * 3.141592653589793 / 180.0;
  EXPECT_DOUBLE_EQ(u.side_driven, f32(0.8f) * g * zs * std::tan(phi - f32(0.087f)));
  const double beta = 1.5 - f32(0.135f) * std::sqrt(zs / 12.0);
  EXPECT_DOUBLE_EQ(u.side_drilled, beta * g * zs);
  // Nq between (35, 40) and (40, 50), on the angle times 57.296.
  const double deg = phi * f32(57.296f);
  EXPECT_DOUBLE_EQ(u.tip_driven, g * zs * (40.0 + 10.0 * (deg - 35.0) / 5.0));
  EXPECT_EQ(u.tip_drilled, f32(555.56f));
  EXPECT_EQ(run(layer(4, g, 0.0, 36.0), 4, 12.0).tip_drilled, f32(555.56f));
  EXPECT_EQ(run(layer(4, g, 0.0, 29.0), 4, zs).tip_drilled, f32(0.1f));
  EXPECT_EQ(run(layer(4, g, 0.0, 33.0), 4, zs).tip_drilled, f32(222.2f));
  // SI: 222.2 and 555.56 psi and the token 0.1 psi in kPa, by the exact factor.
  const double kpa_per_psi = 4.4482216152605 / 0.0254 / 0.0254 / 1000.0;
  EXPECT_NEAR(run(layer(8, 12.0, 0.0, 33.0), 8, 3.0, 2).tip_drilled, f32(222.2f) * kpa_per_psi, 1e-9);
  EXPECT_NEAR(run(layer(8, 12.0, 0.0, 36.5), 8, 3.0, 2).tip_drilled, f32(555.56f) * kpa_per_psi, 1e-9);
  EXPECT_NEAR(run(layer(8, 12.0, 0.0, 29.0), 8, 3.0, 2).tip_drilled, f32(0.1f) * kpa_per_psi, 1e-12);
  // Beta is bounded: 1.2 near the surface, 0.25 very deep.
  EXPECT_DOUBLE_EQ(run(layer(4, g, 0.0, 30.0), 4, 6.0).side_drilled, f32(1.2f) * g * 6.0);
  SoilCurves deep = layer(4, g, 0.0, 30.0);
  deep.depth(2) = deep.weight_depth(2) = deep.bottom(1) = 1e6;
  EXPECT_DOUBLE_EQ(run(deep, 4, 9e5).side_drilled, 0.25 * g * 9e5);
  // Silt adds the clay parts.
  u = run(layer(7, g, 2.0, 36.0), 7, zs);
  EXPECT_DOUBLE_EQ(u.tip_driven, g * zs * (40.0 + 10.0 * (deg - 35.0) / 5.0) + 18.0);
  EXPECT_DOUBLE_EQ(u.side_drilled, f32(0.55f) * 2.0 + beta * g * zs);
  // A cohesive layer with no friction angle is taken as stiff clay for the tip.
  EXPECT_EQ(run(layer(4, g, 2.0, 0.0), 4, zs).tip_driven, 18.0);
}

TEST_F(UnitResistanceTest, FrictionAngleBelowFiveDegreesAddsNoDrivenSideFriction) {
  // tan(phi - 0.087) is negative below 0.087 rad: the frictional term is 0, and silt keeps its adhesion whole.
  EXPECT_EQ(run(layer(4, 0.04, 0.0, 3.0), 4, 240.0).side_driven, 0.0);
  EXPECT_EQ(run(layer(8, 0.04, 0.0, 0.0), 8, 240.0).side_driven, 0.0);
  const double alpha = 0.5 / std::sqrt(2.0 / (240.0 * 0.04));
  EXPECT_DOUBLE_EQ(run(layer(7, 0.04, 2.0, 3.0), 7, 240.0).side_driven, alpha * 2.0);
  EXPECT_GT(run(layer(4, 0.04, 0.0, 5.5), 4, 240.0).side_driven, 0.0);
}

TEST_F(UnitResistanceTest, GivenValuesAndOtherCodes) {
  // Side friction given: no side estimate, and zs stays 0 at the surface, so the sand tip is 0.
  UnitResistance u = run(layer(4, 0.06, 0.0, 30.0, 2.0), 4, 0.0);
  EXPECT_EQ(u.side_flag, 0);
  EXPECT_EQ(u.side_driven, 0.0);
  EXPECT_EQ(u.side_drilled, 0.0);
  EXPECT_EQ(u.tip_flag, 1);
  EXPECT_EQ(u.tip_driven, 0.0);
  // Tip given: no tip estimate.
  u = run(layer(1, 0.06, 5.0, 0.0, 0.0, 50.0), 1, 240.0);
  EXPECT_EQ(u.side_flag, 1);
  EXPECT_EQ(u.tip_flag, 0);
  EXPECT_EQ(u.tip_driven, 0.0);
  // Rock: 0.1 c along the side, 9 c at the tip; elastic subgrade: the input side friction, no tip.
  u = run(layer(9, 0.09, 100.0, 0.0), 9, 240.0);
  EXPECT_DOUBLE_EQ(u.side_driven, f32(0.1f) * 100.0);
  EXPECT_EQ(u.tip_drilled, 900.0);
  u = run(layer(12, 0.09, 0.0, 30.0), 12, 240.0);
  EXPECT_EQ(u.side_flag, 1);
  EXPECT_EQ(u.side_driven, 0.0);
  EXPECT_EQ(u.tip_flag, 1);
  EXPECT_EQ(u.tip_driven, 0.0);
}

TEST_F(UnitResistanceTest, FailingLookupStopsAtOnce) {
  const UnitResistance u = run(layer(1, 0.06, 5.0, 0.0), 1, 500.0, 1, status::kBeyondSideFrictionCurve);
  EXPECT_EQ(u.side_flag, 0);
  EXPECT_EQ(u.tip_flag, 0);
  files_.flush(kResultsFile);
  const std::string results = test::read_file(dir_ / "results.txt");
  EXPECT_NE(results.find("THE INPUT MAXIMUM SKIN FRICTION"), std::string::npos);
  EXPECT_EQ(results.find("TIP RESISTANCE"), std::string::npos);
}

}  // namespace tz_shapes_test
}  // namespace
}  // namespace quorl
