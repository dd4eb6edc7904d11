#include "lateral/piletrn.h"

#include <cmath>

#include "frame/numeric.h"

namespace quorl {

namespace {

constexpr int at6(int i, int j) { return (i - 1) + (j - 1) * 6; }

// A pile axis whose horizontal part is below this is vertical (the cosine of 90 degrees is 6e-17, not 0).
constexpr double kVerticalAxis = 1e-12;

}  // namespace

void PILETRN(const PileRow& rows, int32_t pile, PileMatrices& m) {
  m.force.fill(0.0);
  m.carry.fill(0.0);
  m.rotation.fill(0.0);
  m.inverse.fill(0.0);

  const double X = rows.head_x(pile), Y = rows.head_y(pile), Z = rows.head_z(pile);
  const double sa = std::sin(rows.angle1(pile)), ca = std::cos(rows.angle1(pile));
  const double sb = std::sin(rows.angle2(pile)), cb = std::cos(rows.angle2(pile));
  const double st = std::sin(rows.angle3(pile)), ct = std::cos(rows.angle3(pile));

  // S: the origin moment of a pile-top force is r x F, r = (X, Y, Z).
  const double S[3][3] = {{0.0, -Z, Y}, {Z, 0.0, -X}, {-Y, X, 0.0}};
  for (int i = 1; i <= 6; ++i) m.force[at6(i, i)] = m.carry[at6(i, i)] = 1.0;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      m.force[at6(i + 3, j)] = S[i - 1][j - 1];
      m.carry[at6(j, i + 3)] = S[i - 1][j - 1];
    }
  }

  // R = Rx(ALPHA) Rz(90 degrees - BETA) Rx(THETA); rows X, Y, Z, columns x, y, z.
  const double R[3][3] = {{sb, -cb * ct, cb * st},
                          {ca * cb, ca * sb * ct - sa * st, -(sa * ct + ca * sb * st)},
                          {sa * cb, ca * st + sa * sb * ct, ca * ct - sa * sb * st}};
  for (int b = 0; b <= 3; b += 3) {
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        m.rotation[at6(b + i, b + j)] = R[i - 1][j - 1];
        m.inverse[at6(b + j, b + i)] = R[i - 1][j - 1];
      }
    }
  }
}

void MATVEC6(double* out, const double* a, const double* in, int n) { MATV6(out, a, in, n); }

void MXV3(double* out, const double* a, const double* in, int n) {
  for (int k = 0; k < n; ++k) {
    const double* x = in + 3 * k;
    double y[3];
    for (int i = 0; i < 3; ++i) y[i] = a[i] * x[0] + a[i + 3] * x[1] + a[i + 6] * x[2];
    double* o = out + 3 * k;
    o[0] = y[0];
    o[1] = y[1];
    o[2] = y[2];
  }
}

double battered_top_horizontal_move(const Matrix6& C, const std::array<double, 6>& d) {
  // The pile axis is C's first column; the top's displacement in global axes is R d over the translations.
  if (std::hypot(C[1], C[2]) < kVerticalAxis) return -1.0;
  const double y = C[1] * d[0] + C[7] * d[1] + C[13] * d[2];
  const double z = C[2] * d[0] + C[8] * d[1] + C[14] * d[2];
  return std::hypot(y, z);
}

double battered_top_horizontal_move_2d(const Matrix3& Tt, const std::array<double, 3>& u) {
  // Tt's first two columns hold (c, s) and (-s, c): the horizontal part is s u_axial + c u_lateral.
  if (std::abs(Tt[1]) < kVerticalAxis) return -1.0;
  return std::abs(Tt[1] * u[0] + Tt[4] * u[1]);
}

}  // namespace quorl
