// The pile matrices between the cap origin and a pile top and between the global and the pile axes, and the
// matrix-times-vectors routines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "frame/run_context.h"
#include "frame/workarrays.h"
#include "lateral/piletrn.h"

namespace quorl {
namespace {
namespace piletrn_test {

constexpr double kDeg = 3.141592653589793 / 180.0;

double at(const Matrix6& m, int i, int j) { return m[static_cast<std::size_t>((i - 1) + (j - 1) * 6)]; }

std::array<double, 6> times(const Matrix6& m, const std::array<double, 6>& x) {
  std::array<double, 6> y{};
  MATVEC6(y.data(), m.data(), x.data(), 1);
  return y;
}

class PileMatricesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    Status s = 0;
    ALLOCA(*ctx_, s);
    ASSERT_EQ(s, 0);
  }
  PileMatrices pile(double X, double Y, double Z, double alpha, double beta, double theta, int row = 1) {
    PileRow& r = ctx_->arrays.row;
    r.head_x(row) = X;
    r.head_y(row) = Y;
    r.head_z(row) = Z;
    r.angle1(row) = alpha * kDeg;
    r.angle2(row) = beta * kDeg;
    r.angle3(row) = theta * kDeg;
    PileMatrices m;
    // Stale values in the caller's matrices must not survive.
    for (Matrix6* a : {&m.force, &m.carry, &m.rotation, &m.inverse}) a->fill(7.0);
    PILETRN(r, row, m);
    return m;
  }
  std::unique_ptr<RunContext> ctx_;
};

void expect_identity(const Matrix6& m, double tol = 0.0) {
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(at(m, i, j), i == j ? 1.0 : 0.0, tol) << i << "," << j;
  }
}

TEST_F(PileMatricesTest, VerticalPileAtTheOriginHasIdentityMatrices) {
  const PileMatrices m = pile(0.0, 0.0, 0.0, 0.0, 90.0, 0.0);
  expect_identity(m.force);
  expect_identity(m.carry);
  // cos(90 degrees) is 6e-17 in double, not 0.
  expect_identity(m.rotation, 1e-15);
  expect_identity(m.inverse, 1e-15);
}

// For every geometry: C D = I, D = C transposed, B = A transposed, R a proper rotation whose first column is the
// pile axis, and the block structure (no coupling between forces and moments in C, D).
TEST_F(PileMatricesTest, MatricesAreConsistentForVerticalBatteredAndRotatedPiles) {
  struct Case {
    double X, Y, Z, alpha, beta, theta;
  };
  const Case cases[] = {{0.0, 0.0, 0.0, 0.0, 90.0, 0.0},   {1.5, -2.0, 3.0, 30.0, 90.0, 0.0},
                        {0.0, 4.0, -1.0, 0.0, 75.0, 0.0},  {2.0, 1.0, 1.0, 135.0, 60.0, 25.0},
                        {0.0, -3.0, 2.0, -40.0, 0.0, 90.0}, {5.0, 0.5, -0.5, 200.0, 85.0, -30.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alpha << " " << c.beta << " " << c.theta);
    const PileMatrices m = pile(c.X, c.Y, c.Z, c.alpha, c.beta, c.theta);
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) {
        double cd = 0.0;
        for (int k = 1; k <= 6; ++k) cd += at(m.rotation, i, k) * at(m.inverse, k, j);
        EXPECT_NEAR(cd, i == j ? 1.0 : 0.0, 1e-14) << i << "," << j;
        EXPECT_EQ(at(m.inverse, i, j), at(m.rotation, j, i));
        EXPECT_EQ(at(m.carry, i, j), at(m.force, j, i));
        if ((i <= 3) != (j <= 3)) {
          EXPECT_EQ(at(m.rotation, i, j), 0.0);
        }
      }
    }
    const double a = c.alpha * kDeg, b = c.beta * kDeg;
    const std::array<double, 3> axis = {std::sin(b), std::cos(a) * std::cos(b), std::sin(a) * std::cos(b)};
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(at(m.rotation, i, 1), axis[static_cast<std::size_t>(i - 1)], 1e-15);
    // A right-handed frame: z = x cross y.
    const auto col = [&](int j, int i) { return at(m.rotation, i, j); };
    EXPECT_NEAR(col(3, 1), col(1, 2) * col(2, 3) - col(1, 3) * col(2, 2), 1e-14);
    EXPECT_NEAR(col(3, 2), col(1, 3) * col(2, 1) - col(1, 1) * col(2, 3), 1e-14);
    EXPECT_NEAR(col(3, 3), col(1, 1) * col(2, 2) - col(1, 2) * col(2, 1), 1e-14);
  }
}

TEST_F(PileMatricesTest, VerticalPileTurnedAboutTheVerticalKeepsItsAxis) {
  const PileMatrices m = pile(0.0, 0.0, 0.0, 30.0, 90.0, 0.0);
  const double c = std::cos(30.0 * kDeg), s = std::sin(30.0 * kDeg);
  // Pile y and z turned by 30 degrees from Y toward Z.
  const double R[3][3] = {{1.0, 0.0, 0.0}, {0.0, c, -s}, {0.0, s, c}};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(at(m.rotation, i, j), R[i - 1][j - 1], 1e-15);
      EXPECT_NEAR(at(m.rotation, i + 3, j + 3), R[i - 1][j - 1], 1e-15);
    }
  }
}

