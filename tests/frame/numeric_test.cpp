#include "frame/numeric.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace quorl {
namespace {
namespace numeric_test {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Column-major n x n matrix with leading dimension ld, 1-based access.
struct Matrix {
  int n, ld;
  std::vector<double> v;
  Matrix(int order, int lead, double fill = 0.0)
      : n(order), ld(lead), v(static_cast<std::size_t>(lead) * static_cast<std::size_t>(order), fill) {}
  double& operator()(int i, int j) { return v[static_cast<std::size_t>(i - 1 + (j - 1) * ld)]; }
  double* data() { return v.data(); }
};

// Rows given as written on paper.
Matrix from_rows(std::initializer_list<std::initializer_list<double>> rows) {
  const int n = static_cast<int>(rows.size());
  Matrix m(n, n);
  int i = 1;
  for (const auto& row : rows) {
    int j = 1;
    for (double x : row) m(i, j++) = x;
    ++i;
  }
  return m;
}

void expect_matrix(Matrix& m, std::initializer_list<std::initializer_list<double>> rows) {
  int i = 1;
  for (const auto& row : rows) {
    int j = 1;
    for (double x : row) {
      EXPECT_EQ(m(i, j), x) << "(" << i << "," << j << ")";
      ++j;
    }
    ++i;
  }
}

TEST(MATINV, ExactInversesAndSingularMatrices) {
  int32_t status = -1;
  Matrix id = from_rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  MATINV(id.data(), 3, 3, status);
  EXPECT_EQ(status, 0);
  expect_matrix(id, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});

  // No non-zero diagonal: row swaps during the passes, column swaps at the end.
  Matrix off = from_rows({{0, 2}, {4, 0}});
  MATINV(off.data(), 2, 2, status);
  EXPECT_EQ(status, 0);
  expect_matrix(off, {{0, 0.25}, {0.5, 0}});

  Matrix perm = from_rows({{0, 0, 2}, {8, 0, 0}, {0, 4, 0}});
  MATINV(perm.data(), 3, 3, status);
  EXPECT_EQ(status, 0);
  expect_matrix(perm, {{0, 0.125, 0}, {0, 0, 0.25}, {0.5, 0, 0}});

  Matrix zero_row = from_rows({{1, 2, 3}, {0, 0, 0}, {4, 5, 7}});
  MATINV(zero_row.data(), 3, 3, status);
  EXPECT_EQ(status, 1);

  Matrix dependent = from_rows({{1, 2}, {2, 4}});
  MATINV(dependent.data(), 2, 2, status);
  EXPECT_EQ(status, 1);

  status = -1;
  MATINV(nullptr, 0, 0, status);
  EXPECT_EQ(status, 0);
}

TEST(MATINV, EqualCandidatesTakeTheLastScannedPivot) {
  // All four candidates have magnitude 1: the pivot of the first pass is (2, 2), the last one scanned. It makes
  // row 2 the pivot row; row 1 is reduced to (0, -1), whose only candidate (1, 1) is an exact zero. Taking the
  // first candidate instead would leave rows (1, 1) and (-1, 0).
  Matrix m = from_rows({{1, 1}, {1, 1}});
  int32_t status = 0;
  MATINV(m.data(), 2, 2, status);
  EXPECT_EQ(status, 1);
  expect_matrix(m, {{0, -1}, {1, 1}});
}

TEST(MATINV, NaNEntriesAreSingular) {
  int32_t status = 0;
  Matrix all(3, 3, kNaN);
  MATINV(all.data(), 3, 3, status);
  EXPECT_EQ(status, 1);

  // One NaN spreads through the elimination until no pivot candidate is left.
  Matrix one = from_rows({{1, kNaN}, {0, 1}});
  MATINV(one.data(), 2, 2, status);
  EXPECT_EQ(status, 1);

  Matrix short_lead(3, 3, 1.0);
  MATINV(short_lead.data(), 3, 2, status);
  EXPECT_EQ(status, 1);
}

// A random diagonally dominant matrix times its inverse is the identity, for a small order and one above the
// 50 of the cap system; the elements beyond the leading part (leading dimension larger than the order) are
// left alone.
TEST(MATINV, RandomMatrixTimesItsInverseIsTheIdentity) {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (int n : {7, 73}) {
    const int ld = n + 3;
    Matrix a(n, ld, 99.0);
    for (int j = 1; j <= n; ++j) {
      for (int i = 1; i <= n; ++i) a(i, j) = dist(rng) + (i == j ? 0.5 * n : 0.0);
    }
    Matrix inv = a;
    int32_t status = -1;
    MATINV(inv.data(), n, ld, status);
    ASSERT_EQ(status, 0) << n;
    double worst = 0.0;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        double s = 0.0;
        for (int k = 1; k <= n; ++k) s += a(i, k) * inv(k, j);
        worst = std::max(worst, std::fabs(s - (i == j ? 1.0 : 0.0)));
      }
      for (int pad = n + 1; pad <= ld; ++pad) EXPECT_EQ(inv(pad, i), 99.0);
    }
    EXPECT_LT(worst, 1e-13) << n;
  }
}

