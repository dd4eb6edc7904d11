// Soil lookups by depth: the three boundary rules, the depth averages, the layer code, the modulus default, the
// coefficient tables, and the warnings below the curves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "frame/channels.h"
#include "frame/files.h"
#include "frame/format.h"
#include "soil/soil_lookup.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace soil_lookup_test {

using test::read_file;
using test::TempDir;

void set(SoilColumn& c, std::initializer_list<double> v) {
  int i = 0;
  for (double x : v) c(++i) = x;
}

// Layer 1 (soft clay) from 0 to 120, layer 2 (stiff clay) from 120 to 240: the boundary is listed twice.
SoilCurves two_layers(double k_lower_top = 200.0, double c_lower_top = 8.0) {
  SoilCurves s;
  s.layers = 2;
  s.code(1) = 1;
  s.code(2) = 3;
  s.top(1) = 0.0;
  s.bottom(1) = 120.0;
  s.top(2) = 120.0;
  s.bottom(2) = 240.0;
  s.points = s.weight_points = 4;
  set(s.depth, {0.0, 120.0, 120.0, 240.0});
  set(s.weight_depth, {0.0, 120.0, 120.0, 240.0});
  set(s.weight, {0.07, 0.07, 0.035, 0.035});
  set(s.k, {50.0, 100.0, k_lower_top, 300.0});
  set(s.cohesion, {5.0, 6.0, c_lower_top, 10.0});
  set(s.friction, {0.5, 0.6, 0.6, 0.7});
  set(s.side, {1.0, 2.0, 3.0, 4.0});
  set(s.tip, {10.0, 20.0, 30.0, 40.0});
  return s;
}

class SoilLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(files_.open(kResultsFile, (dir_ / "results.txt").string()), 0);
    ASSERT_EQ(files_.open(kRuntimeFile, (dir_ / "runtime.txt").string()), 0);
  }
  std::string results() {
    files_.flush(kResultsFile);
    return read_file(dir_ / "results.txt");
  }
  std::string runtime() {
    files_.flush(kRuntimeFile);
    return read_file(dir_ / "runtime.txt");
  }

  TempDir dir_;
  FileLayer files_;
  LogSink log_{files_};
};

std::string warning(const std::string& x_text, const std::string& curve) {
  return "\n" + std::string(29, ' ') + "**** WARNING ****\n     THE VALUE OF X =" + x_text + "\n     " + curve + "\n";
}

TEST_F(SoilLookup, LayerBoundary) {
  const SoilCurves s = two_layers();
  Status st = 0;
  // Rule A: both values given -> their mean; the lower top missing -> the upper bottom.
  EXPECT_EQ(KAT(s, 120.0), 150.0);
  EXPECT_EQ(KAT(two_layers(0.0), 120.0), 100.0);
  // Rule B: the lower layer's top, unless it has none.
  EXPECT_EQ(COHAT(s, 120.0, st, log_), 8.0);
  EXPECT_EQ(COHAT(two_layers(200.0, 0.0), 120.0, st, log_), 6.0);
  EXPECT_EQ(PHIAT(s, 120.0, st, log_), 0.6);
  // Rule C: the segment below, i.e. the lower layer's top.
  EXPECT_EQ(SKFAT(s, 120.0, st, log_), 3.0);
  EXPECT_EQ(TIPAT(s, 120.0, st, log_), 30.0);
  // The layer code: the boundary belongs to the upper layer.
  EXPECT_EQ(CRVSEG(s, 120.0), 1);
  EXPECT_EQ(st, 0);
}

