// The cap system of a load case acting at a loaded point. On a linear group (F = K U) the case where some of the
// point's displacements are prescribed must reproduce the case where all its loads are given: prescribing the
// point displacements that the all-load solution gives, together with the loads of the other components, brings
// back that solution, and the forces that enforce the prescribed displacements are the loads that were left out.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "frame/numeric.h"
#include "pilegroup/cap_point.h"

namespace quorl {
namespace {
namespace cap_point_test {

// A linear group stiffness: -(M'M + 2 I), symmetric and negative definite, as the reactions on the cap are.
Matrix6 linear_group() {
  const double M[6][6] = {{3.0, 0.5, -1.0, 0.2, 0.0, 1.5},  {0.0, 2.0, 0.4, -0.6, 1.1, 0.0},
                          {1.2, 0.0, 4.0, 0.0, -0.7, 0.3},  {0.5, -0.8, 0.0, 2.5, 0.9, -0.4},
                          {0.0, 1.3, -0.2, 0.6, 3.5, 0.8},  {-0.9, 0.0, 0.7, 0.0, 0.4, 1.8}};
  Matrix6 K{};
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 6; ++c) {
      double s = r == c ? 2.0 : 0.0;
      for (int k = 0; k < 6; ++k) s += M[k][r] * M[k][c];
      K[static_cast<std::size_t>(r + 6 * c)] = -1.0e4 * s;
    }
  }
  return K;
}

CapVector times(const Matrix6& K, const CapVector& U) {
  CapVector y{};
  for (std::size_t r = 0; r < 6; ++r) {
    for (std::size_t c = 0; c < 6; ++c) y[r] += K[r + 6 * c] * U[c];
  }
  return y;
}

// The load system at the origin of loads Q at the point P: the forces, and the moments plus P x force.
CapVector at_origin(const CapPoint& P, const CapVector& Q) {
  return {Q[0], Q[1], Q[2], Q[3] + P[1] * Q[2] - P[2] * Q[1], Q[4] + P[2] * Q[0] - P[0] * Q[2],
          Q[5] + P[0] * Q[1] - P[1] * Q[0]};
}

// The displacement of P when the rigid cap moves by U, from the small rotation's cross product.
CapVector point_move(const CapPoint& P, const CapVector& U) {
  return {U[0] + U[4] * P[2] - U[5] * P[1], U[1] + U[5] * P[0] - U[3] * P[2], U[2] + U[3] * P[1] - U[4] * P[0],
          U[3], U[4], U[5]};
}

TEST(CapPoint, PrescribedPointDisplacementsReproduceTheAllLoadSolution) {
  const Matrix6 K = linear_group();
  const CapPoint P{-1.5, 4.0, -2.5};
  const CapVector Q{-3.0e3, 1.2e3, -8.0e2, 2.0e3, -1.5e3, 9.0e2};  // the loads at the point

  // The all-load solution: K U* + X = 0 with X the point loads carried to the origin.
  Matrix6 Kinv = K;
  int32_t inverted = 1;
  MATINV(Kinv.data(), 6, 6, inverted);
  ASSERT_EQ(inverted, 0);
  CapVector Ustar = times(Kinv, at_origin(P, Q));
  for (double& u : Ustar) u = -u;
  const CapVector wstar = point_move(P, Ustar);
  double scale = 0.0;
  for (double u : Ustar) scale = std::max(scale, std::abs(u));

  // Flags of 2 act as 1: a load is given for every non-zero flag.
  const PointFlags flag_sets[] = {{1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 1, 0},
                                  {0, 1, 1, 1, 0, 1}, {2, 1, 0, 0, 2, 0}, {0, 2, 0, 1, 1, 0}};
  const CapVector U0{0.01, -0.02, 0.005, 0.001, -0.002, 0.0015};  // the iteration's current cap displacement
  for (const PointFlags& f : flag_sets) {
    SCOPED_TRACE(::testing::PrintToString(f));
    CapVector Qgiven{}, D{};
    for (std::size_t j = 0; j < 6; ++j) {
      if (f[j] != 0) {
        Qgiven[j] = Q[j];
      } else {
        D[j] = wstar[j];
      }
    }
    const CapVector X = at_origin(P, Qgiven);  // the applied load: the given point loads only

    Matrix12 S;
    CAPSYS(S, K, P, f);
    for (std::size_t r = 0; r < 12; ++r) {
      for (std::size_t c = 0; c < 12; ++c) EXPECT_EQ(S[r + 12 * c], S[c + 12 * r]) << r << "," << c;
    }
    int32_t singular = 1;
    MATINV(S.data(), 12, 12, singular);
    ASSERT_EQ(singular, 0);

    // One Newton step from U0: the increment reaches U*, and the enforcing variables hold the loads left out.
    const CapVector F0 = times(K, U0);
    CapVector R0;
    for (std::size_t j = 0; j < 6; ++j) R0[j] = -(X[j] + F0[j]);
    Vector12 A, B, Y;
    CAPRES(A, B, R0, F0, D, U0, P, f);
    CAPMUL(Y, S, A);
    for (std::size_t j = 0; j < 6; ++j) {
      EXPECT_EQ(B[j], F0[j]);
      EXPECT_EQ(B[6 + j], f[j] != 0 ? 0.0 : D[j]);
      EXPECT_NEAR(U0[j] + Y[j], Ustar[j], 1e-12 * scale) << j;
      EXPECT_NEAR(Y[6 + j], f[j] != 0 ? 0.0 : Q[j], 1e-9 * 3.0e3) << j;
    }

    // At U* the constraints hold (no residual), and a further step does not move the cap.
    CapVector U1;
    for (std::size_t j = 0; j < 6; ++j) U1[j] = U0[j] + Y[j];
    const CapVector F1 = times(K, U1);
    CapVector R1;
    for (std::size_t j = 0; j < 6; ++j) R1[j] = -(X[j] + F1[j]);
    CAPRES(A, B, R1, F1, D, U1, P, f);
    for (std::size_t j = 6; j < 12; ++j) EXPECT_NEAR(A[j], 0.0, 1e-12 * scale) << j;
    CAPMUL(Y, S, A);
    for (std::size_t j = 0; j < 6; ++j) EXPECT_NEAR(Y[j], 0.0, 1e-12 * scale) << j;

    // The point report: the displacement of the all-load solution and its loads.
    CapVector L, w, q;
    NEGVEC(CapVector{B[0], B[1], B[2], B[3], B[4], B[5]}, L);
    int32_t point_status = 0;
    CAPLOD(U1, L, P, w, q, Qgiven, f, point_status);
    EXPECT_EQ(point_status, 1);
    for (std::size_t j = 0; j < 6; ++j) {
      EXPECT_NEAR(w[j], wstar[j], 1e-12 * scale) << j;
      EXPECT_NEAR(q[j], Q[j], 1e-8 * 3.0e3) << j;
    }
  }
}

TEST(CapPoint, SystemOfAllLoadsAndOfAllDisplacements) {
  const Matrix6 K = linear_group();
  const CapPoint P{2.0, 3.0, 5.0};
  Matrix12 S;
  auto at = [&S](int r, int c) { return S[static_cast<std::size_t>((r - 1) + 12 * (c - 1))]; };

  // Every load given: K bordered by an identity.
  CAPSYS(S, K, P, PointFlags{1, 1, 1, 1, 1, 1});
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 12; ++c) {
      const double want = r <= 6 && c <= 6 ? K[static_cast<std::size_t>((r - 1) + 6 * (c - 1))]
                                           : (r == c ? 1.0 : 0.0);
      EXPECT_EQ(at(r, c), want) << r << "," << c;
    }
  }

  // Every displacement prescribed: row 6+j reads the point's displacement (zP about Y, -yP about Z for the
  // vertical one), with no unit diagonal; a rotation reads only the same rotation of the cap.
  CAPSYS(S, K, P, PointFlags{0, 0, 0, 0, 0, 0});
  const double rows[6][6] = {{1, 0, 0, 0, 5, -3}, {0, 1, 0, -5, 0, 2}, {0, 0, 1, 3, -2, 0},
                             {0, 0, 0, 1, 0, 0},  {0, 0, 0, 0, 1, 0},  {0, 0, 0, 0, 0, 1}};
  for (int j = 1; j <= 6; ++j) {
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(at(6 + j, c), rows[j - 1][c - 1]) << j << "," << c;
    for (int c = 7; c <= 12; ++c) EXPECT_EQ(at(6 + j, c), 0.0) << j << "," << c;
  }
}

