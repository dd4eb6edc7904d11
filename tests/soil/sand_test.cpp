// Sand p-y curves: whole curves against the formulas, the breakpoints, the edge cases of the curve and of the
// node walk, layered soil, the embedded cap's passes, the three modes and the report block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "py_criterion_fixture.h"
#include "soil/equivalent_depth.h"

namespace quorl::test {
namespace {
namespace sand_test {

constexpr double kPi = std::numbers::pi;
constexpr double kB = 24.0;                      // pile diameter (in)
constexpr double kGamma = 0.0625;                // pci
const double kPhi = 35.0 * kPi / 180.0;

// The sand curve of a node, from the formulas, with the factor tables read at ze/b.
struct Expected {
  double pst, psd, A, B, kx, pu, pm, yu, ym, m, n, C, yk;

  double p(double y) const {
    double r = y < ym ? (y <= yk ? kx * y : C * std::pow(y, 1.0 / n)) : (y < yu ? pm + m * (y - ym) : pu);
    return std::min(r, kx * y);
  }
};

double table(const std::array<double, 10>& v, double x) {
  const double at[10] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
  int i = 1;
  while (i < 9 && at[i] < x) ++i;
  return v[static_cast<std::size_t>(i - 1)] +
         (x - at[i - 1]) * (v[static_cast<std::size_t>(i)] - v[static_cast<std::size_t>(i - 1)]) / (at[i] - at[i - 1]);
}

Expected sand(double z, double ze, double b, double phi, double gamma, double k, bool statik, double b_tables = kB) {
  static const std::array<double, 10> As = {f32(2.83f), f32(2.48f), f32(2.11f), f32(1.76f), f32(1.48f),
                                            f32(1.23f), f32(1.06f), f32(0.90f), f32(0.88f), f32(0.88f)};
  static const std::array<double, 10> Bs = {f32(2.14f), f32(1.83f), f32(1.54f), f32(1.27f), f32(1.05f),
                                            f32(0.86f), f32(0.71f), f32(0.53f), 0.5, 0.5};
  static const std::array<double, 10> Ac = {0.75, f32(0.93f), f32(1.07f), f32(1.11f), f32(1.03f),
                                            f32(0.98f), f32(0.94f), f32(0.90f), f32(0.88f), f32(0.88f)};
  static const std::array<double, 10> Bc = {f32(0.53f), f32(0.72f), f32(0.83f), f32(0.86f), f32(0.82f),
                                            f32(0.77f), f32(0.70f), f32(0.55f), f32(0.55f), f32(0.55f)};
  const double K0 = f32(0.4f);
  const double a = phi / 2.0, be = kPi / 4.0 + phi / 2.0;
  const double Ka = std::pow(std::tan(kPi / 4.0 - phi / 2.0), 2.0);
  const double tb = std::tan(be), tp = std::tan(phi), tbp = std::tan(be - phi);
  Expected e{};
  e.pst = gamma * ze *
          (K0 * ze * tp * std::sin(be) / (tbp * std::cos(a)) + tb / tbp * (b + ze * tb * std::tan(a)) +
           K0 * ze * tb * (tp * std::sin(be) - std::tan(a)) - Ka * b);
  e.psd = Ka * b * gamma * z * (std::pow(tb, 8.0) - 1.0) + K0 * b * gamma * z * tp * std::pow(tb, 4.0);
  const double ps = std::min(e.pst, e.psd);
  e.A = table(statik ? As : Ac, ze / b_tables);
  e.B = table(statik ? Bs : Bc, ze / b_tables);
  e.kx = k * ze;
  e.pu = e.A * ps;
  e.pm = e.B * ps;
  e.yu = 3.0 * b / 80.0;
  e.ym = b / 60.0;
  e.m = (e.pu - e.pm) / (e.yu - e.ym);
  e.n = e.pm / (e.m * e.ym);
  e.C = e.pm / std::pow(e.ym, 1.0 / e.n);
  e.yk = std::pow(e.C / e.kx, e.n / (e.n - 1.0));
  return e;
}

class Sand : public PyCriterionTest {
 protected:
  void SetUp() override {
    PyCriterionTest::SetUp();
    uniform(4, SoilAt{.phi = kPhi, .k = 90.0, .gamma = kGamma});
  }
};

// The tolerance of a value computed along another path: a few ulps of the larger terms.
void expect_close(double actual, double expected, const char* what, int j) {
  EXPECT_NEAR(actual, expected, 1e-11 * std::max(1.0, std::fabs(expected))) << what << " point " << j;
}

TEST_F(Sand, WholeCurvesFollowTheFormulasPointByPoint) {
  for (const int32_t loading : {1, 0}) {
    ctx_->case_control.loading = loading;
    // z = 30: ze/b = 1.25, between two table points; the parabola is used (yk < ym).
    const Expected e = sand(30.0, 30.0, kB, kPhi, kGamma, 90.0, loading == 1);
    ASSERT_LT(e.yk, e.ym);
    const CurveBuffer& buf = curve_file(30.0, 1);
    EXPECT_EQ(buf.kind, 4);
    EXPECT_EQ(buf.below_ground, 1);
    EXPECT_EQ(buf.z, 30.0);
    std::vector<double> y = {0.0, e.yk / 2.0, e.yk};
    for (int j = 1; j <= 9; ++j) y.push_back(e.yk + j * (e.ym - e.yk) / 10.0);
    for (double v : {e.ym, (e.yu + 2.0 * e.ym) / 3.0, (2.0 * e.yu + e.ym) / 3.0, e.yu, f32(1.2f) * e.yu}) y.push_back(v);
    for (int j = 1; j <= 17; ++j) {
      expect_close(buf.deflection(j), y[static_cast<std::size_t>(j - 1)], "y", j);
      expect_close(buf.resistance(j), e.p(y[static_cast<std::size_t>(j - 1)]), "p", j);
    }
    EXPECT_EQ(buf.deflection(18), 0.0);
    EXPECT_DOUBLE_EQ(buf.resistance(17), e.pu);  // kx yu > pu: the plateau
  }
}

TEST_F(Sand, TheCurveIsContinuousAtItsBreakpoints) {
  const Expected e = sand(30.0, 30.0, kB, kPhi, kGamma, 90.0, true);
  const double eps = 1e-9;
  for (const double at : {e.yk, e.ym, e.yu}) {
    const CurveBuffer& buf = curve_file(30.0, 1, {at * (1.0 - eps), at, at * (1.0 + eps)});
    EXPECT_NEAR(buf.resistance(1), buf.resistance(2), 1e-7 * e.pu) << at;
    EXPECT_NEAR(buf.resistance(3), buf.resistance(2), 1e-7 * e.pu) << at;
  }
}

TEST_F(Sand, EdgeCasesOfTheCurve) {
  // y = 0: no resistance and the initial slope as modulus, unmultiplied.
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  deflection(4) = 0.0;
  deflection(5) = 10.0;  // far beyond yu
  ASSERT_EQ(analysis(), 0);
  EXPECT_EQ(reaction(4), 0.0);
  EXPECT_EQ(modulus(4), 90.0 * 30.0);
  const Expected e5 = sand(40.0, 40.0, kB, kPhi, kGamma, 90.0, true);
  EXPECT_DOUBLE_EQ(reaction(5), -0.5 * e5.pu);
  EXPECT_DOUBLE_EQ(modulus(5), 0.5 * e5.pu / 10.0);

  // Beyond ze/b = 6 the factors are those at 6.
  ctx_->arrays.reduction.p_y(kRow) = 1.0;
  for (const int32_t loading : {1, 0}) {
    ctx_->case_control.loading = loading;
    const Expected deep = sand(200.0, 200.0, kB, kPhi, kGamma, 90.0, loading == 1);
    EXPECT_EQ(deep.A, f32(0.88f));
    EXPECT_EQ(deep.B, loading == 1 ? 0.5 : f32(0.55f));
    const CurveBuffer& buf = curve_file(200.0, 1, {1.0});
    EXPECT_DOUBLE_EQ(buf.resistance(1), deep.A * std::min(deep.pst, deep.psd));
  }

  // A stiff initial line (yk >= ym): no parabola, generated deflections 0, ym/20, ym/10, ...; here kx yu < pu,
  // so the line caps the plateau too.
  ctx_->case_control.loading = 1;
  uniform(4, SoilAt{.phi = kPhi, .k = 20.0, .gamma = kGamma});
  const Expected s = sand(30.0, 30.0, kB, kPhi, kGamma, 20.0, true);
  ASSERT_GE(s.yk, s.ym);
  const CurveBuffer& buf = curve_file(30.0, 1);
  EXPECT_EQ(buf.deflection(2), s.ym / 20.0);
  EXPECT_EQ(buf.deflection(3), s.ym / 10.0);
  EXPECT_DOUBLE_EQ(buf.resistance(16), 20.0 * 30.0 * s.yu);
}

TEST_F(Sand, NoFrictionOrNoWeightGivesNoResistanceAndNoNaN) {
  for (const SoilAt soil : {SoilAt{.phi = 0.0, .k = 90.0, .gamma = kGamma}, SoilAt{.phi = kPhi, .k = 90.0, .gamma = 0.0}}) {
    uniform(4, soil);
    for (int k = 1; k <= nodes_; ++k) deflection(k) = 0.01 * k;
    ASSERT_EQ(analysis(), 0);
    for (int k = 2; k <= nodes_; ++k) {
      EXPECT_EQ(reaction(k), 0.0) << k;
      EXPECT_EQ(modulus(k), 0.0) << k;
    }
    const CurveBuffer& buf = curve_file(30.0, 1);
    for (int j = 1; j <= 17; ++j) {
      EXPECT_EQ(buf.resistance(j), 0.0) << j;
      EXPECT_TRUE(std::isfinite(buf.deflection(j))) << j;
    }
  }
}

TEST_F(Sand, ANodeJustBelowTheGroundIsNotTouched) {
  ctx_->arrays.row.ground(kRow) = 10.0 - 5e-7;  // node 2 lies 5e-7 below the ground
  deflection(2) = 0.2;
  ASSERT_EQ(analysis(), 0);
  EXPECT_EQ(modulus(2), -1.0);
  EXPECT_EQ(reaction(2), -1.0);
  EXPECT_EQ(term(2), -1.0);
  EXPECT_EQ(modulus(1), 0.0);  // above the ground: cleared by the generator
  EXPECT_NE(modulus(3), -1.0);
}

TEST_F(Sand, AFailingLookupStopsTheLayer) {
  // The unit weight ends at 100: node 12 (d = 110) fails, nodes 2 to 11 are done, the rest untouched.
  profile({Layer{4, 0.0, 100.0, SoilAt{.phi = kPhi, .k = 90.0, .gamma = kGamma}, SoilAt{.phi = kPhi, .k = 90.0, .gamma = kGamma}}});
  ctx_->arrays.layer_nodes.last_node(kRow, 1) = nodes_;
  for (int k = 1; k <= nodes_; ++k) deflection(k) = 0.1;
  EXPECT_EQ(analysis(), status::kBeyondUnitWeightCurve);
  EXPECT_NE(modulus(11), -1.0);
  EXPECT_EQ(modulus(12), -1.0);
  EXPECT_EQ(reaction(12), -1.0);
}

TEST_F(Sand, ALowerLayerTakesTheWedgeAtTheEquivalentDepthAndTheFlowAtTheActualDepth) {
  const SoilAt loose{.phi = 30.0 * kPi / 180.0, .k = 90.0, .gamma = kGamma};
  const SoilAt dense{.phi = kPhi, .k = 90.0, .gamma = kGamma};
  profile({Layer{4, 0.0, 100.0, loose, loose}, Layer{4, 100.0, 1000.0, dense, dense}});
  ctx_->options.layered_soil_option = 1;
  for (int k = 1; k <= nodes_; ++k) deflection(k) = 5.0;  // beyond yu everywhere: p = pu
  ASSERT_EQ(analysis(), 0);
  const double he = equivalent_top(ctx_->arrays.layer_nodes, kRow, 2);
  EXPECT_GT(he, 0.0);
  EXPECT_NE(he, 100.0);
  // Node 14 at d = z = 130.
  const double ze = 130.0 - 100.0 + he;
  const Expected e = sand(130.0, ze, kB, kPhi, kGamma, 90.0, true);
  EXPECT_NEAR(-reaction(14), e.pu, 1e-11 * e.pu);

  // A layer that holds only the tip node (d = 480) weighs it by the part of the spacing above it inside the layer.
  const SoilAt sand_at{.phi = kPhi, .k = 90.0, .gamma = kGamma};
  profile({Layer{4, 0.0, 475.0, sand_at, sand_at}, Layer{4, 475.0, 1000.0, sand_at, sand_at}});
  ctx_->options.layered_soil_option = 0;
  equivalent_top(ctx_->arrays.layer_nodes, kRow, 2) = 0.0;
  ASSERT_EQ(analysis(), 0);
  EXPECT_NEAR(layer_resistance(ctx_->arrays.layer_nodes, kRow, 2),
              5.0 * sand(480.0, 480.0, kB, kPhi, kGamma, 90.0, true).pu, 1e-9);

  // Layer 1 uses the actual depth for both: node 4 at z = 30.
  profile({Layer{4, 0.0, 100.0, loose, loose}, Layer{4, 100.0, 1000.0, dense, dense}});
  ASSERT_EQ(analysis(), 0);
  const Expected top = sand(30.0, 30.0, kB, 30.0 * kPi / 180.0, kGamma, 90.0, true);
  EXPECT_NEAR(-reaction(4), top.pu, 1e-11 * top.pu);
}

TEST_F(Sand, TheEmbeddedCapEvaluatesTheHeadNodeWithTheCapWidth) {
  constexpr double kCapWidth = 60.0;
  ctx_->arrays.row.ground(kRow) = -5.0;  // the head node 5 below the ground
  ctx_->cap.width = kCapWidth;
  ctx_->cap.thickness = 20.0;
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  deflection(1) = 0.4;
  const Expected cap = sand(5.0, 5.0, kCapWidth, kPhi, kGamma, 90.0, true, kCapWidth);
  const Expected pile = sand(5.0, 5.0, kB, kPhi, kGamma, 90.0, true);
  // A vertical row's cap curve is read at its head's deflection, a battered row's at the cap's horizontal movement
  // at the head (0.25), whatever the head's deflection across the pile's axis.
  for (const double move : {-1.0, 0.25}) {
    cap_move_ = move;
    const double y = move < 0.0 ? 0.4 : move;
    for (const int32_t option : {1, 2}) {
      ctx_->cap.cap_option = option;
      ctx_->arrays.layer_nodes.cap_resistance(kRow) = -7.0;
      ASSERT_EQ(analysis(), 0);
      // Cap option 1 keeps the head node's resistance with the cap width, unmultiplied; option 2 keeps nothing.
      if (option == 1) {
        EXPECT_NEAR(ctx_->arrays.layer_nodes.cap_resistance(kRow), cap.p(y), 1e-11 * cap.pu);
      } else {
        EXPECT_EQ(ctx_->arrays.layer_nodes.cap_resistance(kRow), -7.0);
      }
      // The ordinary pass then gives the head node the pile's own curve at its own deflection.
      EXPECT_NEAR(-reaction(1), 0.5 * pile.p(0.4), 1e-11 * pile.pu);
    }
  }
  cap_move_ = -1.0;
  // While the cap member runs, the cap width holds in the ordinary pass too, with the factors of the pile's diameter.
  ctx_->cap.cap_option = 0;
  ctx_->py.cap_member = 1;
  ASSERT_EQ(analysis(), 0);
  const Expected member = sand(5.0, 5.0, kCapWidth, kPhi, kGamma, 90.0, true, kB);
  EXPECT_NEAR(-reaction(1), 0.5 * member.p(0.4), 1e-11 * member.pu);
}

TEST_F(Sand, ACurveWithinTheCapIsTheCapsCurve) {
  constexpr double kCapWidth = 60.0;
  ctx_->cap.cap_option = 1;
  ctx_->cap.width = kCapWidth;
  ctx_->cap.thickness = 20.0;  // the cap from 20 above the head level 0 down to it
  ctx_->arrays.row.ground(kRow) = -15.0;
  const SoilAt soil{.phi = kPhi, .k = 90.0, .gamma = kGamma};
  profile({Layer{4, -15.0, 1000.0, soil, soil}});
  ctx_->arrays.reduction.p_y(kRow) = 0.5;
  // At d = -5, inside the cap: the cap's pass alone, with the cap width, unmultiplied.
  const Expected cap = sand(10.0, 10.0, kCapWidth, kPhi, kGamma, 90.0, true, kCapWidth);
  const CurveBuffer& in = curve_file(-5.0, 1, {0.4});
  EXPECT_NEAR(in.resistance(1), cap.p(0.4), 1e-11 * cap.pu);
  EXPECT_EQ(ctx_->arrays.layer_nodes.cap_resistance(kRow), in.resistance(1));
  // At d = 5, below the cap: the cap's pass ends at once, the ordinary pass gives the pile's curve.
  ctx_->arrays.layer_nodes.cap_resistance(kRow) = -7.0;
  const Expected pile = sand(20.0, 20.0, kB, kPhi, kGamma, 90.0, true);
  const CurveBuffer& out = curve_file(5.0, 1, {0.4});
  EXPECT_NEAR(out.resistance(1), 0.5 * pile.p(0.4), 1e-11 * pile.pu);
  EXPECT_EQ(ctx_->arrays.layer_nodes.cap_resistance(kRow), -7.0);
}

TEST_F(Sand, TheThreeModesGiveTheSamePoint) {
  deflection(4) = 0.3;  // z = 30
  ASSERT_EQ(analysis(), 0);
  const double p = -reaction(4);
  EXPECT_DOUBLE_EQ(modulus(4), p / 0.3);
  const CurveBuffer& buf = curve_file(30.0, 1, {0.3});
  EXPECT_EQ(buf.resistance(1), p);
  std::string echo, plot;
  report(30.0, 1, {0.3}, echo, plot);
  const auto points = plot_points(plot);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0][1], p, 1e-7 * p);
}

TEST_F(Sand, ReportBlock) {
  std::string echo, plot;
  report(30.0, 1, {0.0, 0.3}, echo, plot);
  auto sp = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  const std::string expected =
      "\n" +
      sp(11) + "DEPTH BELOW GS" + sp(6) + "DIAM" + sp(6) + "PHI" + sp(5) + "GAMMA" + sp(10) + "A" + sp(9) + "B" + sp(15) +
      "PCT" + sp(7) + "PCD\n" +
      sp(17) + "FT" + sp(13) + "IN" + sp(13) + "KIP/FT**3\n" +
      sp(10) + "      2.50" + sp(5) + "     24.00" + "     35.00" + "  0.11E+00" + "      1.93" + "      1.40" + sp(10) +
      "  0.32E+00" + "  0.24E+01\n" +
      sp(13) + "EQ. DEPTH =" + "    2.50" + " FT\n" +
      "\n" +
      sp(38) + "Y" + sp(19) + "P\n" +
      sp(38) + "IN" + sp(15) + "KIP/IN\n" +
      sp(21) + sp(13) + "0.00000" + sp(13) + "0.00000" + " \n" +
      sp(21) + sp(13) + "0.30000" + sp(13) + "0.41344" + " \n";
  EXPECT_EQ(echo, expected);
}

}  // namespace sand_test
}  // namespace
}  // namespace quorl::test
