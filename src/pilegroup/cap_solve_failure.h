// The failure policy of CapSolve (cap_solve.h): the path a failed attempt takes, the far start's search, and the
// load started over with its path so far set aside.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>

#include "pilegroup/cap_solve.h"

namespace quorl {

// The failure policy of the load, in one place: the path a failed attempt takes now.
// - Under a soil movement, an attempt whose failure would start the load over or abandon it is first retried once
//   from the same start with its piles closed finer (kRetryFiner): the scatter of pile forces closed at the case's
//   tolerance can fail attempts the load does not fail, and where the piles scatter by more than Newton's
//   increments move them the unbalanced force stays where it is. Where the finer retry of a load about to be
//   abandoned fails too, the load resumes from its last carried state with its piles closed finer in every later
//   attempt, its step back at the first length (kGoOnFiner); only there, since a state carried finer can lie on
//   another branch of the falling curves than the one the case's tolerance finds. Where the finer retry of a load
//   about to start over fails too, it starts over as it would have.
// - Otherwise as the stepper says: the step again at half its length (kHalve), the load started over under its
//   rows' growing soil movement (kRestart), or abandoned (kAbandon). Under a soil movement a load (not one at a
//   point) about to be abandoned instead starts over once from its first step with its piles closed finer in
//   every attempt, its path so far set aside (kStartOverFiner): that scatter can turn the path onto another branch
//   of the falling curves, from which it ends short of a load the group carries.
// - A load about to end short of the whole (kAbandon, kStartOverFiner) whose failed attempt took an increment, not
//   at a point, first looks once for a state balancing the whole load farther along its horizontal load
//   (kFarStart, FarStartRule); where it finds none, it takes the path it would have taken.
// - A load about to end short of the whole (kAbandon) that had a pile past the end of a curve which drops the force to
//   nothing there starts over from nothing at the next first step of the ladder (kOtherFirstStep, OtherFirstSteps),
//   once its own path's far start is spent; the path that tells most is reported.
template <class Model>
FailurePath CapSolve<Model>::failure_path() const {
  const FailurePath path = stepping_path();
  const bool ends_short = path == FailurePath::kAbandon || path == FailurePath::kStartOverFiner;
  if (ends_short && !far_tried_ && !at_point_ && newtons_ > 0) return FailurePath::kFarStart;
  return path == FailurePath::kAbandon && other_first_step() ? FailurePath::kOtherFirstStep : path;
}

// The next first step of the ladder the load starts over at (OtherFirstSteps), or nothing: not for a load at a
// point, nor under a soil movement (whose own start over closes its piles finer).
template <class Model>
std::optional<double> CapSolve<Model>::other_first_step() const {
  const OtherFirstSteps& rule = options_.other_first;
  if (!rule.on || !past_an_end_ || !c_.ends_drop || at_point_ || c_.soil_moves) return std::nullopt;
  for (std::size_t k = rung_; k < rule.ladder.size(); ++k) {
    if (rule.ladder[k] != c_.first && rule.ladder[k] >= c_.minimum) return rule.ladder[k];
  }
  return std::nullopt;
}

template <class Model>
FailurePath CapSolve<Model>::stepping_path() const {
  const bool restarts = stepper_.restarts_on_failure();
  const bool abandons = !restarts && stepper_.abandons_on_failure();
  if (c_.soil_moves && !finer_load_ && (restarts || abandons)) {
    if (!finer_retry_) return FailurePath::kRetryFiner;
    if (abandons) return FailurePath::kGoOnFiner;
  }
  if (restarts) return FailurePath::kRestart;
  if (!abandons) return FailurePath::kHalve;
  return c_.soil_moves && !at_point_ && !set_aside_ ? FailurePath::kStartOverFiner : FailurePath::kAbandon;
}

// A failed attempt (`how`), on the path the policy names. The far start searches first: where it finds a state,
// the rest of the load is tried in one step from there; where it finds none, or that attempt fails, the load goes
// on as the attempt before it failed, its stepping and its ending as that attempt left them.
template <class Model>
void CapSolve<Model>::fail(StepEnd how) {
  show_iteration();
  precision_.attempt_failed();
  path_failed_ = true;
  const StepEnd ended = far_held_ ? far_held_->end : how;
  if (far_held_) put_back_far();
  FailurePath path = failure_path();
  if (path == FailurePath::kFarStart) {
    far_tried_ = true;
    far_held_.emplace(HeldFailure{how, back_off_, stepper_, model_.record()});
    stepper_.aim_at_whole();
    const bool found = far_state();
    if (model_.halted()) return;
    if (found) {
      far_start_ = true;
      observer_.step_ended(stepper_.steps(), stepper_.converged(), iteration_, {how, {}, FailurePath::kFarStart});
      D_ = Dstart_;
      model_.attempt_failed(false);
      return;
    }
    put_back_far();
    path = failure_path();
  }
  finer_retry_ = path == FailurePath::kRetryFiner;
  if (path == FailurePath::kRetryFiner || path == FailurePath::kGoOnFiner) {
    observer_.step_ended(stepper_.steps(), stepper_.converged(), iteration_, {how, {}, path});
    if (path == FailurePath::kGoOnFiner) finer_load_ = true, stepper_.resume();
    D_ = Dstart_;
    model_.attempt_failed(false);
    return;
  }
  model_.set_pile_code(back_off_.failure_code(model_.pile_code()));
  if constexpr (Model::kFailureSpendsIterations) iteration_ = c_.limit;
  const StepVerdict verdict = stepper_.fail();
  if (verdict == StepVerdict::kRestart) Dstart_.fill(0.0), reported_ = {};
  if (verdict == StepVerdict::kAbandoned) summary_->abandoned = true;
  D_ = Dstart_;
  model_.attempt_failed(verdict == StepVerdict::kRestart);
  summary_->last_step = {ended, {}, path};
  observer_.step_ended(stepper_.steps(), stepper_.converged(), iteration_, {how, {}, path});
  if (path == FailurePath::kStartOverFiner) start_over_finer();
  if (path == FailurePath::kOtherFirstStep) start_over_at_other_step();
}

// The stepping, back-offs and ending of the attempt a far start was tried after, put back: the load goes on as that
// attempt left it.
template <class Model>
void CapSolve<Model>::put_back_far() {
  back_off_ = far_held_->back_off;
  stepper_ = far_held_->stepper;
  model_.report(far_held_->record);
  far_held_.reset();
}

// The far start (FarStartRule) of a load about to end short of the whole: the unbalanced force of the whole load
// (the stepper aimed at it) at distances from the last carried
// state along the horizontal load, from Newton's first horizontal increment of the failed attempt on, each
// options_.far_start.growth times the one before, within the range an accepted state may lie in; far_ is the first
// whose component along that line has changed sign from the one at the carried state, beyond the first distance
// (a sign changed within Newton's own reach says the balance lies there, where the attempt failed to find it, not
// beyond it: nothing is tried). True when one was found
// (false where none was, or the run stops: model_.halted()); a state whose piles do not close is passed over. The
// states searched are not attempts: their evaluations write no lines and record no failures (Evaluated::kSearched).
template <class Model>
bool CapSolve<Model>::far_state() {
  const Vec& P = model_.total_load();
  Vec line{};
  double load = 0.0, first = 0.0;
  for (std::size_t i = 1; i < T; ++i) {
    line[i] = P[i];
    load += P[i] * P[i];
    first += first_newton_[i] * first_newton_[i];
  }
  if (!(load > 0.0) || !(first > 0.0)) return false;
  load = std::sqrt(load);
  for (double& x : line) x /= load;
  const auto along = [&line](const Vec& R) {
    double g = 0.0;
    for (std::size_t i = 1; i < T; ++i) g += R[i] * line[i];
    return g;
  };
  const double at_start = along(first_unbalance_);
  const double tcur = stepper_.fraction();
  for (std::size_t i = 0; i < N; ++i) X_[i] = tcur * P[i];
  const double reach = std::sqrt(first);
  for (double distance = reach;; distance *= options_.far_start.growth) {
    Vec D;
    for (std::size_t i = 0; i < N; ++i) D[i] = Dstart_[i] + distance * line[i];
    if (!within_range({D.data(), T}, T, c_.longest, kMaxAcceptedTranslationInPileLengths)) return false;
    model_.begin_iteration(iteration_);
    model_.before_forces(D, iteration_);
    model_.soil_at(tcur, stepper_);
    model_.evaluate(D, F_, Evaluated::kSearched);
    if (model_.halted()) return false;
    const int32_t code = model_.pile_code();
    if (code == 1 || code == 5) continue;
    unbalance_at(D, Evaluated::kSearched);
    if (model_.halted()) return false;
    if (along(R_) * at_start <= 0.0) {
      // Turned within Newton's own reach: the balance lies where the failed attempt looked, not beyond it.
      if (distance == reach) return false;
      for (std::size_t i = 0; i < N; ++i) far_[i] = distance * line[i];
      return true;
    }
  }
}

// The load starts over from its first step (the rows' movement growing with it, as after its first failure), its
// piles closed finer in every attempt, its path so far set aside, reported state and all: at the end, the later
// path is reported only where it tells more of the load (RunStanding).
template <class Model>
void CapSolve<Model>::start_over_finer() {
  CapLoadSummary<N> ended = *summary_;
  path_ending(ended);
  set_path_aside(ended, standing(ended));
  finer_load_ = true;
  stepper_.start_over();
  start_from_nothing();
}

// The load starts over from nothing at the next first step of the ladder (OtherFirstSteps), as a load of its own would
// start: no attempt failed, no far start tried, its first tangent yet to come. The path that ended is set aside,
// reported state and all, where it tells more than the one set aside before (RunStanding; on a tie the earlier
// stays); at the end the last path is reported only where it tells more than that one.
template <class Model>
void CapSolve<Model>::start_over_at_other_step() {
  const double first = *other_first_step();
  while (options_.other_first.ladder[rung_] != first) ++rung_;
  ++rung_;
  CapLoadSummary<N> ended = *summary_;
  path_ending(ended);
  const RunStanding now = standing(ended);
  if (!repeated_ && (!set_aside_ || tells_more(now, set_aside_->standing))) set_path_aside(ended, now);
  stepper_.start_over_at(first);
  precision_.start_over();
  repeated_ = false;
  path_failed_ = false;
  earlier_ = starts_.size();
  far_tried_ = false;
  has_reference_ = false;
  start_from_nothing();
}

template <class Model>
void CapSolve<Model>::set_path_aside(const CapLoadSummary<N>& ended, const RunStanding& now) {
  SetAside& aside = set_aside_.emplace();
  aside.summary = ended;
  aside.record = model_.record();
  aside.standing = now;
  aside.tolerance = precision_.carried_tolerance();
  model_.set_path_aside();
}

template <class Model>
void CapSolve<Model>::start_from_nothing() {
  summary_->abandoned = false;
  Dstart_.fill(0.0);
  reported_ = {};
  D_ = Dstart_;
  model_.attempt_failed(true);
}

// A path of the load that reached the start of an attempt of an earlier path (repeats_earlier_path) would go on as
// that one did, whose ending was weighed when it ended: it ends there, telling nothing more, and the load starts
// over at the next first step of the ladder, or ends with the path that tells most.
template <class Model>
void CapSolve<Model>::end_repeated_path() {
  repeated_ = true;
  const FailurePath path = other_first_step() ? FailurePath::kOtherFirstStep : FailurePath::kAbandon;
  observer_.step_ended(step_, stepper_.converged(), 0, {StepEnd::kEarlierPath, {}, path});
  if (path == FailurePath::kOtherFirstStep) {
    start_over_at_other_step();
  } else {
    stepper_.stop();
  }
}

}  // namespace quorl
