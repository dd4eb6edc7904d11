// The soil set-up and TABLE F: values kept per soil type, estimates and their marks and notes, the pile rows
// that decide which estimates are shown, and the early stop when an estimate's lookup fails.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "soil/soil_echo.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace soil_echo_test {

using test::read_file;
using test::TempDir;

struct Layer {
  int code;
  double top, bottom;
  std::vector<double> top_values, bottom_values;  // values 1..9 (internal units, degrees for the angle)
};

struct Row {
  int type;
  double head_x;
  int axial_curve;
};

struct Type {
  int kind;
  double length;
};

class SoilEcho : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    Status s = 0;
    ALLOCA(*ctx_, s);
    ASSERT_EQ(s, 0);
    ctx_->options.unit_system = 1;
    ctx_->options.force_unit_flag = 1;
    ctx_->constants.pi = 3.141592653589793;
    UNITS(ctx_->labels, 1, 1);
    ASSERT_EQ(ctx_->files.open(kEchoFile, (dir_ / "echo.txt").string()), 0);
    ASSERT_EQ(ctx_->files.open(kResultsFile, (dir_ / "results.txt").string()), 0);
    ASSERT_EQ(ctx_->files.open(kRuntimeFile, (dir_ / "runtime.txt").string()), 0);
  }

  void layers(std::initializer_list<Layer> list) {
    int m = 0;
    for (const Layer& l : list) {
      SoilLayerInput& in = ctx_->soil.input(++m);
      in.code = l.code;
      in.top = l.top;
      in.bottom = l.bottom;
      for (int v = 1; v <= 9; ++v) {
        in.value(1, v) = l.top_values[static_cast<std::size_t>(v - 1)];
        in.value(2, v) = l.bottom_values[static_cast<std::size_t>(v - 1)];
      }
    }
    ctx_->options.soil_layers = m;
  }

  void piles(std::initializer_list<Type> types, std::initializer_list<Row> rows) {
    int t = 0;
    for (const Type& ty : types) {
      ctx_->pile_types.input(++t).kind = ty.kind;
      ctx_->pile_types.input(t).length = ty.length;
    }
    ctx_->pile_types.type_count = t;
    int r = 0;
    for (const Row& row : rows) {
      ++r;
      ctx_->arrays.row.pile_property(r) = row.type;
      ctx_->arrays.row.head_x(r) = row.head_x;
      ctx_->arrays.row.axial_curve(r) = row.axial_curve;
    }
    ctx_->options.pile_rows = r;
  }

  std::string run(Status expected = 0) {
    Status s = 0;
    echo_soil_profile(*ctx_, s);
    EXPECT_EQ(s, expected);
    ctx_->files.close_all();
    return read_file(dir_ / "echo.txt");
  }

  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
};

const std::string k8 = std::string(8, ' ');
const std::string k51 = std::string(51, ' ');
const std::string kColumns = std::string(54, ' ') + " TOP OF LAYER    BOTTOM OF LAYER \n";

// A property line with both values given.
std::string line(const std::string& label, const std::string& unit, const std::string& top,
                 const std::string& bottom) {
  return k8 + label + unit + top + "    " + bottom + " \n";
}

