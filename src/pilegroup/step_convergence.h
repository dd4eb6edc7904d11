// The convergence test of a global iteration of either cap model, with the reason it gives: the plain test of each
// part (translations, rotations) on Newton's increment, the relaxed tests of a swinging or stalled iteration, and the
// balance and range that every accepted step must also show (step_acceptance.h).
#pragma once

namespace quorl {

// What the plain test of one part (the translations, or the rotations) found.
enum class PartReason {
  kOpen,              // not converged
  kRelative,          // the increment within the cap tolerance of the step's sum
  kIncrementFloor,    // the increment at most the floor
  kStepSumFloor,      // the step's sum at most the floor
  kLateFloor,         // from the late iteration on, the increment or the step's sum at most the late floor
  kLargestComponent,  // the maximum test on: the largest component within its absolute tolerance
  kAtRest,            // every component at rest, or the test passed on the components not at rest (at_rest)
};

// The plain test of one part: the relative tolerance, the floor of every iteration, the late floor and the iteration
// it holds from (none when `late_iteration` is 0), and the maximum test with its limit.
struct PartTest {
  double tolerance = 0.0;
  double floor = 0.0;
  double late_floor = 0.0;
  int late_iteration = 0;
  bool max_test = false;
  double max_limit = 0.0;
};

// The plain test of one part at `iteration` from the relative error, the increment's and the step sum's norms and
// the largest component of the increment; the first reason that holds, in the order of PartReason.
PartReason part_reason(const PartTest& t, int iteration, double err, double inc, double tot, double max);

// Whether a component of the cap's movement is at rest: its increment and the step's sum of it both move a pile
// head no farther than the piles' closure `closure` (a length; a rotation moves a head `lever` from the origin). A
// component the load leaves at rest (a rotation a symmetric group holds at zero, every component under a load of
// nothing, the translations under a torsion on a symmetric group) moves by the scatter of the piles' closure only,
// which no increment brings closer to zero: against its own size that movement never settles, and the ratios of
// round-off measure nothing. Judged in the problem's units, it has settled; the balance test still judges the state.
constexpr bool at_rest(double inc, double tot, bool rotation, double lever, double closure) {
  const double at_heads = rotation ? lever : 1.0;
  return (inc < 0.0 ? -inc : inc) * at_heads <= closure && (tot < 0.0 ? -tot : tot) * at_heads <= closure;
}

// The verdict on one global iteration.
enum class StepReason {
  kFirstIteration,  // the first iteration of an attempt is never accepted
  kOpen,            // no test passes: another iteration, or the step is halved past the limit
  kUnbalanced,      // a test passes but the piles do not balance the load there (or the cap is out of range)
  kConverged,       // both parts pass the plain test at a balanced state
  kSettled,         // a part passes only by the relaxed test of a swinging iteration, at a balanced state
  kStalled,         // Newton's increments have stopped shrinking, at a balanced state
  kAtRest,          // both parts pass, one for its components at rest (at_rest), at a balanced state judged (at
                    // the first iteration: every component at rest)
};

struct StepTest {
  int iteration = 0;
  PartReason translations = PartReason::kOpen, rotations = PartReason::kOpen;
  bool translations_settled = false, rotations_settled = false;  // the swing guard's relaxed tests
  bool stalled = false;
  bool balanced = false;  // balanced within its tolerance and within range
  bool at_rest = false;   // every component at rest (at_rest)
};

StepReason step_reason(const StepTest& t);

// How a carried step passed: its verdict and, where both parts passed the plain test (kConverged, kAtRest), by
// which test each did; a part passed for its components at rest may have others that moved and passed the test.
struct CarriedBy {
  StepReason reason = StepReason::kOpen;
  PartReason translations = PartReason::kOpen, rotations = PartReason::kOpen;
  bool translations_moved = false, rotations_moved = false;
};

// Whether the step ends on this verdict; a step that ends on a relaxed test keeps the state it was judged at.
constexpr bool accepted(StepReason r) {
  return r == StepReason::kConverged || r == StepReason::kSettled || r == StepReason::kStalled ||
         r == StepReason::kAtRest;
}

}  // namespace quorl
