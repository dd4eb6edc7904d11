// Whether a column of a stiffness estimation by degree of freedom is known to the digits its report prints.
//
// The piles' lateral analyses close when no deflection changes by the case's pile tolerance (a length), so the
// cap displacement of a level carries an error of the order of that tolerance. A column of the flexibility matrix
// is a secant d/P: where the heads move little against the tolerance (a small torsion turns a group by a
// micro-radian, its heads by a few micrometres), the column and every coupling term it feeds are mostly closure
// error. Such a level is solved again with its piles closed to a small fraction of its heads' movement, down to a
// floor below the case's tolerance, and judged by solves a decade of closure apart; a level they do not resolve is
// named after the matrix.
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
// The finest closure a level is solved with to resolve it, as a fraction of the case's pile tolerance (a solve that
// judges it may go a decade further): four decades below it the lateral solutions near the round-off of their
// deflections.
inline constexpr double kClosureFloor = 1e-4;

// Two solves of a level a decade of closure apart (kComparisonStep) judge the finer one. A state closed to t is
// off by a multiple of t, so the finer solve's error is at most their difference over the error's fall across the
// pair less one, the error taken to fall at least kLeastFall times a decade of closure: on a clay's steep start,
// and with the cap's own closure in both, it falls by far less than the closure. Two solves whose difference is
// below kMoved of the finer closure stopped at the same pass of every pile analysis: they say nothing of the error
// (both may sit at one wrong state), and a solve a decade finer decides: it moves, and it is judged against the
// finer of the two, or it does not, and the level's piles are closed.
inline constexpr double kComparisonStep = 10.0;
inline constexpr double kLeastFall = 3.0;
inline constexpr double kMoved = 1e-2;
// The finer solve is resolved where its estimated error moves the pile heads by at most this fraction of their
// movement.
inline constexpr double kAgreement = 1e-2;
// A pair is evidence only where the finer closure is at most this fraction of the movement: piles closed to
// about their own movement stop on their first change, and any two such solves agree, whatever their error. A
// level whose heads move so little that even the floor's closure is not within it is not solved again.
inline constexpr double kComparableClosure = 0.2;

// What a pair of solves of a level says of the finer one.
enum class PairReading {
  kResolved,    // its estimated error is within kAgreement of the movement
  kUnresolved,  // its estimated error is larger
  kStuck,       // the two stopped at the same pass: no evidence, unless the finer one is already a decade finer
  kNoEvidence,  // they carried different fractions of the level's load, or the finer closure is not within
                // kComparableClosure of the movement (solves closed that coarsely stop on their first change)
};

// The largest translation of a pile head (a length) when the cap moves by D at its origin (six places; the
// two-dimensional model reads places 1, 2 and 6).
double largest_head_movement(const RunContext& ctx, const CapVector& D);

// True when the state judged at pile tolerance `tolerance` with heads moving up to `movement` is resolved.
bool level_resolved(double tolerance, double movement);

// Reads two solves of a level, the coarser closed to `coarse_tolerance` with state Dc having carried the fraction
// cc of the level's load, the finer to `fine_tolerance` (below it) with Df and cf, the heads moving up to
// `movement` in the finer one.
PairReading read_pair(const RunContext& ctx, const CapVector& Dc, double cc, double coarse_tolerance,
                      const CapVector& Df, double cf, double fine_tolerance, double movement);

// Reads three solves of a level a decade of closure apart each, Da the coarsest and Dc the finest (closed to
// `fine_tolerance`), having carried the fractions ca, cb and cc of the level's load: their two differences show
// how fast the error falls, and the finest one's error is the rest of that fall, the last difference over the fall
// less one, the fall taken as the differences show it but at most kLeastFall. The heads move up to `movement` in
// the finest.
PairReading read_three(const RunContext& ctx, const CapVector& Da, double ca, const CapVector& Db, double cb,
                       const CapVector& Dc, double cc, double fine_tolerance, double movement);

// The pile tolerance to solve an unresolved level again with: kResolvingFraction of `movement`, within the floor
// below `case_tolerance` and never coarser than `tolerance`, the closure it was judged at.
double resolving_tolerance(double case_tolerance, double tolerance, double movement);

// True when heads moving up to `movement` are beyond judging: even the floor below `case_tolerance` is not within
// kComparableClosure of the movement.
bool below_floor(double case_tolerance, double movement);

}  // namespace quorl