TEST(CapPoint, PointLoadsFromTheOriginLoads) {
  const CapPoint P{2.0, 3.0, 5.0};
  const CapVector U{0.1, 0.2, 0.3, 0.01, 0.02, 0.03};
  const CapVector Q{-7.0, -8.0, -9.0, -10.0, -11.0, -12.0};
  // Moments at the point from L on entry (1, 2, 3, 4, 5, 6): m = L_m - P x L_f.
  //   m4 = 4 - 3*3 + 5*2 = 5;  m5 = 5 + 2*3 - 5*1 = 6;  m6 = 6 - 2*2 + 3*1 = 5.
  struct Case {
    PointFlags f;
    CapVector q, L;  // q out; L after the call
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 0, 0}, {-7, 2, 3, 5, 6, 5}, {-7, 2, 3, 4, 5, 6}},
      {{2, 1, 0, 0, 2, 0}, {-7, -8, 3, 5, -11, 5}, {-7, -8, 3, 4, 5, 6}},
      {{0, 0, 0, 0, 0, 0}, {1, 2, 3, 5, 6, 5}, {1, 2, 3, 4, 5, 6}},
      {{1, 1, 1, 1, 1, 1}, {-7, -8, -9, -10, -11, -12}, {-7, -8, -9, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.f));
    CapVector L{1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, w, q;
    int32_t point_status = 0;
    CAPLOD(U, L, P, w, q, Q, c.f, point_status);
    EXPECT_EQ(point_status, 1);
    EXPECT_EQ(q, c.q);
    EXPECT_EQ(L, c.L);
    // w1 = 0.1 - 3*0.03 + 5*0.02; w2 = 0.2 - 5*0.01 + 2*0.03; w3 = 0.3 - 2*0.02 + 3*0.01.
    const CapVector want{0.11, 0.21, 0.29, 0.01, 0.02, 0.03};
    for (std::size_t j = 0; j < 6; ++j) EXPECT_NEAR(w[j], want[j], 1e-15) << j;
  }

  // The point at the origin: nothing to report, nothing written.
  CapVector L{1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, w{}, q{};
  w.fill(-1.0);
  q.fill(-2.0);
  int32_t point_status = 7;
  CAPLOD(U, L, CapPoint{0.0, 0.0, 0.0}, w, q, Q, PointFlags{1, 1, 1, 1, 1, 1}, point_status);
  EXPECT_EQ(point_status, 0);
  EXPECT_EQ(L, (CapVector{1.0, 2.0, 3.0, 4.0, 5.0, 6.0}));
  EXPECT_EQ(w, (CapVector{-1.0, -1.0, -1.0, -1.0, -1.0, -1.0}));
  EXPECT_EQ(q, (CapVector{-2.0, -2.0, -2.0, -2.0, -2.0, -2.0}));
}

