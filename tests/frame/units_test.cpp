/*
 * Runs each unit conversion through a table and compares its result with one rebuilt by repeated
 * multiplication or division. A table row holds the function, the condition under which it acts
 * and the number of operations, and a small builder makes the run options for each setting. The
 * remaining tests confirm that the chosen values expose a single combined operation, and check
 * literal results and round trips. Comparisons are exact except in the round trips, where rounding
 * is tolerated.
 */
#include "frame/units.h"

#include <gtest/gtest.h>

#include <string>

namespace quorl {
namespace {
namespace units_test {

using Conversion = double (*)(const RunOptions&, double);

// kKips needs unit system 1 together with force flag 1, kInchBased holds for every system but 2,
// and kSi for system 2 alone.
enum class When { kKips, kInchBased, kSi };

struct Case {
  const char* name;
  Conversion f;
  When when;
  bool multiply;
  double factor;
  // Number of separate operations by factor, not an exponent applied at once: CNVS03 has 4, so 1.0
  // becomes 1000, 1e6, 1e9 and then 1e12.
  int times;
};

const Case kConversions[] = {
    {"CNVF01", CNVF01, When::kKips, false, 1000.0, 1},   {"CNVF02", CNVF02, When::kKips, true, 1000.0, 1},
    {"CNVL01", CNVL01, When::kInchBased, false, 12.0, 1}, {"CNVL02", CNVL02, When::kInchBased, true, 12.0, 2},
    {"CNVL03", CNVL03, When::kInchBased, true, 12.0, 3},  {"CNVS01", CNVS01, When::kSi, true, 1000.0, 1},
    {"CNVS02", CNVS02, When::kSi, true, 1000.0, 2},       {"CNVS03", CNVS03, When::kSi, true, 1000.0, 4},
    {"CNVL04", CNVL04, When::kInchBased, true, 12.0, 1},  {"CNVL05", CNVL05, When::kInchBased, false, 12.0, 2},
    {"CNVL06", CNVL06, When::kInchBased, false, 12.0, 3}, {"CNVS04", CNVS04, When::kSi, false, 1000.0, 1},
    {"CNVS05", CNVS05, When::kSi, false, 1000.0, 2},      {"CNVS06", CNVS06, When::kSi, false, 1000.0, 4},
};

RunOptions options(int system, int flag) {
  RunOptions o;
  o.unit_system = system;
  o.force_unit_flag = flag;
  return o;
}

// Every conversion over unit systems 1, 2, 3 and force flags 0, 1, 2: applied exactly when its condition holds,
// one multiplication or division per power. The values are ones where a single operation by the power rounds
// differently, so a shortcut shows.
TEST(UnitConversions, ApplyTheirFactorOncePerPowerExactlyWhenTheirConditionHolds) {
  const double values[] = {0.9, 0.7, 1.3, 0.0024000000000000002, -37.25};
  for (int system : {1, 2, 3}) {
    for (int flag : {0, 1, 2}) {
      const RunOptions o = options(system, flag);
      for (const Case& c : kConversions) {
        // The force flag matters only to the kips rows; with system 3 and flag 1 they must still
        // return x unchanged.
        const bool applies = c.when == When::kKips       ? (system == 1 && flag == 1)
                             : c.when == When::kInchBased ? system != 2
                                                          : system == 2;
        for (double x : values) {
          double expected = x;
          if (applies) {
            // Each pass rounds its own result, and the exact comparison below relies on that.
            for (int i = 0; i < c.times; ++i) expected = c.multiply ? expected * c.factor : expected / c.factor;
          }
          EXPECT_EQ(c.f(o, x), expected) << c.name << " system " << system << " flag " << flag << " x " << x;
        }
      }
    }
  }
}

TEST(UnitConversions, RepeatedFactorsDifferFromOneOperationByThePower) {
  // Values for which the shortcut rounds differently: the results above would catch it.
  const RunOptions english = options(1, 0);
  const RunOptions si = options(2, 0);
  const double x = 0.0024000000000000002;
  EXPECT_NE(CNVS03(si, x), x * 1e12);
  // C++ groups this product from the left, so it rounds after each factor just as the loop in the
  // table test does.
  EXPECT_EQ(CNVS03(si, x), x * 1000.0 * 1000.0 * 1000.0 * 1000.0);
  EXPECT_NE(CNVS02(si, x), x * 1e6);
  EXPECT_NE(CNVL02(english, 0.9), 0.9 * 144.0);
  EXPECT_NE(CNVL03(english, 0.9), 0.9 * 1728.0);
  EXPECT_NE(CNVL05(english, 0.9), 0.9 / 144.0);
  EXPECT_NE(CNVL06(english, 0.7), 0.7 / 1728.0);
  EXPECT_NE(CNVS05(si, 1.3), 1.3 / 1e6);
  EXPECT_NE(CNVS06(si, 1.3), 1.3 / 1e12);
}

TEST(UnitConversions, KnownValuesAndRoundTrips) {
  EXPECT_EQ(CNVF01(options(1, 0), 5000.0), 5000.0);
  EXPECT_EQ(CNVF01(options(1, 1), 5000.0), 5.0);
  EXPECT_EQ(CNVF02(options(1, 1), 5.0), 5000.0);
  EXPECT_EQ(CNVL01(options(1, 0), 24.0), 2.0);
  EXPECT_EQ(CNVL01(options(2, 1), 24.0), 24.0);
  EXPECT_EQ(CNVL02(options(3, 0), 1.0), 144.0);
  EXPECT_EQ(CNVL03(options(3, 1), 1.0), 1728.0);
  EXPECT_EQ(CNVS01(options(3, 0), 1.0), 1.0);
  EXPECT_EQ(CNVS03(options(2, 0), 1.0), 1e12);
  EXPECT_EQ(CNVF01(options(3, 1), 5000.0), 5000.0);

  // System 1 with flag 1 makes the force and inch pairs act while the SI pairs return x; system 2
  // does the reverse. EXPECT_DOUBLE_EQ allows 4 units in the last place, since both directions
  // round.
  for (int system : {1, 2}) {
    const RunOptions o = options(system, 1);
    for (double x : {0.9, 123.456, -7.5e-3}) {
      EXPECT_DOUBLE_EQ(CNVL04(o, CNVL01(o, x)), x);
      EXPECT_DOUBLE_EQ(CNVL05(o, CNVL02(o, x)), x);
      EXPECT_DOUBLE_EQ(CNVL06(o, CNVL03(o, x)), x);
      EXPECT_DOUBLE_EQ(CNVS04(o, CNVS01(o, x)), x);
      EXPECT_DOUBLE_EQ(CNVS05(o, CNVS02(o, x)), x);
      EXPECT_DOUBLE_EQ(CNVS06(o, CNVS03(o, x)), x);
      EXPECT_DOUBLE_EQ(CNVF02(o, CNVF01(o, x)), x);
    }
  }
}

}  // namespace units_test
}  // namespace
}  // namespace quorl
