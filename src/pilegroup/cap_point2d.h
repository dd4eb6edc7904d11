// A load case of the two-dimensional model given at a point of the cap instead of its origin: for each of the
// point's three degrees of freedom (vertical, horizontal, rotation) either its load is given or its displacement
// is prescribed. The cap iteration then solves a 6 x 6 mixed system whose unknowns are the three cap
// displacement increments at the origin and three reaction increments that hold the prescribed point
// displacements (PODMAT, PODRHS); after convergence PODRES carries the origin values to the point for the report
// and PODFLG marks which quantity was prescribed.
//
// The cap is rigid: the point at (xp vertical, yp horizontal) moves by (D1 - yp D3, D2 + xp D3, D3) when the
// origin moves by D, and a force (F1, F2) with moment F3 at the origin is the moment F3 - xp F2 + yp F1 at the
// point. A flag is non-zero where the load is given and 0 where the displacement is prescribed (PODRES alone
// tests for 1).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/unit_labels.h"
#include "pilegroup/cap_point.h"
#include "pilegroup/fvec2d.h"

namespace quorl {

using CapPoint2D = std::array<double, 2>;        // xp (vertical), yp (horizontal)
using PointFlags2D = std::array<int32_t, 3>;     // vertical, horizontal, rotation
using Vector6 = std::array<double, 6>;

// A (by columns): K (3 x 3 by columns) in its upper-left block; for a prescribed displacement the symmetric
// border that reads the point's displacement from the cap increment, for a given load a unit diagonal so that
// its reaction comes out zero.
void PODMAT(Matrix6& A, const Matrix3& K, const CapPoint2D& P, const PointFlags2D& flags);

// R6 = (Fr, misfits) and V6 = (Fc, prescribed displacements): for each prescribed degree of freedom the
// prescribed point displacement S less the point's displacement at the cap displacement D, and S itself; 0 for
// a given load.
void PODRHS(Vector6& R6, Vector6& V6, const CapVector3& Fr, const CapVector3& Fc, const CapVector3& S,
            const CapVector3& D, const CapPoint2D& P, const PointFlags2D& flags);

// The point's displacement Dp and loads Fp at the converged cap displacement D; F is the cap load at the origin.
// A given force (flag 1) is reported as given both at the point and in F; a given moment only at the point;
// otherwise Fp is F carried to the point. ind 0 when the point is the origin (nothing else touched), else 1.
void PODRES(const CapVector3& D, CapVector3& F, const CapPoint2D& P, CapVector3& Dp, CapVector3& Fp,
            const CapVector3& Sl, const PointFlags2D& flags, int32_t& ind);

// Markers of three characters: markL has the star where the load is given, markD where the displacement is
// prescribed, the blank elsewhere (the run's star and blank texts).
inline void PODFLG(const UnitLabels& labels, const PointFlags2D& flags, std::string& markL, std::string& markD) {
  CAPFIX(labels, flags, markL, markD);
}

}  // namespace quorl
