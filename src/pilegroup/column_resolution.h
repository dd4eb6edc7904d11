// Whether a column of a stiffness estimation by degree of freedom is known to the digits its report prints.
//
// The piles' lateral analyses close when no deflection changes by the case's pile tolerance (a length), so the
// cap displacement of a level carries an error of the order of that tolerance. A column of the flexibility matrix
// is a secant d/P: where the heads move little against the tolerance (a small torsion turns a group by a
// micro-radian, its heads by a few micrometres), the column and every coupling term it feeds are mostly closure
// error. Such a level is solved again with its piles closed to a small fraction of its heads' movement, down to a
// floor below the case's tolerance; a level that even that cannot resolve is named after the matrix.
#pragma once

#include "frame/run_context.h"
#include "lateral/group_kernels.h"

namespace quorl {

// A level is resolved when the pile tolerance it was judged at is at most this fraction of the largest movement of
// a pile head: its flexibility is then right to a few parts in a thousand, the coupling terms to far less.
inline constexpr double kResolvedFraction = 1e-3;
// An unresolved level is solved again with its piles closed to this fraction of the movement: a decade to spare,
// so that the level solved again is resolved even where its heads move somewhat less than they did.
inline constexpr double kResolvingFraction = 1e-4;
// The finest closure a level is solved with, as a fraction of the case's pile tolerance: four decades below it the
// lateral solutions near the round-off of their deflections.
inline constexpr double kClosureFloor = 1e-4;

// The largest translation of a pile head (a length) when the cap moves by D at its origin (six places; the
// two-dimensional model reads places 1, 2 and 6).
double largest_head_movement(const RunContext& ctx, const CapVector& D);

// True when the state judged at pile tolerance `tolerance` with heads moving up to `movement` is resolved.
bool level_resolved(double tolerance, double movement);

// The pile tolerance to solve an unresolved level again with: kResolvingFraction of `movement`, within the floor
// below `case_tolerance` and never coarser than `tolerance`, the closure it was judged at.
double resolving_tolerance(double case_tolerance, double tolerance, double movement);

}  // namespace quorl
