// Stiff clay with free water p-y curves (code 2): whole static and cyclic curves against the formulas, continuity
// and the jumps of the rounded constants, the edge cases, the average cohesion, the three modes and the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "py_criterion_fixture.h"
#include "support/run_fixture.h"

namespace quorl::test {
namespace {
namespace stiff_clay_water_test {

constexpr double kB = 24.0;      // in
constexpr double kC = 10.0;      // psi
constexpr double kGamma = 0.03;  // pci
constexpr double kE50 = 0.005;
constexpr double kK = 500.0;     // pci

// Factor tables 1 (As) and 2 (Ac) against ze/b, end segments extended.
double As_at(double x) {
  const double z[6] = {0, 1, 2, 3, 4, 5};
  const double v[6] = {f32(0.223f), f32(0.46f), f32(0.55f), f32(0.59f), f32(0.6f), f32(0.6f)};
  int i = 1;
  while (i < 5 && z[i] < x) ++i;
  return v[i - 1] + (x - z[i - 1]) * (v[i] - v[i - 1]) / (z[i] - z[i - 1]);
}
double Ac_at(double x) {
  const double z[4] = {0, 1, 2, 3};
  const double v[4] = {f32(0.2f), f32(0.29f), f32(0.3f), f32(0.3f)};
  int i = 1;
  while (i < 3 && z[i] < x) ++i;
  return v[i - 1] + (x - z[i - 1]) * (v[i] - v[i - 1]) / (z[i] - z[i - 1]);
}

struct Expected {
  double pc, y50, As, Ac, kx;
  bool statik;

