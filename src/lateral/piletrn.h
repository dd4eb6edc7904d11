// The matrices between the cap origin and a pile top, and between the global axes and the pile's own axes, and
// the small matrix-times-vectors routines the pile solvers and the cap iterations share. All 6 x 6 and 3 x 3
// matrices are stored by columns: element (i, j), 1-based, at [(i-1) + (j-1)*n].
//
// Global axes: X vertical and positive downward, Y and Z horizontal. Pile axes: x along the pile from its top
// into the ground, y and z across it. Six-component vectors are (along X, Y, Z; about X, Y, Z).
#pragma once

#include <array>
#include <cstdint>

#include "frame/work_arrays.h"

namespace quorl {

using Matrix6 = std::array<double, 36>;
using Matrix3 = std::array<double, 9>;
using CapVector = std::array<double, 6>;  // along X (vertical), Y, Z; about X, Y, Z

// The four matrices of one pile:
//   force    A: a force at the pile top (global axes) carried to the cap origin, [[I, 0], [S, I]] with S r x;
//   carry    B = A transposed: a rigid displacement of the cap origin carried to the pile top;
//   rotation C = [[R, 0], [0, R]]: pile axes to global axes (R's first column is the pile axis);
//   inverse  D = C transposed: global axes to pile axes.
struct PileMatrices {
  Matrix6 force{}, carry{}, rotation{}, inverse{};
};

// The matrices of pile row `pile` (row n + 1, the cap member, included): from its top coordinates relative to the
// cap origin and its angles ALPHA (azimuth from Y toward Z), BETA (from the horizontal) and THETA (twist of the
// cross-section axes), radians. Every entry of `m` is written. Reads only the row; reentrant.
void PILETRN(const PileRow& rows, int32_t pile, PileMatrices& m);

// The horizontal movement (the length of its Y and Z parts) of the top of a battered pile whose displacement in pile
// axes is d, C its rotation matrix; -1 for a vertical pile (its axis along X), whose lateral deflection it is.
double battered_top_horizontal_move(const Matrix6& C, const std::array<double, 6>& d);

// The same in the two-dimensional model: the horizontal part of the top's displacement u (pile axes: axial,
// lateral, rotation) of a battered row, Tt its carry-back matrix (its first column (c, s, .) for the batter b);
// -1 for a vertical row.
double battered_top_horizontal_move_2d(const Matrix3& Tt, const std::array<double, 3>& u);

// out(:, k) = a * in(:, k) for the n 6-vectors stored one after the other; nothing when n <= 0. out may be in.
void MATVEC6(double* out, const double* a, const double* in, int n);

// out(:, k) = a * in(:, k) for the n 3-vectors stored one after the other; nothing when n <= 0. out may be in.
void MXV3(double* out, const double* a, const double* in, int n);

}  // namespace quorl
