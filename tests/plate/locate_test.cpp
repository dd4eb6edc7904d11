#include "plate/locate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quorl {
namespace {
namespace locate_test {

// A mesh of nx by ny rectangles of nnode nodes, x from x0 by width w, y from y0 by height h; elements numbered
// along x first, node coordinates set per element (shared nodes repeated, which the location does not mind).
struct Mesh {
  PlateControl c;
  PlateModel m;
  ElementWork w;
};

void build_mesh(Mesh& mesh, int nnode, int nx, int ny, double x0, double y0, double w, double h) {
  PlateControl& c = mesh.c;
  c.NNODE = nnode;
  c.NELEM = nx * ny;
  c.NPOIN = c.NELEM * nnode;
  set_fixed_fields(c);
  ASSERT_TRUE(allocate_plate_model(c, mesh.m));
  const double s[9] = {-1, 1, 1, -1, 0, 1, 0, -1, 0}, t[9] = {-1, -1, 1, 1, -1, 0, 1, 0, 0};
  int node = 0;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const int e = j * nx + i + 1;
      for (int k = 1; k <= nnode; ++k) {
        ++node;
        mesh.m.PlateElemNodes(e, k) = node;
        mesh.m.PlateCoords(node, 1) = x0 + w * (i + (1 + s[k - 1]) / 2);
        mesh.m.PlateCoords(node, 2) = y0 + h * (j + (1 + t[k - 1]) / 2);
      }
    }
  }
}

PlatePointBlock points(const std::vector<std::array<double, 2>>& xy) {
  PlatePointBlock b;
  const int n = static_cast<int>(xy.size());
  b.point.allocate(n, 2);
  b.element.allocate(n);
  b.values.allocate(n, 6);
  for (int k = 1; k <= n; ++k) {
    b.point(k, 1) = xy[k - 1][0];
    b.point(k, 2) = xy[k - 1][1];
    b.element(k) = 99;  // cleared by the location
  }
  return b;
}

TEST(LOCATE2Q, PointsOfOneElementAndOutside) {
  Mesh mesh;
  build_mesh(mesh, 8, 1, 1, 0.0, 0.0, 2.0, 2.0);
  PlatePointBlock b = points({{1.5, 0.5}, {3.0, 1.0}, {1.0, 1.0}});
  EXPECT_EQ(LOCATE2Q(mesh.c, mesh.w, b, 3, mesh.m), 2);
  EXPECT_EQ(b.element(1), 1);
  EXPECT_NEAR(b.point(1, 1), 0.5, 1e-15);
  EXPECT_NEAR(b.point(1, 2), -0.5, 1e-15);
  EXPECT_EQ(b.element(2), 0);  // converges outside the range and keeps (x, y)
  EXPECT_EQ(b.point(2, 1), 3.0);
  EXPECT_EQ(b.point(2, 2), 1.0);
  EXPECT_EQ(b.element(3), 1);  // the centre, after one update
  EXPECT_EQ(b.point(3, 1), 0.0);
  EXPECT_EQ(b.point(3, 2), 0.0);
}

TEST(LOCATE2Q, SharedEdgeGoesToTheLowerElementAndTheSearchStopsWhenAllAreFound) {
  Mesh mesh;
  build_mesh(mesh, 4, 2, 1, 0.0, 0.0, 2.0, 2.0);
  PlatePointBlock b = points({{2.0, 1.0}});
  EXPECT_EQ(LOCATE2Q(mesh.c, mesh.w, b, 1, mesh.m), 1);
  EXPECT_EQ(b.element(1), 1);
  EXPECT_EQ(b.point(1, 1), 1.0);

  // Three points of element 1: element 2 is never gathered, so the work record still holds element 1.
  PlatePointBlock three = points({{0.5, 0.5}, {1.0, 1.5}, {1.9, 0.1}});
  EXPECT_EQ(LOCATE2Q(mesh.c, mesh.w, three, 3, mesh.m), 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(three.element(k), 1);
  EXPECT_EQ(mesh.w.ELXY(1, 2), 2.0);
  EXPECT_EQ(mesh.w.ELXY(1, 1), 0.0);
}

TEST(LOCATE2Q, DistortedElementInvertsItsMap) {
  Mesh mesh;
  build_mesh(mesh, 9, 1, 1, 0.0, 0.0, 1.0, 1.0);
  const double corners[4][2] = {{0.0, 0.0}, {5.0, 1.0}, {6.0, 4.5}, {0.5, 3.0}};
  for (int k = 1; k <= 4; ++k) {
    mesh.m.PlateCoords(k, 1) = corners[k - 1][0];
    mesh.m.PlateCoords(k, 2) = corners[k - 1][1];
  }
  for (int k = 5; k <= 8; ++k)
    for (int d = 1; d <= 2; ++d)
      mesh.m.PlateCoords(k, d) = (corners[k - 5][d - 1] + corners[(k - 4) % 4][d - 1]) / 2 + (k == 6 ? 0.3 : 0.0);
  for (int d = 1; d <= 2; ++d)
    mesh.m.PlateCoords(9, d) = (corners[0][d - 1] + corners[1][d - 1] + corners[2][d - 1] + corners[3][d - 1]) / 4;
  ElementWork w;
  for (int k = 1; k <= 9; ++k)
    for (int d = 1; d <= 2; ++d) w.ELXY(d, k) = mesh.m.PlateCoords(k, d);
  const std::vector<std::array<double, 2>> natural = {{0.3, -0.45}, {-0.8, 0.6}, {0.95, 0.9}, {0.7, 0.1}};
  std::vector<std::array<double, 2>> xy;
  for (auto [s, t] : natural) {
    SHAPE2Q(w, s, t, 9);
    double x = 0, y = 0;
    for (int k = 1; k <= 9; ++k) {
      x += w.SHAPE(k) * w.ELXY(1, k);
      y += w.SHAPE(k) * w.ELXY(2, k);
    }
    xy.push_back({x, y});
  }
  PlatePointBlock b = points(xy);
  EXPECT_EQ(LOCATE2Q(mesh.c, mesh.w, b, 4, mesh.m), 4);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NEAR(b.point(k, 1), natural[k - 1][0], 1e-12) << k;
    EXPECT_NEAR(b.point(k, 2), natural[k - 1][1], 1e-12) << k;
  }
}

