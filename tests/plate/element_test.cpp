/*
 * Checks the plate element routines one by one and then chained together on small patches of
 * distorted elements. The routines pass their results through one ElementWork record: node
 * coordinates go in first, SHAPE2Q writes the shape functions and their natural derivatives at a
 * point, JACOB2 turns these into Cartesian derivatives and a determinant, and the strain and
 * stress matrices are built from those. A call made out of that order works on values left from an
 * earlier point or element. Expected values come from closed forms, differences or fields whose
 * strains are known by hand.
 */
#include "plate/element.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace quorl {
namespace {
namespace element_test {

using test::TempDir;

// Natural coordinates of nodes 1 to 9 in element order: corners counter-clockwise from (-1, -1),
// then the middles of sides 1-2, 2-3, 3-4 and 4-1, then the centre. Node 6, for example, is at (1,
// 0). The first four or eight entries serve the smaller elements.
constexpr std::array<double, 9> kS{-1, 1, 1, -1, 0, 1, 0, -1, 0};
constexpr std::array<double, 9> kT{-1, -1, 1, 1, -1, 0, 1, 0, 0};

// NNODE has to be set before set_fixed_fields, which completes the record the element routines
// read.
PlateControl control(int nnode) {
  PlateControl c;
  c.NNODE = nnode;
  set_fixed_fields(c);
  return c;
}

// Points inside and on the border of the natural square.
const std::vector<std::pair<double, double>> kPoints = {
    {0.0, 0.0}, {0.3, -0.7}, {-0.9, 0.45}, {1.0, 0.2}, {-0.25, -1.0}, {0.77, 0.77}, {-1.0, 1.0}};

// The functions must sum to one wherever they are evaluated, so their derivatives sum to zero;
// otherwise a rigid displacement would cause strain.
TEST(SHAPE2Q, PartitionOfUnityAndNodalValues) {
  for (int n : {4, 8, 9}) {
    ElementWork w;
    for (auto [s, t] : kPoints) {
      SHAPE2Q(w, s, t, n);
      double sum = 0.0, ds = 0.0, dt = 0.0;
      for (int i = 1; i <= n; ++i) {
        sum += w.SHAPE(i);
        ds += w.DNDST(1, i);
        dt += w.DNDST(2, i);
      }
      EXPECT_NEAR(sum, 1.0, 1e-15) << n << " nodes at " << s << "," << t;
      EXPECT_NEAR(ds, 0.0, 1e-15) << n << " nodes at " << s << "," << t;
      EXPECT_NEAR(dt, 0.0, 1e-15) << n << " nodes at " << s << "," << t;
    }
    for (int j = 1; j <= n; ++j) {
      // At a node the coordinates are -1, 0 or 1, which the arithmetic carries without rounding,
      // so the values are compared exactly and not within a tolerance.
      SHAPE2Q(w, kS[j - 1], kT[j - 1], n);
      for (int i = 1; i <= n; ++i) EXPECT_EQ(w.SHAPE(i), i == j ? 1.0 : 0.0) << n << " nodes, node " << j << " N" << i;
    }
  }
}

// Central differences with a step of 1e-6 carry a rounding error of about 1e-16 / 1e-6 = 1e-10 and
// a far smaller truncation error, so the tolerance of 1e-8 leaves room for both. Separate records
// hold the shifted evaluations, so that w keeps the derivatives being checked.
TEST(SHAPE2Q, DerivativesAreThoseOfTheFunctions) {
  const double h = 1e-6;
  for (int n : {4, 8, 9}) {
    ElementWork w, plus, minus;
    for (auto [s, t] : kPoints) {
      SHAPE2Q(w, s, t, n);
      for (int dir = 1; dir <= 2; ++dir) {
        SHAPE2Q(plus, s + (dir == 1 ? h : 0), t + (dir == 2 ? h : 0), n);
        SHAPE2Q(minus, s - (dir == 1 ? h : 0), t - (dir == 2 ? h : 0), n);
        for (int i = 1; i <= n; ++i)
          EXPECT_NEAR(w.DNDST(dir, i), (plus.SHAPE(i) - minus.SHAPE(i)) / (2 * h), 1e-8)
              << n << " nodes, N" << i << " direction " << dir << " at " << s << "," << t;
      }
    }
  }
  // Closed forms: the t-derivatives of the 4-node element, the centre node of the 9-node one.
  ElementWork w;
  const double s = 0.3, t = -0.6;
  SHAPE2Q(w, s, t, 4);
  EXPECT_DOUBLE_EQ(w.DNDST(2, 1), (s - 1) / 4);
  EXPECT_DOUBLE_EQ(w.DNDST(2, 2), -(1 + s) / 4);
  EXPECT_DOUBLE_EQ(w.DNDST(2, 3), (1 + s) / 4);
  EXPECT_DOUBLE_EQ(w.DNDST(2, 4), (1 - s) / 4);
  SHAPE2Q(w, s, t, 9);
  EXPECT_DOUBLE_EQ(w.DNDST(1, 9), -2 * s * (1 - t * t));
  EXPECT_DOUBLE_EQ(w.DNDST(2, 9), -2 * t * (1 - s * s));
}

// The record is filled by a valid 4-node call first and the later calls use another point, so a
// routine that wrote anything for a count it does not support would change the stored values.
TEST(SHAPE2Q, OtherNodeCountsLeaveTheWorkRecord) {
  ElementWork w;
  SHAPE2Q(w, 0.2, 0.4, 4);
  const ElementWork before = w;
  for (int n : {3, 5, 6, 7, 10, 0}) {
    SHAPE2Q(w, -0.5, 0.5, n);
    EXPECT_EQ(w.SHAPE.v, before.SHAPE.v) << n;
    EXPECT_EQ(w.DNDST.v, before.DNDST.v) << n;
  }
}

// Node coordinates of an element from its corners: mid-side nodes at the middles of straight sides, the
// centre node at the mean of the corners.
void set_element(ElementWork& w, int n, std::array<std::array<double, 2>, 4> corners) {
  for (int i = 1; i <= n; ++i) {
    std::array<double, 2> p{};
    if (i <= 4) {
      p = corners[i - 1];
    } else if (i <= 8) {
      // Side node i lies between corners i - 4 and i - 3, counted from 1. The remainder closes the
      // ring: node 5 takes corners[0] and corners[1], node 8 takes corners[3] and corners[0].
      const auto& a = corners[i - 5];
      const auto& b = corners[i % 4];
      p = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
    } else {
      for (auto& c : corners) p = {p[0] + c[0] / 4, p[1] + c[1] / 4};
    }
    w.ELXY(1, i) = p[0];
    w.ELXY(2, i) = p[1];
  }
}

TEST(JACOB2, RectangleAndDistortedElement) {
  TempDir dir;
  FileLayer files;
  for (int n : {4, 8, 9}) {
    const PlateControl c = control(n);
    ElementWork w;
    // The map of a 3 by 5 rectangle has the constant determinant (3/2)(5/2) = 3.75. Its centre is
    // (2.5, 4.5) and its half sides are 1.5 and 2.5, which gives the point coordinates expected
    // below. The fifth argument of JACOB2 picks the column of GPXY that is written, here 2.
    set_element(w, n, {{{1.0, 2.0}, {4.0, 2.0}, {4.0, 7.0}, {1.0, 7.0}}});  // 3 by 5
    for (auto [s, t] : kPoints) {
      SHAPE2Q(w, s, t, n);
      double detj = 0.0;
      ASSERT_TRUE(JACOB2(w, c, 1, detj, 2, files));
      EXPECT_NEAR(detj, 3.0 * 5.0 / 4.0, 1e-14) << n;
      EXPECT_NEAR(w.GPXY(1, 2), 2.5 + 1.5 * s, 1e-14);
      EXPECT_NEAR(w.GPXY(2, 2), 4.5 + 2.5 * t, 1e-14);
    }
    // A distorted element: the Cartesian derivatives reproduce a linear field exactly, and the determinant is
    // that of the map's derivatives.
    set_element(w, n, {{{0.0, 0.0}, {5.0, 1.0}, {6.0, 4.5}, {0.5, 3.0}}});
    for (auto [s, t] : kPoints) {
      SHAPE2Q(w, s, t, n);
      double detj = 0.0;
      ASSERT_TRUE(JACOB2(w, c, 1, detj, 1, files));
      double fx = 0.0, fy = 0.0;
      for (int i = 1; i <= n; ++i) {
        // The constant 7 must drop out of both derivatives, which holds only if the Cartesian
        // derivatives sum to zero over the nodes.
        const double f = 2.0 * w.ELXY(1, i) - 3.0 * w.ELXY(2, i) + 7.0;
        fx += w.DNDXY(1, i) * f;
        fy += w.DNDXY(2, i) * f;
      }
      EXPECT_NEAR(fx, 2.0, 1e-13) << n << " nodes at " << s << "," << t;
      EXPECT_NEAR(fy, -3.0, 1e-13) << n << " nodes at " << s << "," << t;
      // Bilinear map of the corners: x_s, y_t, x_t, y_s by hand.
      const double xs = ((5 - 0) * (1 - t) + (6 - 0.5) * (1 + t)) / 4, xt = ((0.5 - 0) * (1 - s) + (6 - 5) * (1 + s)) / 4;
      const double ys = ((1 - 0) * (1 - t) + (4.5 - 3) * (1 + t)) / 4, yt = ((3 - 0) * (1 - s) + (4.5 - 1) * (1 + s)) / 4;
      EXPECT_NEAR(detj, xs * yt - xt * ys, 1e-13);
    }
  }
}

TEST(JACOB2, ClockwiseElementIsRefusedWithItsNumber) {
  TempDir dir;
  FileLayer files;
  ASSERT_EQ(files.open(kPlateReportFile, (dir / "report").string()), 0);
  const PlateControl c = control(4);
  ElementWork w;
  // The corners run up, right and down, that is clockwise, so the 3 by 2 rectangle gets the
  // determinant -3 * 2 / 4 = -1.5. JACOB2 still hands this value back when it returns false.
  set_element(w, 4, {{{0.0, 0.0}, {0.0, 2.0}, {3.0, 2.0}, {3.0, 0.0}}});
  SHAPE2Q(w, 0.1, 0.2, 4);
  double detj = 0.0;
  EXPECT_FALSE(JACOB2(w, c, 17, detj, 1, files));
  EXPECT_DOUBLE_EQ(detj, -1.5);
  files.close(kPlateReportFile);
  EXPECT_EQ(test::read_file(dir / "report"),
            "\n"
            "\n"
            " PROGRAM HALTED IN SUBROUTINE JACOB2\n"
            "            ZERO OR NEGATIVE AREA\n"
            "           ELEMENT NUMBER    17\n");
}

// The properties go into row 2, so callers must pass material number 2; a routine that ignored the
// number and read row 1 would miss them.
Table2<double> one_material(double E, double nu, double t) {
  Table2<double> m;
  m.allocate(2, 3);
  m(2, 1) = E;
  m(2, 2) = nu;
  m(2, 3) = t;
  return m;
}

TEST(DMEMB2Q, ElasticityMatrices) {
  const PlateControl c = control(8);
  ElementWork w;
  // Both matrices start full of nines so that an entry the routines fail to set, a zero one
  // included, shows up in the comparison.
  w.DMEM.fill(9.0);
  w.DBEN.fill(9.0);
  const Table2<double> m0 = one_material(3.0e4, 0.0, 2.0);
  DMEMB2Q(w, c, 2, m0);
  DBEND2Q(w, c, 2, m0);
  const std::array<double, 9> dmem{3.0e4, 0, 0, 0, 3.0e4, 0, 0, 0, 1.5e4};
  EXPECT_EQ(w.DMEM.v, dmem);
  EXPECT_EQ(w.DBEN(1, 1), 3.0e4 * 8.0 / 12.0);
  // The divisor is 2.4 rounded to single precision and widened to double. It differs from 2.4 by
  // about 4 parts in 1e8, so writing a plain 2.4 here would fail the exact comparison. The shear
  // term is E t / (2.4 (1 + nu)), with nu = 0 in this case.
  EXPECT_EQ(w.DBEN(4, 4), 3.0e4 * 2.0 / 2.4000000953674316);
  EXPECT_EQ(w.DBEN(5, 5), w.DBEN(4, 4));
  EXPECT_EQ(w.DBEN(1, 4), 0.0);

  const Table2<double> m = one_material(2.0e5, 0.25, 0.5);
  DMEMB2Q(w, c, 2, m);
  DBEND2Q(w, c, 2, m);
  // C is E / (1 - nu^2) and D is E t^3 / (12 (1 - nu^2)), with nu^2 = 0.0625 and t^3 = 0.125. The
  // factor 0.375 used below is (1 - nu) / 2.
  const double C = 2.0e5 / (1 - 0.0625), D = 2.0e5 * 0.125 / (12 * (1 - 0.0625));
  EXPECT_DOUBLE_EQ(w.DMEM(1, 2), 0.25 * C);
  EXPECT_DOUBLE_EQ(w.DMEM(3, 3), C * 0.375);
  EXPECT_DOUBLE_EQ(w.DBEN(2, 1), 0.25 * D);
  EXPECT_DOUBLE_EQ(w.DBEN(3, 3), D * 0.375);
  EXPECT_DOUBLE_EQ(w.DBEN(5, 5), 2.0e5 * 0.5 / (2.4000000953674316 * 1.25));

  // Without thickness the bending block vanishes; the membrane part does not depend on it.
  const Table2<double> thin = one_material(2.0e5, 0.25, 0.0);
  DMEMB2Q(w, c, 2, thin);
  DBEND2Q(w, c, 2, thin);
  for (double x : w.DBEN.v) EXPECT_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(w.DMEM(1, 1), C);
}

// ---- Patch tests: a linear membrane field and a constant-curvature bending field on patches of distorted
// elements. Every integration point must see the constant strains, and the assembled element forces at the
// patch's inner node must balance.

// Gauss-Legendre rules in full double precision, so that the balance at the inner node is exact to rounding.
struct ExactRule {
  // Number of points in one direction; with two points the third entries of the arrays are padding
  // and must not be read.
  int n;
  double pos[3], weight[3];
};
ExactRule exact_rule(int n) {
  if (n == 2) return {2, {-1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 0}, {1, 1, 0}};
  return {3, {-std::sqrt(0.6), 0, std::sqrt(0.6)}, {5.0 / 9, 8.0 / 9, 5.0 / 9}};
}

struct Patch {
  int nnode;
  std::vector<std::array<double, 2>> nodes;
  std::vector<std::vector<int>> elements;  // node numbers (1-based) in element order
  int inner;                               // a node no boundary touches
};

// A 2 x 2 patch of quadrilaterals around an inner corner node moved off the centre; mid-side and centre nodes
// on straight sides and at the corner means. Returns the patch and the corner grid numbering.
Patch make_patch(int nnode) {
  const double X[3] = {0.0, 1.1, 2.0}, Y[3] = {0.0, 0.8, 2.0};
  std::array<std::array<std::array<double, 2>, 3>, 3> corner{};
  // The right column leans outwards and the top row rises, so the sides are not parallel: the top
  // right corner becomes (2.0 + 0.1 * 2, 2.0 + 0.15 * 2) = (2.2, 2.3).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) corner[i][j] = {X[i] + 0.1 * j * (i == 2 ? 1 : 0), Y[j] + 0.15 * i * (j == 2 ? 1 : 0)};
  corner[1][1] = {0.93, 1.17};  // the inner corner, off the grid
  Patch p;
  p.nnode = nnode;
  // Returns the 1-based number of a node at x, adding it only if none lies within 1e-12.
  // Neighbouring elements thereby share corner and side nodes, without which their forces would
  // never meet at the inner node.
  auto add = [&](std::array<double, 2> x) {
    for (std::size_t k = 0; k < p.nodes.size(); ++k)
      if (std::fabs(p.nodes[k][0] - x[0]) < 1e-12 && std::fabs(p.nodes[k][1] - x[1]) < 1e-12)
        return static_cast<int>(k) + 1;
    p.nodes.push_back(x);
    return static_cast<int>(p.nodes.size());
  };
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      // Corners are taken counter-clockwise, as JACOB2 needs for a positive determinant, and the
      // side and centre nodes follow in the order of kS and kT.
      const std::array<std::array<double, 2>, 4> c4 = {corner[i][j], corner[i + 1][j], corner[i + 1][j + 1],
                                                       corner[i][j + 1]};
      std::vector<int> e;
      for (int k = 0; k < 4; ++k) e.push_back(add(c4[k]));
      if (nnode >= 8)
        for (int k = 0; k < 4; ++k)
          e.push_back(add({(c4[k][0] + c4[(k + 1) % 4][0]) / 2, (c4[k][1] + c4[(k + 1) % 4][1]) / 2}));
      if (nnode == 9)
        e.push_back(add({(c4[0][0] + c4[1][0] + c4[2][0] + c4[3][0]) / 4, (c4[0][1] + c4[1][1] + c4[2][1] + c4[3][1]) / 4}));
      p.elements.push_back(e);
    }
  }
  // The inner corner is already in the list from the first element, so this call looks up its
  // number and adds nothing.
  p.inner = add(corner[1][1]);
  return p;
}

