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

PartReason translation_reason(PartReason translations, PartReason rotations, double inc_d, double tot_d, double tot_r,
                              double lever, double closure) {
  if (translations != PartReason::kOpen || rotations == PartReason::kOpen) return translations;
  const bool unresolved = inc_d <= closure && tot_d <= closure;
  return unresolved && tot_r * lever > closure ? PartReason::kWithinClosure : PartReason::kOpen;
}

StepReason step_reason(const StepTest& t) {
  if (t.iteration < 2) return StepReason::kFirstIteration;
  const bool plain_d = t.translations != PartReason::kOpen, plain_r = t.rotations != PartReason::kOpen;
  const bool plain = plain_d && plain_r;
  const bool settled = (plain_d || t.translations_settled) && (plain_r || t.rotations_settled);
  if (!plain && !settled && !t.stalled) return StepReason::kOpen;
  if (!t.balanced) return StepReason::kUnbalanced;
  if (plain) return StepReason::kConverged;
  return settled ? StepReason::kSettled : StepReason::kStalled;
}

}  // namespace quorl
