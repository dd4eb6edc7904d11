// The load stepping of a cap iteration, alike in both models: the load is applied in fractions, each step the length
// of the first until one would pass the full load (that step is cut short to end at it); a step whose attempt fails
// is retried at half its length from the last converged fraction, down to the minimum step, below which the load is
// abandoned. A load whose pile rows' soil-movement curves act whole from its first step is started over once with
// that movement growing with the load fraction when an attempt fails.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// What the stepper says after an attempt at a load step.
enum class StepVerdict {
  kNext,       // converged: the next step, of the same length
  kPinned,     // converged: the next step, cut short to end at the full load
  kDone,       // converged at the full load
  kRetry,      // failed: the step again at half its length from the last converged fraction
  kRestart,    // failed under the rows' whole soil movement: the load starts over, the movement growing with it
  kAbandoned,  // failed, and half the step is below the minimum: the load ends where it was carried
};

// How far the load went once its steps ended.
enum class LoadVerdict {
  kNoStep,      // no step was tried (a first step beyond the whole load)
  kNotCarried,  // no step converged: the first step never did
  kCarried,     // carried to the last converged fraction (the whole, or a part when an attempt failed last)
};

class LoadStepper {
 public:
  // `first` and `minimum` the first and the least load step (both above 0), `round_off` the round-off of the sums
  // of fractions; `rows_move`: the rows' soil-movement curves act in the load (and no movement table of the group).
  LoadStepper(double first, double minimum, double round_off, bool rows_move)
      : first_(first), minimum_(minimum), round_off_(round_off), rows_move_(rows_move), tcur_(first), dtcur_(first) {}

  // Whether another step is to be tried.
  bool running() const { return first_ <= 1.0 && tcur_ <= 1.0; }
  // A new step (or a retry of one) starts: its number.
  int begin_step() { return ++step_; }
  // A step within the round-off of the fractions would never reach the full load: it fails as one below the minimum.
  bool below_round_off() const { return dtcur_ < round_off_; }

  // The step's attempt converged at the fraction tried.
  StepVerdict accept();
  // The step's attempt failed.
  StepVerdict fail();
  // Whether a failure of the attempt now would abandon the load.
  bool abandons_on_failure() const;
  // Whether a failure of the attempt now would start the load over under a growing soil movement.
  bool restarts_on_failure() const { return rows_move_ && !ramped_ && converged_ > 0.0; }
  // The step's attempt failed, and the step is tried again at the first length from the last converged fraction
  // (cut short to end at the full load).
  void resume();
  // The rest of the load in one step from the last converged fraction, its number that of the step that failed (the
  // far start of a load about to end short of the whole: the stepper as it was is kept by the caller).
  void aim_at_whole() {
    end_flag_ = -1;
    tcur_ = 1.0;
    dtcur_ = 1.0 - converged_;
    pinned_ = true;
  }
  // The load starts over from nothing at the first step `first` (its steps numbered on).
  void start_over_at(double first) {
    first_ = first;
    start_over();
  }
  // The load's steps end where they are, short of the whole (its path repeats one that ended before).
  void stop();
  // The load starts over from its first step (a restart does, and then under the growing movement).
  void start_over() {
    end_flag_ = -1;
    converged_ = 0.0;
    tcur_ = dtcur_ = first_;
    pinned_ = false;
  }

  double fraction() const { return tcur_; }     // the fraction tried (1.1 once abandoned)
  double step_length() const { return dtcur_; }
  double converged() const { return converged_; }  // the last converged fraction, 0 before any
  int steps() const { return step_; }
  bool pinned() const { return pinned_; }
  // 1 after a converged step, -1 after a failed attempt, 0 before any step.
  int end_flag() const { return end_flag_; }
  LoadVerdict verdict() const {
    return end_flag_ == 0 ? LoadVerdict::kNoStep : converged_ > 0.0 ? LoadVerdict::kCarried : LoadVerdict::kNotCarried;
  }

  // The rows' soil movement of the fraction about to be evaluated: whole, or growing with the fraction after a restart.
  void apply_movement(RunContext& ctx) const {
    if (ramped_) ctx.arrays.row_load.movement_scale = tcur_;
  }
  // The load's steps ended with the fraction `carried` reported: a load not carried at all leaves the whole movement
  // (one carried in part keeps its state's for its report).
  static void end_movement(RunContext& ctx, double carried) {
    if (carried == 0.0) ctx.arrays.row_load.movement_scale = 1.0;
  }

 private:
  double halved(double& least) const;  // the step after a failure, and the least it may be

  double first_, minimum_, round_off_;
  bool rows_move_;
  bool ramped_ = false;  // the rows' soil movement grows with the fraction
  double tcur_, dtcur_;
  double converged_ = 0.0;
  bool pinned_ = false;  // the step was cut short to end at the full load
  int step_ = 0;
  int end_flag_ = 0;
};

// The largest fraction the steps may reach; a load abandoned below the minimum step sets the fraction to it.
inline constexpr double kAbandonedFraction = static_cast<double>(1.1f);

}  // namespace quorl
