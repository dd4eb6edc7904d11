#include "plate/load_vector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frame/files.h"
#include "plate_mesh.h"

namespace quorl {
namespace {
namespace load_vector_test {

double total(const PlateAnalysis& a, int d) {
  double sum = 0.0;
  for (int e = 1; e <= a.control.NELEM; ++e)
    for (int k = 1; k <= a.control.NNODE; ++k) sum += a.solution.PlateElemForces(e, (k - 1) * a.control.NDOFN + d);
  return sum;
}

// A uniform edge load p on any side of a distorted element adds up to p times the side's length, whatever the
// element before it and wherever the mesh lies; a load varying along the side gives its own integral.
TEST(LOADS2Q, EdgeLoadsAddUpToTheirIntegralAlongTheSide) {
  for (int nnode : {4, 8, 9}) {
    for (int side = 1; side <= 4; ++side) {
      FileLayer files;
      PlateAnalysis a(files);
      test::PlateCounts counts;
      counts.NELOD = 2;
      test::PlateMesh mesh(a, nnode, 2, 1, 4.0, 2.0, counts, 1.0, 0.3, 0.1);
      // Move the mesh away from the origin and distort element 2's corner at (4, 2): its sides become
      // unequal and slanted; mid-side nodes stay on straight sides.
      PlateModel& m = a.model;
      for (int p = 1; p <= a.control.NPOIN; ++p) {
        m.PlateCoords(p, 1) += 100.0;
        m.PlateCoords(p, 2) -= 50.0;
      }
      auto corner = [&](int k) { return m.PlateElemNodes(2, k); };
      m.PlateCoords(corner(3), 1) += 1.0;
      m.PlateCoords(corner(3), 2) += 0.5;
      if (nnode > 4) {
        for (int k : {6, 7})
          for (int d = 1; d <= 2; ++d) {
            const int a1 = k - 4, a2 = k - 4 == 4 ? 1 : k - 3;
            m.PlateCoords(corner(k), d) = 0.5 * (m.PlateCoords(corner(a1), d) + m.PlateCoords(corner(a2), d));
          }
        if (nnode == 9)
          for (int d = 1; d <= 2; ++d)
            m.PlateCoords(corner(9), d) = 0.25 * (m.PlateCoords(corner(1), d) + m.PlateCoords(corner(2), d) +
                                                  m.PlateCoords(corner(3), d) + m.PlateCoords(corner(4), d));
      }
      const int first = corner(side), second = corner(side == 4 ? 1 : side + 1);
      const double length = std::hypot(m.PlateCoords(second, 1) - m.PlateCoords(first, 1),
                                       m.PlateCoords(second, 2) - m.PlateCoords(first, 2));
      // Record 1 on element 1 (handled first), record 2 on element 2: p = 3 on component 3.
      for (int r : {1, 2}) {
        m.PlateEdgeLoads.ids(r, 1) = r;
        m.PlateEdgeLoads.ids(r, 2) = side;
        m.PlateEdgeLoads.ids(r, 3) = r == 1 ? 1 : 3;
        for (int k = 1; k <= 3; ++k) m.PlateEdgeLoads.values(r, k) = 3.0;
      }
      ASSERT_TRUE(LOADS2Q(a));
      EXPECT_NEAR(total(a, 3), 3.0 * length, 1e-12) << nnode << " nodes, side " << side;
      // Linear from 1 to 5 along the side (the middle value 3): the integral is 3 times the length, and the
      // second corner takes more than the first.
      mesh.clear_forces();
      m.PlateEdgeLoads.values(2, 1) = 1.0;
      m.PlateEdgeLoads.values(2, 2) = 5.0;
      ASSERT_TRUE(LOADS2Q(a));
      EXPECT_NEAR(total(a, 3), 3.0 * length, 1e-12) << nnode << " nodes, side " << side;
      const int k2 = side == 4 ? 1 : side + 1;
      EXPECT_GT(a.solution.PlateElemForces(2, (k2 - 1) * 6 + 3), a.solution.PlateElemForces(2, (side - 1) * 6 + 3));
    }
  }
}

// Nodal loads enter once, in the first element holding the node; loads below the threshold after the ratio
// are dropped; records naming nothing in the mesh add nothing; a concentrated load at the centre of a 4-node
// element and a uniform load on it share out equally.
TEST(LOADS2Q, NodalConcentratedAndDistributedLoads) {
  FileLayer files;
  PlateAnalysis a(files);
  test::PlateCounts counts;
  counts.NNLOD = 3;
  counts.NCLOD = 2;
  counts.NDLOD = 2;
  test::PlateMesh mesh(a, 4, 2, 2, 2.0, 3.0, counts, 1.0, 0.3, 0.1);
  PlateModel& m = a.model;
  a.control.TINI = 2.0;  // TEND = TINI: the full load
  a.control.TEND = 2.0;
  m.PlateNodalLoads.target(1) = mesh.node(1, 1);  // shared by all four elements: position 3 of element 1
  m.PlateNodalLoads.values(1, 1) = 1e-29;
  m.PlateNodalLoads.values(1, 2) = 1e-31;
  m.PlateNodalLoads.values(1, 6) = 7.0;
  m.PlateNodalLoads.target(2) = a.control.NPOIN + 3;
  m.PlateNodalLoads.values(2, 3) = 1.0;
  m.PlateNodalLoads.target(3) = 0;
  m.PlateNodalLoads.values(3, 3) = 1.0;
  m.PlateConcentratedLoads.element(1) = 4;
  m.PlateConcentratedLoads.values(1, 3) = 8.0;  // natural point (0, 0)
  m.PlateConcentratedLoads.element(2) = 0;
  m.PlateConcentratedLoads.values(2, 3) = 1.0;
  m.PlateDistributedLoads.target(1) = 2;
  m.PlateDistributedLoads.values(1, 4) = 2.0;  // element of 1 x 1.5
  m.PlateDistributedLoads.target(2) = a.control.NELEM + 1;
  m.PlateDistributedLoads.values(2, 4) = 1.0;
  ASSERT_TRUE(LOADS2Q(a));
  const Table2<double>& F = a.solution.PlateElemForces;
  EXPECT_EQ(F(1, 13), 1e-29);
  EXPECT_EQ(F(1, 14), 0.0);
  EXPECT_EQ(F(1, 18), 7.0);
  for (int e = 2; e <= 4; ++e)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(F(e, (k - 1) * 6 + 6), 0.0);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_DOUBLE_EQ(F(4, (k - 1) * 6 + 3), 2.0);
    EXPECT_NEAR(F(2, (k - 1) * 6 + 4), 2.0 * 1.5 / 4, 1e-15);
  }
  EXPECT_NEAR(total(a, 3), 8.0, 1e-15);
  EXPECT_NEAR(total(a, 4), 3.0, 1e-15);
}

TEST(NORMTR, TranslationsAndRotationsOfWholeNodes) {
  const double v[13] = {3, 0, 4, 1, 2, 2, 0, 12, 0, 0, 0, 4, 100};
  double tn = 0.0, rn = 0.0;
  NORMTR(v, tn, rn, 13);
  EXPECT_DOUBLE_EQ(tn, 13.0);
  EXPECT_DOUBLE_EQ(rn, 5.0);
}

}  // namespace load_vector_test
}  // namespace
}  // namespace quorl
