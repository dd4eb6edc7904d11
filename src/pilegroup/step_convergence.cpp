#include "pilegroup/step_convergence.h"

namespace quorl {

PartReason part_reason(const PartTest& t, int iteration, double err, double inc, double tot, double max) {
  if (err <= t.tolerance) return PartReason::kRelative;
  if (inc <= t.floor) return PartReason::kIncrementFloor;
  if (tot <= t.floor) return PartReason::kStepSumFloor;
  if (t.late_iteration > 0 && iteration >= t.late_iteration && (inc <= t.late_floor || tot <= t.late_floor))
    return PartReason::kLateFloor;
  if (t.max_test && max <= t.max_limit) return PartReason::kLargestComponent;
  return PartReason::kOpen;
}

StepReason step_reason(const StepTest& t) {
  // The first iteration is accepted only where the step moves nothing the piles resolve: its state is the one the
  // step started from.
  if (t.iteration < 2) return t.at_rest && t.balanced ? StepReason::kAtRest : StepReason::kFirstIteration;
  const bool plain_d = t.translations != PartReason::kOpen, plain_r = t.rotations != PartReason::kOpen;
  const bool plain = plain_d && plain_r;
  const bool settled = (plain_d || t.translations_settled) && (plain_r || t.rotations_settled);
  if (!plain && !settled && !t.stalled) return StepReason::kOpen;
  if (!t.balanced) return StepReason::kUnbalanced;
  // A part passed for its components at rest: Newton's increment of those is the scatter of the piles' closure on
  // the steep start of their curves, and the state it leads to need not balance as the state judged does.
  if (plain) {
    const bool resting = t.translations == PartReason::kAtRest || t.rotations == PartReason::kAtRest;
    return resting ? StepReason::kAtRest : StepReason::kConverged;
  }
  return settled ? StepReason::kSettled : StepReason::kStalled;
}

}  // namespace quorl
