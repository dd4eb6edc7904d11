// API sand p-y curves: the tanh curve at its own and at requested deflections, the ultimate resistance by depth
// and loading, the zero-friction stop, the curve-report block, the embedded cap and the three modes.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "py_run_fixture.h"
#include "soil/api_sand.h"

namespace quorl::test {
namespace {
namespace api_sand_test {

constexpr double kPhi = 35.0 * kPi / 180.0;
constexpr double kGamma = 0.04;  // pci
constexpr double kK = 90.0;      // pci

// The API-sand curve at depth z (layer 1: ze = z), from the formulas.
struct Api {
  double pus, pud, A, Apu, y0;
  double p(double y) const { return Apu * std::tanh(y / y0); }
};
Api api(double z, double b, bool statik = true, double phi = kPhi, double g = kGamma, double k = kK) {
  const double alpha = phi / 2.0, beta = kPi / 4.0 + phi / 2.0, K0 = 0.4;
  const double Ka = std::pow(std::tan(kPi / 4.0 - phi / 2.0), 2), T = std::pow(std::tan(beta), 2);
  const double C1 = std::tan(beta) * (T * std::tan(alpha) +
                                      K0 * (std::tan(phi) * std::sin(beta) * (1.0 / std::cos(alpha) + 1.0) -
                                            std::tan(alpha)));
  const double C2 = T - Ka, C3 = T * T * (T + K0 * std::tan(phi)) - Ka;
  Api a{};
  a.pus = (C1 * z + C2 * b) * g * z;
  a.pud = C3 * b * g * z;
  const double pu = std::min(a.pus, a.pud);
  a.A = statik ? std::max(3.0 - f32(0.8f) * z / b, f32(0.9f)) : f32(0.9f);
  a.Apu = a.A * pu;
  a.y0 = a.Apu / (k * z);
  return a;
}

class ApiSand : public CriterionTest {
 protected:
  void SetUp() override {
    CriterionTest::SetUp();
    soil({{8, 0.0, 120.0, 0.0, kPhi, kK, kGamma}, {8, 120.0, 300.0, 0.0, kPhi, kK, kGamma}});
  }
  void diameter(double b) {
    PileTypeSections& t = ctx_->sections.type(kType);
    t.diameter.top(1) = t.diameter.bottom(1) = b;
  }
};

TEST_F(ApiSand, OwnCurveIsTheTanhLawUnscaledInTheFileAndScaledInTheReport) {
  const Api a = api(60.0, kB);
  const double a1 = f32(1.8317806720733643f) * a.y0, a2 = f32(2.646652936935425f) * a.y0,
               a3 = f32(4.951635837554932f) * a.y0;
  std::vector<double> y = {0.0};
  for (int j = 1; j <= 9; ++j) y.push_back(j * a1 / 10.0);
  for (double v : {a1, (a1 + a2) / 2.0, a2, (a3 + 2.0 * a2) / 3.0, (2.0 * a3 + a2) / 3.0, a3, f32(1.2f) * a3})
    y.push_back(v);
  ASSERT_EQ(y.size(), 17u);

  // Multipliers of 0.5 and 2: the curve file keeps the unscaled points.
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  only_node(1, 6);
  report({}, true);
  EXPECT_EQ(run(PYAPIS, 1), 0);
  EXPECT_EQ(buffer().kind, 8);
  EXPECT_EQ(buffer().below_ground, 1);
  EXPECT_EQ(buffer().z, 60.0);
  for (int k = 1; k <= 17; ++k) {
    expect_close(buffer().deflection(k), y[k - 1]);
    expect_close(buffer().resistance(k), a.p(y[k - 1]));
  }
  // The report rows carry the multipliers; the plot file has the node depth, then the 17 points.
  report({});
  EXPECT_EQ(run(PYAPIS, 1), 0);
  const auto plot = plot_points();
  ASSERT_EQ(plot.size(), 17u);
  for (int k = 1; k <= 17; ++k) {
    expect_close(plot[k - 1][0], 2.0 * y[k - 1], 1e-7);
    expect_close(plot[k - 1][1], 0.5 * a.p(y[k - 1]), 1e-7);
  }
}

TEST_F(ApiSand, UltimateResistanceByDepthDiameterAndLoading) {
  struct Case {
    int node;
    double b;
    int32_t loading;
    double A;  // the loading factor the case must take
  };
  const Case cases[] = {
      {3, kB, 1, 3.0 - f32(0.8f)},  // ze/b = 1: static factor 2.2
      {6, kB, 1, 3.0 - f32(0.8f) * 2.5},
      {7, kB, 1, f32(0.9f)},        // ze/b = 3 beyond 2.625: the static factor meets the cyclic one
      {6, kB, 0, f32(0.9f)},        // cyclic
      {11, 6.0, 1, f32(0.9f)},      // a slender pile deep down: the flow-around value governs
  };
  for (const Case& c : cases) {
    diameter(c.b);
    ctx_->case_control.loading = c.loading;
    deflection_.fill(1000.0);  // far beyond the tanh scale: p = A pu
    EXPECT_EQ(run(PYAPIS, 1), 0);
    const double z = kH * (c.node - 1);
    const Api a = api(z, c.b, c.loading == 1);
    expect_close(a.A, c.A);
    expect_close(reaction_[c.node - 1], -a.Apu);
    expect_close(modulus_[c.node - 1], a.Apu / 1000.0);
    EXPECT_EQ(a.pud < a.pus, c.node == 11);
  }
  // The layer's resistance: 12 in times A pu at nodes 2 to 11 (the first lies at the ground surface, the last on
  // the layer's bottom).
  diameter(kB);
  ctx_->case_control.loading = 1;
  EXPECT_EQ(run(PYAPIS, 1), 0);
  double R = 0.0;
  for (int k = 2; k <= 11; ++k) R += kH * api(kH * (k - 1), kB).Apu;
  expect_close(layer_slot(1), R);
}

TEST_F(ApiSand, ALayerHoldingOnlyTheTipWeighsItWithTheIncrementAboveIt) {
  soil({{8, 0.0, 234.0, 0.0, kPhi, kK, kGamma}, {8, 234.0, 300.0, 0.0, kPhi, kK, kGamma}});
  ASSERT_EQ(ctx_->arrays.layer_nodes.first_node(kRow, 2), kNodes);
  EXPECT_EQ(run(PYAPIS, 2), 0);
  // The tip at 240 in lies 6 in below the layer's top; the layer goes on more than an increment below it.
  expect_close(layer_slot(2), 6.0 * api(240.0, kB).Apu);
}

TEST_F(ApiSand, ZeroDeflectionTakesTheInitialModulusAndNodesAtTheSurfaceAreLeftAlone) {
  deflection_.fill(0.0);
  EXPECT_EQ(run(PYAPIS, 1), 0);
  EXPECT_EQ(modulus_[0], -1.0);  // node 1 lies at the ground surface: untouched
  EXPECT_EQ(reaction_[0], -1.0);
  for (int k = 2; k <= 11; ++k) {
    EXPECT_EQ(modulus_[k - 1], kK * kH * (k - 1)) << k;
    EXPECT_EQ(reaction_[k - 1], 0.0) << k;
  }
}

TEST_F(ApiSand, ZeroFrictionStopsAtTheLayersSecondNodeOnlyAndNeverGivesNaN) {
  const std::string warning =
      "\n       --------------------WARNING----------------------\n"
      "       THE FRICTION ANGLE IS 0 FOR SAND ACCORING TO THE INPUT\n"
      "       DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.\n";
  soil({{8, 0.0, 120.0, 0.0, 0.0, kK, kGamma}, {8, 120.0, 300.0, 0.0, kPhi, kK, kGamma}});
  EXPECT_EQ(run(PYAPIS, 1), 30);
  EXPECT_EQ(text(kRuntimeFile), warning);
  EXPECT_EQ(text(kEchoFile), warning);
  EXPECT_EQ(modulus_[1], -1.0);

  // The layer's only node is not tested; without friction, and without unit weight, the curve is p = 0.
  for (const Layer& l : {Layer{8, 0.0, 120.0, 0.0, 0.0, kK, kGamma}, Layer{8, 0.0, 120.0, 0.0, kPhi, kK, 0.0}}) {
    soil({l});
    only_node(1, 6);
    deflection_.fill(0.5);
    EXPECT_EQ(run(PYAPIS, 1), 0);
    EXPECT_EQ(reaction_[5], 0.0);
    EXPECT_EQ(modulus_[5], 0.0);
    deflection_.fill(0.0);
    EXPECT_EQ(run(PYAPIS, 1), 0);
    EXPECT_EQ(modulus_[5], kK * 60.0);
  }
}

TEST_F(ApiSand, NoEffectiveDepthGivesAFlatCurveAtZeroDeflections) {
  // The curve report computes no equivalent depth: at the top of layer 2 the stored 0 makes ze = 0.
  only_node(2, 11);
  report({}, true);
  EXPECT_EQ(run(PYAPIS, 2), 0);
  EXPECT_EQ(buffer().z, 120.0);
  for (int k = 1; k <= 17; ++k) {
    EXPECT_EQ(buffer().deflection(k), 0.0);
    EXPECT_EQ(buffer().resistance(k), 0.0);
  }
}

TEST_F(ApiSand, ReportBlockOfANode) {
  only_node(1, 6);
  report({0.5});
  EXPECT_EQ(run(PYAPIS, 1), 0);
  // z 5 ft, b 24 in, phi 35, gamma 69.12 pcf, A 0.99999997, pus 624.69 and pud 3098.5 lb/in.
  const std::string heading =
      "\n\n     DEPTH      DIAM      PHI  GAMMA AVG        A         B     PCT       PCD\n"
      "       FT        IN            KIP/FT**3\n"
      "      5.00     24.00      35.0 0.691E-01      1.00      0.00 0.625E+00 0.310E+01\n"
      "             EQ. DEPTH =    5.00 FT\n"
      "\n"
      "                                     Y                   P\n"
      "                                     IN                KIP/IN\n";
  const std::string echo = text(kEchoFile);
  EXPECT_EQ(echo.substr(0, heading.size()), heading);
  EXPECT_EQ(std::count(echo.begin() + static_cast<std::ptrdiff_t>(heading.size()), echo.end(), '\n'), 1);
  const auto plot = plot_points();
  ASSERT_EQ(plot.size(), 1u);
  expect_close(plot[0][1], api(60.0, kB).p(0.5), 1e-7);
}

TEST_F(ApiSand, TheThreeModesGiveTheSamePoint) {
  const double y = 0.3;
  const double p = api(60.0, kB).p(y);
  only_node(1, 6);
  deflection_[5] = -y;  // moving against the soil: a positive reaction
  EXPECT_EQ(run(PYAPIS, 1), 0);
  expect_close(reaction_[5], p);
  report({y});
  EXPECT_EQ(run(PYAPIS, 1), 0);
  expect_close(plot_points().at(0)[1], p, 1e-7);
  report({y}, true);
  EXPECT_EQ(run(PYAPIS, 1), 0);
  EXPECT_EQ(buffer().deflection(1), y);
  EXPECT_EQ(buffer().resistance(1), reaction_[5]);
}

TEST_F(ApiSand, EmbeddedCapPassEvaluatesTheHeadWithTheCapWidth) {
  // The head 12 in below the ground; a cap 60 in wide.
  ctx_->arrays.row.ground(kRow) = -12.0;
  ctx_->cap.width = 60.0;
  ctx_->cap.thickness = 10.0;
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  deflection_[0] = 0.2;
  cap_move_ = 0.35;  // a battered row: the cap's horizontal movement at the head, not the head's deflection
  for (int32_t option : {1, 2}) {
    ctx_->cap.cap_option = option;
    ctx_->arrays.layer_nodes.cap_resistance(kRow) = -7.0;
    EXPECT_EQ(run(PYAPIS, 1), 0);
    // Pass 2 gives the head its pile-diameter spring; the cap's value (option 1 only) has no multiplier.
    expect_close(reaction_[0], -0.5 * api(12.0, kB).p(0.2));
    const double cap = ctx_->arrays.layer_nodes.cap_resistance(kRow);
    if (option == 1) {
      expect_close(cap, api(12.0, 60.0).p(0.35));
    } else {
      EXPECT_EQ(cap, -7.0);
    }
  }
}

TEST_F(ApiSand, CurveModesRestoreTheDoublePrecisionPi) {
  const double single = f32(3.14159265f);
  ctx_->constants.pi = single;
  EXPECT_EQ(run(PYAPIS, 1), 0);  // the analysis writes no run-wide value
  EXPECT_EQ(ctx_->constants.pi, single);
  report({0.5}, true);
  EXPECT_EQ(run(PYAPIS, 1), 0);
  EXPECT_EQ(ctx_->constants.pi, kPi);
}

}  // namespace api_sand_test
}  // namespace
}  // namespace quorl::test
