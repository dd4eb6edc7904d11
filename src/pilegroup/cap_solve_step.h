// The rules of an iteration of CapSolve (cap_solve.h) and their verdict on its step: the line search, Newton's
// increment and the mechanism, the runaway and the cycle, the increment applied with the swing guard's share and the
// zero swing, the convergence tests of each part, the step's verdict, the zeroing of components at rest, and the
// step's acceptance.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "pilegroup/cap_solve.h"

namespace quorl {

// The line search (on the loads its scope names): where the state the last increment reached is out of balance and
// its unbalanced force has not fallen below that of the state the increment left (on that state's scale of the forces
// in play), by a share of it in proportion to the part of the increment taken, the iteration goes back half that
// part and evaluates again. Where piles follow their moving soil, a clay's cube-root curves make the force grow as
// the square root of the cap's distance from that balance, or slower, and Newton's whole increment goes as far past
// it as it started, or farther. True when it goes back; else the state is the one the next increment leaves. Not
// for a load at a point, whose bordered system keeps its increments whole.
template <class Model>
bool CapSolve<Model>::cut_back() {
  const LineSearchRule& rule = options_.line_search;
  const bool acts =
      rule.scope == LineSearchScope::kEveryLoad || (rule.scope == LineSearchScope::kMovingSoil && c_.soil_moves);
  if (searching_ && !at_point_ && acts) {
    const double unbalance = relative_unbalance(R_, merit_scale_, T, c_.lever);
    if (unbalance > kBalanceTolerance && unbalance > (1.0 - rule.decrease * taken_) * merit_ &&
        cuts_ < rule.max_cuts) {
      ++cuts_;
      taken_ *= 0.5;
      for (std::size_t i = 0; i < N; ++i) {
        delta_[i] *= 0.5;
        D_[i] -= delta_[i];
        U_[i] -= delta_[i];
      }
      observer_.increment_cut(iteration_, taken_);
      return true;
    }
  }
  merit_scale_ = in_play_.magnitude();
  merit_ = relative_unbalance(R_, merit_scale_, T, c_.lever);
  searching_ = true;
  cuts_ = 0;
  taken_ = 1.0;
  return false;
}

// Newton's increment delta_ for the unbalanced force R_, or how the attempt ends where the tangent is singular.
// A tangent with directions the group does not resist (MechanismRule) is solved in the directions it does where
// the unbalanced force has no component along them the balance test would see (a vertical load on pinned piles in
// a line leaves the turn about the line alone); where it has one and no earlier tangent of the attempt was solved,
// the group is a mechanism the load excites (a turn about a line of pinned piles under a moment about it) and the
// attempt fails at once. A tangent found singular at a state an increment reached (every pile on a flat part of
// its curves in some direction of the cap: past the axial ultimate in bearing and in pull-out under a large
// overturning moment, say) says nothing of where the balance lies; the attempt's last tangent that was not
// singular still does, and the iteration goes on with it. A singular tangent at a state outside the models' range
// (a cap turned past any rotation its piles resist) fails the attempt at once.
template <class Model>
std::optional<StepEnd> CapSolve<Model>::newton() {
  stood_in_ = false;
  const Mat assembled = K_;
  if (!at_point_) {
    const TangentNull<N> null = null_of(K_);
    if (null.found) {
      if (!excites(null)) {
        delta_ = null.increment;
        return std::nullopt;
      }
      if (!has_tangent_) return StepEnd::kMechanism;
    }
  }
  bool solved = model_.solve(K_, R_, F_, D_, iteration_, delta_);
  if (solved) {
    last_tangent_ = assembled;
    has_tangent_ = true;
  } else if (has_tangent_ && !at_point_ && within_range(D_, T, c_.longest)) {
    K_ = last_tangent_;
    solved = model_.solve(K_, R_, F_, D_, iteration_, delta_);
    stood_in_ = true;
  }
  return solved ? std::nullopt : std::optional<StepEnd>(StepEnd::kSingular);
}

// The runaway (RunawayRule): the unbalanced force not falling while the stand-in tangent answers it
// (options_.runaway.stand_in iterations running: kFlatCurves, every pile on a flat part of its curves; its repeated
// increments may count as well) or while Newton's increment is the one before (options_.runaway.repeats: kRunaway).
// Nothing while neither holds.
template <class Model>
std::optional<StepEnd> CapSolve<Model>::runs_away() {
  Vec change_of{};
  for (std::size_t i = 0; i < N; ++i) change_of[i] = delta_[i] - last_newton_[i];
  const double length = weighed_length<N, T>(delta_, c_.lever);
  const double change = weighed_length<N, T>(change_of, c_.lever);
  const double unbalance = weighed_length<N, T>(R_, 1.0 / c_.lever);
  const bool holds = newtons_ >= 1 && unbalance >= options_.runaway.holds * last_unbalance_;
  const bool again = holds && change <= options_.runaway.same * length;
  runaway_ = again ? runaway_ + 1 : 0;
  stand_in_ = holds && stood_in_ ? stand_in_ + 1 : 0;
  last_unbalance_ = unbalance;
  last_newton_ = delta_;
  ++newtons_;
  if (stand_in_ >= options_.runaway.stand_in) return StepEnd::kFlatCurves;
  if (runaway_ >= options_.runaway.repeats) return StepEnd::kRunaway;
  return std::nullopt;
}

// The cycle (CycleRule): the state evaluated is one of the attempt's last options_.cycle.window, equal to within
// options_.cycle.same of its size, or it comes back to one of them but the one before it within the closure
// (options_.cycle.closure of the cap's tolerance of the farthest the states of the window and this one lie from the
// step's start, rotations weighed by the lever) having moved farther than that from the one before;
// options_.cycle.repeats iterations running. A component the iteration leaves at rest drifts by round-off from one
// state to the next: within the closure it does not hide the states coming round, while a state that has only
// slowed down within the closure (a converging iteration whose rotations drift at round-off) is not a cycle. The
// state joins the window.
template <class Model>
bool CapSolve<Model>::cycles() {
  const int ring = options_.cycle.window;
  const int window = std::min(seen_, ring);
  const auto weighed = [this](std::size_t i, double x) { return std::abs(x) * (i < T ? 1.0 : c_.lever); };
  double extent = 0.0;
  for (int k = -1; k < window; ++k) {
    const Vec& state = k < 0 ? D_ : states_[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < N; ++i) extent = std::max(extent, weighed(i, state[i] - Dstart_[i]));
  }
  const double closure = options_.cycle.closure * c_.tol_cap * extent;
  const auto within = [&](const Vec& a) {
    for (std::size_t i = 0; i < N; ++i) {
      if (!(weighed(i, D_[i] - a[i]) <= closure)) return false;
    }
    return true;
  };
  const int last = (seen_ + ring - 1) % ring;
  bool again = false;
  for (int k = 0; k < window && !again; ++k) {
    again = same_vector<N, T>(D_, states_[static_cast<std::size_t>(k)], options_.cycle.same, c_.lever);
  }
  if (!again && window > 0 && !within(states_[static_cast<std::size_t>(last)])) {
    for (int k = 0; k < window && !again; ++k) again = k != last && within(states_[static_cast<std::size_t>(k)]);
  }
  cycle_ = again ? cycle_ + 1 : 0;
  states_[static_cast<std::size_t>(seen_ % ring)] = D_;
  ++seen_;
  return cycle_ >= options_.cycle.repeats;
}

// The increment applied (a swinging iteration applies a share of it), and the norms of Newton's increment, which
// the test weighs.
template <class Model>
IterationNorms CapSolve<Model>::apply_increment() {
  newton_ = delta_;
  const Vec& newton = newton_;
  const double share = guard_.share(delta_);
  if (share < 1.0) {
    for (double& x : delta_) x *= share;
    model_.scale_increment(share);
  }
  land_swings_on_zero();
  for (std::size_t i = 0; i < N; ++i) {
    D_[i] += delta_[i];
    U_[i] += delta_[i];
  }
  model_.increment_applied(delta_, U_, D_, X_, R_, F_);
  IterationNorms n;
  Model::norms(newton, n.inc_d, n.inc_r);
  Model::norms(U_, n.tot_d, n.tot_r);
  Model::maxima(newton, n.max_d, n.max_r);
  n.err_d = n.tot_d != 0.0 ? n.inc_d / n.tot_d : n.inc_d;
  n.err_r = n.tot_r != 0.0 ? n.inc_r / n.tot_r : n.inc_r;
  observer_.iteration_done(iteration_, n);
  shown_ = iteration_;
  return n;
}

// The swing across zero (ZeroSwingRule), on the increment delta_ about to be applied: a component with no load of
// its own that has crossed zero options_.zero_swing.crossings increments running, each landing farther from it
// than the piles resolve (resolution, at the pile heads), lands on zero, once an attempt: a component whose
// balance lies off zero swings on across it, and the attempt's other rules end that swing as before. A load at a
// point keeps its bordered system's increments whole.
template <class Model>
void CapSolve<Model>::land_swings_on_zero() {
  if (at_point_ || c_.soil_moves) return;
  const Vec& P = model_.total_load();
  for (std::size_t i = 0; i < N; ++i) {
    if (crossings_[i] < 0) continue;
    const double to = D_[i] + delta_[i];
    const bool crosses = D_[i] != 0.0 && (D_[i] > 0.0) != (to > 0.0) && std::abs(to) * at_heads(i) > resolution();
    crossings_[i] = crosses ? crossings_[i] + 1 : 0;
    if (P[i] == 0.0 && crossings_[i] >= options_.zero_swing.crossings) {
      delta_[i] = -D_[i];
      crossings_[i] = -1;
    }
  }
}

template <class Model>
auto CapSolve<Model>::part_tests(const IterationNorms& n) const -> PartTests {
  PartTests p;
  p.translations = part_reason(translation_test_, iteration_, n.err_d, n.inc_d, n.tot_d, n.max_d);
  p.rotations = part_reason(rotation_test_, iteration_, n.err_r, n.inc_r, n.tot_r, n.max_r);
  Vec inc = newton_, tot = U_;
  bool moving_d = false, moving_r = false, resting = false;
  for (std::size_t i = 0; i < N; ++i) {
    if (at_rest(inc[i], tot[i], i >= T, c_.lever, resolution())) {
      inc[i] = tot[i] = 0.0;
      resting = true;
    } else {
      (i < T ? moving_d : moving_r) = true;
    }
  }
  p.at_rest = !moving_d && !moving_r;
  p.translations_moved = moving_d, p.rotations_moved = moving_r;
  if (!resting) return p;
  IterationNorms m;
  Model::norms(inc, m.inc_d, m.inc_r);
  Model::norms(tot, m.tot_d, m.tot_r);
  Model::maxima(inc, m.max_d, m.max_r);
  const auto moving_part = [&](PartReason plain, bool moving, const PartTest& test, double inc_norm, double tot_norm,
                               double max) {
    if (plain != PartReason::kOpen) return plain;
    if (!moving) return PartReason::kAtRest;
    const double err = tot_norm != 0.0 ? inc_norm / tot_norm : inc_norm;
    return part_reason(test, iteration_, err, inc_norm, tot_norm, max) != PartReason::kOpen ? PartReason::kAtRest
                                                                                           : PartReason::kOpen;
  };
  p.translations = moving_part(p.translations, moving_d, translation_test_, m.inc_d, m.tot_d, m.max_d);
  p.rotations = moving_part(p.rotations, moving_r, rotation_test_, m.inc_r, m.tot_r, m.max_r);
  return p;
}

// The step's verdict on the iteration with norms n at the fraction tcur: the step carried, another iteration, or
// the attempt failed past the limit. A load at a point is balanced with the point's reactions, which its system
// solves for.
template <class Model>
auto CapSolve<Model>::judge(double tcur, const IterationNorms& n) -> Next {
  double moved = 0.0, turned = 0.0;  // the cap's movement since the load's start
  Model::norms(D_, moved, turned);
  const bool in_range = within_range(D_, T, c_.longest, kMaxAcceptedTranslationInPileLengths);
  const bool balanced =
      at_point_ || (in_range && relative_unbalance(R_, in_play_.magnitude(), T, c_.lever) <= kBalanceTolerance);
  const bool report_balanced =
      at_point_ ||
      (in_range && report_unbalance(R_, X_, in_play_.own_moments, T, c_.report_scale, in_play_.resolved) <=
                       kReportBalanceTolerance);
  const PartTests parts = part_tests(n);
  const IterationVerdict verdict = iteration_verdict(
      {iteration_, parts.translations, parts.rotations,
       guard_.displacement_settled(n, moved, c_.tol_cap), guard_.rotation_settled(n, moved, c_.tol_cap),
       guard_.stalled(), balanced, parts.at_rest && !at_point_},
      report_balanced, guard_.engaged(), 1.0 - tcur <= c_.round_off, c_.soil_moves,
      std::any_of(X_.begin(), X_.end(), [](double x) { return x != 0.0; }));
  StepReason reason = verdict.reason;
  bool reportable = verdict.reportable;
  bool zeroed = false;
  Vec judged;  // the state evaluated, which the increment left
  for (std::size_t i = 0; i < N; ++i) judged[i] = D_[i] - delta_[i];
  if (reason == StepReason::kUnbalanced && !at_point_ && (guard_.engaged() || guard_.stalled())) {
    std::optional<bool> tried = zero_judged_state();
    if (tried && model_.halted()) return Next::kStop;
    if (!tried.value_or(false)) {
      tried = balance_between(judged);
      if (tried && model_.halted()) return Next::kStop;
    }
    zeroed = tried.value_or(false);
    if (zeroed) reason = guard_.stalled() ? StepReason::kStalled : StepReason::kSettled, reportable = true;
  }
  if (accepted(reason)) {
    return accept(tcur, {reason, parts.translations, parts.rotations, parts.translations_moved, parts.rotations_moved},
                  reportable, zeroed ? Taken::kZeroed : Taken::kIncrement);
  }
  judged_before_ = judged, unbalance_before_ = R_, has_judged_before_ = true;
  // A stall closes the piles finer from the next evaluation on, where the soil does not move.
  precision_.watch(guard_.stalled() && !c_.soil_moves, options_.finer.factor);
  if (iteration_ > limit()) {
    fail(StepEnd::kLimit);
    return Next::kAttemptOver;
  }
  return Next::kIterate;
}

// At a tiny load the cap's whole movement lies within the tangent's difference step, far wider than the steep
// start of a clay's curves, and a component that is zero by symmetry grows from round-off where the iteration
// cannot bring it back. So a test that passes under a swing or a stall at a state out of balance whose main
// translation lies within the difference step ends the step at the state judged with every other component within
// the difference step set to zero, where that state balances the load (one evaluation). True when it does (the
// step's sum U_ then leads to the zeroed state), false when not, nothing where the main translation lies beyond
// the difference step.
template <class Model>
std::optional<bool> CapSolve<Model>::zero_judged_state() {
  Vec zeroed;
  for (std::size_t i = 0; i < N; ++i) zeroed[i] = D_[i] - delta_[i];
  const Vec judged = zeroed;
  std::size_t main = 0;  // the cap's main translation
  for (std::size_t i = 1; i < T; ++i) {
    if (std::abs(judged[i]) > std::abs(judged[main])) main = i;
  }
  if (std::abs(judged[main]) > model_.translation_step()) return rest_zeroed(judged);
  for (std::size_t i = 0; i < N; ++i) {
    const double difference = i < T ? model_.translation_step() : model_.rotation_step();
    if (i != main && std::abs(zeroed[i]) <= difference) zeroed[i] = 0.0;
  }
  if (zeroed == judged || !model_.balances_at(zeroed, X_, in_play_)) return false;
  for (std::size_t i = 0; i < N; ++i) U_[i] += zeroed[i] - D_[i];
  return true;
}

// The state `judged` with each component the piles cannot tell from zero (moving a pile head no farther than the
// closure the problem resolves, a rotation at the lever) set to zero, where that changes it and the state so left
// balances its load both ways (one evaluation): true, the state in rested_ (the step's sum U_ then leads to it
// where the caller takes it). A component a symmetric group holds at rest (its rotation under a vertical load) sits
// on the steep start of the piles' curves, where Newton's increments wander about zero by the scatter of the
// closure and the state judged never quite balances; at zero the group is symmetric again. Nothing where no
// component changes; false where the state so left does not balance. The run may stop at the evaluation
// (model_.halted()).
template <class Model>
std::optional<bool> CapSolve<Model>::rest_zeroed(const Vec& judged) {
  rested_ = rest_at_zero(judged);
  if (rested_ == judged) return std::nullopt;
  if (!model_.balances_at(rested_, X_, in_play_)) return false;
  for (std::size_t i = 0; i < N; ++i) U_[i] += rested_[i] - D_[i];
  D_ = rested_;
  return true;
}

// The balance between two states (BracketRule): the state `judged`, out of balance, and the one the iteration judged
// before it move no pile head apart farther than the closure the problem resolves (a rotation at the lever), and
// their unbalanced forces point opposite ways (each component on its scale of the forces in play, as the balance
// test reads them): the balance lies between two states the piles do not tell apart. On a clay's curves, whose
// slope is unbounded at zero, a head standing still sideways (pinned piles under a cap turned about their heads)
// has no tangent that reaches it: Newton's increments from either side land on the other, by as much as the
// difference step, with the unbalanced force of the same size flipped. The segment joining the two states is
// halved towards the balance, keeping the end whose force points each way, one evaluation a probe; the first
// state on it that balances its load both ways is the one carried: true (the step's sum U_ then leads to it).
// Nothing where the two states are no such pair; false where the attempt's probes are spent first. The run may
// stop at an evaluation (model_.halted()).
template <class Model>
std::optional<bool> CapSolve<Model>::balance_between(const Vec& judged) {
  if (!has_judged_before_ || probes_ <= 0 || !within_resolution(judged, judged_before_)) return std::nullopt;
  const Vec magnitude = in_play_.magnitude();
  double fs = 0.0, ms = 0.0;
  for (std::size_t i = 0; i < N; ++i) (i < T ? fs : ms) = std::max(i < T ? fs : ms, magnitude[i]);
  ms = std::max(ms, fs * c_.lever);
  // The force R along the one judged before, each component on its scale.
  const auto along = [&](const Vec& R) {
    double s = 0.0;
    for (std::size_t i = 0; i < N; ++i) {
      const double scale = i < T ? fs : ms;
      if (scale > 0.0) s += R[i] * unbalance_before_[i] / (scale * scale);
    }
    return s;
  };
  if (!(along(R_) < 0.0)) return std::nullopt;
  Vec a = judged_before_, b = judged, m, Rm;
  while (probes_ > 0) {
    --probes_;
    for (std::size_t i = 0; i < N; ++i) m[i] = 0.5 * (a[i] + b[i]);
    Rm.fill(0.0);
    const bool balanced = model_.balances_at(m, X_, in_play_, &Rm);
    if (model_.halted()) return false;
    if (balanced) {
      for (std::size_t i = 0; i < N; ++i) U_[i] += m[i] - D_[i];
      return true;
    }
    (along(Rm) > 0.0 ? a : b) = m;
  }
  return false;
}

// The step carried at the fraction tcur by the test `by`; `reportable`: its state may be reported. A state whose
// piles past the ends of their curves leave a direction of the cap to nothing (HeldRule, leaves_cap_free) is not
// carried: the attempt fails, and the step is halved as after any failure, so that the load ends in part at the
// last state its piles held, or not carried where none did.
template <class Model>
auto CapSolve<Model>::accept(double tcur, CarriedBy by, bool reportable, Taken taken) -> Next {
  const StepReason reason = by.reason;
  if (leaves_cap_free()) {
    branches();
    fail(StepEnd::kPastCurves);
    return Next::kAttemptOver;
  }
  if (model_.failing() > 0) branches();
  if (taken == Taken::kZeroed) {
    model_.undo_increment();
  } else if (taken == Taken::kIncrement && reason != StepReason::kConverged) {
    // A relaxed test passes on a swing that has not shrunk, a stall on increments that do not shrink: the state
    // balanced is the one evaluated, not the one the last increment leads to.
    for (std::size_t i = 0; i < N; ++i) U_[i] -= delta_[i];
    model_.undo_increment();
  }
  if (reportable) model_.keep_carried(tcur);
  for (std::size_t i = 0; i < N; ++i) Dstart_[i] += U_[i];
  // A state carried for its components at rest keeps them at zero where it still balances there: a symmetric group
  // ends symmetric.
  if (!at_point_ && reason == StepReason::kAtRest) {
    const Vec rested = rest_at_zero(Dstart_);
    if (rested != Dstart_ && model_.balances_at(rested, X_, in_play_)) Dstart_ = rested;
    if (model_.halted()) return Next::kStop;
  }
  // A load at a point keeps the state its point's displacements were carried with.
  if (!at_point_ && (guard_.engaged() || reason != StepReason::kConverged)) {
    zero_balanced(guard_, Dstart_, c_.tol_cap, model_.translation_step(), model_.rotation_step(),
                  [&](const Vec& V) { return model_.balances_at(V, X_, in_play_); });
    if (model_.halted()) return Next::kStop;
  }
  if (reportable) {
    reported_.keep(tcur, Dstart_);
    model_.keep_reported(tcur);
    precision_.carried();
  }
  D_ = Dstart_;
  finer_retry_ = false;
  far_held_.reset();
  model_.step_accepted();
  stepper_.accept();
  summary_->last_step = {StepEnd::kAccepted, by, FailurePath::kNone};
  show_iteration();
  observer_.step_ended(step_, stepper_.converged(), iteration_, summary_->last_step);
  return Next::kAttemptOver;
}

}  // namespace quorl