ElementWork gather(const Patch& p, const std::vector<int>& element) {
  ElementWork w;
  for (int k = 1; k <= p.nnode; ++k) {
    w.ELXY(1, k) = p.nodes[element[k - 1] - 1][0];
    w.ELXY(2, k) = p.nodes[element[k - 1] - 1][1];
  }
  return w;
}

TEST(PlatePatch, LinearMembraneField) {
  for (int n : {4, 8, 9}) {
    const PlateControl c = control(n);
    const Patch p = make_patch(n);
    const ExactRule g = exact_rule(n == 4 ? 2 : 3);
    const int ng = g.n;
    const Table2<double> mat = one_material(1000.0, 0.3, 1.0);
    auto u = [](double x, double y) { return 0.01 + 0.002 * x - 0.003 * y; };
    auto v = [](double x, double y) { return -0.02 + 0.004 * x + 0.001 * y; };
    // Node numbers start at 1 and freedom d of node k sits at 2 * k + d, so the first two entries
    // stay unused and the vector needs two more than the freedoms.
    std::vector<double> force(2 * p.nodes.size() + 2, 0.0);
    TempDir dir;
    FileLayer files;
    for (const auto& e : p.elements) {
      ElementWork w = gather(p, e);
      DMEMB2Q(w, c, 2, mat);
      std::vector<double> ue(2 * n);
      for (int k = 1; k <= n; ++k) {
        ue[2 * k - 2] = u(w.ELXY(1, k), w.ELXY(2, k));
        ue[2 * k - 1] = v(w.ELXY(1, k), w.ELXY(2, k));
      }
      for (int a = 1; a <= ng; ++a) {
        for (int b = 1; b <= ng; ++b) {
          SHAPE2Q(w, g.pos[a - 1], g.pos[b - 1], n);
          double detj = 0.0;
          ASSERT_TRUE(JACOB2(w, c, 1, detj, 1, files));
          BMEMB2Q(w, c);
          DBMEM2Q(w, c);
          double strain[3] = {0, 0, 0}, stress[3] = {0, 0, 0};
          for (int r = 1; r <= 3; ++r)
            for (int j = 1; j <= 2 * n; ++j) {
              strain[r - 1] += w.BMEM(r, j) * ue[j - 1];
              stress[r - 1] += w.SMEM(r, j) * ue[j - 1];
            }
          // Strains of the field by hand: du/dx = 0.002, dv/dy = 0.001 and du/dy + dv/dx = -0.003
          // + 0.004 = 0.001.
          EXPECT_NEAR(strain[0], 0.002, 1e-14) << n;
          EXPECT_NEAR(strain[1], 0.001, 1e-14) << n;
          EXPECT_NEAR(strain[2], 0.001, 1e-14) << n;
          const double C = 1000.0 / (1 - 0.09);
          EXPECT_NEAR(stress[0], C * (0.002 + 0.3 * 0.001), 1e-11);
          EXPECT_NEAR(stress[2], C * 0.35 * 0.001, 1e-11);
          // Internal forces B^T sigma w detJ, gathered at the nodes.
          const double weight = g.weight[a - 1] * g.weight[b - 1] * detj;
          for (int k = 1; k <= n; ++k)
            for (int d = 0; d < 2; ++d) {
              double f = 0.0;
              for (int r = 1; r <= 3; ++r) f += w.BMEM(r, 2 * k - 1 + d) * stress[r - 1];
              force[2 * e[k - 1] + d] += f * weight;
            }
        }
      }
    }
    EXPECT_NEAR(force[2 * p.inner], 0.0, 1e-12) << n;
    EXPECT_NEAR(force[2 * p.inner + 1], 0.0, 1e-12) << n;
    // Zero forces everywhere would also pass the balance above, so the sum of magnitudes must show
    // that the patch is really loaded.
    double boundary = 0.0;
    for (double f : force) boundary += std::fabs(f);
    EXPECT_GT(boundary, 1.0) << n;  // the field does load the patch's border
  }
}

