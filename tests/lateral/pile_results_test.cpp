// The results of a closed three-dimensional pile solve, on a work record filled by the test: a pile bent to a
// parabola in each plane with a bending stiffness that varies linearly, so the central differences are exact and
// slopes, moments, shears and soil reactions follow from the calculus; the section checks, the soil movement,
// the axial values, the global displacements of a batter pile, and the equivalent stiffnesses.
#include "lateral/pile_results.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "frame/workarrays.h"
#include "lateral/envelopes.h"

namespace quorl {
namespace {
namespace pile_results_test {

constexpr int kPile = 2;
constexpr int kN = 4;  // increments: head at slot 4, tip at slot 8
constexpr int kTip = kN + 4;
constexpr double kH = 10.0;
constexpr double kPi = 3.141592653589793;
constexpr double kSentinel = -777.0;

// Head values handed to the results.
constexpr double kNax = 120.0, kTorque = 7.0, kV1 = 3.0, kV2 = -4.0, kM1 = 11.0, kM2 = -13.0;

// The deflected shape along the pile (x below the head) and what the calculus gives for it. The moment is
// quadratic where the stiffness is, so the forward difference at the head is off by M'' h / 2.
struct Plane {
  double y0, y1, y2;     // y = y0 + y1 x + y2 x^2
  double EI0, EI1, EI2;  // EI = EI0 + EI1 x + EI2 x^2
  double P0;             // axial force P = P0 - 30 i at slot i
  double y(double x) const { return y0 + y1 * x + y2 * x * x; }
  double slope(double x) const { return y1 + 2.0 * y2 * x; }
  double EI(double x) const { return EI0 + EI1 * x + EI2 * x * x; }
  double moment(double x) const { return -EI(x) * 2.0 * y2; }  // the solver's sign, -EI y''
  double moment_rate(double x) const { return -(EI1 + 2.0 * EI2 * x) * 2.0 * y2; }
  double moment_curvature() const { return -2.0 * EI2 * 2.0 * y2; }
};
constexpr Plane kPlane[2] = {{0.5, 0.02, 0.001, 2.0e6, 1.0e4, 0.0, 100.0},
                             {-0.3, 0.01, -0.0005, 1.0e6, -5.0e3, 20.0, 107.0}};

double x_of(int i) { return (i - 4) * kH; }
// Axial force of the P-delta term (compression positive): tension below slot 4.
double P_of(int p, int i) { return kPlane[p].P0 - 30.0 * i; }
double Es_of(int i) { return 40.0 + 5.0 * i; }
// P y' less the rate of the moment: a forward difference at the head, central below it.
double shear_of(int p, int i) {
  const double x = x_of(i);
  const double rate = kPlane[p].moment_rate(x) + (i == 4 ? 0.5 * kH * kPlane[p].moment_curvature() : 0.0);
  return P_of(p, i) * kPlane[p].slope(x) - rate;
}

// Section of the pile type (one section along the whole pile).
constexpr double kD = 24.0, kIz = 1000.0, kIy = 800.0, kA = 50.0;

class PileResults : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    c.options.pile_rows = 3;
    c.options.dimension = 3;
    c.sections.type_count = 1;
    PileTypeSections& t = c.sections.type(1);
    t.length = kN * kH;
    t.increments = kN;
    t.sections = 1;
    t.top(1) = 0.0;
    t.bottom(1) = kN * kH;
    t.top(2) = 1.2 * kN * kH;
    t.shape(1) = 1;
    auto constant = [](SectionColumn& col, double v) { col.top(1) = col.bottom(1) = v; };
    constant(t.diameter, kD);
    constant(t.Iz, kIz);
    constant(t.Iy, kIy);
    constant(t.area, kA);
    c.py.increment(1) = kH;
    for (int r = 1; r <= 3; ++r) c.arrays.row.pile_property(r) = 1;
    for (int k = 1; k <= kN + 1; ++k) c.arrays.nodes.coordinate(kPile, k) = (k - 1) * kH;
    c.arrays.row.angle2(kPile) = kPi / 2.0;  // a vertical pile
    c.state.first_load = 1;

    work_ = std::make_unique<LateralPileWork>();
    LateralPileWork& w = *work_;
    for (int p = 0; p < 2; ++p) {
      const auto u = static_cast<std::size_t>(p);
      for (int i = 1; i <= kN + 7; ++i) {
        const double x = x_of(i);
        w.plane[u].y(i) = kPlane[p].y(x);
        w.EI[u](i) = kPlane[p].EI(x);
        w.P[u](i) = P_of(p, i);
        w.q[u](i) = 0.25 * (p + 1) * i;
        w.hinge[u](i) = (i + p) % 2;
      }
    }
    for (int i = 1; i <= kN + 7; ++i) w.Es(i) = Es_of(i);

