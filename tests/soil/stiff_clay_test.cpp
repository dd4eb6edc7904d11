// Stiff clay without free water p-y curves (codes 3 and 10): whole static and cyclic curves against the formulas,
// the breakpoints, the edge cases, the number of cycles left alone, the three modes and the report block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "py_criterion_fixture.h"

namespace quorl::test {
namespace {
namespace stiff_clay_test {

constexpr double kB = 24.0;      // in
constexpr double kC = 10.0;      // psi
constexpr double kGamma = 0.03;  // pci
constexpr double kE50 = 0.005;
constexpr double kK = 500.0;     // pci, code 10 only

const std::array<double, 17> kRatios = {0.0,        f32(0.00025f), f32(0.0025f), f32(0.0075f), f32(0.02f),
                                        f32(0.04f), f32(0.06f),    f32(0.1f),    f32(0.15f),   f32(0.225f),
                                        f32(0.3f),  f32(0.4f),     0.5,          f32(0.65f),   f32(0.8f),
                                        1.0,        f32(1.2f)};

struct Expected {
  double pu, y50, ymax, stretch, kx;
  int32_t loading;
  bool line;

  double p(double y) const {
    double r = loading == 0 ? std::min(pu, 0.5 * pu * std::pow(y / (stretch * y50), 0.25))
                            : (y > ymax ? pu : 0.5 * pu * std::pow(y / y50, 0.25));
    return line ? std::min(r, kx * y) : r;
  }
  double Ei() const { return std::pow(y50 / 1e-14, 0.75) * 0.5 * pu / y50; }
};

// A node of layer 1 in uniform soil (the profile average is c), at z = ze.
Expected stiff(double ze, int32_t loading, double N, int32_t code, double c = kC, double e50 = kE50) {
  Expected e{};
  e.pu = std::min(3.0 * c * kB + kGamma * kB * ze + 0.5 * c * ze, 9.0 * c * kB);
  e.y50 = 2.5 * e50 * kB;
  e.ymax = (loading == 0 ? 16.0 + f32(9.6f) * std::log10(N) : 16.0) * e.y50;
  e.stretch = 1.0 + f32(0.6f) * std::log10(N);
  e.kx = kK * ze;
  e.loading = loading;
  e.line = code == 10;
  return e;
}

class StiffClay : public PyCriterionTest {
 protected:
  void clay(int32_t code, double c = kC, double e50 = kE50, double k = kK) {
    uniform(code, SoilAt{.c = c, .k = k, .e50 = e50, .gamma = kGamma});
  }
};

TEST_F(StiffClay, WholeCurvesFollowTheFormulasPointByPoint) {
  struct Case {
    int32_t code, loading;
    double N, z;  // the wedge governs at 30, 9 c b at 300
  };
  const Case cases[] = {{3, 1, 1.0, 30.0},   {3, 0, 100.0, 30.0},  {3, 1, 1.0, 300.0}, {3, 0, 20.0, 300.0},
                        {10, 1, 1.0, 30.0},  {10, 0, 100.0, 30.0}, {3, 2, 50.0, 30.0}};
  for (const Case& cs : cases) {
    clay(cs.code);
    ctx_->case_control.loading = cs.loading;
    ctx_->case_control.cycles = cs.N;
    const Expected e = stiff(cs.z, cs.loading, cs.N, cs.code);
    const CurveBuffer& buf = curve_file(cs.z, 1);
    EXPECT_EQ(buf.kind, cs.code);
    for (int j = 1; j <= 17; ++j) {
      const double y = kRatios[static_cast<std::size_t>(j - 1)] * e.ymax;
      EXPECT_DOUBLE_EQ(buf.deflection(j), y) << cs.code << " " << cs.loading << " " << cs.z << " point " << j;
      EXPECT_NEAR(buf.resistance(j), e.p(y), 1e-12 * e.pu) << cs.code << " " << cs.loading << " " << cs.z << " point " << j;
    }
  }
}

TEST_F(StiffClay, BreakpointsAndTheNumberOfCycles) {
  clay(3);
  const Expected s = stiff(30.0, 1, 1.0, 3);
  // Static: half of pu at y50, pu from 16 y50 on, continuously.
  const CurveBuffer& st = curve_file(30.0, 1, {s.y50, 16.0 * s.y50 * (1.0 - 1e-9), 16.0 * s.y50, 16.0 * s.y50 * (1.0 + 1e-9), 40.0 * s.y50});
  EXPECT_DOUBLE_EQ(st.resistance(1), 0.5 * s.pu);
  EXPECT_NEAR(st.resistance(2), s.pu, 1e-7 * s.pu);
  EXPECT_DOUBLE_EQ(st.resistance(3), s.pu);
  EXPECT_EQ(st.resistance(4), s.pu);
  EXPECT_EQ(st.resistance(5), s.pu);
  const std::array<double, 5> statik = {st.resistance(1), st.resistance(2), st.resistance(3), st.resistance(4),
                                        st.resistance(5)};

  // Cyclic with N = 1 (and with fewer cycles than one, taken as one): the static curve.
  ctx_->case_control.loading = 0;
  for (const double N : {1.0, 0.0}) {
    ctx_->case_control.cycles = N;
    const CurveBuffer& cy = curve_file(30.0, 1, {s.y50, 16.0 * s.y50 * (1.0 - 1e-9), 16.0 * s.y50, 16.0 * s.y50 * (1.0 + 1e-9), 40.0 * s.y50});
    for (int j = 1; j <= 5; ++j) EXPECT_DOUBLE_EQ(cy.resistance(j), statik[static_cast<std::size_t>(j - 1)]) << N << " " << j;
    EXPECT_EQ(curve_file(30.0, 1).deflection(16), 16.0 * s.y50) << N;
  }
  // N = 100: the scale is (16 + 2 9.6) y50 and the curve reaches pu there.
  ctx_->case_control.cycles = 100.0;
  const double ymax = (16.0 + 2.0 * f32(9.6f)) * s.y50;
  const CurveBuffer& c100 = curve_file(30.0, 1);
  EXPECT_DOUBLE_EQ(c100.deflection(16), ymax);
  EXPECT_NEAR(c100.resistance(16), s.pu, 1e-7 * s.pu);
  EXPECT_LT(c100.resistance(15), s.pu);

  // The number of cycles is only read, under static loading too.
  ctx_->case_control.loading = 1;
  ctx_->case_control.cycles = 7.0;
  deflection(4) = 0.2;
  ASSERT_EQ(analysis(), 0);
  EXPECT_EQ(ctx_->case_control.cycles, 7.0);
}

TEST_F(StiffClay, EdgeCases) {
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  // Code 3 below the tiny deflection: Ei, unmultiplied, and p of the law; code 10: kx, and p = 0 at y = 0.
  clay(3);
  deflection(4) = 1e-15;
  ASSERT_EQ(analysis(), 0);
  const Expected s = stiff(30.0, 1, 1.0, 3);
  EXPECT_DOUBLE_EQ(modulus(4), s.Ei());
  EXPECT_DOUBLE_EQ(-reaction(4), 0.5 * 0.5 * s.pu * std::pow(1e-15 / s.y50, 0.25));
  clay(10);
  deflection(4) = 0.0;
  ASSERT_EQ(analysis(), 0);
  EXPECT_EQ(modulus(4), kK * 30.0);
  EXPECT_EQ(reaction(4), 0.0);
  // A small k: the line governs.
  ctx_->arrays.reduction.p_y(kRow) = 1.0;
  clay(10, kC, kE50, 1.0);
  deflection(4) = 0.2;
  ASSERT_EQ(analysis(), 0);
  EXPECT_DOUBLE_EQ(-reaction(4), 1.0 * 30.0 * 0.2);

  // No strength: no resistance at all, and a zero modulus (code 10: kx below the tiny deflection); no NaN.
  for (const int32_t code : {3, 10}) {
    for (const int32_t loading : {1, 0}) {
      clay(code, 0.0);
      ctx_->case_control.loading = loading;
      ctx_->case_control.cycles = 10.0;
      for (int k = 1; k <= nodes_; ++k) deflection(k) = 0.05 * (k - 4);
      ASSERT_EQ(analysis(), 0);
      EXPECT_EQ(modulus(4), code == 10 ? kK * 30.0 : 0.0) << code;
      for (int k = 2; k <= nodes_; ++k) {
        EXPECT_EQ(reaction(k), 0.0) << code << " " << k;
        if (k != 4) {
          EXPECT_EQ(modulus(k), 0.0) << code << " " << k;
        }
      }
    }
  }

  // e50 of 0 in the profile with c = 10 psi: the stiff-clay default of the class from 6.94 to 13.9 psi, 0.007.
  ctx_->case_control.loading = 1;
  clay(3, kC, 0.0);
  EXPECT_DOUBLE_EQ(curve_file(30.0, 1).deflection(16), 16.0 * 2.5 * 0.007000000216066837 * kB);
}

TEST_F(StiffClay, TheThreeModesGiveTheSamePoint) {
  for (const int32_t code : {3, 10}) {
    pile(48, 10.0, kB);
    clay(code);
    deflection(4) = 0.9;
    ASSERT_EQ(analysis(), 0);
    const double p = -reaction(4);
    EXPECT_DOUBLE_EQ(modulus(4), p / 0.9);
    EXPECT_EQ(curve_file(30.0, 1, {0.9}).resistance(1), p) << code;
    std::string echo, plot;
    report(30.0, 1, {0.9}, echo, plot);
    const auto points = plot_points(plot);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0][1], p, 1e-7 * p) << code;
  }
}

TEST_F(StiffClay, ReportBlock) {
  clay(3);
  std::string echo, plot;
  report(30.0, 1, {0.0}, echo, plot);
  auto sp = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  const std::string expected =
      "\n" +
      sp(10) + "DEPTH BELOW GS" + sp(5) + "DIAM" + sp(8) + "C" + sp(7) + "CAVG" + sp(6) + "GAMMA" + sp(7) + "E50\n" +
      sp(16) + "FT" + sp(12) + "IN" + sp(5) + "KIP/FT**2 KIP/FT**2 KIP/FT**3\n" +
      sp(10) + "      2.50" + sp(5) + "    24.000" + "  0.14E+01" + "  0.14E+01" + "  0.52E-01" + "  0.5000E-02\n" +
      sp(13) + "EQ. DEPTH =" + "    2.50" + " FT\n" +
      "\n" +
      sp(38) + "Y" + sp(19) + "P\n" +
      sp(38) + "IN" + sp(15) + "KIP/IN\n" +
      sp(21) + sp(13) + "0.00000" + sp(13) + "0.00000" + " \n";
  EXPECT_EQ(echo, expected);
}

}  // namespace stiff_clay_test
}  // namespace
}  // namespace quorl::test
