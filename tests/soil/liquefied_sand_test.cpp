// Liquefied sand p-y curves: the power law at its own deflections, the diameter factor and its jump, the cap
// of 15 kN/m, English and SI units, the depth term of a lower layer, the zero deflection of the analysis, the
// layer's resistance, the report block and the three modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "py_run_fixture.h"
#include "soil/liquefied_sand.h"

namespace quorl::test {
namespace {
namespace liquefied_sand_test {

constexpr double kGamma = 0.04;  // pci

// The curve from the formulas: ze the depth term (m), D the diameter in the run's unit, y in the run's unit.
struct Liq {
  bool si = false;
  double A = 0, B = 0, C = 0, Dm = 0, Pd = 0, pu = 0, ymax = 0;
  double q(double x) const { return A * std::pow(B * x, C); }
  double to_internal() const { return si ? 1.0 : f32(5.7143f); }
  double p(double y) const {  // without the p-multiplier
    const double x = si ? 1000.0 * y : f32(25.4f) * y;
    return std::min(pu, Pd * std::min({q(150.0), 15.0, q(x)}) * to_internal());
  }
  double own(int k) const {
    const float f[] = {0.0001f, 0.02f, 0.04f, 0.08f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f,
                       0.4f,    0.5f,  0.6f,  0.7f,  0.8f, 0.9f, 1.0f,  1.1f};
    const double y = ymax * f32(f[k - 1]);
    return si ? y : y * 1000.0 / f32(25.4f);
  }
};
Liq liq(double ze, double D, bool si = false) {
  Liq l;
  l.si = si;
  const double t = ze + 1.0;
  l.A = f32(3e-7f) * std::pow(t, f32(6.05f));
  l.B = f32(2.80f) * std::pow(t, f32(0.11f));
  l.C = f32(2.85f) * std::pow(t, f32(-0.41f));
  l.Dm = si ? D : f32(0.0254f) * D;
  l.Pd = l.Dm < f32(0.3f) ? l.Dm / f32(0.3f) : f32(3.81f) * std::log(l.Dm) + f32(5.6f);
  l.pu = l.Pd * std::min({l.q(150.0), 15.0, l.q(500.0 * l.Dm)}) * l.to_internal();
  l.ymax = std::min(150.0, std::pow(15.0 / l.A, 1.0 / l.C) / l.B) / 1000.0;
  return l;
}
// A layer-1 node at depth z (in) in English units.
Liq english(double z, double D = kB) { return liq(f32(0.0254f) * z, D); }

class LiquefiedSand : public CriterionTest {
 protected:
  void SetUp() override {
    CriterionTest::SetUp();
    soil({{11, 0.0, 120.0, 0.0, 0.0, 0.0, kGamma}, {11, 120.0, 300.0, 0.0, 0.0, 0.0, kGamma}});
  }
  void diameter(double b) {
    PileTypeSections& t = ctx_->sections.type(kType);
    t.diameter.top(1) = t.diameter.bottom(1) = b;
  }
  // The same row in SI units: depths in metres (node k at 0.5 (k - 1)), unit weights in kN/m3.
  void si(double gamma_lower) {
    RunContext& c = *ctx_;
    c.options.unit_system = 2;
    UNITS(c.labels, -1, 0);
    for (int k = 1; k <= kNodes; ++k) c.arrays.nodes.depth(kRow, k) = c.arrays.nodes.coordinate(kRow, k) = 0.5 * (k - 1);
    PileTypeSections& t = c.sections.type(kType);
    t.length = t.bottom(1) = 10.0;
    soil({{11, 0.0, 5.0, 0.0, 0.0, 0.0, 10.0}, {11, 5.0, 20.0, 0.0, 0.0, 0.0, gamma_lower}});
  }
};

TEST_F(LiquefiedSand, OwnCurveInEnglishUnitsWithTheMultipliers) {
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  only_node(1, 6);
  report({}, true);
  EXPECT_EQ(run(PYLIQ, 1), 0);
  EXPECT_EQ(buffer().kind, 11);
  const Liq l = english(60.0);
  expect_close(l.pu, 273.91924031857576, 1e-9);  // Pd 3.714, q(150) 12.906 kN/m
  for (int k = 1; k <= 17; ++k) {
    const double y = l.own(k);
    expect_close(buffer().deflection(k), 2.0 * y);  // the file keeps the multipliers
    expect_close(buffer().resistance(k), 0.5 * l.p(y));
  }
  // The first own point is not the origin, the last is 1.1 ymax (150 mm here).
  expect_close(buffer().deflection(1), 2.0 * 0.15 * f32(0.0001f) * 1000.0 / f32(25.4f));
  expect_close(buffer().deflection(17), 2.0 * 0.15 * f32(1.1f) * 1000.0 / f32(25.4f));
}

TEST_F(LiquefiedSand, DiameterFactorJumpsAtThirtyCentimetresAndTheResistanceIsCapped) {
  si(10.0);
  deflection_.fill(10.0);  // metres: far on the plateau
  // At 2.5 m the curve passes 15 kN/m before 150 mm: pu = 15 Pd, unless half the diameter is reached first.
  struct Case {
    double Dm, Pd;
    bool capped;
  };
  const Case cases[] = {{0.3, 0.3 / f32(0.3f), true},
                        {f32(0.3f), f32(3.81f) * std::log(f32(0.3f)) + f32(5.6f), true},
                        {0.2, 0.2 / f32(0.3f), false}};
  for (const Case& c : cases) {
    diameter(c.Dm);
    EXPECT_EQ(run(PYLIQ, 1), 0);
    const Liq l = liq(2.5, c.Dm, true);
    EXPECT_GT(l.q(150.0), 15.0);
    expect_close(l.Pd, c.Pd);
    expect_close(reaction_[5], c.capped ? -15.0 * c.Pd : -c.Pd * l.q(100.0));
    EXPECT_EQ(l.q(500.0 * c.Dm) < 15.0, !c.capped);
  }
  EXPECT_NEAR(cases[0].Pd, 0.99999996, 1e-8);
  EXPECT_NEAR(cases[1].Pd, 1.0129, 1e-4);
}

TEST_F(LiquefiedSand, EnglishResistanceIsTheMetricOneConverted) {
  // A 12-in pile: Pd 1.0733, and pu in lb/in 5.7143 times the value in kN/m.
  diameter(12.0);
  deflection_.fill(100.0);
  EXPECT_EQ(run(PYLIQ, 1), 0);
  const Liq l = english(36.0, 12.0);
  EXPECT_NEAR(l.Pd, 1.0733410, 1e-7);
  const Liq metric = liq(f32(0.0254f) * 36.0, 12.0 * f32(0.0254f), true);
  expect_close(reaction_[3], -f32(5.7143f) * metric.pu);
  expect_close(reaction_[3], -l.pu);
}

TEST_F(LiquefiedSand, LowerLayerDepthTermIsTheEffectiveStress) {
  // English units: 0.6894 gamma z (node 13 at 144 in).
  deflection_.fill(0.5);
  EXPECT_EQ(run(PYLIQ, 2), 0);
  expect_close(reaction_[12], -liq(f32(0.6894f) * kGamma * 144.0, kB).p(0.5));
  // With 10 kN/m3 above, a node of layer 2 has the coefficients of the same depth in layer 1.
  si(10.0);
  deflection_.fill(0.01);
  EXPECT_EQ(run(PYLIQ, 2), 0);
  expect_close(reaction_[12], -liq(6.0, kB, true).p(0.01));  // node 13 at 6 m; the pipe 24 m wide here
}

TEST_F(LiquefiedSand, AnalysisDeflectionIsScaledByTheYMultiplierAndZeroTakesTheFirstOwnPoint) {
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  const Liq l = english(60.0);
  deflection_.fill(0.2);
  EXPECT_EQ(run(PYLIQ, 1), 0);
  expect_close(reaction_[5], -l.p(0.1));
  expect_close(modulus_[5], l.p(0.1) / (0.1 * 2.0));
  deflection_.fill(0.0);
  EXPECT_EQ(run(PYLIQ, 1), 0);
  const double y1 = l.own(1);
  expect_close(reaction_[5], l.p(y1));
  expect_close(modulus_[5], l.p(y1) / (y1 * 2.0));
  // The node at the ground surface is skipped with no spring.
  EXPECT_EQ(modulus_[0], 0.0);
  EXPECT_EQ(reaction_[0], -1.0);
}

TEST_F(LiquefiedSand, LayerResistanceByTrapezoidsFromTheFirstNode) {
  EXPECT_EQ(run(PYLIQ, 2), 0);
  // Layer 2 holds nodes 12 to 21 (132 to 240 in); the pile ends 60 in above the layer's bottom.
  double R = 0.0;
  for (int k = 13; k <= 21; ++k) {
    const double a = liq(f32(0.6894f) * kGamma * kH * (k - 2), kB).pu;
    const double b = liq(f32(0.6894f) * kGamma * kH * (k - 1), kB).pu;
    R += kH * (a + b) / 2.0;
  }
  R += 60.0 * liq(f32(0.6894f) * kGamma * 240.0, kB).pu;
  expect_close(layer_slot(2), R);
}

TEST_F(LiquefiedSand, ReportBlockOfANode) {
  only_node(1, 6);
  report({0.5});
  EXPECT_EQ(run(PYLIQ, 1), 0);
  const std::string heading =
      "\n"
      "         Depth below ground surface       =        5.000 FT\n"
      "         Diameter                         =       24.000 IN\n"
      "         Gamma Avg                        =      0.06912 KIP/FT**3\n"
      "         Pu                               =        0.274 KIP/IN\n"
      "                                   y, IN            p, KIP/IN\n"
      "                              ------------       -------------\n";
  const std::string echo = text(kEchoFile);
  EXPECT_EQ(echo.substr(0, heading.size()), heading);
  EXPECT_EQ(std::count(echo.begin() + static_cast<std::ptrdiff_t>(heading.size()), echo.end(), '\n'), 1);
  const auto plot = plot_points();
  ASSERT_EQ(plot.size(), 1u);
  expect_close(plot[0][1], english(60.0).p(0.5), 1e-7);
}

TEST_F(LiquefiedSand, TheThreeModesGiveTheSamePoint) {
  const double y = 0.3;
  const double p = english(60.0).p(y);
  only_node(1, 6);
  deflection_[5] = -y;
  EXPECT_EQ(run(PYLIQ, 1), 0);
  expect_close(reaction_[5], p);
  report({y});
  EXPECT_EQ(run(PYLIQ, 1), 0);
  expect_close(plot_points().at(0)[1], p, 1e-7);
  report({y}, true);
  EXPECT_EQ(run(PYLIQ, 1), 0);
  EXPECT_EQ(buffer().resistance(1), reaction_[5]);
}

}  // namespace liquefied_sand_test
}  // namespace
}  // namespace quorl::test
