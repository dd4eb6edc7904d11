// The beam-column kernel against the long pile on a uniform elastic subgrade (EI y'''' + Q y'' + k y = 0), whose
// decaying solution is y = e^(-alpha x) (A cos(omega x) + B sin(omega x)) with
// alpha^2 = (lambda^2 - Q / (2 EI)) / 2, omega^2 = (lambda^2 + Q / (2 EI)) / 2, lambda^2 = sqrt(k / EI);
// without axial load alpha = omega = beta = (k / 4EI)^(1/4).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "lateral/beam_column.h"

namespace quorl {
namespace {
namespace beam_column_test {

constexpr int kIncrements = 200;
constexpr double kH = 12.0;                          // in
constexpr double kEI = 1.0e10;                       // lb in^2
constexpr double kBeta = 8.0 / (kIncrements * kH);   // beta L = 8
const double kSubgrade = 4.0 * kEI * std::pow(kBeta, 4);  // lb/in^2

struct Solved {
  double V = 0.0;
  double M = 0.0;
  BeamColumnPlane plane{};
};

// A uniform pile of 200 increments with soil modulus Es at every node from the head to the tip, axial force Q.
Solved solve(const BeamColumnHead& head, double Es, double Q) {
  NodeValues EI{}, P{}, soil{}, q{};
  const int T = kIncrements + 4;
  for (int i = 3; i <= kIncrements + 6; ++i) {
    EI(i) = kEI;
    P(i) = Q;
  }
  for (int i = 4; i <= T; ++i) soil(i) = Es;
  Solved out;
  beam_column_head_rows(out.plane, head, kH, kEI);
  beam_column_pass(kIncrements, kH, EI, P, soil, q, out.plane);
  out.V = beam_column_head_shear(kIncrements, kH, soil, out.plane.y, q);
  out.M = beam_column_head_moment(kH, EI, out.plane.y);
  return out;
}

struct Decay {
  double alpha, omega, lambda2;
};

Decay decay(double Q) {
  const double lambda2 = std::sqrt(kSubgrade / kEI);
  return {std::sqrt((lambda2 - Q / (2.0 * kEI)) / 2.0), std::sqrt((lambda2 + Q / (2.0 * kEI)) / 2.0), lambda2};
}

// Head shear (the soil reaction, k times the integral of y) and head moment -EI y''(0).
struct HeadForces {
  double V, M;
};

// Free rotation: y''(0) = 0 gives B = (alpha^2 - omega^2) / (2 alpha omega).
HeadForces pinned(double v, double Q) {
  const Decay d = decay(Q);
  const double B = (d.alpha * d.alpha - d.omega * d.omega) / (2.0 * d.alpha * d.omega);
  return {kSubgrade * v * (d.alpha + B * d.omega) / d.lambda2, 0.0};
}

// No head slope: y'(0) = 0 gives B = alpha / omega, y''(0) = -v lambda^2.
HeadForces fixed(double v, double Q) {
  const Decay d = decay(Q);
  return {2.0 * kSubgrade * v * d.alpha / d.lambda2, kEI * v * d.lambda2};
}

void expect_near_rel(double got, double want, double scale, const char* what) {
  EXPECT_NEAR(got, want, 0.002 * scale) << what;
}

TEST(BeamColumn, LongPileOnUniformSubgradeMatchesClosedForm) {
  const double v = 0.5;                              // in
  const double Qcrit = 2.0 * std::sqrt(kEI * kSubgrade);
  const double kv = kSubgrade * v;
  // The textbook forms first, then the same forms under a quarter of the axial load that buckles the beam on its
  // bed.
  EXPECT_NEAR(pinned(v, 0.0).V, kv / (2.0 * kBeta), 1e-9 * kv / kBeta);
  EXPECT_NEAR(fixed(v, 0.0).V, kv / kBeta, 1e-9 * kv / kBeta);
  EXPECT_NEAR(fixed(v, 0.0).M, kv / (2.0 * kBeta * kBeta), 1e-9 * kv / (kBeta * kBeta));

  for (double Q : {0.0, 0.25 * Qcrit}) {
    SCOPED_TRACE(Q);
    const HeadForces p = pinned(v, Q);
    const Solved sp = solve({1, v, 0.0, 0.0}, kSubgrade, Q);
    expect_near_rel(sp.V, p.V, p.V, "pinned shear");
    expect_near_rel(sp.M, 0.0, p.V / kBeta, "pinned moment");
    EXPECT_DOUBLE_EQ(sp.plane.y(4), v);

    const HeadForces f = fixed(v, Q);
    const Solved sf = solve({2, v, 0.0, 0.0}, kSubgrade, Q);
    expect_near_rel(sf.V, f.V, f.V, "fixed shear");
    expect_near_rel(sf.M, f.M, f.M, "fixed moment");
    EXPECT_DOUBLE_EQ(sf.plane.y(5) - sf.plane.y(3), 0.0);
  }
  // The axial compression softens the pinned pile.
  EXPECT_LT(solve({1, v, 0.0, 0.0}, kSubgrade, 0.25 * Qcrit).V, solve({1, v, 0.0, 0.0}, kSubgrade, 0.0).V);
}

TEST(BeamColumn, HeadRotationWithoutDeflection) {
  // Slope -s at the head: M = -2 EI beta s, V = -2 EI beta^2 s.
  const double s = 0.002;
  const Solved r = solve({2, 0.0, s, 0.0}, kSubgrade, 0.0);
  const double M = -2.0 * kEI * kBeta * s;
  const double V = -2.0 * kEI * kBeta * kBeta * s;
  expect_near_rel(r.M, M, std::abs(M), "moment");
  expect_near_rel(r.V, V, std::abs(V), "shear");
  EXPECT_NEAR((r.plane.y(5) - r.plane.y(3)) / (2.0 * kH), -s, 1e-15);
}

TEST(BeamColumn, RotationalSpringSpansPinnedToFixed) {
  const double v = 0.3;
  const Solved pin = solve({1, v, 0.0, 0.0}, kSubgrade, 0.0);
  const Solved fix = solve({2, v, 0.0, 0.0}, kSubgrade, 0.0);
  const Solved free_spring = solve({3, v, 0.0, 0.0}, kSubgrade, 0.0);
  const Solved stiff_spring = solve({3, v, 0.0, 1.0e20}, kSubgrade, 0.0);
  EXPECT_NEAR(free_spring.V, pin.V, 1e-9 * pin.V);
  EXPECT_NEAR(free_spring.M, 0.0, 1e-9 * fix.M);
  EXPECT_NEAR(stiff_spring.V, fix.V, 1e-6 * fix.V);
  EXPECT_NEAR(stiff_spring.M, fix.M, 1e-6 * fix.M);
  // A spring in between gives a moment in between, equal to the spring times the slope at the head.
  const double k = 2.0 * kEI * kBeta;
  const Solved mid = solve({3, v, 0.0, k}, kSubgrade, 0.0);
  EXPECT_GT(mid.M, 0.0);
  EXPECT_LT(mid.M, fix.M);
  EXPECT_NEAR(mid.M, -k * (mid.plane.y(5) - mid.plane.y(3)) / (2.0 * kH), 1e-9 * fix.M);
}

TEST(BeamColumn, WithoutSoilAFixedHeadPileMovesRigidly) {
  const double v = 0.25;
  const Solved r = solve({2, v, 0.0, 0.0}, 0.0, 0.0);
  for (int i = 4; i <= kIncrements + 4; ++i) ASSERT_NEAR(r.plane.y(i), v, 1e-7 * v) << i;
  EXPECT_NEAR(r.V, 0.0, 1e-6);
  EXPECT_NEAR(r.M, 0.0, 1e-3);
}

TEST(BeamColumn, BothPlanesPassedTogetherAsEachAlone) {
  // Two planes that differ in every input they do not share (stiffness varying along the pile, axial force, load
  // vector, head condition), and soil moduli that vary with depth: each plane of the joint pass equals its own pass
  // to the bit, on a long pile and on one of a single increment.
  for (int n : {kIncrements, 1}) {
    SCOPED_TRACE(n);
    NodeValues soil{};
    std::array<NodeValues, 2> EI{}, P{}, q{};
    for (int i = 3; i <= n + 6; ++i) {
      EI[0](i) = kEI * (1.0 + 0.01 * i);
      EI[1](i) = 0.7 * kEI;
      P[0](i) = 1.0e4;
      P[1](i) = -2.0e4 + 10.0 * i;
    }
    for (int i = 4; i <= n + 4; ++i) {
      soil(i) = kSubgrade * (0.5 + 0.003 * i);
      q[0](i) = 0.0;
      q[1](i) = 3.0 - 0.01 * i;
    }
    std::array<BeamColumnPlane, 2> alone{}, both{};
    const std::array<BeamColumnHead, 2> heads{{{2, 0.4, 0.001, 0.0}, {3, -0.2, 0.0, 2.0 * kEI * kBeta}}};
    for (std::size_t k = 0; k < 2; ++k) {
      beam_column_head_rows(alone[k], heads[k], kH, EI[k](4));
      both[k] = alone[k];
      beam_column_pass(n, kH, EI[k], P[k], soil, q[k], alone[k]);
    }
    beam_column_pass_both(n, kH, soil, {&EI[0], &P[0], &q[0], &both[0]}, {&EI[1], &P[1], &q[1], &both[1]});
    for (std::size_t k = 0; k < 2; ++k) {
      for (int i = 1; i <= n + 7; ++i) {
        ASSERT_EQ(both[k].y(i), alone[k].y(i)) << "plane " << k << " slot " << i;
        ASSERT_EQ(both[k].b(i), alone[k].b(i)) << "plane " << k << " slot " << i;
      }
    }
  }
}

}  // namespace beam_column_test
}  // namespace
}  // namespace quorl