    // Pile axes x, y, z turned to global X, Z, -Y (forces and moments alike): by columns.
    C_.fill(0.0);
    for (int b = 0; b < 2; ++b) {
      const int o = 3 * b;
      C_[static_cast<std::size_t>(6 * (o + 0) + o + 0)] = 1.0;
      C_[static_cast<std::size_t>(6 * (o + 1) + o + 2)] = 1.0;
      C_[static_cast<std::size_t>(6 * (o + 2) + o + 1)] = -1.0;
    }
    out_ = std::make_unique<PileResultWrites>(pile_result_writes(c));
  }

  void run(bool soil_movement = false) {
    llp3d_results(*ctx_, mode_, *out_, *work_, kPile, kNax, kTorque, kV1, kV2, kM1, kM2, d_, C_, soil_movement);
  }

  // Quantity q of the recorded load at slot i.
  double rec(int i, int q) const { return ctx_->arrays.node_env.current(kPile, i, q); }

  // The stress takes the axial force of the first plane.
  double stress_circular(int i) const {
    const double x = x_of(i);
    const double a = kPlane[0].moment(x) * kD / (2.0 * kIz), b = kPlane[1].moment(x) * kD / (2.0 * kIy);
    return std::abs(P_of(0, i)) / kA + std::sqrt(a * a + b * b);
  }

