#include "plate/frontal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <vector>

#include "frame/files.h"
#include "plate_mesh.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace frontal_test {

// The assembled system K u = F solved directly: prescribed components (code 1) take `value`, the others are
// solved by Gaussian elimination with partial pivoting; reactions are (K u - F) at the prescribed components.
struct DenseSolution {
  std::vector<double> u, reaction;
};
DenseSolution dense_solve(const PlateAnalysis& a, const std::vector<int>& code, const std::vector<double>& value) {
  const PlateControl& c = a.control;
  const int n = c.NPOIN * c.NDOFN;
  std::vector<double> K(static_cast<std::size_t>(n * n), 0.0), F(static_cast<std::size_t>(n), 0.0);
  auto var = [&](int e, int i) { return c.NDOFN * (a.model.PlateElemNodes(e, (i - 1) / c.NDOFN + 1) - 1) + (i - 1) % c.NDOFN; };
  for (int e = 1; e <= c.NELEM; ++e)
    for (int i = 1; i <= c.NEVAB; ++i) {
      F[var(e, i)] += a.solution.PlateElemForces(e, i);
      for (int j = 1; j <= c.NEVAB; ++j) K[var(e, i) * n + var(e, j)] += a.solution.PlateElemStiffness(e, i, j);
    }
  std::vector<int> free;
  for (int i = 0; i < n; ++i)
    if (code[i] != 1) free.push_back(i);
  const int m = static_cast<int>(free.size());
  std::vector<double> A(static_cast<std::size_t>(m * m)), b(static_cast<std::size_t>(m));
  for (int r = 0; r < m; ++r) {
    b[r] = F[free[r]];
    for (int j = 0; j < n; ++j)
      if (code[j] == 1) b[r] -= K[free[r] * n + j] * value[j];
    for (int q = 0; q < m; ++q) A[r * m + q] = K[free[r] * n + free[q]];
  }
  for (int k = 0; k < m; ++k) {
    int p = k;
    for (int r = k + 1; r < m; ++r)
      if (std::fabs(A[r * m + k]) > std::fabs(A[p * m + k])) p = r;
    for (int q = 0; q < m; ++q) std::swap(A[k * m + q], A[p * m + q]);
    std::swap(b[k], b[p]);
    for (int r = k + 1; r < m; ++r) {
      const double f = A[r * m + k] / A[k * m + k];
      for (int q = k; q < m; ++q) A[r * m + q] -= f * A[k * m + q];
      b[r] -= f * b[k];
    }
  }
  DenseSolution s{value, std::vector<double>(static_cast<std::size_t>(n), 0.0)};
  for (int k = m - 1; k >= 0; --k) {
    double sum = b[k];
    for (int q = k + 1; q < m; ++q) sum -= A[k * m + q] * s.u[free[q]];
    s.u[free[k]] = sum / A[k * m + k];
  }
  for (int i = 0; i < n; ++i) {
    if (code[i] != 1) continue;
    double sum = -F[i];
    for (int j = 0; j < n; ++j) sum += K[i * n + j] * s.u[j];
    s.reaction[i] = sum;
  }
  return s;
}

