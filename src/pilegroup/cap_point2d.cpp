/*
 * Sets up the matrix and right-hand sides of a cap increment with point constraints, then carries
 * a solved state to the point. PODMAT and PODRHS need the same point and flags, because row 3 + j
 * and entry 3 + j form one equation. No state is kept between calls.
 */
#include "pilegroup/cap_point2d.h"

namespace quorl {

namespace {

double& at(Matrix6& A, int r, int c) { return A[static_cast<std::size_t>((r - 1) + 6 * (c - 1))]; }

}  // namespace

void PODMAT(Matrix6& A, const Matrix3& K, const CapPoint2D& P, const PointFlags2D& flags) {
  A.fill(0.0);
  for (int c = 1; c <= 3; ++c) {
    for (int r = 1; r <= 3; ++r) at(A, r, c) = K[static_cast<std::size_t>((r - 1) + 3 * (c - 1))];
  }
  const double xp = P[0], yp = P[1];
  // Row and column 3 + j: the point's displacement in j as the cap increment moves it, or a unit diagonal.
  if (flags[0] != 0) {
    // With PODRHS's zero in this entry the reaction solves to 0; an empty row would make the
    // matrix singular.
    at(A, 4, 4) = 1.0;
  } else {
    at(A, 1, 4) = at(A, 4, 1) = 1.0;
    // Row 4 reads the rotation's part of the movement; column 4 gives the reaction's moment about
    // the origin.
    at(A, 3, 4) = at(A, 4, 3) = -yp;
  }
  if (flags[1] != 0) {
    at(A, 5, 5) = 1.0;
  } else {
    at(A, 2, 5) = at(A, 5, 2) = 1.0;
    at(A, 3, 5) = at(A, 5, 3) = xp;
  }
  if (flags[2] != 0) {
    at(A, 6, 6) = 1.0;
  } else {
    at(A, 3, 6) = at(A, 6, 3) = 1.0;
  }
}

void PODRHS(Vector6& R6, Vector6& V6, const CapVector3& Fr, const CapVector3& Fc, const CapVector3& S,
            const CapVector3& D, const CapPoint2D& P, const PointFlags2D& flags) {
  const double xp = P[0], yp = P[1];
  R6 = {Fr[0], Fr[1], Fr[2], 0.0, 0.0, 0.0};
  V6 = {Fc[0], Fc[1], Fc[2], 0.0, 0.0, 0.0};
  if (flags[0] == 0) {
    V6[3] = S[0];
    // With S = 0.010, D1 = 0.004, D3 = 0.001 and yp = 2, the misfit is 0.008.
    R6[3] = S[0] - (D[0] - D[2] * yp);
  }
  if (flags[1] == 0) {
    V6[4] = S[1];
    R6[4] = S[1] - (D[2] * xp + D[1]);
  }
  if (flags[2] == 0) {
    V6[5] = S[2];
    R6[5] = S[2] - D[2];
  }
}

void PODRES(const CapVector3& D, CapVector3& F, const CapPoint2D& P, CapVector3& Dp, CapVector3& Fp,
            const CapVector3& Sl, const PointFlags2D& flags, int32_t& ind) {
  const double xp = P[0], yp = P[1];
  if (xp == 0.0 && yp == 0.0) {
    ind = 0;
    return;
  }
  Dp = {D[0] - yp * D[2], xp * D[2] + D[1], D[2]};
  ind = 1;
  const CapVector3 F0 = F;  // the point's moment comes from the origin load as it was on entry
  if (flags[0] == 1) {
    Fp[0] = F[0] = Sl[0];
  } else {
    Fp[0] = F[0];
  }
  if (flags[1] == 1) {
    Fp[1] = F[1] = Sl[1];
  } else {
    Fp[1] = F[1];
  }
  // For F0 = (10, 4, 3), xp = 1, yp = 2, the carried moment is 3 - 4 + 20 = 19.
  Fp[2] = flags[2] == 1 ? Sl[2] : F0[2] - xp * F0[1] + yp * F0[0];
}

}  // namespace quorl
