/*
 * Couples loads and displacements given at a point of the rigid cap to the six stiffness equations
 * at its origin. CAPSYS borders the stiffness into a system of twelve and CAPRES fills the
 * matching vectors, so both need the same point and flags, a zero flag meaning a given
 * displacement. CAPLOD carries the origin's loads over to the point.
 */
#include "pilegroup/cap_point.h"

#include <algorithm>

namespace quorl {

namespace {

// Indices count from 1 and storage runs by columns: (8, 6) is element 67.
double& at(Matrix12& S, int r, int c) { return S[static_cast<std::size_t>((r - 1) + 12 * (c - 1))]; }

// Displacement of the loaded point P when the rigid cap moves by U.
CapVector point_displacement(const CapPoint& P, const CapVector& U) {
  const double x = P[0], y = P[1], z = P[2];
  return {U[0] - y * U[5] + z * U[4], U[1] - z * U[3] + x * U[5], U[2] - x * U[4] + y * U[3], U[3], U[4], U[5]};
}

}  // namespace

void CAPSYS(Matrix12& S, const Matrix6& K, const CapPoint& P, const PointFlags& f) {
  S.fill(0.0);
  for (int c = 1; c <= 6; ++c) {
    for (int r = 1; r <= 6; ++r) at(S, r, c) = K[static_cast<std::size_t>((r - 1) + 6 * (c - 1))];
  }
  const double x = P[0], y = P[1], z = P[2];
  // The cap rotations that move the point along each translation, with their lever arms.
  struct Coupling {
    int rotation;
    double arm;
  };
  const Coupling couplings[3][2] = {{{5, z}, {6, -y}}, {{4, -z}, {6, x}}, {{4, y}, {5, -x}}};
  for (int j = 1; j <= 6; ++j) {
    const int v = 6 + j;
    // No displacement is imposed here: the unit diagonal, with the zero CAPRES leaves, holds the
    // added unknown at zero and avoids an empty row.
    if (f[static_cast<std::size_t>(j - 1)] != 0) {
      at(S, v, v) = 1.0;
      continue;
    }
    at(S, j, v) = at(S, v, j) = 1.0;
    if (j > 3) continue;
    // The row repeats point_displacement; its transpose brings the point force's moment to the
    // origin. For P = (2, 0, 0), S(8,6) = S(6,8) = 2: a Z rotation of 0.01 moves the point 0.02
    // along Y.
    for (const Coupling& k : couplings[j - 1]) at(S, k.rotation, v) = at(S, v, k.rotation) = k.arm;
  }
}

void CAPRES(Vector12& A, Vector12& B, const CapVector& R, const CapVector& F, const CapVector& D,
            const CapVector& U, const CapPoint& P, const PointFlags& f) {
  A.fill(0.0);
  B.fill(0.0);
  std::copy(R.begin(), R.end(), A.begin());
  std::copy(F.begin(), F.end(), B.begin());
  const CapVector w = point_displacement(P, U);
  for (std::size_t j = 0; j < 6; ++j) {
    if (f[j] != 0) continue;
    B[6 + j] = D[j];
    // The displacement still missing at U, zero once the condition is met.
    A[6 + j] = D[j] - w[j];
  }
}

void CAPMUL(Vector12& Y, const Matrix12& M, const Vector12& V) {
  for (std::size_t r = 0; r < 12; ++r) {
    double s = 0.0;
    for (std::size_t c = 0; c < 12; ++c) s += M[r + 12 * c] * V[c];
    Y[r] = s;
  }
}

void CAPLOD(const CapVector& U, CapVector& L, const CapPoint& P, CapVector& w, CapVector& q, const CapVector& Q,
            const PointFlags& f, int32_t& point_status) {
  const double x = P[0], y = P[1], z = P[2];
  // At the origin L, w and q stay as the caller left them.
  if (x == 0.0 && y == 0.0 && z == 0.0) {
    point_status = 0;
    return;
  }
  w = point_displacement(P, U);
  // The moments at the point of the origin's load system, from the forces as they came in.
  const CapVector m{0.0, 0.0, 0.0, L[3] - y * L[2] + z * L[1], L[4] + x * L[2] - z * L[0], L[5] - x * L[1] + y * L[0]};
  point_status = 1;
  // Given forces overwrite L, so m had to be taken first; L's moments stay unchanged.
  for (std::size_t j = 0; j < 6; ++j) {
    const bool given = f[j] != 0;
    if (j < 3) {
      if (given) L[j] = Q[j];
      q[j] = L[j];
    } else {
      q[j] = given ? Q[j] : m[j];
    }
  }
}

// The two strings are complementary, one mark per flag in order.
void CAPFIX(const UnitLabels& labels, std::span<const int32_t> f, std::string& s1, std::string& s2) {
  s1.clear();
  s2.clear();
  for (int32_t flag : f) {
    s1 += flag != 0 ? labels.star_mark : labels.blank_mark;
    s2 += flag != 0 ? labels.blank_mark : labels.star_mark;
  }
}

void NEGVEC(const CapVector& V, CapVector& W) {
  for (std::size_t j = 0; j < 6; ++j) W[j] = -V[j];
}

}  // namespace quorl
