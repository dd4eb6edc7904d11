// Silt p-y curves: the three curve shapes at their own deflections, the zero-friction and slope stops, the
// layer's resistance, the report block, a node without a shape and the three modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "py_run_fixture.h"
#include "soil/silt.h"

namespace quorl::test {
namespace {
namespace silt_test {

constexpr double kPhi = 30.0 * kPi / 180.0;
constexpr double kGamma = 0.04;  // pci
constexpr double kC = 2.0;       // psi

// The silt curve of a layer-1 node at depth z under static loading, from the formulas.
struct Silt {
  double pf = 0, pc = 0, A = 0, B = 0, pu = 0, pm = 0, yu = 0, ym = 0, kx = 0;
  double m = 0, n = 0, C = 0, yk = 0, y2 = 0, y3 = 0;
  int shape = 0;

  double p(double y) const {
    if (shape == 3) return std::min(kx * y, pu);
    if (shape == 2) {
      const double q = y <= y2 ? kx * y : y <= yu ? kx * y2 + m * (y - y2) : pu;
      return std::min(q, kx * y);
    }
    if (y <= yk) return kx * y;
    const double q = y <= ym ? C * std::pow(y, 1.0 / n) : y <= yu ? pm + m * (y - ym) : pu;
    return std::min(q, kx * y);
  }
  // The 17 own deflections of the shape.
  std::vector<double> own() const {
    std::vector<double> y = {0.0};
    if (shape == 1 && yk > 0.75 * ym) {
      for (int j = 1; j <= 6; ++j) y.push_back(j * yk / 6.0);
      for (int j = 1; j <= 5; ++j) y.push_back(yk + j * (ym - yk) / 6.0);
    } else if (shape == 1) {
      y.push_back(yk / 2.0);
      y.push_back(yk);
      for (int j = 1; j <= 9; ++j) y.push_back(yk + j * (ym - yk) / 10.0);
    } else if (shape == 2) {
      for (int j : {1, 2, 3, 4, 5, 7, 8, 8}) y.push_back(j * y2 / 8.0);
      for (int j = 1; j <= 5; ++j) y.push_back(y2 + j * (yu - y2) / 6.0);
      for (double v : {yu, f32(1.1f) * yu, f32(1.2f) * yu}) y.push_back(v);
      return y;
    } else {
      for (int j = 1; j <= 12; ++j) y.push_back(j * y3 / 12.0);
      for (float f : {1.05f, 1.1f, 1.15f, 1.2f}) y.push_back(f32(f) * y3);
      return y;
    }
    for (double v : {ym, (yu + 2.0 * ym) / 3.0, (2.0 * yu + ym) / 3.0, yu, f32(1.2f) * yu}) y.push_back(v);
    return y;
  }
};

double table_at(const std::array<float, 10>& t, double x) {
  const double depths[] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
  int i = 1;
  while (i < 9 && x > depths[i]) ++i;
  return f32(t[i - 1]) + (f32(t[i]) - f32(t[i - 1])) * (x - depths[i - 1]) / (depths[i] - depths[i - 1]);
}

Silt silt(double z, double k, double c = kC, double g = kGamma, double b = kB, double phi = kPhi) {
  Silt s;
  const double ze = z, K0 = f32(0.4f), alpha = phi / 2.0, beta = kPi / 4.0 + phi / 2.0;
  const double Ka = std::pow(std::tan(kPi / 4.0 - alpha), 2);
  const double tb = std::tan(beta), ta = std::tan(alpha), tp = std::tan(phi), sb = std::sin(beta);
  const double tbp = std::tan(beta - phi);
  const double pst = g * z *
                     (K0 * ze * tp * sb / (tbp * std::cos(alpha)) + tb / tbp * (b + ze * tb * ta) +
                      K0 * ze * tb * (tp * sb - ta) - Ka * b);
  const double psd = Ka * b * g * z * (std::pow(tb, 8) - 1.0) + K0 * b * g * z * tp * std::pow(tb, 4);
  s.pf = std::min(pst, psd);
  const double N = c > 0.0 ? 3.0 + g * ze / c + 0.5 * ze / b : 0.0;
  s.pc = N < 9.0 ? N * c * b : 9.0 * c * b;
  s.A = table_at({2.83f, 2.48f, 2.11f, 1.76f, 1.48f, 1.23f, 1.06f, 0.90f, 0.88f, 0.88f}, ze / b);
  s.B = table_at({2.14f, 1.83f, 1.54f, 1.27f, 1.05f, 0.86f, 0.71f, 0.53f, 0.50f, 0.50f}, ze / b);
  s.yu = 3.0 * b / 80.0;
  s.ym = b / 60.0;
  s.pu = s.A * s.pf;
  s.pm = 1.5 * s.pf + s.pc;
  s.kx = k * ze;
  s.m = (s.pu - s.pm) / (s.yu - s.ym);
  s.n = s.pm / (std::fabs(s.m) * s.ym);
  s.C = s.pm / std::pow(s.ym, 1.0 / s.n);
  s.yk = std::pow(s.C / s.kx, s.n / (s.n - 1.0));
  if (s.yk >= 0.0 && s.yk < s.ym) {
    s.shape = 1;
  } else if (s.y2 = (s.pm - s.m * s.ym) / (s.kx - s.m); s.ym <= s.y2 && s.y2 < s.yu) {
    s.shape = 2;
  } else {
    s.y3 = s.pu / s.kx;
    s.shape = s.yu <= s.y3 ? 3 : 1;
  }
  return s;
}

class SiltTest : public CriterionTest {
 protected:
  void SetUp() override {
    CriterionTest::SetUp();
    layers(100.0);
  }
  void layers(double k, double c = kC, double g = kGamma) {
    soil({{7, 0.0, 120.0, c, kPhi, k, g}, {7, 120.0, 300.0, c, kPhi, k, g}});
  }
};

TEST_F(SiltTest, OwnCurvesOfTheThreeShapes) {
  struct Case {
    double k;
    int shape;
    bool steep_start;  // shape 1 with yk above 0.75 ym
  };
  // pm 904.9 lb/in above pu 527.5 lb/in at 60 in: the straight part falls (m < 0).
  const Case cases[] = {{100.0, 1, false}, {45.0, 1, true}, {10.0, 2, false}, {5.0, 3, false}};
  report({}, true);
  for (const Case& c : cases) {
    layers(c.k);
    only_node(1, 6);
    const Silt s = silt(60.0, c.k);
    ASSERT_EQ(s.shape, c.shape) << c.k;
    if (c.shape == 1) {
      EXPECT_EQ(s.yk > 0.75 * s.ym, c.steep_start) << c.k;
    }
    EXPECT_LT(s.m, 0.0);
    EXPECT_EQ(run(PYSILT, 1), 0);
    EXPECT_EQ(buffer().kind, 7);
    const std::vector<double> y = s.own();
    ASSERT_EQ(y.size(), 17u);
    for (int k = 1; k <= 17; ++k) {
      expect_close(buffer().deflection(k), y[k - 1]);
      expect_close(buffer().resistance(k), s.p(y[k - 1]));
    }
  }
}

TEST_F(SiltTest, ZeroFrictionStopsTheRun) {
  const std::string no_friction =
      "\n       --------------------WARNING----------------------\n"
      "       THE FRICTION ANGLE IS 0 FOR SILT ACCORING TO THE INPUT\n"
      "       DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.\n";
  const std::string slope =
      "\n\n       WARNING-------The Angle of the slope can not\n"
      "                     be greater than the internal  \n"
      "                     friction angle of the silt.   \n"
      "\n";
  // At the layer's first node the slope test catches it.
  soil({{7, 0.0, 120.0, kC, 0.0, 100.0, kGamma}});
  EXPECT_EQ(run(PYSILT, 1), 29);
  EXPECT_EQ(text(kRuntimeFile), slope);
  EXPECT_EQ(text(kEchoFile), slope);

  // At a later node the friction test comes first (the profile has none below 6 in).
  soil({{7, 0.0, 6.0, kC, kPhi, 100.0, kGamma}, {7, 6.0, 300.0, kC, 0.0, 100.0, kGamma}});
  ctx_->arrays.layer_nodes.first_node(kRow, 1) = 1;
  ctx_->arrays.layer_nodes.last_node(kRow, 1) = 3;
  EXPECT_EQ(run(PYSILT, 1), 28);
  EXPECT_EQ(text(kEchoFile), slope + no_friction);
  EXPECT_EQ(text(kRuntimeFile), slope + no_friction);
}

TEST_F(SiltTest, WithoutCohesionOrUnitWeightTheCurveStaysFinite) {
  report({}, true);
  // No cohesion: the cohesive part is 0.
  layers(100.0, 0.0);
  only_node(1, 6);
  const Silt s = silt(60.0, 100.0, 0.0);
  EXPECT_EQ(s.pc, 0.0);
  EXPECT_EQ(run(PYSILT, 1), 0);
  for (int k = 1; k <= 17; ++k) expect_close(buffer().resistance(k), s.p(buffer().deflection(k)));
  // Neither cohesion nor unit weight: no resistance at any deflection.
  layers(100.0, 0.0, 0.0);
  only_node(1, 6);
  EXPECT_EQ(run(PYSILT, 1), 0);
  for (int k = 1; k <= 17; ++k) EXPECT_EQ(buffer().resistance(k), 0.0) << k;
  ctx_->options.curve_report_option = 0;
  ctx_->case_control.curve_at_depth = 0;
  ctx_->py.curve_file = 0;
  deflection_.fill(0.4);
  EXPECT_EQ(run(PYSILT, 1), 0);
  EXPECT_EQ(modulus_[5], 0.0);
  EXPECT_EQ(reaction_[5], 0.0);
}

TEST_F(SiltTest, LayerResistanceAveragesTheFrictionalPartOverEachIncrement) {
  deflection_.fill(0.1);
  EXPECT_EQ(run(PYSILT, 1), 0);
  // Nodes 2 to 11 are evaluated (node 1 lies at the ground surface), each weighted 12 in.
  double R = 0.0, previous = 0.0;
  for (int k = 2; k <= 11; ++k) {
    const Silt s = silt(kH * (k - 1), 100.0);
    R += kH * (previous + s.A * s.pf) / 2.0;
    previous = s.A * s.pf;
  }
  expect_close(layer_slot(1), R);
  // And the analysis point at each node, with the initial modulus at zero deflection.
  for (int k = 2; k <= 11; ++k) {
    const Silt s = silt(kH * (k - 1), 100.0);
    expect_close(reaction_[k - 1], -s.p(0.1));
  }
  deflection_.fill(0.0);
  EXPECT_EQ(run(PYSILT, 1), 0);
  EXPECT_EQ(modulus_[5], 100.0 * 60.0);
}

TEST_F(SiltTest, ANodeWithoutAShapeKeepsItsDeflectionAndNoResistance) {
  // The report computes no equivalent depth: at the top of layer 2 ze = 0, and no node before it had a shape:
  // every point is at the node's own deflection.
  only_node(2, 11);
  report({}, true);
  deflection_[10] = -0.25;
  EXPECT_EQ(run(PYSILT, 2), 0);
  for (int k = 1; k <= 17; ++k) {
    EXPECT_EQ(buffer().deflection(k), 0.25) << k;
    EXPECT_EQ(buffer().resistance(k), 0.0) << k;
  }
}

TEST_F(SiltTest, ReportBlockOfANode) {
  only_node(1, 6);
  report({0.2, 0.6});
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  EXPECT_EQ(run(PYSILT, 1), 0);
  // z 5 ft, b 24 in, phi 30, gamma 69.12 pcf, A 1.23, B 0.86, pc 261.6 and pf 428.89 lb/in.
  const std::string heading =
      "\n\n     DEPTH      DIAM      PHI  GAMMA AVG        A         B     Puc       Puf\n"
      "       FT        IN            KIP/FT**3                      KIP/IN    KIP/IN\n"
      "      5.00     24.00      30.0 0.691E-01      1.23      0.86 0.262E+00 0.429E+00\n"
      "             EQ. DEPTH =    5.00 FT\n"
      "\n"
      "                                     Y                   P\n"
      "                                     IN                KIP/IN\n";
  const std::string echo = text(kEchoFile);
  EXPECT_EQ(echo.substr(0, heading.size()), heading);
  EXPECT_EQ(std::count(echo.begin() + static_cast<std::ptrdiff_t>(heading.size()), echo.end(), '\n'), 2);
  const auto plot = plot_points();
  ASSERT_EQ(plot.size(), 2u);
  const Silt s = silt(60.0, 100.0);
  for (int k : {0, 1}) {
    const double y = k == 0 ? 0.2 : 0.6;
    expect_close(plot[static_cast<std::size_t>(k)][0], 2.0 * y, 1e-7);
    expect_close(plot[static_cast<std::size_t>(k)][1], 0.5 * s.p(y), 1e-7);
  }
}

TEST_F(SiltTest, TheThreeModesGiveTheSamePoint) {
  const double y = 0.3;
  const double p = silt(60.0, 100.0).p(y);
  only_node(1, 6);
  deflection_[5] = -y;
  EXPECT_EQ(run(PYSILT, 1), 0);
  expect_close(reaction_[5], p);
  report({y});
  EXPECT_EQ(run(PYSILT, 1), 0);
  expect_close(plot_points().at(0)[1], p, 1e-7);
  report({y}, true);
  EXPECT_EQ(run(PYSILT, 1), 0);
  EXPECT_EQ(buffer().resistance(1), reaction_[5]);
}

}  // namespace silt_test
}  // namespace
}  // namespace quorl::test
