// The cap system of a load case that acts at a loaded point of the cap instead of its origin: for each of the
// point's six degrees of freedom either its load is given or its displacement is prescribed. Each prescribed
// displacement adds one constraint on the point's displacement and one variable (the force or moment at the
// point that enforces it) to the 6 x 6 Newton system of the cap, which becomes 12 x 12 (CAPSYS, CAPRES,
// CAPMUL); after convergence CAPLOD gives the point's displacement and loads, CAPFIX its report markers.
//
// The point P = (xP, yP, zP) is relative to the cap origin in cap axes; the cap is rigid, so a cap displacement
// U moves the point by w(U): w1 = U1 - yP U6 + zP U5, w2 = U2 - zP U4 + xP U6, w3 = U3 - xP U5 + yP U4, and
// w4..w6 = U4..U6. Flags, prescribed displacements D and given loads Q are in the order of the cap vector; a
// flag is non-zero for a given load and 0 for a prescribed displacement.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "frame/unit_labels.h"
#include "lateral/group_kernels.h"

namespace quorl {

using CapPoint = std::array<double, 3>;      // xP, yP, zP
using PointFlags = std::array<int32_t, 6>;   // non-zero: load given; 0: displacement prescribed
using Matrix12 = std::array<double, 144>;    // by columns
using Vector12 = std::array<double, 12>;

// S: the group stiffness K (6 x 6, with the cap resistance) in rows and columns 1-6, bordered for each
// prescribed degree of freedom j by the row and column 6+j that read wj from the cap increment (symmetric
// when K is); a given load gets the unit diagonal S(6+j, 6+j) = 1, so its variable stays 0.
void CAPSYS(Matrix12& S, const Matrix6& K, const CapPoint& P, const PointFlags& f);

// Right-hand side A of the cap system and its companion B: A(1..6) = R (the out-of-balance force -(load + F)),
// B(1..6) = F (the group force with the cap resistance); for each prescribed j, A(6+j) = Dj - wj(U) (what is
// left of the prescribed point displacement at the cap displacement U) and B(6+j) = Dj; 0 elsewhere.
void CAPRES(Vector12& A, Vector12& B, const CapVector& R, const CapVector& F, const CapVector& D,
            const CapVector& U, const CapPoint& P, const PointFlags& f);

// Y = M V, M 12 x 12 by columns.
void CAPMUL(Vector12& Y, const Matrix12& M, const Vector12& V);

// The loaded point's report values at the converged cap displacement U: w its displacement, q its loads. L (in)
// is the load system at the cap origin; the point's moments m are L's moments carried to the point. A given
// load is reported as given (qj = Qj, and Lj = Qj for a force); otherwise a force is Lj and a moment mj.
// point_status 0 when the point is the origin (w, q and L untouched: there is no point to report), else 1.
void CAPLOD(const CapVector& U, CapVector& L, const CapPoint& P, CapVector& w, CapVector& q, const CapVector& Q,
            const PointFlags& f, int32_t& point_status);

// Report markers of six characters: s1 has a star where the load is given, s2 where the displacement is
// prescribed, blanks elsewhere (the run's star and blank texts).
// (Any number of flags: the two-dimensional point has three.)
void CAPFIX(const UnitLabels& labels, std::span<const int32_t> f, std::string& s1, std::string& s2);

// W = -V (a zero becomes -0).
void NEGVEC(const CapVector& V, CapVector& W);

}  // namespace quorl