  std::unique_ptr<RunContext> ctx_;
  std::unique_ptr<LateralPileWork> work_;
  std::unique_ptr<PileResultWrites> out_;
  ForceEvaluation mode_ = ForceEvaluation::kReport;  // the results of the report unless a test asks otherwise
  std::array<double, 6> d_{0.1, 0.2, 0.3, 0.04, 0.05, 0.06};
  std::array<double, 36> C_{};
};

void expect_close(double got, double want, const char* what, int i) {
  EXPECT_NEAR(got, want, 1e-9 * (1.0 + std::abs(want))) << what << " at slot " << i;
}

TEST_F(PileResults, QuantitiesAlongThePileOfAKnownShape) {
  run();
  for (int i = 4; i <= kTip; ++i) {
    const double x = x_of(i);
    double y[2], M[2], V[2], p[2];
    for (int k = 0; k < 2; ++k) {
      y[k] = kPlane[k].y(x);
      M[k] = kPlane[k].moment(x);
      V[k] = shear_of(k, i);
      p[k] = Es_of(i) * y[k];
      expect_close(rec(i, 2 + k), y[k], "deflection", i);
      expect_close(rec(i, 26 + k), kPlane[k].slope(x), "slope", i);
      // The record keeps EI y'': the opposite of the moment the solver hands back at the head.
      expect_close(rec(i, 9 + k), -M[k], "moment", i);
      expect_close(rec(i, 12 + k), V[k], "shear", i);
      expect_close(rec(i, 15 + k), p[k], "soil reaction", i);
      EXPECT_EQ(rec(i, 20 + k), kPlane[k].EI(x));
      EXPECT_EQ(rec(i, 22 + k), 0.25 * (k + 1) * i);
      EXPECT_EQ(rec(i, 28 + k), static_cast<double>((i + k) % 2));
    }
    expect_close(rec(i, 4), std::hypot(y[0], y[1]), "resultant deflection", i);
    expect_close(rec(i, 11), std::hypot(M[0], M[1]), "resultant moment", i);
    expect_close(rec(i, 14), std::hypot(V[0], V[1]), "resultant shear", i);
    expect_close(rec(i, 17), std::hypot(p[0], p[1]), "resultant soil reaction", i);
    // Vertical pile: the lateral axes are global Y and Z.
    expect_close(rec(i, 5), 0.0, "X", i);
    expect_close(rec(i, 6), y[0], "Y", i);
    expect_close(rec(i, 7), y[1], "Z", i);
    expect_close(rec(i, 8), std::hypot(y[0], y[1]), "Y-Z resultant", i);
    // No axial-load variation: no axial movement, the head force all along.
    EXPECT_EQ(rec(i, 1), 0.0);
    EXPECT_EQ(rec(i, 18), kNax);
    expect_close(rec(i, 19), stress_circular(i), "stress", i);
    // A load case records no capacity ratios.
    EXPECT_EQ(rec(i, 24), 0.0);
    EXPECT_EQ(rec(i, 25), 0.0);
  }

  // Pile top: (N, V1, V2, T, -M2, M1) in pile axes; in global axes (F1, -F3, F2, F4, -F6, F5).
  const PileTopEnvelope& top = ctx_->arrays.pile_top;
  const double local[13] = {0.1, 0.2, 0.3, 0.04, 0.05, 0.06, kNax, kV1, kV2, kTorque, -kM2, kM1, 0.0};
  const double global[13] = {0.1, -0.3, 0.2, 0.04, -0.06, 0.05, kNax, -kV2, kV1, kTorque, -kM1, -kM2, 0.0};
  for (int v = 1; v <= 12; ++v) {
    EXPECT_EQ(top.current[kPileAxes](kPile, v), local[v - 1]) << v;
    EXPECT_EQ(top.current[kGlobalAxes](kPile, v), global[v - 1]) << v;
  }
  expect_close(top.current[kPileAxes](kPile, 13), stress_circular(4), "pile-top stress", 4);
  expect_close(top.current[kGlobalAxes](kPile, 13), stress_circular(4), "pile-top stress", 4);
}

TEST_F(PileResults, StressBySectionKind) {
  PileTypeSections& t = ctx_->sections.type(1);
  t.width_z(1) = 20.0;
  t.width_y(1) = 16.0;
  struct Case {
    int shape, nonlinear;
    const char* what;
  };
  const Case cases[] = {{1, 0, "circular"}, {0, 0, "circular"}, {2, 0, "not circular"}, {5, 0, "not circular"},
                        {1, 1, "nonlinear"}, {3, 2, "nonlinear"}};
  for (const Case& c : cases) {
    t.shape(1) = c.shape;
    t.nonlinear(1) = c.nonlinear;
    run();
    for (int i = 4; i <= kTip; ++i) {
      const double x = x_of(i);
      const double axial = std::abs(P_of(0, i)) / kA;
      double want = axial;  // a nonlinear section: the axial stress alone
      if (c.nonlinear == 0 && c.shape >= 2) {
        want += std::abs(kPlane[0].moment(x) * 20.0 / (2.0 * kIz)) + std::abs(kPlane[1].moment(x) * 16.0 / (2.0 * kIy));
      } else if (c.nonlinear == 0) {
        want = stress_circular(i);
      }
      expect_close(rec(i, 19), want, c.what, i);
    }
  }
}

TEST_F(PileResults, CapacityRatiosOnlyInACombinationWithItsFactors) {
  PileTypeSections& t = ctx_->sections.type(1);
  struct Case {
    int combination;
    double fm, fv, Mpz, Mpy, Vz, Vy;
    bool moment, shear;  // whether a ratio is expected
  };
  const Case cases[] = {
      {0, 1.0, 1.0, 5e4, 4e4, 300.0, 200.0, false, false},  // load case
      {2, 0.9, 0.75, 5e4, 4e4, 300.0, 200.0, true, true},
      {1, 1.0, 1.0, 5e4, 4e4, 300.0, 200.0, true, true},
      {2, 0.9, 0.75, 5e4, 0.0, 300.0, 200.0, false, true},  // one plastic moment missing
      {2, 0.9, 0.75, 1e-14, 4e4, 300.0, 200.0, false, true},
      {2, 0.9, 0.75, 5e4, 4e4, 300.0, 1e-15, true, false},  // one shear capacity missing
  };
  for (const Case& c : cases) {
    auto constant = [](SectionColumn& col, double v) { col.top(1) = col.bottom(1) = v; };
    constant(t.Mpz, c.Mpz);
    constant(t.Mpy, c.Mpy);
    constant(t.Vz, c.Vz);
    constant(t.Vy, c.Vy);
    ctx_->case_control.current_combination = c.combination;
    ctx_->case_control.bending_factor = c.fm;
    ctx_->case_control.shear_factor = c.fv;
    run();
    for (int i = 4; i <= kTip; ++i) {
      const double x = x_of(i);
      const double m = std::abs(kPlane[0].moment(x)) / c.Mpz / c.fm + std::abs(kPlane[1].moment(x)) / c.Mpy / c.fm;
      const double v = std::abs(shear_of(0, i)) / c.Vz / c.fv + std::abs(shear_of(1, i)) / c.Vy / c.fv;
      expect_close(rec(i, 24), c.moment ? m : 0.0, "moment ratio", i);
      expect_close(rec(i, 25), c.shear ? v : 0.0, "shear ratio", i);
    }
  }
}

TEST_F(PileResults, SoilMovingPastThePile) {
  // Movement (3, 4) per unit at pile nodes 2..5, none at the head; the p-y curves' reaction X2 = 10 k.
  LateralPileWork& w = *work_;
  for (int k = 1; k <= kN + 1; ++k) {
    const double f = k == 1 ? 0.0 : 0.1 * k;
    w.SM[0](k) = 3.0 * f;
    w.SM[1](k) = -4.0 * f;
    w.X2(k) = 10.0 * k;
    w.DL[0](k) = 1.5 * k;
    w.DL[1](k) = -2.5 * k;
  }
  run(true);
  for (int i = 4; i <= kTip; ++i) {
    const int k = i - 3;
    if (k == 1) {  // no movement at the node: the reaction of the deflection
      expect_close(rec(i, 15), Es_of(i) * kPlane[0].y(x_of(i)), "p1", i);
      expect_close(rec(i, 16), Es_of(i) * kPlane[1].y(x_of(i)), "p2", i);
    } else {  // against the movement
      expect_close(rec(i, 15), -10.0 * k * 3.0 / 5.0, "p1", i);
      expect_close(rec(i, 16), 10.0 * k * 4.0 / 5.0, "p2", i);
    }
    EXPECT_EQ(rec(i, 17), 10.0 * k);
    // The load vectors show the distributed loads without the soil-movement force.
    EXPECT_EQ(rec(i, 22), 1.5 * k);
    EXPECT_EQ(rec(i, 23), -2.5 * k);
  }
}

TEST_F(PileResults, AxialValuesFromTheAxialSolutionOnlyWithAGeneratedCurve) {
  LateralPileWork& w = *work_;
  for (int i = 1; i <= kMaxNodes; ++i) {
    w.axial_movement(i) = 0.001 * i;
    w.axial_force(i) = 100.0 - i;
  }
  struct Case {
    int variation, curve;
    bool nodes;
  };
  const Case cases[] = {{1, -2, true}, {1, 0, true}, {1, 3, false}, {0, -2, false}, {2, -2, false}};
  for (const Case& c : cases) {
    ctx_->case_control.axial_variation = c.variation;
    ctx_->arrays.row.axial_curve(kPile) = c.curve;
    run();
    for (int i = 4; i <= kTip; ++i) {
      const double u = c.nodes ? 0.001 * i : 0.0;
      EXPECT_EQ(rec(i, 1), u) << c.variation << ' ' << c.curve << ' ' << i;
      EXPECT_EQ(rec(i, 18), c.nodes ? 100.0 - i : kNax) << c.variation << ' ' << c.curve << ' ' << i;
      // The vertical pile moves down by the axial movement.
      expect_close(rec(i, 5), u, "X", i);
    }
  }
}

TEST_F(PileResults, HorizontalResultantAlongABatterPile) {
  // Batter 60 degrees from the horizontal, turned 30 degrees in plan: the first lateral axis tilts, so the
  // horizontal movement is (v sin 60, w) in size, where the deflection resultant is (v, w).
  const double b = 60.0 * kPi / 180.0;
  ctx_->arrays.row.angle1(kPile) = 30.0 * kPi / 180.0;
  ctx_->arrays.row.angle2(kPile) = b;
  run();
  double first = 0.0;
  for (int i = 4; i <= kTip; ++i) {
    const double v = kPlane[0].y(x_of(i)), w = kPlane[1].y(x_of(i));
    expect_close(rec(i, 5), -v * std::cos(b), "X", i);
    expect_close(rec(i, 8), std::hypot(v * std::sin(b), w), "horizontal resultant", i);
    expect_close(rec(i, 8), std::hypot(rec(i, 6), rec(i, 7)), "Y-Z resultant", i);
    if (i == 4) first = rec(i, 8);
  }
  EXPECT_GT(std::abs(rec(kTip, 8) - first), 0.1);
}

TEST_F(PileResults, EquivalentStiffnessesOfThePile) {
  mode_ = ForceEvaluation::kEquivalentStiffness;
  // Curve slopes the pile-top values fall back on: 1000 / 0.5 axially, 30 / 0.1 in torsion.
  TransferCurves& tc = ctx_->transfer_curves;
  for (UserCurves* u : {&tc.user_axial, &tc.user_torque}) {
    u->count = 1;
    u->points(1) = 2;
    u->movement(1, 1) = 0.0;
    u->force(1, 1) = 0.0;
  }
  tc.user_axial.movement(1, 2) = 0.5;
  tc.user_axial.force(1, 2) = 1000.0;
  tc.user_torque.movement(1, 2) = 0.1;
  tc.user_torque.force(1, 2) = 30.0;
  ctx_->arrays.row.axial_curve(kPile) = 1;
  ctx_->arrays.row.torque_curve(kPile) = 1;
  // Deflections at or near zero at some nodes.
  work_->plane[0].y(5) = 1e-14;
  work_->plane[1].y(6) = -1e-15;
  work_->plane[1].y(7) = 0.0;
  work_->plane[0].y(8) = -2e-14;  // still counts
  // A modulus and deflections whose p / y differs from the modulus in the last bit: a deflecting node keeps
  // exactly p / y.
  work_->Es(4) = 0.1;
  work_->plane[0].y(4) = 0.7;
  work_->plane[1].y(4) = 0.37;
  ASSERT_NE(0.1 * 0.7 / 0.7, 0.1);

  struct Case {
    double ua, tx, ka, kt;
  };
  const Case cases[] = {
      {0.5, 0.02, kNax / 0.5, kTorque / 0.02},
      {-0.25, -0.07, kNax / -0.25, kTorque / -0.07},
      {1e-15, -1e-14, 2000.0, 300.0},  // movement too small: the curves' initial slopes
      {0.0, 0.0, 2000.0, 300.0},
  };
  const EquivStiffness& e = ctx_->arrays.equiv;
  for (const Case& c : cases) {
    d_[0] = c.ua;
    d_[3] = c.tx;
    run();
    EXPECT_EQ(e.top(kPile, 1), kNax);
    EXPECT_DOUBLE_EQ(e.top(kPile, 2), c.ka) << c.ua;
    EXPECT_DOUBLE_EQ(e.top(kPile, 3), c.kt) << c.tx;
    EXPECT_EQ(e.top(kPile, 4), kH);
  }
  // A plane that does not deflect at a node takes the node's modulus itself (the limit of p / y), not 0.
  for (int i = 4; i <= kTip; ++i) {
    EXPECT_EQ(e.along(kPile, i, 1), (i - 4) * kH);
    const bool still1 = i == 5, still2 = i == 6 || i == 7;
    const double Es = work_->Es(i), y1 = work_->plane[0].y(i), y2 = work_->plane[1].y(i);
    EXPECT_EQ(e.along(kPile, i, 2), still1 ? Es : Es * y1 / y1) << i;
    EXPECT_EQ(e.along(kPile, i, 3), still2 ? Es : Es * y2 / y2) << i;
  }
  EXPECT_EQ(e.along(kPile, 5, 2), Es_of(5));
  EXPECT_EQ(e.along(kPile, 7, 3), Es_of(7));
}

TEST_F(PileResults, WhatEachEvaluationModeWrites) {
  struct Case {
    ForceEvaluation mode;
    bool recorded, equivalent;
  };
  const Case cases[] = {{ForceEvaluation::kIteration, false, false},
                        {ForceEvaluation::kEquivalentStiffness, false, true},
                        {ForceEvaluation::kReport, true, false}};
  RunContext& c = *ctx_;
  for (const Case& k : cases) {
    for (int i = 1; i <= kMaxNodes; ++i) {
      for (int q = 1; q <= kResultQuantities; ++q) c.arrays.node_env.current(kPile, i, q) = kSentinel;
      for (int v = 1; v <= 3; ++v) c.arrays.equiv.along(kPile, i, v) = kSentinel;
    }
    for (int v = 1; v <= 4; ++v) c.arrays.equiv.top(kPile, v) = kSentinel;
    for (auto& t : c.arrays.pile_top.current)
      for (int v = 1; v <= kPileTopValues; ++v) t(kPile, v) = kSentinel;
    mode_ = k.mode;
    run();
    int recorded = 0, top = 0, equivalent = 0;
    for (int i = 1; i <= kMaxNodes; ++i) {
      for (int q = 1; q <= kResultQuantities; ++q) recorded += c.arrays.node_env.current(kPile, i, q) != kSentinel;
      for (int v = 1; v <= 3; ++v) equivalent += c.arrays.equiv.along(kPile, i, v) != kSentinel;
    }
    for (int v = 1; v <= 4; ++v) equivalent += c.arrays.equiv.top(kPile, v) != kSentinel;
    for (const auto& t : c.arrays.pile_top.current)
      for (int v = 1; v <= kPileTopValues; ++v) top += t(kPile, v) != kSentinel;
    EXPECT_EQ(recorded, k.recorded ? (kTip - 3) * kResultQuantities : 0) << static_cast<int>(k.mode);
    EXPECT_EQ(top, k.recorded ? 2 * kPileTopValues : 0) << static_cast<int>(k.mode);
    EXPECT_EQ(equivalent, k.equivalent ? 4 + (kN + 1) * 3 : 0) << static_cast<int>(k.mode);
  }
}

}  // namespace pile_results_test
}  // namespace
}  // namespace quorl
