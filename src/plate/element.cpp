/*
 * Evaluates the plate element at one point, each routine leaving its result in the shared work
 * record for the next one. The coordinates come first, then the shape functions, then the
 * Jacobian, which turns the natural derivatives into Cartesian ones. The strain matrices read
 * those derivatives, and the stress matrices multiply them by the elasticity matrices, which
 * depend on the material alone and can be formed once per element. Called out of this order, a
 * routine works without notice on values of an earlier point or element.
 */
#include "plate/element.h"

#include "frame/format.h"

namespace quorl {

namespace {

// Natural coordinates of the nodes 1 to 9.
constexpr std::array<double, 9> kNodeS{-1.0, 1.0, 1.0, -1.0, 0.0, 1.0, 0.0, -1.0, 0.0};
// The 4-node element uses the first four entries, the 8-node one the first eight. A 0 in either
// table marks a mid-side or the centre, and the branches below rely on that exact 0.
constexpr std::array<double, 9> kNodeT{-1.0, -1.0, 1.0, 1.0, -1.0, 0.0, 1.0, 0.0, 0.0};

// One-dimensional quadratic Lagrange polynomials through -1, 0, 1 and their derivatives.
double lagrange(double x, double xi) {
  // The sign of xi picks the polynomial that is 1 at xi and 0 at the other two positions: for xi =
  // 1, x = 1 gives 1 (2) / 2 = 1, and x = 0 or -1 gives 0.
  if (xi < 0.0) return x * (x - 1.0) / 2.0;
  if (xi > 0.0) return x * (x + 1.0) / 2.0;
  return 1.0 - x * x;
}

double lagrange_slope(double x, double xi) {
  if (xi < 0.0) return x - 0.5;
  if (xi > 0.0) return x + 0.5;
  return -2.0 * x;
}

}  // namespace

void SHAPE2Q(ElementWork& w, double S, double T, int NNODE) {
  switch (NNODE) {
    case 4:
      for (int i = 1; i <= 4; ++i) {
        const double si = kNodeS[i - 1], ti = kNodeT[i - 1];
        const double fs = 1.0 + S * si, ft = 1.0 + T * ti;
        w.SHAPE(i) = fs * ft / 4.0;
        w.DNDST(1, i) = si * ft / 4.0;
        w.DNDST(2, i) = ti * fs / 4.0;
      }
      break;
    case 8:
      for (int i = 1; i <= 8; ++i) {
        const double si = kNodeS[i - 1], ti = kNodeT[i - 1];
        if (i <= 4) {
          const double fs = 1.0 + S * si, ft = 1.0 + T * ti;
          // The last factor makes a corner function vanish at the mid-sides. For corner 1 at node
          // 5 (0, -1) it is 0 + 1 - 1 = 0; at the corner itself the product is 2 (2) (1) / 4 = 1.
          w.SHAPE(i) = fs * ft * (S * si + T * ti - 1.0) / 4.0;
          // The product rule gives (S si + T ti - 1) + (1 + S si) in the bracket, which shortens
          // to 2 S si + T ti.
          w.DNDST(1, i) = si * ft * (2.0 * S * si + T * ti) / 4.0;
          w.DNDST(2, i) = ti * fs * (S * si + 2.0 * T * ti) / 4.0;
        } else if (si == 0.0) {  // mid-sides 5 and 7
          const double ft = 1.0 + T * ti;
          w.SHAPE(i) = (1.0 - S * S) * ft / 2.0;
          w.DNDST(1, i) = -S * ft;
          w.DNDST(2, i) = ti * (1.0 - S * S) / 2.0;
        } else {  // mid-sides 6 and 8
          const double fs = 1.0 + S * si;
          w.SHAPE(i) = fs * (1.0 - T * T) / 2.0;
          w.DNDST(1, i) = si * (1.0 - T * T) / 2.0;
          w.DNDST(2, i) = -T * fs;
        }
      }
      break;
    case 9:
      for (int i = 1; i <= 9; ++i) {
        const double si = kNodeS[i - 1], ti = kNodeT[i - 1];
        const double ls = lagrange(S, si), lt = lagrange(T, ti);
        w.SHAPE(i) = ls * lt;
        w.DNDST(1, i) = lagrange_slope(S, si) * lt;
        w.DNDST(2, i) = ls * lagrange_slope(T, ti);
      }
      break;
    default:
      break;
  }
}

bool JACOB2(ElementWork& w, const PlateControl& c, int IELEM, double& DETJ, int KGASP, FileLayer& files) {
  static const Layout kHalted(
      "(//,' PROGRAM HALTED IN SUBROUTINE JACOB2',/,11X,' ZERO OR NEGATIVE AREA',/,10X,' ELEMENT NUMBER ',I5)");
  const int n = c.NNODE;
  // The point is stored before the determinant is tested, so GPXY is written for a rejected
  // element too.
  for (int d = 1; d <= c.NDIME; ++d) {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum += w.SHAPE(i) * w.ELXY(d, i);
    w.GPXY(d, KGASP) = sum;
  }
  double J[2][2] = {{0.0, 0.0}, {0.0, 0.0}};  // row: natural coordinate, column: Cartesian one
  for (int r = 1; r <= c.NDIME; ++r) {
    for (int col = 1; col <= c.NDIME; ++col) {
      double sum = 0.0;
      for (int i = 1; i <= n; ++i) sum += w.DNDST(r, i) * w.ELXY(col, i);
      J[r - 1][col - 1] = sum;
    }
  }
  DETJ = J[0][0] * J[1][1] - J[0][1] * J[1][0];
  // Written as a negated comparison so that a NaN determinant is rejected as well; DETJ <= 0 would
  // let it through.
  if (!(DETJ > 0.0)) {
    write_record(files, kPlateReportFile, kHalted, {IELEM});
    return false;
  }
  // The inverse of J, rows x and y, columns s and t. A 4 by 2 rectangle along the axes has J =
  // diag(2, 1), so DETJ = 2, K11 = 0.5 and K22 = 1.
  const double K11 = J[1][1] / DETJ, K12 = -J[0][1] / DETJ, K21 = -J[1][0] / DETJ, K22 = J[0][0] / DETJ;
  for (int i = 1; i <= n; ++i) {
    const double ds = w.DNDST(1, i), dt = w.DNDST(2, i);
    w.DNDXY(1, i) = K11 * ds + K12 * dt;
    w.DNDXY(2, i) = K21 * ds + K22 * dt;
  }
  return true;
}

void DMEMB2Q(ElementWork& w, const PlateControl& c, int MAT, const Table2<double>& PlateMaterials) {
  for (int i = 1; i <= c.NSTRM; ++i)
    for (int j = 1; j <= c.NSTRM; ++j) w.DMEM(i, j) = 0.0;
  const double E = PlateMaterials(MAT, 1), nu = PlateMaterials(MAT, 2);
  // Nu of 1 or -1 would divide by zero here. With E = 30000 and nu = 0.25, C is 32000, the
  // coupling term 8000 and the shear term 12000, which equals E / (2 (1 + nu)).
  const double C = E / (1.0 - nu * nu);
  w.DMEM(1, 1) = C;
  w.DMEM(2, 2) = C;
  w.DMEM(1, 2) = nu * C;
  w.DMEM(2, 1) = nu * C;
  w.DMEM(3, 3) = C * (1.0 - nu) / 2.0;
}

void DBEND2Q(ElementWork& w, const PlateControl& c, int MAT, const Table2<double>& PlateMaterials) {
  for (int i = 1; i <= c.NSTRB; ++i)
    for (int j = 1; j <= c.NSTRB; ++j) w.DBEN(i, j) = 0.0;
  const double E = PlateMaterials(MAT, 1), nu = PlateMaterials(MAT, 2), t = PlateMaterials(MAT, 3);
  // The thickness is already inside DBEN, cubed for bending and linear for shear, so the
  // integration must not multiply by it again as it does for the membrane.
  const double D = E * t * t * t / (12.0 * (1.0 - nu * nu));  // flexural rigidity of the plate
  w.DBEN(1, 1) = D;
  w.DBEN(2, 2) = D;
  w.DBEN(1, 2) = nu * D;
  w.DBEN(2, 1) = nu * D;
  w.DBEN(3, 3) = D * (1.0 - nu) / 2.0;
  const double shear = E * t / (kShearDivisor * (1.0 + nu));  // G t times the shear factor
  w.DBEN(4, 4) = shear;
  w.DBEN(5, 5) = shear;
}

void BMEMB2Q(ElementWork& w, const PlateControl& c) {
  for (int i = 1; i <= c.NSTRM; ++i)
    for (int j = 1; j <= c.NEVAM; ++j) w.BMEM(i, j) = 0.0;
  // Node k owns columns 2k-1 (u) and 2k (v), so node 3 has columns 5 and 6. Only the nonzero terms
  // are written, which is why the matrix is cleared first.
  for (int k = 1; k <= c.NNODE; ++k) {
    const double dx = w.DNDXY(1, k), dy = w.DNDXY(2, k);
    w.BMEM(1, 2 * k - 1) = dx;
    w.BMEM(2, 2 * k) = dy;
    w.BMEM(3, 2 * k - 1) = dy;
    w.BMEM(3, 2 * k) = dx;
  }
}

void BBEND2Q(ElementWork& w, const PlateControl& c) {
  for (int i = 1; i <= c.NSTRB; ++i)
    for (int j = 1; j <= c.NEVBE; ++j) w.BBEN(i, j) = 0.0;
  for (int k = 1; k <= c.NNODE; ++k) {
    const double dx = w.DNDXY(1, k), dy = w.DNDXY(2, k), N = w.SHAPE(k);
    // Node 2 owns columns 4, 5 and 6. The curvatures are minus the derivatives of the slopes, and
    // each shear strain is the derivative of w minus the slope, so it vanishes where the slope
    // follows the deflection.
    const int cw = 3 * k - 2, c1 = 3 * k - 1, c2 = 3 * k;
    w.BBEN(1, c1) = -dx;
    w.BBEN(2, c2) = -dy;
    w.BBEN(3, c1) = -dy;
    w.BBEN(3, c2) = -dx;
    w.BBEN(4, cw) = dx;
    w.BBEN(4, c1) = -N;
    w.BBEN(5, cw) = dy;
    w.BBEN(5, c2) = -N;
  }
}

void DBMEM2Q(ElementWork& w, const PlateControl& c) {
  for (int i = 1; i <= c.NSTRM; ++i) {
    for (int j = 1; j <= c.NEVAM; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= c.NSTRM; ++k) sum += w.DMEM(i, k) * w.BMEM(k, j);
      w.SMEM(i, j) = sum;
    }
  }
}

void DBBEN2Q(ElementWork& w, const PlateControl& c) {
  for (int i = 1; i <= c.NSTRB; ++i) {
    for (int j = 1; j <= c.NEVBE; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= c.NSTRB; ++k) sum += w.DBEN(i, k) * w.BBEN(k, j);
      w.SBEN(i, j) = sum;
    }
  }
}

void element_coordinates(ElementWork& w, const PlateControl& c, const PlateModel& m, int e) {
  for (int k = 1; k <= c.NNODE; ++k) {
    // The node number is used directly as an index, so the element's node list must hold numbers
    // in 1..NPOIN.
    const int32_t node = m.PlateElemNodes(e, k);
    for (int d = 1; d <= c.NDIME; ++d) w.ELXY(d, k) = m.PlateCoords(node, d);
  }
}

}  // namespace quorl