TEST_F(PileMatricesTest, HorizontalPilePointsAlongY) {
  const PileMatrices m = pile(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(at(m.rotation, 1, 1), 0.0);
  EXPECT_EQ(at(m.rotation, 2, 1), 1.0);
  EXPECT_EQ(at(m.rotation, 3, 1), 0.0);
  // A pull along the pile axis is a force along +Y in global axes.
  const std::array<double, 6> f = times(m.rotation, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  EXPECT_EQ(f[1], 1.0);
}

TEST_F(PileMatricesTest, ForceAndDisplacementCarryAcrossTheLever) {
  const PileMatrices m = pile(0.0, 2.0, 0.0, 0.0, 90.0, 0.0);
  // A unit force along X at (0, 2, 0): the same force at the origin and the moment r x F = (0, 0, -2).
  const std::array<double, 6> F = times(m.force, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  const std::array<double, 6> expected_F = {1.0, 0.0, 0.0, 0.0, 0.0, -2.0};
  EXPECT_EQ(F, expected_F);
  // A unit rotation of the origin about Z moves that pile top by theta x r = (-2, 0, 0) and turns it alike.
  const std::array<double, 6> u = times(m.carry, {0.0, 0.0, 0.0, 0.0, 0.0, 1.0});
  const std::array<double, 6> expected_u = {-2.0, 0.0, 0.0, 0.0, 0.0, 1.0};
  EXPECT_EQ(u, expected_u);
  // The work of the carried force on a rigid displacement is the same at the origin and at the pile top.
  const std::array<double, 6> f_top = {0.3, -1.2, 2.5, 0.7, -0.4, 1.1};
  const std::array<double, 6> d_origin = {0.01, 0.02, -0.03, 0.004, -0.002, 0.001};
  const PileMatrices g = pile(1.5, -2.5, 3.5, 20.0, 70.0, 10.0);
  const std::array<double, 6> f_origin = times(g.force, f_top), d_top = times(g.carry, d_origin);
  double w_origin = 0.0, w_top = 0.0;
  for (std::size_t i = 0; i < 6; ++i) {
    w_origin += f_origin[i] * d_origin[i];
    w_top += f_top[i] * d_top[i];
  }
  EXPECT_NEAR(w_origin, w_top, 1e-15);
}

TEST_F(PileMatricesTest, TheHorizontalMoveOfABatteredTopLeavesItsSettlementOut) {
  // The top's displacement in pile axes, as the pile solver gets it, for a cap displacement at the origin.
  const auto top = [](const PileMatrices& m, const std::array<double, 6>& U) {
    return times(m.inverse, times(m.carry, U));
  };
  const std::array<double, 6> settles{0.03, 0.0, 0.0, 0.0, 0.0, 0.0};
  const std::array<double, 6> sways{0.03, 0.004, -0.003, 0.0, 0.0, 0.0};
  const std::array<double, 6> turns{0.0, 0.0, 0.0, 0.002, 0.0, 0.0};  // about X, the top 2 off the origin along Y
  struct Case {
    const char* what;
    double alpha, beta;
    std::array<double, 6> U;
    double expected;
  };
  const Case cases[] = {
      {"vertical: none", 0.0, 90.0, sways, -1.0},
      {"vertical turned in plan: none", 30.0, 90.0, sways, -1.0},
      {"battered, settling", 0.0, 76.0, settles, 0.0},
      {"battered in plan, settling", 35.0, 70.0, settles, 0.0},
      {"battered, swaying", 35.0, 70.0, sways, 0.005},
      {"battered, the cap turning about X", 0.0, 76.0, turns, 0.004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PileMatrices m = pile(0.0, 2.0, 0.0, c.alpha, c.beta, 15.0);
    EXPECT_NEAR(battered_top_horizontal_move(m.rotation, top(m, c.U)), c.expected, 1e-15);
  }
}

TEST_F(PileMatricesTest, CapPseudoRowIsValid) {
  ctx_->options.pile_rows = 2500;
  const PileMatrices m = pile(0.0, 0.0, 0.0, 0.0, 90.0, 0.0, 2501);
  expect_identity(m.force);
}

TEST(MatrixTimesVectors, AppliesTheMatrixStoredByColumnsToEachVector) {
  // 3 x 3 stored by columns: row i, column j at (i-1) + 3 (j-1).
  const std::array<double, 9> a = {1.0, 4.0, 7.0, 2.0, 5.0, 8.0, 3.0, 6.0, 10.0};
  std::array<double, 6> x = {1.0, 0.0, 0.0, 1.0, 2.0, 3.0};
  std::array<double, 6> y{};
  MXV3(y.data(), a.data(), x.data(), 2);
  const std::array<double, 6> expected = {1.0, 4.0, 7.0, 14.0, 32.0, 53.0};
  EXPECT_EQ(y, expected);
  // In place, and nothing for a count of 0 or less.
  MXV3(x.data(), a.data(), x.data(), 2);
  EXPECT_EQ(x, expected);
  MXV3(y.data(), a.data(), x.data(), 0);
  MXV3(y.data(), a.data(), x.data(), -1);
  EXPECT_EQ(y, expected);

  Matrix6 m{};
  for (int i = 0; i < 36; ++i) m[static_cast<std::size_t>(i)] = i + 1;
  std::array<double, 12> v = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  std::array<double, 12> w{};
  MATVEC6(w.data(), m.data(), v.data(), 2);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(w[static_cast<std::size_t>(i)], i + 1);        // column 1
    EXPECT_EQ(w[static_cast<std::size_t>(6 + i)], 31 + i);   // column 6
  }
  std::array<double, 12> unchanged = w;
  MATVEC6(w.data(), m.data(), v.data(), 0);
  EXPECT_EQ(w, unchanged);
}

}  // namespace piletrn_test
}  // namespace
}  // namespace quorl
