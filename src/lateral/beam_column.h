// Finite-difference beam-column on soil springs, one bending plane: EI y'''' + P y'' + Es y = q, solved by a
// two-term forward elimination from the head and a back substitution from the tip. The three-dimensional pile
// solves two of these planes with one soil modulus; the pile row of the two-dimensional model solves one.
//
// Node slots 1..207: slot 4 is the head, slot T = n + 4 the tip, slots 1..3 and n + 5..n + 7 imaginary nodes.
// The deflection of slot i is y(i) = a(i) + b(i) y(i + 1) + c(i) y(i + 2).
//
// Concurrency: works only on the arrays it is given; allocates nothing.
#pragma once

#include <cstdint>

#include "loadtransfer/axsolv.h"

namespace quorl {

// Recursion coefficients and deflections of one plane (per-thread work, slots 1..207).
struct BeamColumnPlane {
  NodeValues a{};
  NodeValues b{};
  NodeValues c{};
  NodeValues y{};
};

// How the head is held: 1 deflection given with zero moment, 2 deflection and slope given, any other code the
// deflection given with the slope restrained by a rotational spring (moment per radian). The slope condition is
// (y(5) - y(3)) / (2h) = -s.
struct BeamColumnHead {
  int32_t connection = 1;
  double v = 0.0;       // head deflection (length)
  double s = 0.0;       // head rotation value (radian)
  double spring = 0.0;  // rotational head spring (force x length per radian)
};

// Fills the rows of slots 1..4, which stay the same for every pass of one solve; EI4 is the bending stiffness
// at the head.
void beam_column_head_rows(BeamColumnPlane& plane, const BeamColumnHead& head, double h, double EI4);

// One pass over n increments of length h: eliminates slots 5..n + 5 and solves the zero-moment, zero-shear tip
// for the two slots below it, then writes y of slots 1..n + 7. EI and P (compression positive) are read on slots
// 3..n + 6, Es and q on 4..n + 5. A zero pivot zeroes its row and a zero tip determinant the two slots below the
// tip; neither is reported.
void beam_column_pass(int32_t n, double h, const NodeValues& EI, const NodeValues& P, const NodeValues& Es,
                      const NodeValues& q, BeamColumnPlane& plane);

// One plane's stiffness, axial force and load vector, and its work (for the passes of both planes at once).
struct BeamColumnInput {
  const NodeValues* EI = nullptr;
  const NodeValues* P = nullptr;
  const NodeValues* q = nullptr;
  BeamColumnPlane* plane = nullptr;
};

// The passes of the two bending planes of one pile, which share the soil moduli Es, run together: each plane ends
// as beam_column_pass leaves it, to the last bit, in little more than the time of one pass.
void beam_column_pass_both(int32_t n, double h, const NodeValues& Es, const BeamColumnInput& first,
                           const BeamColumnInput& second);

// Head shear: the trapezoid sum of the soil reaction less the load, Es y - q, over the head to the tip.
double beam_column_head_shear(int32_t n, double h, const NodeValues& Es, const NodeValues& y, const NodeValues& q);

// Head moment -EI(4) y''(4) from the central difference at the head.
double beam_column_head_moment(double h, const NodeValues& EI, const NodeValues& y);

}  // namespace quorl