double largest(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// A cantilever plate of 2 x 3 eight-node elements, clamped along x = 0 with one clamped w moved to a given
// value, a code-2 component, springs and loads of every kind: the frontal solution equals the dense one, and a
// second iteration from it finds nothing left to move.
TEST(FRONT2Q, MatchesADenseSolveOfTheAssembledSystem) {
  FileLayer files;
  PlateAnalysis a(files);
  test::PlateCounts counts;
  counts.NVFIX = 6;  // nodes on x = 0 (grid 0, j = 0..4), and one code-2 record
  counts.NNLOD = 2;
  counts.NDLOD = 1;
  counts.NELOD = 1;
  counts.NNSTI = 1;
  counts.NDSTI = 1;
  test::PlateMesh mesh(a, 8, 3, 2, 3.0, 2.0, counts, 1.0e4, 0.25, 0.2);
  PlateModel& m = a.model;
  for (int j = 0; j <= 4; ++j) {
    m.PlateFixNodes(j + 1) = mesh.node(0, j);
    for (int d = 1; d <= 6; ++d) m.PlateFixCodes(j + 1, d) = 1;
  }
  m.PlateFixValues(3, 3) = 0.01;  // w of the middle node of the clamped edge
  m.PlateFixNodes(6) = mesh.node(6, 4);
  m.PlateFixCodes(6, 3) = 2;
  m.PlateFixValues(6, 3) = 40.0;
  m.PlateFixCodes(6, 1) = 7;  // free
  m.PlateFixValues(6, 1) = 1.5;
  m.PlateNodalLoads.target(1) = mesh.node(6, 2);
  for (int d = 1; d <= 6; ++d) m.PlateNodalLoads.values(1, d) = 0.3 * d - 1.0;
  m.PlateNodalLoads.target(2) = mesh.node(3, 3);
  m.PlateNodalLoads.values(2, 3) = -2.0;
  m.PlateDistributedLoads.target(1) = 5;
  m.PlateDistributedLoads.values(1, 3) = 1.25;
  m.PlateEdgeLoads.ids(1, 1) = 3;
  m.PlateEdgeLoads.ids(1, 2) = 2;
  m.PlateEdgeLoads.ids(1, 3) = 2;
  for (int k = 1; k <= 3; ++k) m.PlateEdgeLoads.values(1, k) = 0.5 * k;
  m.PlateNodalStiffnesses.target(1) = mesh.node(4, 4);
  for (int d = 1; d <= 6; ++d) m.PlateNodalStiffnesses.values(1, d) = 10.0 * d;
  m.PlateDistributedStiffnesses.target(1) = 6;
  m.PlateDistributedStiffnesses.values(1, 3) = 30.0;
  a.control.TCUR = 0.5;  // half the loads, half the prescribed value
  mesh.check();

  // The system the solver receives, kept for the dense solve.
  mesh.clear_forces();
  ASSERT_EQ(STIFF2Q(a, nullptr, mesh.stress), plate_status::kOk);
  ASSERT_TRUE(LOADS2Q(a));
  const int n = a.control.NPOIN * 6;
  std::vector<int> code(static_cast<std::size_t>(n), 0);
  std::vector<double> value(static_cast<std::size_t>(n), 0.0);
  for (int r = 1; r <= 5; ++r)
    for (int d = 1; d <= 6; ++d) code[6 * (m.PlateFixNodes(r) - 1) + d - 1] = 1;
  value[6 * (mesh.node(0, 2) - 1) + 2] = 0.005;
  const DenseSolution dense = dense_solve(a, code, value);
  ASSERT_EQ(FRONT2Q(a), plate_status::kOk);

  const double scale = largest(dense.u), force_scale = largest(dense.reaction);
  for (int p = 1; p <= a.control.NPOIN; ++p)
    for (int d = 1; d <= 6; ++d) {
      const std::size_t i = static_cast<std::size_t>(6 * (p - 1) + d - 1);
      EXPECT_NEAR(a.solution.DSDIS(p, d), dense.u[i], 1e-9 * scale) << "node " << p << " component " << d;
      double expected = 0.0;
      if (code[i] == 1) expected = dense.reaction[i];
      if (p == m.PlateFixNodes(6) && d == 3) expected = 40.0 * dense.u[i];
      if (p == m.PlateFixNodes(6) && d == 1) expected = 1.5;
      EXPECT_NEAR(a.solution.PlateNodalForces(p, d), expected, 1e-9 * force_scale) << "node " << p << " component " << d;
    }
  EXPECT_EQ(a.solution.DSDIS(mesh.node(0, 2), 3), 0.005);

  // The next iteration starts from that solution: the out-of-balance forces vanish and the prescribed
  // component stays where it is.
  for (int p = 1; p <= a.control.NPOIN; ++p)
    for (int d = 1; d <= 6; ++d) a.solution.TSDIS(p, d) = a.solution.DSDIS(p, d);
  ASSERT_EQ(mesh.solve(), plate_status::kOk);
  EXPECT_EQ(a.solution.DSDIS(mesh.node(0, 2), 3), 0.0);
  for (int p = 1; p <= a.control.NPOIN; ++p)
    for (int d = 1; d <= 6; ++d) EXPECT_NEAR(a.solution.DSDIS(p, d), 0.0, 1e-9 * scale) << p << " " << d;
}

// One four-node element with a matrix of our own whose rotations about the normal have no stiffness at all.
class ZeroDrilling : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PlateCounts counts;
    counts.NVFIX = 4;
    mesh = std::make_unique<test::PlateMesh>(a, 4, 1, 1, 1.0, 1.0, counts, 1.0, 0.3, 0.1);
    for (int i = 1; i <= 24; ++i) {
      a.solution.PlateElemForces(1, i) = std::sin(i);
      for (int j = 1; j <= 24; ++j)
        a.solution.PlateElemStiffness(1, i, j) =
            (i % 6 == 0 || j % 6 == 0) ? 0.0 : (i == j ? 30.0 : 1.0 / (1.0 + std::abs(i - j)));
    }
    for (int r = 1; r <= 4; ++r) {
      a.model.PlateFixNodes(r) = r;
      a.model.PlateFixCodes(r, 6) = 1;
    }
    mesh->check();
    ASSERT_EQ(files.open(kPlateReportFile, (dir / "report").string()), 0);
    nodes_before = element_nodes();
  }
  std::vector<int> element_nodes() const {
    std::vector<int> v;
    for (int k = 1; k <= 4; ++k) v.push_back(a.model.PlateElemNodes(1, k));
    return v;
  }

  test::TempDir dir;
  FileLayer files;
  PlateAnalysis a{files};
  std::unique_ptr<test::PlateMesh> mesh;
  std::vector<int> nodes_before;
};

TEST_F(ZeroDrilling, HeldRotationsAreSolvedAndAFreeOneIsAZeroPivot) {
  std::vector<int> code(24, 0);
  for (int k = 6; k <= 24; k += 6) code[static_cast<std::size_t>(k - 1)] = 1;
  const DenseSolution dense = dense_solve(a, code, std::vector<double>(24, 0.0));
  ASSERT_EQ(FRONT2Q(a), plate_status::kOk);
  for (int p = 1; p <= 4; ++p)
    for (int d = 1; d <= 6; ++d) {
      EXPECT_NEAR(a.solution.DSDIS(p, d), dense.u[static_cast<std::size_t>(6 * (p - 1) + d - 1)], 1e-12);
      if (d == 6) {
        EXPECT_NEAR(a.solution.PlateNodalForces(p, d), dense.reaction[static_cast<std::size_t>(6 * p - 1)], 1e-12);
      }
    }

  a.model.PlateFixCodes(3, 6) = 0;  // variable 18
  EXPECT_EQ(FRONT2Q(a), plate_status::kPivot);
  a.control.NFRMAX = 10;
  EXPECT_EQ(FRONT2Q(a), plate_status::kModelError);
  EXPECT_EQ(element_nodes(), nodes_before);
  files.close(kPlateReportFile);
  EXPECT_EQ(test::read_file(dir / "report"),
            "    NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO.   18 OF VALUE      0.000000E+00\n"
            "    FRONT OF    10 POSITIONS FULL AT VARIABLE NO.       11\n");
}

}  // namespace frontal_test
}  // namespace
}  // namespace quorl