TEST(CapPoint, MarkersOfGivenLoadsAndPrescribedDisplacements) {
  UnitLabels labels;
  labels.blank_mark = " ";
  labels.star_mark = "*";
  struct Case {
    PointFlags f;
    const char* s1;
    const char* s2;
  };
  const Case cases[] = {
      {{1, 1, 0, 0, 1, 0}, "**  * ", "  ** *"},
      {{2, -1, 0, 0, 3, 0}, "**  * ", "  ** *"},
      {{1, 1, 1, 1, 1, 1}, "******", "      "},
      {{0, 0, 0, 0, 0, 0}, "      ", "******"},
  };
  for (const Case& c : cases) {
    std::string s1 = "old", s2 = "old";
    CAPFIX(labels, c.f, s1, s2);
    EXPECT_EQ(s1, c.s1);
    EXPECT_EQ(s2, c.s2);
  }
}

TEST(CapPoint, NegvecFlipsEverySignIncludingZero) {
  CapVector W;
  NEGVEC(CapVector{1.5, -2.0, 0.0, -0.0, 3e-300, -7.25}, W);
  EXPECT_EQ(W, (CapVector{-1.5, 2.0, -0.0, 0.0, -3e-300, 7.25}));
  EXPECT_TRUE(std::signbit(W[2]));
  EXPECT_FALSE(std::signbit(W[3]));
}

}  // namespace cap_point_test
}  // namespace
}  // namespace quorl