TEST(MATV6, MultipliesEachColumnAndMayWorkInPlace) {
  double t[36];
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) t[i + 6 * j] = 10.0 * (i + 1) + (j + 1);  // T(i, j) = 10 i + j
  }
  // X = the unit vectors, so column j of Y is column j of T.
  double x[36] = {};
  for (int j = 0; j < 6; ++j) x[j + 6 * j] = 1.0;
  double y[36];
  MATV6(y, t, x, 6);
  for (int k = 0; k < 36; ++k) EXPECT_EQ(y[k], t[k]) << k;

  MATV6(x, t, x, 6);
  for (int k = 0; k < 36; ++k) EXPECT_EQ(x[k], t[k]) << k;

  double v[6] = {1, 2, 3, 4, 5, 6};
  double w[6];
  MATV6(w, t, v, 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w[i], 21.0 * (10.0 * (i + 1)) + 91.0);  // sum_j (10i + j) j

  double untouched[6] = {7, 7, 7, 7, 7, 7};
  MATV6(untouched, t, v, 0);
  MATV6(untouched, t, v, -2);
  for (double u : untouched) EXPECT_EQ(u, 7.0);
}

TEST(SETMINMAX, KeepTheExtremeAndIgnoreNaN) {
  struct Case {
    double a, b, min, max;
  };
  const Case cases[] = {{1.0, 2.0, 1.0, 2.0}, {2.0, 1.0, 1.0, 2.0}, {-0.5, -0.5, -0.5, -0.5},
                        {3.0, kNaN, 3.0, 3.0}, {-4.0, 1e300, -4.0, 1e300}};
  for (const Case& c : cases) {
    double lo = c.a, hi = c.a;
    SETMIN(lo, c.b);
    SETMAX(hi, c.b);
    EXPECT_EQ(lo, c.min) << c.a << " " << c.b;
    EXPECT_EQ(hi, c.max) << c.a << " " << c.b;
  }
  double lo = kNaN, hi = kNaN;
  SETMIN(lo, 1.0);
  SETMAX(hi, 1.0);
  EXPECT_TRUE(std::isnan(lo));
  EXPECT_TRUE(std::isnan(hi));
}

TEST(ONLYM4, OnlyTheFourthComponentAboveTheTolerance) {
  struct Case {
    double v[6];
    bool expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 5, 0, 0}, true},      {{0, 0, 0, -5, 0, 0}, true},       {{0, 0, 0, 5, 1e-10, 0}, false},
      {{0, 0, 0, 1e-15, 0, 0}, false}, {{1e-14, -1e-14, 0, 2e-14, 0, 1e-14}, true}, {{0, 0, 0, 0, 0, 0}, false},
      {{-1, 0, 0, 5, 0, 0}, false},    {{0, 0, 0, 5, 0, 2e-14}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ONLYM4(c.v), c.expected) << c.v[0] << " " << c.v[3] << " " << c.v[4];
}

TEST(CRVX, NodesAboveTheHeadContinueTheLineThroughNodesOneAndTwo) {
  PileNodeTable nodes;
  ASSERT_TRUE(nodes.depth.allocate(3, 207));
  ASSERT_TRUE(nodes.coordinate.allocate(3, 207));
  nodes.depth(2, 1) = 10.0;
  nodes.depth(2, 2) = 12.5;
  nodes.depth(2, 3) = 100.0;  // off the line: the table is read for nodes 1 and up
  nodes.depth(2, 207) = 7.0;
  nodes.coordinate(2, 1) = -3.0;
  nodes.coordinate(2, 2) = -1.0;
  EXPECT_EQ(CRVXA(nodes, 2, 0), 7.5);
  EXPECT_EQ(CRVXA(nodes, 2, -1), 5.0);
  EXPECT_EQ(CRVXA(nodes, 2, -2), 2.5);
  EXPECT_EQ(CRVXA(nodes, 2, 1), 10.0);
  EXPECT_EQ(CRVXA(nodes, 2, 3), 100.0);
  EXPECT_EQ(CRVXA(nodes, 2, 207), 7.0);
  EXPECT_EQ(CRVXB(nodes, 2, 0), -5.0);
  EXPECT_EQ(CRVXB(nodes, 2, -2), -9.0);
  EXPECT_EQ(CRVXB(nodes, 2, 2), -1.0);
}

