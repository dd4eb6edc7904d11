// Default k and e50: class boundaries on the single-precision strength steps, the sand polynomials and their
// ends, the water-table test, and what the routines leave alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "soil/soil_defaults.h"

namespace quorl {
namespace {
namespace soil_defaults_test {

constexpr double kPi = 3.141592653589793;
double rad(double deg) { return deg * kPi / 180.0; }

TEST(ClayModulus, ClassesByStrength) {
  struct Case {
    int32_t unit_system;
    double c;
    double k_static, k_cyclic;
  };
  const Case cases[] = {
      {1, 0.0, 250.0, 100.0},
      {1, 6.944444, 250.0, 100.0},           // just below the single-precision step
      {1, 6.94444465637207, 500.0, 200.0},   // the step itself opens class 2
      {1, 2.0 * 6.94444465637207, 1000.0, 400.0},
      {1, 30.0, 2000.0, 800.0},
      {2, 50.0, 135723.5625, 54289.421875},
      {2, 200.0, 542894.25, 217157.6875},
  };
  for (const Case& c : cases) {
    double ks = -1.0, kc = -1.0;
    KCLAY(c.c, ks, c.unit_system, 1);
    KCLAY(c.c, kc, c.unit_system, 0);
    EXPECT_EQ(ks, c.k_static) << c.unit_system << " " << c.c;
    EXPECT_EQ(kc, c.k_cyclic) << c.unit_system << " " << c.c;
  }
  double k = -1.0;
  KCLAY(10.0, k, 3, 1);
  KCLAY(10.0, k, 1, 2);
  EXPECT_EQ(k, -1.0);  // no table for that unit system or loading
}

TEST(SandModulus, PolynomialsAndEnds) {
  double k = 0.0;
  KSAND(rad(35.0), 0.07, k, 1);
  EXPECT_NEAR(k, 142.5270034968853, 1e-9);
  KSAND(rad(35.0), 0.03, k, 1);
  EXPECT_NEAR(k, 85.6161468680948, 1e-9);
  // The middle polynomial meets the constant at 45 degrees; above it the constant holds.
  KSAND(rad(45.0), 0.07, k, 1);
  EXPECT_NEAR(k, 394.7129821777344, 0.01);
  KSAND(rad(46.0), 0.07, k, 1);
  EXPECT_EQ(k, 394.7129821777344);
  KSAND(rad(46.0), 0.045, k, 1);  // equal to the water-table weight: submerged
  EXPECT_EQ(k, 228.76556396484375);
  KSAND(rad(20.0), 0.07, k, 1);
  EXPECT_NEAR(k, 10.206787109375 * 20.0 / 27.64229965209961, 1e-9);
  KSAND2(rad(20.0), 13.0, k, 2);
  EXPECT_NEAR(k, 10.206787109375 * 20.0 / 27.64229965209961 * 271.4471435546875, 1e-6);
  KSAND(rad(46.0), 12.0, k, 2);
  EXPECT_EQ(k, 62097.7578125);
  // The water table in SI is 0.045 pci in kN/m3, 12.2151: 12.22 kN/m3 (0.04502 pci) lies above it in both systems.
  KSAND(rad(46.0), 12.22, k, 2);
  EXPECT_EQ(k, 107143.7109375);
  KSAND(rad(46.0), 12.22 / 271.4471375263134, k, 1);
  EXPECT_EQ(k, 394.7129821777344);
  k = -5.0;
  KSAND(rad(35.0), 0.07, k, 3);
  EXPECT_EQ(k, -5.0);
}

TEST(SiltModulus, ClayPlusIncrement) {
  double k = 0.0;
  KSILT(0.07, 5.0, rad(32.0), k, 1, 1);
  EXPECT_EQ(k, 340.0);
  KSILT(0.07, 5.0, rad(32.0), k, 1, 0);
  EXPECT_EQ(k, 190.0);
  KSILT(0.03, 5.0, rad(20.0), k, 1, 1);
  EXPECT_EQ(k, 270.0);
  KSILT(13.0, 5.0, rad(40.0), k, 2, 1);
  EXPECT_EQ(k, 67861.78125 + static_cast<double>(61075.6015625f));
  k = 7.0;
  KSILT(0.07, 5.0, rad(32.0), k, 3, 1);
  EXPECT_EQ(k, 7.0);
}

TEST(StrainAtHalfStress, SoftAndStiffClay) {
  double e = 0.0;
  E50SC(20.0, e, 1);  // 20 < 8 x 3.4722 = 27.78: class 4
  EXPECT_EQ(e, 0.004999999888241291);
  E50SC(30.0, e, 1);
  EXPECT_EQ(e, 0.004000000189989805);
  E50SC2(0.0, e, 2);
  EXPECT_EQ(e, 0.019999999552965164);
  E50SC(30.0, e, 3);
  EXPECT_EQ(e, 0.0010000000474974513);
  E50ST(10.0, e, 1);
  EXPECT_EQ(e, 0.007000000216066837);
  E50ST(1.0, e, 1);
  EXPECT_EQ(e, 0.010999999940395355);
  e = -2.0;
  E50ST(10.0, e, 3);
  EXPECT_EQ(e, -2.0);
}

TEST(StrainAtHalfStress, ByCodeWithFlag) {
  struct Case {
    int32_t code, unit_system;
    double given;
    double e50;
    int32_t flag;
  };
  const Case cases[] = {
      {1, 1, 0.006, 0.006, 0},
      {4, 1, 0.0, 0.0, 1},                    // no rule for sand: the given value, flagged
      {1, 1, 0.0, 0.004999999888241291, 1},   // soft clay, c = 20 psi
      {13, 3, -1.0, 0.0010000000474974513, 1},  // soft clay always gets a value
      {3, 3, -1.0, -1.0, 1},                  // stiff clay has no value in that unit system
      {10, 1, 0.0, 0.004999999888241291, 1},  // stiff clay, c = 20 psi: class 3 (below 4 x 6.944)
  };
  for (const Case& c : cases) {
    double e = 99.0;
    int32_t flag = -1;
    E50DEF2(20.0, c.given, e, c.unit_system, c.code, flag);
    EXPECT_EQ(e, c.e50) << c.code;
    EXPECT_EQ(flag, c.flag) << c.code;
  }
  double e = 5.0;
  E50DEF(20.0, e, 12, 1);
  EXPECT_EQ(e, 5.0);
}

TEST(ModulusByCode, StaticAndCyclic) {
  struct Case {
    int32_t code;
    double given;
    double k_static, k_cyclic;
    int32_t flag, two;
  };
  double sand = 0.0;
  KSAND(rad(35.0), 0.07, sand, 1);
  const Case cases[] = {
      {8, -1.0, sand, -1.0, 1, 0},      // API sand: static estimate only
      {4, 0.0, sand, 0.0, 1, 0},
      {2, 0.0, 500.0, 200.0, 1, 1},     // c = 10 psi
      {14, 0.0, 500.0, 200.0, 1, 1},
      {7, 0.0, 590.0, 290.0, 1, 1},     // silt: 500 + 90 for 35 degrees above the water table
      {1, 0.0, 0.0, 0.0, 1, 0},         // flagged, nothing estimated
      {2, 100.0, 100.0, 100.0, 0, 0},   // given
  };
  for (const Case& c : cases) {
    double ks = 0.0, kc = 0.0;
    int32_t flag = -1, two = -1;
    KDEFSC(10.0, rad(35.0), 0.07, c.given, ks, kc, 1, c.code, flag, two);
    EXPECT_EQ(ks, c.k_static) << c.code;
    EXPECT_EQ(kc, c.k_cyclic) << c.code;
    EXPECT_EQ(flag, c.flag) << c.code;
    EXPECT_EQ(two, c.two) << c.code;
  }
}

}  // namespace soil_defaults_test
}  // namespace
}  // namespace quorl