TEST_F(SoilLookup, InsideAndAboveTheCurves) {
  const SoilCurves s = two_layers();
  Status st = 0;
  EXPECT_EQ(KAT(s, 60.0), 75.0);
  EXPECT_EQ(KAT(s, -60.0), 25.0);  // the first segment extended upward
  EXPECT_EQ(KAT(s, 240.0), 300.0);
  EXPECT_EQ(COHAT(s, 180.0, st, log_), 9.0);
  EXPECT_EQ(COHAT(s, 0.0, st, log_), 5.0);
  EXPECT_EQ(SKFAT(s, 60.0, st, log_), 1.5);
  EXPECT_EQ(SKFAT(s, 240.0, st, log_), 4.0);
  EXPECT_EQ(BPHIAT(s, 240.0, st, log_), 0.7);
  EXPECT_EQ(CRVSEG(s, 60.0), 1);
  EXPECT_EQ(CRVSEG(s, 180.0), 3);
  EXPECT_EQ(CRVSEG(s, -1.0), 0);
  EXPECT_EQ(CRVSEG(s, 241.0), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(results(), "");
}

TEST_F(SoilLookup, JustBelowTheDeepestPoint) {
  const SoilCurves s = two_layers();
  const double x = 240.0 + 1e-9;
  Status st = 0;
  EXPECT_NEAR(COHAT(s, x, st, log_), 10.0, 1e-9);
  EXPECT_NEAR(SKFAT(s, x, st, log_), 4.0, 1e-9);
  EXPECT_NEAR(TIPAT(s, x, st, log_), 40.0, 1e-9);
  EXPECT_NEAR(AVGUWT(s, x, st, log_), 0.0525, 1e-12);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(results(), "");
  // No tolerance for the friction angle of the axial curves.
  EXPECT_EQ(BPHIAT(s, x, st, log_), 0.0);
  EXPECT_EQ(st, status::kBeyondAxialFrictionCurve);
  EXPECT_EQ(results(), warning(" 0.240E+03IS BEYOND THE EXTENT OF", "THE INPUT STRENGTH CURVE, BPHI"));
}

// Each lookup with a status, one unit below the curve: result 0, its code, its text on both files.
TEST_F(SoilLookup, BeyondTheCurves) {
  const SoilCurves s = two_layers();
  struct Case {
    double (*lookup)(const SoilCurves&, double, Status&, const LogSink&);
    Status code;
    const char* text;
  };
  const Case cases[] = {
      {SKFAT, 25, " IS BEYOND THE EXTENT OF\n     THE INPUT MAXIMUM SKIN FRICTION"},
      {TIPAT, 26, "IS BEYOND THE EXTENT OF\n     THE INPUT MAXIMUM TIP RESISTANCE"},
      {BPHIAT, 27, "IS BEYOND THE EXTENT OF\n     THE INPUT STRENGTH CURVE, BPHI"},
      {AVGUWT, 22, "IS BEYOND THE EXTENT OF\n     THE INPUT CURVE FOR UNIT WEIGHT"},
  };
  std::string expected;
  for (const Case& c : cases) {
    Status st = 0;
    EXPECT_EQ(c.lookup(s, 241.0, st, log_), 0.0);
    EXPECT_EQ(st, c.code);
    expected += "\n" + std::string(29, ' ') + "**** WARNING ****\n     THE VALUE OF X = 0.241E+03" + c.text + "\n";
  }
  EXPECT_EQ(results(), expected);
  EXPECT_EQ(runtime(), expected);
  // Rule A is silent below its curve.
  EXPECT_EQ(KAT(s, 241.0), 0.0);
  EXPECT_EQ(E50AT(s, 241.0), 0.0);
}

TEST_F(SoilLookup, CohesionWarningIsFramedOnRuntime) {
  const SoilCurves s = two_layers();
  Status st = 0;
  EXPECT_EQ(COHAT(s, 241.0, st, log_), 0.0);
  EXPECT_EQ(st, status::kBeyondCohesionCurve);
  const std::string message = warning(" 0.241E+03 IS BEYOND THE EXTENT OF", "THE INPUT FOR COHESION");
  EXPECT_EQ(results(), message);
  EXPECT_EQ(runtime(), list_directed({241.0, 240.0 + 9.99999993922529e-09}) + message +
                           list_directed({int32_t{4}, 240.0}));
}

TEST_F(SoilLookup, FrictionAngleExtendsFarBelow) {
  const SoilCurves s = two_layers();
  Status st = 0;
  EXPECT_NEAR(PHIAT(s, 250.0, st, log_), 0.7 + 0.1 / 120.0 * 10.0, 1e-12);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(results(), "");
  EXPECT_EQ(PHIAT(s, 240.0 + 2e8, st, log_), 0.0);
  EXPECT_EQ(st, status::kBeyondFrictionCurve);
  EXPECT_EQ(results(), warning(" 0.200E+09 IS BEYOND THE EXTENT OF", "THE INPUT PHI CURVE"));
}

TEST_F(SoilLookup, AverageUnitWeight) {
  SoilCurves s = two_layers();
  Status st = 0;
  EXPECT_NEAR(AVGUWT(s, 180.0, st, log_), (0.07 * 120.0 + 0.035 * 60.0) / 180.0, 1e-15);
  EXPECT_NEAR(AVGUWT(s, 240.0, st, log_), 0.0525, 1e-15);
  EXPECT_NEAR(AVGUWT(s, 60.0, st, log_), 0.07, 1e-15);
  EXPECT_EQ(AVGUWT(s, -1.0, st, log_), 0.0);
  // At the surface: the first positive value, also 1e-7 below it; 1e-5 below it the trapezoid.
  set(s.weight, {0.0, 0.06, 0.035, 0.035});
  EXPECT_EQ(AVGUWT(s, 0.0, st, log_), 0.06);
  EXPECT_EQ(AVGUWT(s, 1e-7, st, log_), 0.06);
  EXPECT_NEAR(AVGUWT(s, 1e-5, st, log_), 0.5 * 1e-5 * 0.06 / 120.0, 1e-15);
  EXPECT_EQ(st, 0);
}

TEST_F(SoilLookup, AverageCohesion) {
  const SoilCurves s = two_layers();
  Status st = 0;
  EXPECT_EQ(AVGCOH(s, 0.0, st, log_), 5.0);  // the point value at the surface
  EXPECT_NEAR(AVGCOH(s, 120.0, st, log_), 5.5, 1e-12);
  EXPECT_NEAR(AVGCOH(s, 180.0, st, log_), (660.0 + 0.5 * 60.0 * (8.0 + 9.0)) / 180.0, 1e-12);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(results(), "");
  // Below the curve: the last segment goes on from the deepest point only, with a warning and no status.
  const double beyond = (660.0 + 1080.0 + 0.5 * 10.0 * (10.0 + (10.0 + 10.0 * 2.0 / 120.0))) / 250.0;
  EXPECT_NEAR(AVGCOH(s, 250.0, st, log_), beyond, 1e-12);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(results(), warning(" 0.250E+03IS BEYOND THE EXTENT OF THE", "INPUT FOR AVERAGE COHESION"));
  EXPECT_EQ(runtime(), "");
}

TEST_F(SoilLookup, ModulusDefaultFromCohesion) {
  struct Case {
    int unit_system;
    double c;
    double k;
  };
  const Case cases[] = {{1, 3.0, 50.0},  {1, 5.0, 100.0},       {1, 10.0, 500.0}, {1, 20.0, 1000.0},
                        {1, 30.0, 2000.0}, {2, 40.0, 100.0 * 271.5}, {3, 5.0, 100.0}};
  for (const Case& c : cases) {
    SoilCurves s = two_layers(0.0, c.c);
    set(s.k, {0.0, 0.0, 0.0, 0.0});
    set(s.cohesion, {c.c, c.c, c.c, c.c});
    EXPECT_EQ(COHAT2(s, 60.0, c.unit_system, log_), c.k) << c.unit_system << " " << c.c;
  }
  const SoilCurves s = two_layers();
  EXPECT_EQ(COHAT2(s, 60.0, 1, log_), 75.0);  // a given k
  EXPECT_EQ(COHAT2(s, -1.0, 1, log_), 0.0);   // above the profile
  EXPECT_EQ(results(), "");
  // Below the curves: k is 0 there, the cohesion warning is written and the lowest class taken; no status.
  EXPECT_EQ(COHAT2(s, 241.0, 1, log_), 50.0);
  EXPECT_EQ(results(), warning(" 0.241E+03 IS BEYOND THE EXTENT OF", "THE INPUT FOR COHESION"));
}

TEST_F(SoilLookup, EmptyProfileGivesZeroEverywhere) {
  const SoilCurves s;
  Status st = 0;
  for (double x : {-10.0, 0.0, 10.0}) {
    EXPECT_EQ(KAT(s, x), 0.0);
    EXPECT_EQ(COHAT(s, x, st, log_), 0.0);
    EXPECT_EQ(PHIAT(s, x, st, log_), 0.0);
    EXPECT_EQ(SKFAT(s, x, st, log_), 0.0);
    EXPECT_EQ(TIPAT(s, x, st, log_), 0.0);
    EXPECT_EQ(BPHIAT(s, x, st, log_), 0.0);
    EXPECT_EQ(AVGUWT(s, x, st, log_), 0.0);
    EXPECT_EQ(AVGCOH(s, x, st, log_), 0.0);
    EXPECT_EQ(CRVSEG(s, x), 0);
    EXPECT_EQ(COHAT2(s, x, 1, log_), 0.0);
  }
  EXPECT_EQ(st, 0);
  EXPECT_EQ(results(), "");
  EXPECT_EQ(runtime(), "");
}

TEST(CoefficientTables, NormalizedDepth) {
  LayerNodeRange nodes;
  ASSERT_TRUE(nodes.ground_below_head.allocate(2));
  nodes.ground_below_head(2) = 10.0;
  EXPECT_EQ(CFTAB3(nodes, 2, 10.0 + 2.5 * 4.0, 4.0), 0.5699999928474426);
  EXPECT_EQ(CFTAB3(nodes, 2, 10.0 + 7.0 * 4.0, 4.0), 0.6000000238418579);
  EXPECT_NEAR(CFTAB3(nodes, 2, 10.0 - 4.0, 4.0), -0.013999998569488525, 1e-15);  // first segment extended
  EXPECT_EQ(CFTAB4(nodes, 2, 10.0 + 0.5 * 4.0, 4.0), 0.24499999731779099);
  const std::array<double, 10> z = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::array<double, 10> v = {0, 10, 20, 30, 40, 50, 60, 70, 80, 100};
  EXPECT_EQ(CFTABV(nodes, 2, 10.0 + 8.5 * 2.0, 2.0, v, z), 90.0);
  EXPECT_EQ(CFTABV(nodes, 2, 10.0 + 10.0 * 2.0, 2.0, v, z), 120.0);
}

TEST(Hypot, SmallComponentsAreZero) {
  EXPECT_EQ(HYPOT2(3.0, 1e-30), 3.0);
  EXPECT_EQ(HYPOT2(3.0, 4.0), 5.0);
  EXPECT_EQ(HYPOT2(1e-25, -1e-25), 0.0);
}

// A pile longer than the soil profile, or a ground below it: the run log names the row and the depths, in the
// input's units (feet in the first example, metres in the others).
TEST(SoilLookupRun, ALookupBelowTheProfileNamesThePileRowAndTheDepth) {
  struct Case {
    const char* example;
    const char* from;  // the deepest layer's depths as shipped ...
    const char* to;    // ... and cut short
    const char* detail;
  };
  const Case cases[] = {
      {"pipe-group-sand.in", "\n10.0 80.0\n", "\n10.0 50.0\n",
       "     PILE ROW 1, DEPTH 60 (the pile tip): below the deepest point of the soil profile, 50\n"},
      {"pile-row-clay.in", "\n6.0 30.0\n", "\n6.0 20.0\n",
       "     PILE ROW 1, DEPTH 24 (the pile tip): below the deepest point of the soil profile, 20\n"},
      // The ground of row 1 below the profile, its tip above it: the ground is the depth that left the profile.
      {"pile-row-clay.in", "\n0.0 -2.25 0.0 0.0\n", "\n0.0 -2.25 0.0 31.0\n",
       "     PILE ROW 1, DEPTH 31 (the ground): below the deepest point of the soil profile, 30\n"},
  };
  for (const Case& c : cases) {
    std::string input = read_file(std::filesystem::path(QUORL_SOURCE_DIR) / "examples" / c.example);
    const std::size_t at = input.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.example;
    input.replace(at, std::string(c.from).size(), c.to);
    test::RunFolder run;
    run.write(test::RunFolder::kInput, input);
    EXPECT_EQ(run.call(), status::kBeyondSideFrictionCurve) << c.example;
    const std::string log = run.read(test::RunFolder::kRuntime);
    const std::string tail = "     OF INPUT CURVE FOR SIDE FRICTION\n" + std::string(c.detail) + "     Execution Time";
    EXPECT_NE(log.find(tail), std::string::npos) << c.example << "\n" << log;
  }
}

}  // namespace soil_lookup_test
}  // namespace
}  // namespace quorl