TEST(ThreadCount, RuleForSettingProcessorsItemsAndReportFlag) {
  struct Case {
    int setting, processors, items, report_flag, expected;
  };
  const Case cases[] = {
      {0, 8, 100, 0, 6},  {0, 4, 100, 0, 2},  {0, 3, 100, 0, 2}, {0, 2, 100, 0, 1}, {0, 1, 100, 0, 1},
      {16, 8, 100, 0, 8}, {5, 8, 100, 0, 5},  {1, 8, 100, 0, 1}, {0, 64, 3, 0, 3},  {16, 8, 3, 0, 3},
      {0, 8, 100, 1, 2},  {16, 8, 100, 1, 2}, {1, 8, 100, 1, 1}, {0, 8, 100, 2, 6}, {0, 8, 0, 0, 1},
      {0, 8, -1, 0, 1},   {3, 0, 100, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thread_count(c.setting, c.processors, c.items, c.report_flag), c.expected)
        << "setting " << c.setting << " processors " << c.processors << " items " << c.items << " report "
        << c.report_flag;
  }
}

TEST(ThreadCount, NTHRD2DRaisesTheMaximaAndLeavesTheProcessDefaultAlone) {
  const int default_threads = omp_get_max_threads();
  int case_max = 1, run_max = 1000;
  // The count the run read at its start, not the machine's: the progress and timing lines print that one.
  const int n = NTHRD2D(0, /*processors_available=*/12, case_max, run_max, 100, 0);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(case_max, n);
  EXPECT_EQ(run_max, 1000);
  EXPECT_EQ(omp_get_max_threads(), default_threads);

  case_max = 0;
  EXPECT_EQ(NTHRD2D(3, 0, case_max, run_max, 0, 1), 1);
  EXPECT_EQ(case_max, 1);
}

TEST(NTHRD, RuleAndMaximaOverASequenceOfLoops) {
  struct Case {
    int processors, setting, items, report, threads, case_max, run_max;
  };
  // The maxima carry from one call to the next and never come down.
  const Case cases[] = {
      {1, 0, 100, 0, 1, 1, 1},  {2, 0, 100, 0, 1, 1, 1}, {3, 0, 100, 0, 2, 2, 2},  {4, 0, 100, 0, 2, 2, 2},
      {8, 0, 3, 0, 3, 3, 3},    {8, 0, 100, 0, 6, 6, 6}, {8, 12, 5, 0, 5, 6, 6},   {8, 12, 100, 0, 8, 8, 8},
      {8, 0, 100, 1, 2, 8, 8},  {8, 1, 100, 0, 1, 8, 8},
  };
  int case_max = 1, run_max = 1;
  for (const Case& c : cases) {
    const int n = NTHRD(c.setting, c.processors, case_max, run_max, c.items, c.report);
    EXPECT_EQ(n, c.threads) << c.processors << " " << c.setting << " " << c.items << " " << c.report;
    EXPECT_EQ(case_max, c.case_max);
    EXPECT_EQ(run_max, c.run_max);
  }
}

#if defined(QUORL_CHECKED)
// The input check refuses a negative setting, so the rule never sees one.
TEST(ThreadCountDeathTest, NegativeSettingAsserts) {
  EXPECT_DEATH(thread_count(-4, 8, 100, 0), "precondition failed");
}
#endif

