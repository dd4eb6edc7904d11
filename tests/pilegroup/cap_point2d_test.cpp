// The point-of-definition system of the two-dimensional cap: the mixed system holds each prescribed point
// displacement and each given load, and the converged state carried to the point for the report.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/numeric.h"
#include "pilegroup/cap_point2d.h"

namespace quorl {
namespace {
namespace cap_point2d_test {

double at(const Matrix6& A, int r, int c) { return A[static_cast<std::size_t>((r - 1) + 6 * (c - 1))]; }

TEST(CapPoint2D, MixedSystemHoldsThePrescribedPointDisplacements) {
  const Matrix3 K{4.0e5, 1.0e4, -2.0e5, 3.0e4, 2.0e5, 5.0e5, -1.0e5, 6.0e5, 9.0e8};  // by columns, not symmetric
  const CapPoint2D P{4.0, -30.0};
  const CapVector3 Fr{1.0e3, -2.0e3, 5.0e4}, Fc{7.0, 8.0, 9.0}, S{2e-3, -1e-3, 3e-5}, D{5e-4, 1e-4, -2e-5};
  const PointFlags2D cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 1}, {0, 0, 0}};
  for (const PointFlags2D& flags : cases) {
    SCOPED_TRACE(testing::Message() << flags[0] << flags[1] << flags[2]);
    Matrix6 A;
    PODMAT(A, K, P, flags);
    for (int r = 1; r <= 3; ++r) {
      for (int c = 1; c <= 3; ++c) EXPECT_EQ(at(A, r, c), K[static_cast<std::size_t>((r - 1) + 3 * (c - 1))]);
    }
    for (int r = 4; r <= 6; ++r) {  // the border is symmetric
      for (int c = 1; c <= 6; ++c) EXPECT_EQ(at(A, r, c), at(A, c, r)) << r << "," << c;
    }
    Vector6 R6, V6, x;
    PODRHS(R6, V6, Fr, Fc, S, D, P, flags);
    int32_t singular = 0;
    MATINV(A.data(), 6, 6, singular);
    ASSERT_EQ(singular, 0);
    MATV6(x.data(), A.data(), R6.data(), 1);
    // The cap after the increment: where a displacement is prescribed the point sits on it; where a load is
    // given the cap's own equation holds with no reaction.
    const CapVector3 E{D[0] + x[0], D[1] + x[1], D[2] + x[2]};
    const CapVector3 point{E[0] - P[1] * E[2], E[1] + P[0] * E[2], E[2]};
    for (std::size_t j = 0; j < 3; ++j) {
      EXPECT_EQ(V6[j], Fc[j]);
      if (flags[j] == 0) {
        EXPECT_NEAR(point[j], S[j], 1e-12) << j + 1;
        EXPECT_EQ(V6[3 + j], S[j]);
      } else {
        EXPECT_NEAR(x[3 + j], 0.0, 1e-12) << j + 1;
        EXPECT_EQ(R6[3 + j], 0.0);
      }
    }
    if (flags == PointFlags2D{1, 1, 1}) {
      Matrix3 inverse = K;
      MATINV(inverse.data(), 3, 3, singular);
      CapVector3 plain;
      MXV3(plain.data(), inverse.data(), Fr.data(), 1);
      for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(x[j], plain[j], 1e-12 * std::abs(plain[j]) + 1e-18);
    }
  }
}

TEST(CapPoint2D, ConvergedStateAtThePoint) {
  const CapVector3 D{1e-3, 2e-3, 1e-4}, F{100.0, 50.0, 2000.0}, Sl{10.0, 20.0, 30.0};
  const CapPoint2D P{4.0, -30.0};
  const CapVector3 Dp_want{4e-3, 2.4e-3, 1e-4};  // (D1 - yp D3, D2 + xp D3, D3)
  struct Case {
    PointFlags2D flags;
    CapVector3 Fp, F;
  };
  const Case cases[] = {
      {{1, 1, 1}, {10.0, 20.0, 30.0}, {10.0, 20.0, 2000.0}},  // a given moment is the point's only
      {{0, 0, 0}, {100.0, 50.0, 2000.0 - 4.0 * 50.0 - 30.0 * 100.0}, F},
      {{2, 0, 1}, {100.0, 50.0, 30.0}, F},  // only a flag of 1 reports the given value
  };
  for (const Case& c : cases) {
    CapVector3 Fo = F, Dp{}, Fp{};
    int32_t ind = -1;
    PODRES(D, Fo, P, Dp, Fp, Sl, c.flags, ind);
    EXPECT_EQ(ind, 1);
    for (std::size_t j = 0; j < 3; ++j) {
      EXPECT_NEAR(Dp[j], Dp_want[j], 1e-15);
      EXPECT_DOUBLE_EQ(Fp[j], c.Fp[j]);
      EXPECT_EQ(Fo[j], c.F[j]);
    }
  }
  // At the origin there is no point to report: nothing is touched.
  CapVector3 Fo = F, Dp{7.0, 7.0, 7.0}, Fp{7.0, 7.0, 7.0};
  int32_t ind = -1;
  PODRES(D, Fo, {0.0, 0.0}, Dp, Fp, Sl, {1, 1, 1}, ind);
  EXPECT_EQ(ind, 0);
  EXPECT_EQ(Fo, F);
  EXPECT_EQ(Dp, (CapVector3{7.0, 7.0, 7.0}));
  EXPECT_EQ(Fp, (CapVector3{7.0, 7.0, 7.0}));
}

}  // namespace cap_point2d_test
}  // namespace
}  // namespace quorl
