// Weak rock and vuggy limestone p-y curves: whole curves at their own deflections, the shallow and deep forms,
// the initial modulus without multipliers, the zero-strength stop, the layer's resistance taken once, the
// report blocks and the three modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "py_run_fixture.h"
#include "soil/weak_rock.h"

namespace quorl::test {
namespace {
namespace weak_rock_test {

constexpr double kQu = 1000.0;   // compressive strength (psi)
constexpr double kRqd = 50.0;    // percent
constexpr double kKrm = 0.0005;
constexpr double kEr = 1e5;      // rock-mass modulus (psi)
constexpr double kGamma = 0.08;  // pci

// The weak-rock curve at depth z with the average half strength qa, from the formulas.
struct Rock {
  double pur, Kir, yrm, yA;
  double p(double y) const { return y < yA ? Kir * y : std::min(pur, 0.5 * pur * std::pow(y / yrm, 0.25)); }
};
Rock rock(double z, double qa = kQu / 2.0, double rqd = kRqd, double b = kB) {
  const double ar = 1.0 - f32(0.006666666828095913f) * rqd;
  const double xr = z + f32(1e-8f);
  Rock r{};
  if (xr > 3.0 * b) {
    r.pur = f32(10.4f) * ar * qa * b;
    r.Kir = 500.0 * kEr;
  } else {
    r.pur = 2.0 * ar * qa * (f32(1.4f) * xr + b);
    r.Kir = (100.0 + 400.0 * xr / (3.0 * b)) * kEr;
  }
  r.yrm = b * kKrm;
  r.yA = std::pow(0.5 * r.pur / (std::pow(r.yrm, 0.25) * r.Kir), 4.0 / 3.0);
  return r;
}

class WeakRock : public CriterionTest {
 protected:
  void SetUp() override {
    CriterionTest::SetUp();
    rock_layers(kQu, kRqd);
  }
  void rock_layers(double qu, double rqd, int32_t code = 9) {
    soil({{code, 0.0, 120.0, qu, 0.0, 0.0, kGamma, kKrm, rqd, kEr},
          {code, 120.0, 300.0, qu, 0.0, 0.0, kGamma, kKrm, rqd, kEr}});
  }
};

TEST_F(WeakRock, OwnCurvesOfTheShallowAndDeepFormsCarryTheMultipliers) {
  const double ratio[] = {0.0005, 0.001, 0.003, 0.006, 0.009, 0.02, 0.04, 0.06, 0.08, 0.1, 0.25, 0.5, 0.75, 1,
                          4,      8,     12};
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  report({}, true);
  // Node 4 (36 in) is shallow, node 7 (72 in, just past three diameters) and node 15 (layer 2) deep.
  for (const auto& [L, node] : {std::pair{1, 4}, std::pair{1, 7}, std::pair{2, 15}}) {
    only_node(L, node);
    EXPECT_EQ(run(PYWROCK, L), 0);
    const Rock r = rock(kH * (node - 1));
    EXPECT_EQ(buffer().kind, 9);
    for (int k = 1; k <= 17; ++k) {
      const double y = f32(static_cast<float>(ratio[k - 1])) * r.yrm;
      expect_close(buffer().deflection(k), 2.0 * y);
      expect_close(buffer().resistance(k), 0.5 * r.p(y));
    }
  }
  // Both forms give 500 Er at three diameters; the deep one only past them.
  expect_close(rock(72.0).Kir, 500.0 * kEr);
  expect_close(rock(72.0 - 1e-6).Kir, 500.0 * kEr, 1e-7);
  expect_close(rock(72.0).pur, f32(10.4f) * (1.0 - f32(0.006666666828095913f) * kRqd) * 500.0 * kB);
}

TEST_F(WeakRock, InitialLineKeepsItsModulusWhateverTheMultipliers) {
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  const Rock r = rock(36.0);
  struct Case {
    double y;
    double modulus, reaction;
  };
  const Case cases[] = {{0.5 * r.yA, r.Kir, 0.5 * r.Kir * 0.5 * r.yA},
                        {0.0, r.Kir, 0.0},
                        {4.0 * r.yrm, 0.5 * r.p(4.0 * r.yrm) / (4.0 * r.yrm), 0.5 * r.p(4.0 * r.yrm)},
                        {100.0 * r.yrm, 0.5 * r.pur / (100.0 * r.yrm), 0.5 * r.pur}};
  for (const Case& c : cases) {
    deflection_.fill(-c.y);
    EXPECT_EQ(run(PYWROCK, 1), 0);
    expect_close(modulus_[3], c.modulus);
    expect_close(reaction_[3], c.reaction);
  }
}

TEST_F(WeakRock, RockQualityReducesTheStrength) {
  deflection_.fill(1.0);  // on the plateau: the reaction is pur
  for (double rqd : {0.0, 100.0}) {
    rock_layers(kQu, rqd);
    EXPECT_EQ(run(PYWROCK, 1), 0);
    const double ar = rqd == 0.0 ? 1.0 : 0.3333333171904087;
    expect_close(reaction_[3], -2.0 * ar * 500.0 * (f32(1.4f) * (36.0 + f32(1e-8f)) + kB));
  }
}

TEST_F(WeakRock, LayerResistanceIsOneIntegralOverTheLayer) {
  deflection_.fill(0.01);
  EXPECT_EQ(run(PYWROCK, 1), 0);
  EXPECT_EQ(run(PYWROCK, 2), 0);
  // Layer 1: nodes 2 to 11 below the ground, 12 in each (node 11 on the bottom). Layer 2 (120 to 300): nodes 12
  // to 21, 12 in each; the layer goes on more than an increment below the tip, which adds nothing.
  double R1 = 0.0, R2 = 0.0;
  for (int k = 2; k <= 11; ++k) R1 += kH * rock(kH * (k - 1)).pur;
  for (int k = 12; k <= 21; ++k) R2 += kH * rock(kH * (k - 1)).pur;
  expect_close(layer_slot(1), R1);
  expect_close(layer_slot(2), R2);
}

TEST_F(WeakRock, ZeroStrengthStopsAtALaterNodeAndGivesNoSpringAtTheFirst) {
  rock_layers(0.0, kRqd);
  EXPECT_EQ(run(PYWROCK, 1), 21);
  const std::string warning =
      "\n       --------------------WARNING----------------------\n"
      "       THE UNIAXIAL COMPRESION STRENGTH IS 0 FOR WEAK ROCK \n"
      "       ACCORDING TO THE INPUT DATA.\n"
      "       PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.\n";
  EXPECT_EQ(text(kEchoFile), warning);
  EXPECT_EQ(text(kRuntimeFile), warning);
  EXPECT_EQ(modulus_[0], 0.0);  // set before the surface test
  EXPECT_EQ(modulus_[1], 0.0);  // set before the stop
  EXPECT_EQ(reaction_[1], -1.0);

  // The layer's first node is evaluated: no resistance, and no NaN.
  only_node(1, 4);
  for (double y : {0.0, 0.01}) {
    deflection_.fill(y);
    EXPECT_EQ(run(PYWROCK, 1), 0);
    EXPECT_EQ(modulus_[3], 0.0);
    EXPECT_EQ(reaction_[3], 0.0);
  }
}

TEST_F(WeakRock, WithoutStrainFactorTheCurveIsTheInitialLine) {
  soil({{9, 0.0, 300.0, kQu, 0.0, 0.0, kGamma, 0.0, kRqd, kEr}});
  only_node(1, 4);
  report({}, true);
  EXPECT_EQ(run(PYWROCK, 1), 0);
  for (int k = 1; k <= 17; ++k) EXPECT_EQ(buffer().deflection(k), 0.0);
  report({0.5}, true);
  EXPECT_EQ(run(PYWROCK, 1), 0);
  expect_close(buffer().resistance(1), rock(36.0).Kir * 0.5);
}

TEST_F(WeakRock, ReportBlockOfANode) {
  only_node(1, 4);
  report({0.01});
  EXPECT_EQ(run(PYWROCK, 1), 0);
  // z 3 ft, b 24 in, qh 500 psi, pur 49600 lb/in, gamma 138.24 pcf, krm; y 0.01 in, p 23695 lb/in.
  EXPECT_EQ(text(kEchoFile),
            "\n\n              DEPTH     DIAM       C         PU    GAMMA AVG      KRM\n"
            "                FT       IN    KIP/IN**2 KIP/IN    KIP/FT**3\n"
            "                3.00    24.000  0.50E+00  0.50E+02  0.14E+00   0.500E-03\n"
            "                                     Y                   P\n"
            "                                     IN                KIP/IN\n"
            "                                0.100E-01           0.237E+02\n");
  const auto plot = plot_points();
  ASSERT_EQ(plot.size(), 1u);
  expect_close(plot[0][1], rock(36.0).p(0.01), 1e-7);
}

TEST_F(WeakRock, TheThreeModesGiveTheSamePoint) {
  const double y = 0.004;
  const double p = rock(36.0).p(y);
  only_node(1, 4);
  deflection_[3] = -y;
  EXPECT_EQ(run(PYWROCK, 1), 0);
  expect_close(reaction_[3], p);
  report({y});
  EXPECT_EQ(run(PYWROCK, 1), 0);
  expect_close(plot_points().at(0)[1], p, 1e-7);
  report({y}, true);
  EXPECT_EQ(run(PYWROCK, 1), 0);
  EXPECT_EQ(buffer().resistance(1), reaction_[3]);
}

// ---- Vuggy limestone ----

// The trilinear curve with half strength c.
struct Vuggy {
  double Ki, yA, pA, yB, pu;
  double p(double y) const { return y < yA ? Ki * y : y < yB ? pA + 100.0 * (pu / kB) * (y - yA) : pu; }
};
Vuggy vuggy(double c = kQu / 2.0) {
  Vuggy v{};
  v.Ki = 2000.0 * c;
  v.yA = f32(0.0004f) * kB;
  v.pA = v.Ki * v.yA;
  v.yB = v.yA + (kB * c - v.pA) / (100.0 * c);
  v.pu = kB * c;
  return v;
}

class VuggyLimestone : public WeakRock {
 protected:
  void SetUp() override {
    WeakRock::SetUp();
    rock_layers(kQu, 0.0, 6);
  }
};

TEST_F(VuggyLimestone, BreakpointsAndTheMultipliers) {
  const Vuggy v = vuggy();
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  struct Case {
    double y, p;
  };
  // At yA the second line starts; at yB the plateau b c.
  const Case cases[] = {{0.5 * v.yA, v.Ki * 0.5 * v.yA}, {v.yA, v.pA}, {0.5 * (v.yA + v.yB), 0.5 * (v.pA + v.pu)},
                        {v.yB, v.pu},                     {3.0 * v.yB, v.pu}};
  for (const Case& c : cases) {
    deflection_.fill(c.y);
    EXPECT_EQ(run(PYVUGGY, 1), 0);
    expect_close(reaction_[3], -0.5 * c.p, 1e-11);
    expect_close(modulus_[3], 0.5 * c.p / (c.y * 2.0), 1e-11);
  }
  // No deflection: the initial modulus with the y-multiplier only.
  deflection_.fill(0.0);
  EXPECT_EQ(run(PYVUGGY, 1), 0);
  EXPECT_EQ(modulus_[3], v.Ki / 2.0);
  EXPECT_EQ(layer_slot(1), 0.0);
  EXPECT_EQ(modulus_[0], 0.0);  // at the ground surface: no spring, reaction untouched
  EXPECT_EQ(reaction_[0], -1.0);
}

TEST_F(VuggyLimestone, OwnDeflectionsStepFromTheScaledOnes) {
  const Vuggy v = vuggy();
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  ctx_->arrays.reduction.y_y(kRow) = 2.0;
  only_node(1, 4);
  report({}, true);
  EXPECT_EQ(run(PYVUGGY, 1), 0);
  EXPECT_EQ(buffer().kind, 6);
  double out = 0.0;  // the output deflection of the point before
  for (int k = 1; k <= 17; ++k) {
    const double y = k == 1 ? 0.0 : out + v.yB / 15.0;
    out = 2.0 * y;
    expect_close(buffer().deflection(k), out);
    expect_close(buffer().resistance(k), 0.5 * v.p(y));
  }
  // The heading goes to the echo in the curve-file mode too.
  EXPECT_EQ(text(kEchoFile),
            "\n          DEPTH BELOW GS     DIAM        C\n"
            "                FT            IN     KIP/IN**2\n"
            "                3.00         24.000   0.5E+00\n"
            "                                      Y                   P\n"
            "                                      IN               KIP/IN\n");
}

TEST_F(VuggyLimestone, WithoutStrengthThereIsNoResistance) {
  rock_layers(0.0, 0.0, 6);
  only_node(1, 4);
  report({}, true);
  EXPECT_EQ(run(PYVUGGY, 1), 0);
  for (int k = 1; k <= 17; ++k) {
    EXPECT_TRUE(std::isfinite(buffer().deflection(k))) << k;
    EXPECT_EQ(buffer().resistance(k), 0.0) << k;
  }
}

TEST_F(VuggyLimestone, TheThreeModesGiveTheSamePoint) {
  const double y = 0.02;
  const double p = vuggy().p(y);
  only_node(1, 4);
  deflection_[3] = -y;
  EXPECT_EQ(run(PYVUGGY, 1), 0);
  expect_close(reaction_[3], p);
  report({y});
  EXPECT_EQ(run(PYVUGGY, 1), 0);
  expect_close(plot_points().at(0)[1], p, 1e-7);
  report({y}, true);
  EXPECT_EQ(run(PYVUGGY, 1), 0);
  EXPECT_EQ(buffer().resistance(1), reaction_[3]);
}

}  // namespace weak_rock_test
}  // namespace
}  // namespace quorl::test