TEST(LOCATE2Q, ElementsWithNodesOutsideTheMeshArePassedOver) {
  Mesh mesh;
  build_mesh(mesh, 4, 2, 1, 0.0, 0.0, 2.0, 2.0);
  mesh.m.PlateElemNodes(1, 3) = 0;
  mesh.m.PlateElemNodes(2, 2) = mesh.c.NPOIN + 1;
  PlatePointBlock b = points({{1.0, 1.0}, {3.0, 1.0}});
  EXPECT_EQ(LOCATE2Q(mesh.c, mesh.w, b, 2, mesh.m), 0);
  EXPECT_EQ(b.element(1), 0);
  EXPECT_EQ(b.element(2), 0);
}

// Points along a shared edge and along centre lines of rectangles with ordinary coordinates: the first search
// loses some of them to rounding; the second search finds every one, and leaves alone what the first one found
// (which may be the higher element of an edge, at xi = -1 + 1e-16: the first search takes the first element whose
// range holds the point as computed).
TEST(LOCATE2Q, EdgeAndCentreLinePointsAreAllLocated) {
  const double x0 = 0.1, w = 0.7, h = 0.9;
  for (int nnode : {4, 8, 9}) {
    Mesh mesh;
    build_mesh(mesh, nnode, 2, 1, x0, 0.3, w, h);
    std::vector<std::array<double, 2>> edge, centre;
    for (int k = 1; k <= 199; ++k) {
      const double y = 0.3 + h * k / 200.0;
      edge.push_back({x0 + w, y});               // the edge the two elements share
      centre.push_back({x0 + w / 2, y});         // the centre line of element 1
      centre.push_back({x0 + w + w / 2, y});     // and of element 2
    }
    for (const auto* set : {&edge, &centre}) {
      const int n = static_cast<int>(set->size());
      PlatePointBlock first = points(*set), both = points(*set);
      const int found_first = locate_points(mesh.c, mesh.w, first, n, mesh.m, false);
      EXPECT_EQ(LOCATE2Q(mesh.c, mesh.w, both, n, mesh.m), n) << nnode << " nodes";
      int lost = 0;
      for (int k = 1; k <= n; ++k) {
        ASSERT_GE(both.element(k), 1) << nnode << " nodes, point " << k;
        if (first.element(k) >= 1) {
          EXPECT_EQ(both.element(k), first.element(k));
          EXPECT_EQ(both.point(k, 1), first.point(k, 1));
          EXPECT_EQ(both.point(k, 2), first.point(k, 2));
          continue;
        }
        ++lost;
        const double x = (*set)[k - 1][0];
        if (set == &edge) {  // the lower element, on its side xi = 1
          EXPECT_EQ(both.element(k), 1);
          EXPECT_EQ(both.point(k, 1), 1.0);
        } else {
          EXPECT_EQ(both.element(k), x < x0 + w ? 1 : 2);
          EXPECT_NEAR(both.point(k, 1), 0.0, 1e-12);
        }
      }
      EXPECT_EQ(found_first + lost, n);
    }
  }
  // The losses are real: at least one of these sets loses points to the search as it stands.
  Mesh mesh;
  build_mesh(mesh, 8, 2, 1, x0, 0.3, w, h);
  std::vector<std::array<double, 2>> edge;
  for (int k = 1; k <= 199; ++k) edge.push_back({x0 + w, 0.3 + h * k / 200.0});
  PlatePointBlock first = points(edge);
  EXPECT_LT(locate_points(mesh.c, mesh.w, first, 199, mesh.m, false), 199);
}

