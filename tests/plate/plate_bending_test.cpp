// The plate solved as a whole (element loop, loads, frontal solver) against the classical series solutions of
// a thin, simply supported square plate.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/files.h"
#include "plate/element.h"
#include "plate_mesh.h"

namespace quorl {
namespace {
namespace plate_bending_test {

constexpr double kSide = 2.0, kThickness = 0.02, kNu = 0.3, kE = 2.1e5;
constexpr double kD = kE * kThickness * kThickness * kThickness / (12.0 * (1.0 - kNu * kNu));

// Simple support on every edge: w and the slope along the edge held; the membrane freedoms and the rotation
// about the normal held at every node.
test::PlateCounts supported_counts(int nodes, test::PlateCounts n) {
  n.NVFIX = nodes;
  return n;
}

void support_edges(PlateAnalysis& a) {
  PlateModel& m = a.model;
  for (int p = 1; p <= a.control.NPOIN; ++p) {
    m.PlateFixNodes(p) = p;
    for (int d : {1, 2, 6}) m.PlateFixCodes(p, d) = 1;
    const double x = m.PlateCoords(p, 1), y = m.PlateCoords(p, 2);
    const bool edge_x = x == 0.0 || x == kSide, edge_y = y == 0.0 || y == kSide;
    if (edge_x || edge_y) m.PlateFixCodes(p, 3) = 1;
    if (edge_x) m.PlateFixCodes(p, 5) = 1;  // slope along y
    if (edge_y) m.PlateFixCodes(p, 4) = 1;  // slope along x
  }
}

int nodes_of(int nnode, int n) {
  return nnode == 8 ? (2 * n + 1) * (2 * n + 1) - n * n : (2 * n + 1) * (2 * n + 1);
}

// w and the bending moments at natural point (s, t) of element e from the solved increments.
struct PointResult {
  double w, mx, my;
};
PointResult at_point(PlateAnalysis& a, int e, double s, double t) {
  ElementWork& w = a.work;
  const PlateControl& c = a.control;
  for (int k = 1; k <= c.NNODE; ++k)
    for (int d = 1; d <= 2; ++d) w.ELXY(d, k) = a.model.PlateCoords(a.model.PlateElemNodes(e, k), d);
  SHAPE2Q(w, s, t, c.NNODE);
  double detj = 0.0;
  EXPECT_TRUE(JACOB2(w, c, e, detj, 1, a.files));
  DBEND2Q(w, c, 1, a.model.PlateMaterials);
  BBEND2Q(w, c);
  DBBEN2Q(w, c);
  PointResult r{0.0, 0.0, 0.0};
  for (int k = 1; k <= c.NNODE; ++k) {
    const int n = a.model.PlateElemNodes(e, k);
    r.w += w.SHAPE(k) * a.solution.DSDIS(n, 3);
    for (int i = 1; i <= 3; ++i) {
      r.mx += w.SBEN(1, 3 * (k - 1) + i) * a.solution.DSDIS(n, 2 + i);
      r.my += w.SBEN(2, 3 * (k - 1) + i) * a.solution.DSDIS(n, 2 + i);
    }
  }
  return r;
}

TEST(PlateBending, SimplySupportedSquareUnderUniformLoad) {
  const double q = 3.0;
  for (int nnode : {8, 9}) {
    FileLayer files;
    PlateAnalysis a(files);
    const int n = 7;  // odd: the centre is the centre of the middle element
    test::PlateCounts counts;
    counts.NDLOD = n * n;
    test::PlateMesh mesh(a, nnode, n, n, kSide, kSide, supported_counts(nodes_of(nnode, n), counts), kE, kNu,
                         kThickness);
    support_edges(a);
    for (int e = 1; e <= n * n; ++e) {
      a.model.PlateDistributedLoads.target(e) = e;
      a.model.PlateDistributedLoads.values(e, 3) = q;
    }
    ASSERT_EQ(mesh.solve(), plate_status::kOk) << nnode;
    const PointResult centre = at_point(a, (n / 2) * n + n / 2 + 1, 0.0, 0.0);
    const double a4 = std::pow(kSide, 4);
    EXPECT_NEAR(centre.w / (0.00406 * q * a4 / kD), 1.0, 0.02) << nnode << " nodes: w " << centre.w;
    EXPECT_NEAR(std::fabs(centre.mx) / (0.0479 * q * kSide * kSide), 1.0, 0.02) << nnode << " nodes: Mx " << centre.mx;
    EXPECT_NEAR(centre.my / centre.mx, 1.0, 1e-9) << nnode;
  }
}

TEST(PlateBending, SimplySupportedSquareUnderCentralPointLoad) {
  const double P = 5.0;
  for (int nnode : {8, 9}) {
    FileLayer files;
    PlateAnalysis a(files);
    const int n = 8;  // even: the centre is a node, corner 3 of element (n/2 - 1, n/2 - 1)
    test::PlateCounts counts;
    counts.NCLOD = 1;
    test::PlateMesh mesh(a, nnode, n, n, kSide, kSide, supported_counts(nodes_of(nnode, n), counts), kE, kNu,
                         kThickness);
    support_edges(a);
    PlatePointBlock& load = a.model.PlateConcentratedLoads;
    load.element(1) = (n / 2 - 1) * n + n / 2;
    load.point(1, 1) = 1.0;
    load.point(1, 2) = 1.0;
    load.values(1, 3) = P;
    ASSERT_EQ(mesh.solve(), plate_status::kOk) << nnode;
    const double w = a.solution.DSDIS(mesh.node(n, n), 3);
    EXPECT_NEAR(w / (0.0116 * P * kSide * kSide / kD), 1.0, 0.02) << nnode << " nodes: w " << w;
  }
}

}  // namespace plate_bending_test
}  // namespace
}  // namespace quorl
