#include "pilegroup/load_stepper.h"

namespace quorl {

StepVerdict LoadStepper::accept() {
  end_flag_ = 1;
  converged_ = tcur_;
  tcur_ += dtcur_;
  pinned_ = tcur_ > 1.0 && 1.0 - converged_ > round_off_;
  if (pinned_) tcur_ = 1.0;
  return pinned_ ? StepVerdict::kPinned : tcur_ > 1.0 ? StepVerdict::kDone : StepVerdict::kNext;
}

// After a step cut short to end at the full load, the retry goes half the way from the last converged fraction to
// the full load, and that half is the step tested against the minimum (`least`, lowered here). The fractions are sums
// of steps: half the way from 0.9 to 1 may come out a few bits short of 0.05.
double LoadStepper::halved(double& least) const {
  if (!pinned_) return 0.5 * dtcur_;
  least -= round_off_;
  return 0.5 * (tcur_ - converged_);
}

bool LoadStepper::abandons_on_failure() const {
  if (restarts_on_failure()) return false;  // the load starts over
  double least = minimum_;
  return !(halved(least) >= least);
}

void LoadStepper::stop() {
  end_flag_ = -1;
  tcur_ = kAbandonedFraction;
}

void LoadStepper::resume() {
  end_flag_ = -1;
  --step_;  // the step is tried again under its number
  dtcur_ = first_;
  tcur_ = converged_ + dtcur_;
  pinned_ = tcur_ > 1.0 && 1.0 - converged_ > round_off_;
  if (pinned_) tcur_ = 1.0;
}

StepVerdict LoadStepper::fail() {
  end_flag_ = -1;
  if (rows_move_ && !ramped_) {
    ramped_ = true;
    // After a failed first step the ramp starts from there; after a later one the load starts over, since the steps
    // carried under the whole movement do not lead to the state of those under a growing one.
    if (converged_ > 0.0) {
      start_over();
      return StepVerdict::kRestart;
    }
  }
  double least = minimum_;
  dtcur_ = halved(least);
  if (!(dtcur_ >= least)) {
    tcur_ = kAbandonedFraction;
    return StepVerdict::kAbandoned;
  }
  if (pinned_) {
    tcur_ = converged_ + dtcur_;
    pinned_ = false;
  } else {
    tcur_ -= dtcur_;
  }
  --step_;
  return StepVerdict::kRetry;
}

}  // namespace quorl