TEST(LOCATE2Q, PointJustOutsideTheMeshStaysUnlocated) {
  Mesh mesh;
  build_mesh(mesh, 8, 2, 1, 0.1, 0.3, 0.7, 0.9);
  PlatePointBlock b = points({{0.1 + 1.4 + 0.7e-6, 0.5}, {0.1 - 0.7e-6, 0.5}, {0.5, 0.3 - 0.9e-6}});
  EXPECT_EQ(LOCATE2Q(mesh.c, mesh.w, b, 3, mesh.m), 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(b.element(k), 0);
  EXPECT_EQ(b.point(1, 1), 0.1 + 1.4 + 0.7e-6);
}

TEST(GAUSS2Q, PositionsAndWeights) {
  GaussRule g;
  GAUSS2Q(g, 1);
  EXPECT_EQ(g.PlateGaussPositions(1), 0.0);
  EXPECT_TRUE(std::signbit(g.PlateGaussPositions(1)));
  EXPECT_EQ(g.PlateGaussWeights(1), 2.0);
  for (int n : {2, 0, -3}) {
    GAUSS2Q(g, n);
    EXPECT_EQ(g.PlateGaussPositions(1), -0.5773502588272095);
    EXPECT_EQ(g.PlateGaussPositions(2), 0.5773502588272095);
    EXPECT_EQ(g.PlateGaussWeights(1), 1.0);
    EXPECT_EQ(g.PlateGaussWeights(2), 1.0);
  }
  GAUSS2Q(g, 3);
  EXPECT_EQ(g.PlateGaussPositions(1), -0.7745966911315918);
  EXPECT_EQ(g.PlateGaussPositions(2), 0.0);
  EXPECT_EQ(g.PlateGaussPositions(3), 0.7745966911315918);
  EXPECT_EQ(g.PlateGaussWeights(1), 0.5555555820465088);
  EXPECT_EQ(g.PlateGaussWeights(2), 0.8888888955116272);
  EXPECT_EQ(g.PlateGaussWeights(1) + g.PlateGaussWeights(2) + g.PlateGaussWeights(3), 2.0000000596046448);
}

// A rule of n points integrates the powers up to 2n - 1 over -1..1, to the single precision of its constants;
// odd powers exactly, by symmetry. The power 2n is beyond it.
TEST(GAUSS2Q, IntegratesPolynomialsOfItsOrder) {
  for (int n = 1; n <= 3; ++n) {
    GaussRule g;
    GAUSS2Q(g, n);
    for (int p = 0; p <= 2 * n; ++p) {
      double sum = 0.0;
      for (int i = 1; i <= n; ++i) sum += g.PlateGaussWeights(i) * std::pow(g.PlateGaussPositions(i), p);
      const double exact = p % 2 == 1 ? 0.0 : 2.0 / (p + 1);
      if (p % 2 == 1)
        EXPECT_EQ(sum, 0.0) << n << " points, power " << p;
      else if (p <= 2 * n - 1)
        EXPECT_NEAR(sum, exact, 1e-7) << n << " points, power " << p;
      else
        EXPECT_GT(std::fabs(sum - exact), 1e-3) << n << " points, power " << p;
    }
  }
}

TEST(PlateData, CountsSizeTheArrays) {
  PlateControl c;
  c.NNODE = 8;
  set_fixed_fields(c);
  EXPECT_EQ(c.NEVAB, 48);
  EXPECT_EQ(c.NEVAM, 16);
  EXPECT_EQ(c.NEVBE, 24);
  // Negative counts give empty arrays; nothing is indexed before the checks refuse them.
  c.NPOIN = -5;
  c.NELEM = 3;
  c.NVFIX = -1;
  c.NCLOD = -2;
  PlateModel m;
  ASSERT_TRUE(allocate_plate_model(c, m));
  EXPECT_EQ(m.PlateCoords.extent1(), 0);
  EXPECT_EQ(m.PlateElemNodes.extent1(), 3);
  EXPECT_EQ(m.PlateElemNodes.extent2(), 8);
  EXPECT_EQ(m.PlateFixCodes.extent1(), 0);
  EXPECT_EQ(m.PlateConcentratedLoads.point.extent1(), 0);
  // A model far beyond the memory of a plate analysis is refused before anything is taken.
  c.NELEM = 1000000000;
  EXPECT_FALSE(allocate_plate_model(c, m));
  EXPECT_FALSE(m.PlateElemNodes.allocated());
  c.NELEM = 20;
  c.NPOIN = 100;
  PlateSolution s;
  ASSERT_TRUE(allocate_plate_solution(c, s));
  EXPECT_EQ(s.PlateElemStiffness.extent2(), 48);
  EXPECT_EQ(s.ASDIS.extent1(), 100);
  double v[4] = {1, 2, 3, 4}, u[4] = {0, 0, 0, 0};
  VFILL(v, 3, 7.0);
  VCOPY(u, v, 2);
  VFILL(v, 0, 9.0);
  EXPECT_EQ(v[2], 7.0);
  EXPECT_EQ(v[3], 4.0);
  EXPECT_EQ(u[1], 7.0);
  EXPECT_EQ(u[2], 0.0);
}

}  // namespace locate_test
}  // namespace
}  // namespace quorl