// Stiff clay over sand under a driven pile and a drilled shaft whose tips both end in the sand, both with
// generated load-settlement curves: every estimate and every note appears.
TEST_F(SoilEcho, StiffClayOverSandWithBothPileKinds) {
  //                 gamma  c     phi  k      Er   e50    RQD  side tip
  layers({{2, 0.0, 240.0, {0.06, 10.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                          {0.06, 12.0, 0.0, 600.0, 0.0, 0.007, 0.0, 0.0, 0.0}},
          {4, 240.0, 480.0, {0.04, 0.0, 30.0, 0.0, 0.0, 0.0, 0.0, 3.0, 0.0},
                            {0.04, 0.0, 34.0, 0.0, 0.0, 0.0, 0.0, 4.0, 0.0}}});
  piles({{1, 360.0}, {2, 360.0}}, {{1, 0.0, 0}, {2, 0.0, 0}});
  ctx_->arrays.row.head_x(3) = -24.0;  // the cap's pseudo-row, 2 ft above the profile's ground

  const std::string expected =
      "\n\n\n     * TABLE F *   SOIL DATA\n"
      "\n\n     SOILS INFORMATION\n"
      "\n        " " GROUND SURFACE          =" "      0.00000" "  FT" " \n"
      "\n         2 LAYER(S) OF SOIL\n"
      "\n         LAYER  1\n"
      "         THE SOIL IS A STIFF CLAY WITH FREE WATER\n" +
      kColumns +
      k8 + " X COORDINATE                  " "       (FT) " "       0.00000" "    " "       20.0000" " \n" +
      k8 + " EFFECTIVE UNIT WEIGHT         " "(KIP/FT**3) " "       0.10368" "    " "       0.10368" " \n" +
      k8 + " UNDRAINED COHESION, C         " "(KIP/FT**2) " "       1.44000" "    " "       1.72800" " \n" +
      // c = 10 psi is the second class: 500 pci static, 200 cyclic.
      k8 + " P-Y SUBGRADE MODULUS          " "(KIP/IN**3) " "       0.50000" " (K)" "       0.60000" " \n" +
      k51 + "       0.20000" " (C)" " \n" +
      k8 + " STRAIN AT 50% STRESS          " "            " "   7.00000E-03" " (E)" "   7.00000E-03" " \n" +
      // Top: alpha = 0.5 (10 / 0.06)^-0.25 = 0.139158, 1.391579 psi driven; 0.55 c = 5.5 psi drilled. The
      // bottom's lookup sits on the boundary and sees the sand's side friction, so nothing is estimated there.
      k8 + " ULTIMATE UNIT SIDE FRICTION   " "(KIP/FT**2) " "       0.20039" " (P)" "       0.00000" " \n" +
      k51 + "       0.79200" " (S)" " \n" +
      k8 + " ULTIMATE UNIT TIP RESISTANCE  " "(KIP/FT**2) " "       0.00000" "    " "       0.00000" " \n" +
      "\n         LAYER  2\n"
      "         THE SOIL IS A SAND\n" +
      kColumns +
      k8 + " X COORDINATE                  " "       (FT) " "       20.0000" "    " "       40.0000" " \n" +
      k8 + " EFFECTIVE UNIT WEIGHT         " "(KIP/FT**3) " "     0.0691200" "    " "     0.0691200" " \n" +
      k8 + " FRICTION ANGLE                " "  (DEGREES) " "       30.0000" "    " "       34.0000" " \n" +
      // Submerged sand: 34.5449 pci at 30 degrees, 75.0388 at 34; no cyclic line for sand.
      k8 + " P-Y SUBGRADE MODULUS          " "(KIP/IN**3) " "     0.0345449" " (K)" "     0.0750388" " (K)" " \n" +
      k8 + " ULTIMATE UNIT SIDE FRICTION   " "(KIP/FT**2) " "       0.43200" "    " "       0.57600" " \n" +
      // Nq 20.0005 and 36.0005 at the two ends (angle times 57.296): 0.06*240*Nq = 288.0067 psi and
      // 0.05*480*Nq = 864.0126 psi driven; drilled 0.1 psi below 0.5236 rad, 222.2 psi up to 0.628 rad.
      k8 + " ULTIMATE UNIT TIP RESISTANCE  " "(KIP/FT**2) " "       41.4730" " (R)" "       124.418" " (R)" " \n" +
      k51 + "     0.0144000" " (T)" "       31.9968" " (T)" " \n" +
      "\n     " "  Notes :  Program estimated values for listed parameters\n"
      "     " "           if zero input values were entered:\n"
      "     " "           (E) STRAIN AT 50% STRESS\n"
      "     " "           (K) P-Y SUBGRADE MODULUS for Static Loading\n"
      "     " "           (C) P-Y SUBGRADE MODULUS for Cyclic Loading\n"
      "     " "           (P) ULTIMATE UNIT SIDE FRICTION for Driven Piles\n"
      "     " "           (S) ULTIMATE UNIT SIDE FRICTION for Drilled Shafts\n"
      "     " "           (R) ULTIMATE UNIT TIP RESISTANCE for Driven Piles\n"
      "     " "           (T) ULTIMATE UNIT TIP RESISTANCE for Drilled Shafts\n";
  EXPECT_EQ(run(), expected);
  // The cap's pseudo-row stands on the profile's ground.
  EXPECT_EQ(ctx_->arrays.row.ground(3), 24.0);
}

TEST_F(SoilEcho, NoLayers) {
  piles({{1, 360.0}}, {{1, 0.0, 0}});
  EXPECT_EQ(run(), "\n\n\n     * TABLE F *   SOIL DATA\n\n       NO SOIL LAYERS DEFINED\n");
  EXPECT_EQ(ctx_->soil_curves.points, 0);
  EXPECT_EQ(ctx_->soil_curves.weight_points, 0);
}

// Only drilled shafts, tip outside the layer, an estimated bottom only: the bottom-only continuation rule does
// not apply (one kind), the mark is (S), and the zero tip input is printed as it is.
TEST_F(SoilEcho, DrilledShaftsOnlyAndTipElsewhere) {
  layers({{3, 120.0, 360.0, {0.07, 20.0, 0.0, 0.0, 0.0, 0.01, 0.0, 5.0, 0.0},
                            {0.07, 20.0, 0.0, 0.0, 0.0, 0.01, 0.0, 0.0, 0.0}}});
  piles({{2, 600.0}}, {{1, 0.0, 0}});
  const std::string out = run();
  const std::string expected_tail =
      "\n         LAYER  1\n"
      "         THE SOIL IS A STIFF CLAY WITHOUT FREE WATER\n" +
      kColumns +
      k8 + " X COORDINATE                  " "       (FT) " "       10.0000" "    " "       30.0000" " \n" +
      k8 + " EFFECTIVE UNIT WEIGHT         " "(KIP/FT**3) " "       0.12096" "    " "       0.12096" " \n" +
      k8 + " UNDRAINED COHESION, C         " "(KIP/FT**2) " "       2.88000" "    " "       2.88000" " \n" +
      k8 + " STRAIN AT 50% STRESS          " "            " "   1.00000E-02" "    " "   1.00000E-02" " \n" +
      // Bottom: 0.55 c = 11 psi for a drilled shaft.
      k8 + " ULTIMATE UNIT SIDE FRICTION   " "(KIP/FT**2) " "       0.72000" "    " "       1.58400" " (S)" " \n" +
      k8 + " ULTIMATE UNIT TIP RESISTANCE  " "(KIP/FT**2) " "       0.00000" "    " "       0.00000" " \n" +
      "\n     " "  Notes :  Program estimated values for listed parameters\n"
      "     " "           if zero input values were entered:\n"
      "     " "           (S) ULTIMATE UNIT SIDE FRICTION for Drilled Shafts\n";
  ASSERT_GE(out.size(), expected_tail.size());
  EXPECT_EQ(out.substr(out.size() - expected_tail.size()), expected_tail);
  EXPECT_NE(out.find(" GROUND SURFACE          =      10.0000  FT \n"), std::string::npos);
}

// With every row on a user load-settlement curve nothing is estimated, even where the input gives zeros.
TEST_F(SoilEcho, UserCurvesEverywhereGiveNoSideOrTipEstimate) {
  layers({{1, 0.0, 240.0, {0.06, 5.0, 0.0, 0.0, 0.0, 0.02, 0.0, 0.0, 0.0},
                          {0.06, 5.0, 0.0, 0.0, 0.0, 0.02, 0.0, 0.0, 0.0}}});
  piles({{1, 120.0}}, {{1, 0.0, 3}});
  const std::string out = run();
  EXPECT_NE(out.find(line(" ULTIMATE UNIT SIDE FRICTION   ", "(KIP/FT**2) ", "       0.00000", "       0.00000")),
            std::string::npos);
  EXPECT_NE(out.find(line(" ULTIMATE UNIT TIP RESISTANCE  ", "(KIP/FT**2) ", "       0.00000", "       0.00000")),
            std::string::npos);
  EXPECT_EQ(out.find("Notes"), std::string::npos);
}

// What each soil type keeps in the curves, and the lines of the rock and subgrade types.
TEST_F(SoilEcho, ValuesKeptPerSoilType) {
  const std::vector<double> all = {0.05, 8.0, 25.0, 300.0, 4000.0, 0.004, 60.0, 1.0, 2.0};
  layers({{1, 0.0, 120.0, all, all},     // soft clay given k and phi: neither kept
          {6, 120.0, 240.0, all, all},   // vuggy limestone: fixed strain
          {9, 240.0, 360.0, all, all},   // weak rock: Er, krm, RQD
          {12, 360.0, 480.0, all, all},  // elastic subgrade: everything
          {5, 480.0, 600.0, all, all}}); // user curves: nothing
  piles({{1, 60.0}}, {{1, 0.0, 7}});
  const std::string out = run();
  const SoilCurves& s = ctx_->soil_curves;
  ASSERT_EQ(s.points, 10);
  for (int p : {1, 2}) {
    EXPECT_EQ(s.k(p), 0.0);
    EXPECT_EQ(s.friction(p), 0.0);
    EXPECT_EQ(s.cohesion(p), 8.0);
    EXPECT_EQ(s.e50(p), 0.004);
  }
  for (int p : {3, 4}) {
    EXPECT_EQ(s.e50(p), 0.0005000000237487257);
    EXPECT_EQ(s.k(p), 0.0);
    EXPECT_EQ(s.rqd(p), 0.0);
  }
  for (int p : {5, 6}) {
    EXPECT_EQ(s.Er(p), 4000.0);
    EXPECT_EQ(s.rqd(p), 60.0);
    EXPECT_EQ(s.friction(p), 0.0);
  }
  for (int p : {7, 8}) {
    EXPECT_EQ(s.k(p), 300.0);
    EXPECT_DOUBLE_EQ(s.friction(p), 25.0 * 3.141592653589793 / 180.0);
  }
  for (int p : {9, 10}) {
    EXPECT_EQ(s.cohesion(p), 0.0);
    EXPECT_EQ(s.e50(p), 0.0);
    EXPECT_EQ(s.weight(p), 0.05);
    EXPECT_EQ(s.side(p), 1.0);
    EXPECT_EQ(s.tip(p), 2.0);
  }
  // Layer 1 (soft clay) shows neither k nor friction angle.
  const std::string layer1 = out.substr(out.find("LAYER  1"), out.find("LAYER  2") - out.find("LAYER  1"));
  EXPECT_EQ(layer1.find("P-Y SUBGRADE"), std::string::npos);
  EXPECT_EQ(layer1.find("FRICTION ANGLE"), std::string::npos);
  EXPECT_NE(out.find("         THE LAYER IS A VUGGY LIMESTONE\n"), std::string::npos);
  EXPECT_NE(out.find(line(" UNIAXIAL COMPRESSIVE STRENGTH ", "(KIP/IN**2) ", "   8.00000E-03", "   8.00000E-03")),
            std::string::npos);
  EXPECT_NE(out.find(line(" YOUNG MODULUS,ER              ", "(KIP/IN**2) ", "       4.00000", "       4.00000")),
            std::string::npos);
  EXPECT_NE(out.find(line(" KRM                           ", "            ", "   4.00000E-03", "   4.00000E-03")),
            std::string::npos);
  EXPECT_NE(out.find(line(" RQD                           ", "        (%) ", "       60.0000", "       60.0000")),
            std::string::npos);
  EXPECT_NE(out.find("         THE SOIL IS AN ELASTIC SUBGRADE WITH MAXIMUM STRESS TRANSFER\n"), std::string::npos);
  EXPECT_NE(out.find(line(" MAXIMUM STRESS TRANSFER       ", "(KIP/FT**2) ", "       1.15200", "       1.15200")),
            std::string::npos);
  EXPECT_NE(out.find(line(" ELASTIC SUBGRADE MODULUS      ", "(KIP/IN**3) ", "       0.30000", "       0.30000")),
            std::string::npos);
  EXPECT_NE(out.find("         THE SOIL-RESISTANCE CURVES SPECIFIED BY THE USER\n"), std::string::npos);
}

TEST_F(SoilEcho, ElasticSubgradeWithoutStrengthAndTenLayers) {
  const std::vector<double> plain = {0.05, 0.0, 0.0, 300.0, 0.0, 0.0, 0.0, 1.0, 2.0};
  std::vector<Layer> list;
  for (int m = 0; m < 10; ++m) list.push_back({12, 12.0 * m, 12.0 * (m + 1), plain, plain});
  int m = 0;
  for (const Layer& l : list) {
    SoilLayerInput& in = ctx_->soil.input(++m);
    in.code = l.code;
    in.top = l.top;
    in.bottom = l.bottom;
    for (int v = 1; v <= 9; ++v) in.value(1, v) = in.value(2, v) = plain[static_cast<std::size_t>(v - 1)];
  }
  ctx_->options.soil_layers = 10;
  const std::string out = run();
  EXPECT_NE(out.find("\n         * LAYER(S) OF SOIL\n"), std::string::npos);
  EXPECT_NE(out.find("         THE SOIL IS AN ELASTIC SUBGRADE\n"), std::string::npos);
  EXPECT_EQ(out.find("MAXIMUM STRESS"), std::string::npos);
  EXPECT_NE(out.find("LAYER 10\n"), std::string::npos);
}

// A lookup that fails while estimating stops the table at once with its status, after its warning. Layers
// out of depth order (which the input check refuses) put the first layer's bottom below the deepest point.
TEST_F(SoilEcho, FailingEstimateStopsTheTable) {
  const std::vector<double> v = {0.06, 5.0, 0.0, 0.0, 0.0, 0.02, 0.0, 0.0, 0.0};
  layers({{1, 0.0, 480.0, v, v}, {1, 100.0, 200.0, v, v}});
  piles({{1, 120.0}}, {{1, 0.0, 0}});
  const std::string out = run(status::kBeyondSideFrictionCurve);
  const std::string last = k8 + " STRAIN AT 50% STRESS          " "            " "     0.0200000" "    " "     0.0200000" " \n";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  EXPECT_EQ(read_file(dir_ / "results.txt"),
            "\n" + std::string(29, ' ') + "**** WARNING ****\n"
            "     THE VALUE OF X = 0.480E+03 IS BEYOND THE EXTENT OF\n"
            "     THE INPUT MAXIMUM SKIN FRICTION\n");
}

}  // namespace soil_echo_test
}  // namespace
}  // namespace quorl
