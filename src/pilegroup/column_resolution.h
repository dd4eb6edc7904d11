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

// Two solves of a level at different closures agree when the pile-head movements of their columns (the cap's
// displacement per unit of the load carried) differ by at most this fraction of the movement, and the finer of
// their closures is at most kComparableClosure of it: the closure's error then moves the column by less than that,
// and the level is resolved whatever the ratio of its closure to its movement. Two solves whose piles both close
// on their first change (a closure near the movement itself) agree by coincidence, whatever their error.
inline constexpr double kAgreement = 1e-2;
inline constexpr double kComparableClosure = 0.2;
// A level already at the finest closure its column needed is judged against a solve with its piles closed this
// many times coarser.
inline constexpr double kComparisonStep = 10.0;

// The largest translation of a pile head (a length) when the cap moves by D at its origin (six places; the
// two-dimensional model reads places 1, 2 and 6).
double largest_head_movement(const RunContext& ctx, const CapVector& D);

// True when the state judged at pile tolerance `tolerance` with heads moving up to `movement` is resolved.
bool level_resolved(double tolerance, double movement);

// True when the states D1 and D2 of two solves that carried the fractions c1 and c2 (above 0) of a level's load,
// the finer with its piles closed to `closure` (a length), give the same column: the same fraction carried, the
// closure within kComparableClosure of the movement, and the pile-head movements within kAgreement.
bool columns_agree(const RunContext& ctx, const CapVector& D1, double c1, const CapVector& D2, double c2,
                   double closure);

// The pile tolerance to solve an unresolved level again with: kResolvingFraction of `movement`, within the floor
// below `case_tolerance` and never coarser than `tolerance`, the closure it was judged at.
double resolving_tolerance(double case_tolerance, double tolerance, double movement);

}  // namespace quorl