TEST(BEAMK, EntriesOfTheElementWithAndWithoutAxialLoad) {
  // EI = 1200, EA = 3000, L = 10, P = 50 (compression): EA/L = 300, 12EI/L^3 = 14.4, 6EI/L^2 = 72,
  // 4EI/L = 480, 2EI/L = 240; P/L = 5, P/10 = 5, 2PL/15 = 200/3, PL/30 = 50/3.
  Array2<double, 6, 6> k0, k1;
  BEAMK(1200.0, 3000.0, 10.0, 50.0, 0, k0);
  const double e0[6][6] = {
      {300, 0, 0, -300, 0, 0},     {0, 14.4, -72, 0, -14.4, -72}, {0, -72, 480, 0, 72, 240},
      {-300, 0, 0, 300, 0, 0},     {0, -14.4, 72, 0, 14.4, 72},   {0, -72, 240, 0, 72, 480},
  };
  BEAMK(1200.0, 3000.0, 10.0, 50.0, 1, k1);
  const double e1[6][6] = {
      {300, 0, 0, -300, 0, 0},
      {0, 9.4, -67, 0, -9.4, -67},
      {0, -67, 480 - 200.0 / 3, 0, 67, 240 + 50.0 / 3},
      {-300, 0, 0, 300, 0, 0},
      {0, -9.4, 67, 0, 9.4, 67},
      {0, -67, 240 + 50.0 / 3, 0, 67, 480 - 200.0 / 3},
  };
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      EXPECT_DOUBLE_EQ(k0(i, j), e0[i - 1][j - 1]) << i << "," << j;
      EXPECT_NEAR(k1(i, j), e1[i - 1][j - 1], 1e-12) << i << "," << j;
    }
  }
  // Any flag other than 1 ignores the load; flag 1 with no load is the plain element.
  Array2<double, 6, 6> k2, k3;
  BEAMK(1200.0, 3000.0, 10.0, 50.0, 2, k2);
  BEAMK(1200.0, 3000.0, 10.0, 0.0, 1, k3);
  EXPECT_EQ(k2.v, k0.v);
  EXPECT_EQ(k3.v, k0.v);
}

TEST(BEAMK, CantileverFlexibilityMatchesBeamTheory) {
  // End 1 fixed: the end-2 block inverted gives the tip deflection L^3/3EI and rotation L/EI under unit
  // actions, and L^2/2EI for the coupling (negative in the element's sign convention).
  const double ei = 2.5e7, ea = 4.0e6, l = 120.0;
  Array2<double, 6, 6> k;
  BEAMK(ei, ea, l, 0.0, 0, k);
  Matrix f(3, 3);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) f(i, j) = k(3 + i, 3 + j);
  }
  int32_t status = -1;
  MATINV(f.data(), 3, 3, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(f(1, 1) / (l / ea), 1.0, 1e-12);
  EXPECT_NEAR(f(2, 2) / (l * l * l / (3 * ei)), 1.0, 1e-12);
  EXPECT_NEAR(f(3, 3) / (l / ei), 1.0, 1e-12);
  EXPECT_NEAR(f(2, 3) / (-l * l / (2 * ei)), 1.0, 1e-12);
}

TEST(CONDNS, CopiesWithNothingToEliminate) {
  Matrix a = from_rows({{4, -1, 2}, {0.5, 3, 0}, {1, 1, 9}});
  const Matrix original = a;
  std::vector<double> c(9, -1.0);
  int32_t status = -1;
  CONDNS(a.data(), c.data(), 3, 3, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c, original.v);
}

TEST(CONDNS, SpringChainCondensesToItsSeriesStiffness) {
  // Ground spring k0 at node 1, k1 between nodes 1 and 2, k2 between nodes 2 and 3.
  const double k0 = 2.0, k1 = 3.0, k2 = 6.0;
  const auto chain = [&] {
    return from_rows({{k0 + k1, -k1, 0}, {-k1, k1 + k2, -k2}, {0, -k2, k2}});
  };
  int32_t status = -1;
  Matrix a = chain();
  double c1 = 0.0;
  CONDNS(a.data(), &c1, 3, 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(c1, 1.0 / (1.0 / k0 + 1.0 / k1 + 1.0 / k2), 1e-14);

  // Eliminating node 1 only: k0 and k1 in series, then k2 as it was.
  a = chain();
  double c2[4];
  CONDNS(a.data(), c2, 3, 2, status);
  EXPECT_EQ(status, 0);
  const double ks = 1.0 / (1.0 / k0 + 1.0 / k1);
  EXPECT_NEAR(c2[0], ks + k2, 1e-14);
  EXPECT_EQ(c2[1], -k2);
  EXPECT_EQ(c2[2], -k2);
  EXPECT_EQ(c2[3], k2);
}

TEST(CONDNS, ZeroPivotAndImpossibleSizesGiveStatusOne) {
  Matrix a = from_rows({{0, 1, 0}, {1, 2, 0}, {0, 0, 5}});
  double c[4] = {7, 7, 7, 7};
  int32_t status = 0;
  CONDNS(a.data(), c, 3, 2, status);
  EXPECT_EQ(status, 1);
  for (double x : c) EXPECT_EQ(x, 0.0);

  Matrix b = from_rows({{1, 0}, {0, 1}});
  std::vector<double> big(9, 7.0);
  CONDNS(b.data(), big.data(), 2, 3, status);
  EXPECT_EQ(status, 1);
  status = 0;
  CONDNS(b.data(), big.data(), 2, -1, status);
  EXPECT_EQ(status, 1);
}

}  // namespace numeric_test
}  // namespace
}  // namespace quorl