  double yp() const { return f32(4.1f) * Ac * y50; }
  double p(double y) const {
    double r = 0.0;
    if (statik) {
      const double yA = As * y50;
      if (y <= yA) {
        r = 0.5 * pc * std::sqrt(y / y50);
      } else if (y <= 6.0 * yA) {
        r = 0.5 * pc * std::sqrt(y / y50) - f32(0.055f) * pc * std::pow((y - yA) / yA, 1.25);
      } else if (y <= 18.0 * yA) {
        r = 0.5 * pc * std::sqrt(6.0 * As) - f32(0.411f) * pc - 0.0625 * pc * (y - 6.0 * yA) / y50;
      } else {
        r = 0.5 * pc * std::sqrt(6.0 * As) - 0.75 * As * pc - f32(0.411f) * pc;
      }
    } else {
      const double v = std::fabs(y - f32(0.45f) * yp()) / (f32(0.45f) * yp());
      if (y <= f32(0.6f) * yp()) {
        r = Ac * pc * (1.0 - std::pow(v, 2.5));
      } else if (y <= f32(1.8f) * yp()) {
        r = f32(0.936f) * Ac * pc - f32(0.085f) * pc * (y - f32(0.6f) * yp()) / y50;
      } else {
        r = f32(0.936f) * Ac * pc - f32(0.102f) * pc * yp() / y50;
      }
    }
    return std::min(r, kx * y);
  }
};

// A node in layer 1 of uniform soil, at z = ze.
Expected stiff(double ze, bool statik, double c = kC, double ca = kC) {
  Expected e{};
  e.As = As_at(ze / kB);
  e.Ac = Ac_at(ze / kB);
  e.pc = std::min((2.0 * ca + kGamma * ze) * kB + f32(2.83f) * ca * ze, 11.0 * c * kB);
  e.y50 = kE50 * kB;
  e.kx = kK * ze;
  e.statik = statik;
  return e;
}

class StiffClayWater : public PyCriterionTest {
 protected:
  void SetUp() override {
    PyCriterionTest::SetUp();
    uniform(2, SoilAt{.c = kC, .k = kK, .e50 = kE50, .gamma = kGamma});
  }
};

TEST_F(StiffClayWater, WholeCurvesFollowTheFormulasPointByPoint) {
  for (const double z : {30.0, 300.0}) {  // the wedge governs near the surface, 11 c b at depth
    for (const int32_t loading : {1, 0}) {
      ctx_->case_control.loading = loading;
      const Expected e = stiff(z, loading == 1);
      EXPECT_EQ(e.pc == 11.0 * kC * kB, z == 300.0);
      const CurveBuffer& buf = curve_file(z, 1);
      EXPECT_EQ(buf.kind, 2);
      std::array<double, 17> y{};
      for (std::size_t j = 1; j < 17; ++j) {
        if (loading == 1) {
          y[j] = y[j - 1] + (j < 13 ? 0.5 : 4.0) * e.As * e.y50 + (j == 16 ? 4.0 * e.As * e.y50 : 0.0);
        } else {
          y[j] = j == 16 ? 10.0 * e.yp() : y[j - 1] + (j < 13 ? f32(0.05f) : f32(0.4f)) * e.yp();
        }
      }
      for (int j = 1; j <= 17; ++j) {
        const double yj = y[static_cast<std::size_t>(j - 1)];
        EXPECT_NEAR(buf.deflection(j), yj, 1e-14 * e.y50 * 30.0) << z << " " << loading << " point " << j;
        EXPECT_NEAR(buf.resistance(j), e.p(yj), 1e-11 * e.pc) << z << " " << loading << " point " << j;
      }
      if (z == 300.0 && loading == 1) {
        // As = 0.6 at depth: 0, 0.3 y50, ... 3.6 y50, then 6, 8.4, 10.8 and 15.6 y50.
        EXPECT_NEAR(buf.deflection(13), 3.6 * e.y50, 1e-6 * e.y50);  // As is the single-precision 0.6
        EXPECT_NEAR(buf.deflection(14), 6.0 * e.y50, 1e-6 * e.y50);  // As is the single-precision 0.6
        EXPECT_NEAR(buf.deflection(17), 15.6 * e.y50, 1e-6 * e.y50);  // As is the single-precision 0.6
        // Beyond 18 As y50 the residual.
        EXPECT_DOUBLE_EQ(buf.resistance(17),
                         e.pc * (0.5 * std::sqrt(6.0 * e.As) - 0.75 * e.As - f32(0.411f)));
      }
    }
  }
}

TEST_F(StiffClayWater, ContinuityAndTheJumpsOfTheRoundedConstants) {
  const double eps = 1e-9;
  auto around = [&](double at) {
    const CurveBuffer& b = curve_file(30.0, 1, {at * (1.0 - eps), at, at * (1.0 + eps)});
    return std::array<double, 3>{b.resistance(1), b.resistance(2), b.resistance(3)};
  };
  const Expected s = stiff(30.0, true);
  const double yA = s.As * s.y50;
  for (const double at : {yA, 18.0 * yA}) {
    const auto p = around(at);
    EXPECT_NEAR(p[2] - p[0], 0.0, 1e-7 * s.pc) << at / yA;
  }
  // At 6 As y50 the softening branch ends 0.055 5^1.25 pc down, the decay starts 0.411 pc down.
  const auto at6 = around(6.0 * yA);
  const double jump6 = (f32(0.055f) * std::pow(5.0, 1.25) - f32(0.411f)) * s.pc;
  EXPECT_NEAR(at6[2] - at6[1], jump6, 1e-7 * s.pc);
  EXPECT_NEAR(jump6 / s.pc, 0.00022, 0.00001);

  ctx_->case_control.loading = 0;
  const Expected c = stiff(30.0, false);
  const double yp = c.yp();
  // p = 0 at y = 0, Ac pc at 0.45 yp.
  const CurveBuffer& peak = curve_file(30.0, 1, {0.0, f32(0.45f) * yp});
  EXPECT_EQ(peak.resistance(1), 0.0);
  EXPECT_DOUBLE_EQ(peak.resistance(2), c.Ac * c.pc);
  // At 0.6 yp the parabola ends at Ac pc (1 - (1/3)^2.5), the decay starts at 0.936 Ac pc.
  const auto at06 = around(f32(0.6f) * yp);
  const double v = (f32(0.6f) - f32(0.45f)) / f32(0.45f);
  const double jump06 = (f32(0.936f) - (1.0 - std::pow(v, 2.5))) * c.Ac * c.pc;
  EXPECT_NEAR(at06[2] - at06[1], jump06, 1e-7 * c.pc);
  EXPECT_NEAR(jump06 / (c.Ac * c.pc), 0.00015, 0.00001);
  // Continuous at 1.8 yp (to the rounding of its constants), constant beyond.
  const auto at18 = around(f32(1.8f) * yp);
  EXPECT_NEAR(at18[2] - at18[0], 0.0, 1e-6 * c.pc);
  EXPECT_EQ(curve_file(30.0, 1, {3.0 * yp}).resistance(1), at18[2]);
}

TEST_F(StiffClayWater, EdgeCases) {
  // y = 0: no resistance and the initial slope kx, unmultiplied.
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  deflection(4) = 0.0;
  ASSERT_EQ(analysis(), 0);
  EXPECT_EQ(reaction(4), 0.0);
  EXPECT_EQ(modulus(4), kK * 30.0);
  // No strength: no resistance at any deflection, loading or depth, and no NaN.
  for (const int32_t loading : {1, 0}) {
    ctx_->case_control.loading = loading;
    uniform(2, SoilAt{.c = 0.0, .k = kK, .e50 = kE50, .gamma = kGamma});
    for (int k = 1; k <= nodes_; ++k) deflection(k) = 0.05 * k;
    ASSERT_EQ(analysis(), 0);
    for (int k = 2; k <= nodes_; ++k) {
      EXPECT_EQ(reaction(k), 0.0) << k;
      EXPECT_EQ(modulus(k), 0.0) << k;
    }
  }
  // k of 0 in the profile: the clay default of the class (10 psi, static: 500 pci).
  ctx_->case_control.loading = 1;
  uniform(2, SoilAt{.c = kC, .k = 0.0, .e50 = kE50, .gamma = kGamma});
  deflection(4) = 0.0;
  ASSERT_EQ(analysis(), 0);
  EXPECT_EQ(modulus(4), 500.0 * 30.0);
}

TEST_F(StiffClayWater, LowerLayersAverageTheNodeCohesionsFromTheirTop) {
  // Layer 1 0..50 with c = 10; layer 2 from 50 with c rising from 20 at 50 to 40 at 1000. Actual depths.
  const SoilAt top{.c = kC, .k = 1e5, .e50 = kE50, .gamma = kGamma};  // a stiff line: the parabola governs
  SoilAt l2a = top, l2b = top;
  l2a.c = 20.0;
  l2b.c = 40.0;
  profile({Layer{2, 0.0, 50.0, top, top}, Layer{2, 50.0, 1000.0, l2a, l2b}});
  ctx_->options.layered_soil_option = 0;
  auto c_at = [](double d) { return 20.0 + 20.0 * (d - 50.0) / 950.0; };
  // Small deflections, on the square-root branch: p = 0.5 pc sqrt(y/y50).
  for (int k = 1; k <= nodes_; ++k) deflection(k) = 0.001;
  ASSERT_EQ(analysis(), 0);
  const double ca7 = c_at(60.0);                                     // the layer's first node: its own c
  const double ca8 = (c_at(60.0) + c_at(70.0)) / 2.0 * 10.0 / 10.0;  // then the trapezoids from there
  for (const auto& [k, ca] : {std::pair{7, ca7}, std::pair{8, ca8}}) {
    const double d = 10.0 * (k - 1);
    const double pc = std::min((2.0 * ca + kGamma * d) * kB + f32(2.83f) * ca * d, 11.0 * c_at(d) * kB);
    const double y50 = kE50 * kB;
    EXPECT_NEAR(-reaction(k), 0.5 * pc * std::sqrt(0.001 / y50), 1e-12 * pc) << k;
  }
}

TEST_F(StiffClayWater, TheThreeModesGiveTheSamePoint) {
  for (const int32_t loading : {1, 0}) {
    ctx_->case_control.loading = loading;
    pile(48, 10.0, kB);
    uniform(2, SoilAt{.c = kC, .k = kK, .e50 = kE50, .gamma = kGamma});
    ctx_->case_control.loading = loading;
    deflection(4) = 0.2;
    ASSERT_EQ(analysis(), 0);
    const double p = -reaction(4);
    EXPECT_DOUBLE_EQ(modulus(4), p / 0.2);
    EXPECT_EQ(curve_file(30.0, 1, {0.2}).resistance(1), p) << loading;
    std::string echo, plot;
    report(30.0, 1, {0.2}, echo, plot);
    const auto points = plot_points(plot);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0][1], p, 1e-7 * p) << loading;
  }
}

TEST_F(StiffClayWater, ReportBlock) {
  std::string echo, plot;
  report(30.0, 1, {0.0}, echo, plot);
  auto sp = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  const std::string expected =
      "\n" +
      sp(9) + "DEPTH BELOW GS" + sp(6) + "DIAM" + sp(8) + "C" + sp(9) + "CAVG" + sp(6) + "GAMMA" + sp(8) + "E50\n" +
      sp(15) + "FT" + sp(13) + "IN" + sp(5) + "KIP/FT**2" + sp(2) + "KIP/FT**2" + sp(2) + "KIP/FT**3\n" +
      sp(9) + "      2.50" + sp(5) + "    24.000" + "   0.14E+01" + "   0.14E+01" + "   0.52E-01" + "  0.5000E-02\n" +
      sp(9) + "AS = 0.48," + sp(4) + "AC = 0.29," + sp(4) + "EQ. DEPTH =" + "    2.50" + " FT\n" +
      "\n" +
      sp(37) + "Y,IN" + sp(13) + "P,KIP/IN\n" +
      sp(21) + sp(13) + "0.00000" + sp(13) + "0.00000" + " \n";
  EXPECT_EQ(echo, expected);
}


// A gap between two layers is legal. The curve file of the clay example, its first layer cut to 4.5 m and its
// second starting at 9 m, has the middles of its segments 3 and 4 (6 and 8.4 m) in the gap, where the placement
// gives the curve of the layer below from above its top. Whatever the soil below the gap, every spring is finite;
// stiff clay with free water (the factor tables read above the ground turned negative under a square root) gives
// the node whose two halves lie in the gap no spring at all.
TEST(StiffClayWaterBelowAGap, EverySoilBelowTheGapGivesFiniteSpringsThatResist) {
  const std::string clay = clay_example_not_analysed();
  auto edited = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // Codes 6 and 9 take the second value as the rock's strength, 4, 7, 8 and 11 the friction angle; code 5 has
  // no curves of its own.
  for (int code : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE("soil-type code " + std::to_string(code) + " below the gap");
    std::string input = edited(clay, "0 1 0 1 0 0 0 0 0 0\n", "0 1 0 1 0 0 0 0 1 0\n");
    input = edited(input, "1 1\n0.0 6.0\n", "1 1\n0.0 4.5\n");
    input = edited(input, "2 2\n6.0 30.0\n2 9\n9.0 90.0 0.0 136000.0 0.0 0.005 0.0 0.0 0.0\n"
                   "9.5 160.0 0.0 136000.0 0.0 0.004 0.0 0.0 0.0\n",
                   "2 " + std::to_string(code) + "\n9.0 30.0\n2 9\n9.0 90.0 30.0 136000.0 50000.0 0.005 0.5 0.0 0.0\n"
                   "9.5 160.0 32.0 136000.0 50000.0 0.004 0.5 0.0 0.0\n");
    input += "CURVE FILE CONTROL\n10 0 0\n";
    RunFolder run;
    run.write(RunFolder::kInput, input);
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const std::string curves = run.read(24);
    std::istringstream lines(curves);
    int values = 0;
    for (std::string item; lines >> item;) {
      const double v = std::stod(item);
      ASSERT_TRUE(std::isfinite(v)) << item;
      ++values;
    }
    EXPECT_GT(values, 4000);
    // Every spring resists: a curve point (number, displacement, force) never has its force against its
    // displacement, in the gap or below it. Liquefied sand (11) is passed over: its own curve starts with a small
    // force against the displacement at its first point, with or without a gap.
    std::istringstream records(curves);
    if (code == 11) continue;
    for (std::string line; std::getline(records, line);) {
      std::istringstream point(line);
      int number = 0;
      double y = 0.0, p = 0.0;
      std::string rest;
      if (point >> number >> y >> p && !(point >> rest)) {
        EXPECT_GE(y * p, 0.0) << line;
      }
    }
    if (code != 2) continue;
    // Node 4 at 7.2 m: its p-y curve, the first block that names the node, is 33 points of no force.
    std::istringstream block(curves.substr(curves.find("\n         4    7.2000\n") + 1));
    std::string line;
    std::getline(block, line);
    std::getline(block, line);
    EXPECT_EQ(line, "         1        33         2");
    for (int k = 1; k <= 33; ++k) {
      std::getline(block, line);
      std::istringstream point(line);
      int number = 0;
      double y = 0.0, p = 1.0;
      point >> number >> y >> p;
      EXPECT_EQ(number, k);
      EXPECT_EQ(p, 0.0) << line;
    }
  }
}

}  // namespace stiff_clay_water_test
}  // namespace
}  // namespace quorl::test
