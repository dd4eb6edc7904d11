// Soft clay p-y curves (codes 1, 13 and 14): whole static and cyclic curves against the formulas, the breakpoints
// and the jump of the rounded cyclic share, the edge cases, the three modes and the report block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "py_criterion_fixture.h"
#include "soil/equivalent_depth.h"

namespace quorl::test {
namespace {
namespace soft_clay_test {

constexpr double kB = 24.0;      // in
constexpr double kC = 5.0;       // psi
constexpr double kGamma = 0.02;  // pci
constexpr double kE50 = 0.01;
constexpr double kK = 30.0;      // pci, code 14 only

const double kThird = f32(1.0f / 3.0f);
const double kShare = f32(0.72f);
const std::array<double, 17> kRatios = {0.0,         f32(0.00025f), f32(0.0025f), f32(0.0075f), f32(0.02f),
                                        f32(0.04f),  f32(0.06f),    f32(0.1f),    f32(0.15f),   f32(0.225f),
                                        f32(0.3f),   f32(0.4f),     0.5,          f32(0.65f),   f32(0.8f),
                                        1.0,         f32(1.2f)};

// The soft-clay curve of a node at effective depth ze, from the formulas.
struct Expected {
  double pu, y50, pr, pe, zr, kx;
  bool statik, line;