TEST(PlatePatch, ConstantCurvatureBendingField) {
  // w = (k1 x^2 + k2 y^2)/2 + k3 x y with the slopes as rotations: the shear strains vanish. Quadratic fields are
  // held exactly by the 9-node element on straight-sided quadrilaterals.
  const double k1 = 0.004, k2 = -0.002, k3 = 0.001;
  auto wfield = [&](double x, double y) { return (k1 * x * x + k2 * y * y) / 2 + k3 * x * y; };
  auto th1 = [&](double x, double y) { return k1 * x + k3 * y; };
  auto th2 = [&](double x, double y) { return k2 * y + k3 * x; };
  // On a distorted quadrilateral x is bilinear in s and t, so x^2 holds a term in s^2 t^2. The
  // 8-node functions lack it, which is why this test does not loop over node counts.
  const int n = 9;
  const PlateControl c = control(n);
  const Patch p = make_patch(n);
  const ExactRule g = exact_rule(3);
  const Table2<double> mat = one_material(1000.0, 0.3, 0.4);
  std::vector<double> force(3 * p.nodes.size() + 3, 0.0);
  TempDir dir;
  FileLayer files;
  for (const auto& e : p.elements) {
    ElementWork w = gather(p, e);
    DBEND2Q(w, c, 2, mat);
    std::vector<double> ue(3 * n);
    for (int k = 1; k <= n; ++k) {
      const double x = w.ELXY(1, k), y = w.ELXY(2, k);
      // Freedoms per node run w, slope in x, slope in y, matching the columns of BBEN. The slopes
      // are the exact derivatives of w, so the two shear strains cancel.
      ue[3 * k - 3] = wfield(x, y);
      ue[3 * k - 2] = th1(x, y);
      ue[3 * k - 1] = th2(x, y);
    }
    for (int a = 1; a <= 3; ++a) {
      for (int b = 1; b <= 3; ++b) {
        SHAPE2Q(w, g.pos[a - 1], g.pos[b - 1], n);
        double detj = 0.0;
        ASSERT_TRUE(JACOB2(w, c, 1, detj, 1, files));
        BBEND2Q(w, c);
        DBBEN2Q(w, c);
        double strain[5] = {}, stress[5] = {};
        for (int r = 1; r <= 5; ++r)
          for (int j = 1; j <= 3 * n; ++j) {
            strain[r - 1] += w.BBEN(r, j) * ue[j - 1];
            stress[r - 1] += w.SBEN(r, j) * ue[j - 1];
          }
        // The curvatures enter with a minus sign and the twist is doubled: -0.004, 0.002 and
        // -0.002, followed by the two shear strains.
        const double expected[5] = {-k1, -k2, -2 * k3, 0.0, 0.0};
        for (int r = 0; r < 5; ++r) EXPECT_NEAR(strain[r], expected[r], 1e-15) << "component " << r + 1;
        // Here 0.064 is the thickness 0.4 cubed, so D is about 5.861 and the first moment is 5.861
        // * (-0.004 + 0.0006), about -0.0199.
        const double D = 1000.0 * 0.064 / (12 * (1 - 0.09));
        EXPECT_NEAR(stress[0], D * (-k1 - 0.3 * k2), 1e-15);
        const double weight = g.weight[a - 1] * g.weight[b - 1] * detj;
        for (int k = 1; k <= n; ++k)
          for (int d = 0; d < 3; ++d) {
            double f = 0.0;
            for (int r = 1; r <= 5; ++r) f += w.BBEN(r, 3 * k - 2 + d) * stress[r - 1];
            force[3 * e[k - 1] + d] += f * weight;
          }
      }
    }
  }
  // Constant moments without shear need no load inside the patch, so the transverse force and both
  // moments at the inner node must cancel between its four elements.
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(force[3 * p.inner + d], 0.0, 1e-15) << "freedom " << d + 1;
}

}  // namespace element_test
}  // namespace
}  // namespace quorl