  double p(double y) const {
    double r = 0.0;
    if (y <= 3.0 * y50) {
      r = 0.5 * pu * std::pow(y / y50, kThird);
    } else if (statik) {
      r = y <= 8.0 * y50 ? 0.5 * pu * std::pow(y / y50, kThird) : pu;
    } else if (zr <= ze_) {
      r = pr;
    } else {
      r = y > 15.0 * y50 ? pe : pr + (y - 3.0 * y50) * (pe - pr) / (12.0 * y50);
    }
    return line ? std::min(r, kx * y) : r;
  }
  double Ei() const { return std::pow(y50 / 1e-14, f32(2.0f / 3.0f)) * 0.5 * pu / y50; }
  double ze_;
};

Expected soft(double ze, bool statik, int32_t code, double c = kC, double e50 = kE50) {
  Expected e{};
  e.ze_ = ze;
  const double J = 0.5;
  const double Np = c > 0.0 ? 3.0 + kGamma * ze / c + J * ze / kB : 0.0;
  e.pu = Np > 9.0 ? 9.0 * c * kB : Np * c * kB;
  e.y50 = 2.5 * e50 * kB;
  e.zr = 6.0 * c * kB / (J * c + kGamma * kB);
  e.pr = kShare * e.pu;
  e.pe = e.pr * ze / e.zr;
  e.statik = statik;
  e.line = code == 14;
  e.kx = kK * ze;
  return e;
}

class SoftClay : public PyCriterionTest {
 protected:
  void clay(int32_t code, double c = kC, double e50 = kE50) {
    uniform(code, SoilAt{.c = c, .k = kK, .e50 = e50, .J = 0.5, .gamma = kGamma});
  }
};

TEST_F(SoftClay, WholeCurvesFollowTheFormulasPointByPoint) {
  struct Case {
    int32_t code, loading;
    double z;  // 30 lies above the transition depth (about 242), 300 below it
  };
  const Case cases[] = {{1, 1, 30.0},  {1, 0, 30.0},  {1, 0, 300.0}, {1, 1, 300.0}, {13, 1, 30.0},
                        {13, 0, 30.0}, {14, 1, 30.0}, {14, 0, 30.0}, {14, 0, 300.0}};
  for (const Case& cs : cases) {
    clay(cs.code);
    ctx_->case_control.loading = cs.loading;
    const Expected e = soft(cs.z, cs.loading == 1, cs.code);
    const CurveBuffer& buf = curve_file(cs.z, 1);
    EXPECT_EQ(buf.kind, 1);
    for (int j = 1; j <= 17; ++j) {
      const double y = kRatios[static_cast<std::size_t>(j - 1)] * 8.0 * e.y50;
      EXPECT_DOUBLE_EQ(buf.deflection(j), y) << cs.code << " " << cs.loading << " " << cs.z << " point " << j;
      EXPECT_NEAR(buf.resistance(j), e.p(y), 1e-12 * e.pu) << cs.code << " " << cs.loading << " " << cs.z << " point " << j;
    }
  }
  // Deep below the transition depth Np passes 9: pu = 9 c b, reached at 8 y50 and kept beyond.
  clay(1);
  ctx_->case_control.loading = 1;
  const CurveBuffer& deep = curve_file(300.0, 1, {20.0 * 2.5 * kE50 * kB});
  EXPECT_DOUBLE_EQ(deep.resistance(1), 9.0 * kC * kB);
}

TEST_F(SoftClay, BreakpointsAndTheJumpOfTheCyclicShare) {
  clay(1);
  const double eps = 1e-9;
  auto around = [&](double z, double at) {
    const CurveBuffer& b = curve_file(z, 1, {at * (1.0 - eps), at, at * (1.0 + eps)});
    return std::array<double, 3>{b.resistance(1), b.resistance(2), b.resistance(3)};
  };
  const Expected s = soft(30.0, true, 1);
  // Static: continuous at 3 y50; at 8 y50 the law overshoots pu by the rounding of the 1/3 exponent.
  auto at3 = around(30.0, 3.0 * s.y50);
  EXPECT_NEAR(at3[2] - at3[0], 0.0, 1e-7 * s.pu);
  auto at8 = around(30.0, 8.0 * s.y50);
  EXPECT_NEAR(at8[1] - at8[2], (0.5 * std::pow(8.0, kThird) - 1.0) * s.pu, 1e-9 * s.pu);
  // Cyclic: 0.5 (3)^(1/3) pu just below 3 y50, 0.72 pu just above: a drop of about 0.0011 pu.
  ctx_->case_control.loading = 0;
  const Expected c = soft(30.0, false, 1);
  auto cyc3 = around(30.0, 3.0 * c.y50);
  EXPECT_NEAR(cyc3[1] - cyc3[2], (0.5 * std::pow(3.0, kThird) - kShare) * c.pu, 1e-7 * c.pu);
  EXPECT_NEAR((0.5 * std::pow(3.0, kThird) - kShare), 0.0011247644, 1e-9);
  // Continuous at 15 y50, where the decay meets pe.
  auto cyc15 = around(30.0, 15.0 * c.y50);
  EXPECT_NEAR(cyc15[0], c.pe, 1e-7 * c.pu);
  EXPECT_NEAR(cyc15[1], c.pe, 1e-12 * c.pu);
  EXPECT_EQ(cyc15[2], c.pe);
}

TEST_F(SoftClay, EdgeCases) {
  // No strength: no resistance and a zero modulus above the tiny deflection, no NaN anywhere.
  for (const int32_t code : {1, 13, 14}) {
    for (const int32_t loading : {1, 0}) {
      clay(code, 0.0);
      ctx_->case_control.loading = loading;
      const CurveBuffer& buf = curve_file(30.0, 1);
      for (int j = 1; j <= 17; ++j) EXPECT_EQ(buf.resistance(j), 0.0) << code << " " << j;
      pile(48, 10.0, kB);
      clay(code, 0.0);
      ctx_->case_control.loading = loading;
      deflection(4) = 0.5;
      ASSERT_EQ(analysis(), 0);
      EXPECT_EQ(modulus(4), 0.0) << code;
      EXPECT_EQ(reaction(4), 0.0) << code;
    }
  }

  // e50 of 0 in the profile: the default of the class, in English and in SI units.
  struct Units {
    int32_t system;
    double c;
  };
  for (const Units u : {Units{1, 5.0}, Units{2, 40.0}}) {
    pile(48, 10.0, kB);
    ctx_->options.unit_system = u.system;
    clay(1, u.c, 0.0);
    const CurveBuffer& buf = curve_file(30.0, 1);
    EXPECT_DOUBLE_EQ(buf.deflection(16), 8.0 * 2.5 * 0.009999999776482582 * kB) << u.system;
  }

  // Loading word 2: the cyclic curve, and the layer's running resistance does not grow.
  pile(48, 10.0, kB);
  clay(1);
  ctx_->case_control.loading = 2;
  const Expected e = soft(30.0, false, 1);
  deflection(4) = 10.0 * e.y50;
  equivalent_top(ctx_->arrays.layer_nodes, kRow, 1) = 0.0;
  ASSERT_EQ(analysis(), 0);
  EXPECT_DOUBLE_EQ(-reaction(4), e.p(10.0 * e.y50));
  EXPECT_EQ(layer_resistance(ctx_->arrays.layer_nodes, kRow, 1), 0.0);
  ctx_->case_control.loading = 1;
  ASSERT_EQ(analysis(), 0);
  EXPECT_GT(layer_resistance(ctx_->arrays.layer_nodes, kRow, 1), 0.0);

  // Below the tiny deflection: Ei and p = y Ei for codes 1 and 13, kx and the curve for 14; no multiplier.
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  for (const int32_t code : {1, 14}) {
    clay(code);
    deflection(4) = 1e-15;
    ASSERT_EQ(analysis(), 0);
    const Expected x = soft(30.0, true, code);
    if (code == 1) {
      EXPECT_DOUBLE_EQ(modulus(4), x.Ei());
      EXPECT_DOUBLE_EQ(-reaction(4), 0.5 * 1e-15 * x.Ei());
    } else {
      EXPECT_EQ(modulus(4), kK * 30.0);
      EXPECT_DOUBLE_EQ(-reaction(4), 0.5 * x.p(1e-15));
    }
  }
  // Code 14 with k of 0 in the profile takes the static clay default of its class (below 6.94 psi: 250 pci).
  uniform(14, SoilAt{.c = kC, .k = 0.0, .e50 = kE50, .J = 0.5, .gamma = kGamma});
  deflection(4) = 0.0;
  ASSERT_EQ(analysis(), 0);
  EXPECT_EQ(modulus(4), 250.0 * 30.0);
}

TEST_F(SoftClay, TheThreeModesGiveTheSamePoint) {
  for (const int32_t code : {1, 13, 14}) {
    pile(48, 10.0, kB);
    clay(code);
    deflection(4) = 0.7;  // z = 30
    ASSERT_EQ(analysis(), 0);
    const double p = -reaction(4);
    EXPECT_DOUBLE_EQ(modulus(4), p / 0.7);
    EXPECT_EQ(curve_file(30.0, 1, {0.7}).resistance(1), p) << code;
    std::string echo, plot;
    report(30.0, 1, {0.7}, echo, plot);
    const auto points = plot_points(plot);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0][1], p, 1e-7 * p) << code;
  }
}

TEST_F(SoftClay, ReportBlockAndTheSmallDeflectionWarning) {
  clay(13);
  std::string echo, plot;
  // Generated points: point 1 is (0, 0) without a warning.
  report(30.0, 1, {}, echo, plot);
  EXPECT_EQ(echo.find("WARNING"), std::string::npos);
  EXPECT_EQ(plot_points(plot).size(), 17u);
  // A requested deflection of 0 at point 2 draws the warning with Ei.
  report(30.0, 1, {0.0, 0.0}, echo, plot);
  auto sp = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  const std::string row = sp(21) + sp(13) + "0.00000" + sp(13) + "0.00000" + " \n";
  const std::string expected =
      "\n" +
      sp(9) + "DEPTH BELOW GS" + sp(6) + "DIAM" + sp(9) + "C" + sp(9) + "GAMMA" + sp(9) + "E50" + sp(11) + "J\n" +
      sp(15) + "FT" + sp(13) + "IN" + sp(7) + "KIP/FT**2" + sp(4) + "KIP/FT**3\n" +
      sp(8) + "      2.50" + sp(6) + "    24.000" + sp(3) + " 0.7200E+00" + sp(2) + " 0.3456E-01" + sp(1) +
      "  0.1000E-01" + "  0.5000E+00\n" +
      sp(13) + "EQ. DEPTH =" + "    2.50" + " FT\n" +
      "\n" +
      sp(37) + "Y,IN" + sp(13) + "P,KIP/IN\n" +
      row + row +
      "\n" +
      sp(29) + "**** WARNING ****\n" +
      sp(5) + "DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM\n" +
      sp(5) + "USED A SOIL MODULUS OF " + "  0.5740E+12\n";
  EXPECT_EQ(echo, expected);
}

}  // namespace soft_clay_test
}  // namespace
}  // namespace quorl::test
