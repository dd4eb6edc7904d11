#include "pilegroup/cap_iteration_common.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/row_log.h"
#include "frame/writers.h"
#include "pilegroup/step_acceptance.h"
#include "reports/outcome_lines.h"
#include "reports/point_files.h"
#include "reports/runtime_lines.h"
#include "reports/status_file.h"

namespace quorl {

namespace {

// The step line of the current pushover step: its number and its load factor, after an empty line.
void failed_step_line(RunContext& ctx, int channel) {
  static const Layout kStep("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
  const CaseControl& cc = ctx.case_control;
  const int i = cc.current_point;
  const double factor = i >= 1 && i <= cc.pushover_count ? cc.pushover_factors(i) : 0.0;
  write_record(ctx.files, channel, kStep, {i, factor});
}

// A load or a pushover step ended by a lateral pile analysis without closure (6) or a singular stiffness (7):
// where its tables would be, the step line of a step, then "SOLUTION NOT ACHIEVED" and the outcome's words with
// the part of the load carried before the failure, on the summary and results files.
void not_carried_lines(RunContext& ctx, LoadOutcome outcome, double converged) {
  for (int channel : {kSummaryFile, kResultsFile}) {
    if (ctx.case_control.pushover_step >= 1) failed_step_line(ctx, channel);
    outcome_record(ctx.files, channel, static_cast<int>(outcome), converged);
  }
}

}  // namespace

void not_achieved_lines(RunContext& ctx, bool always) {
  const CaseControl& cc = ctx.case_control;
  const bool step = cc.pushover_step >= 1;
  if (!step && !always) return;
  for (int channel : {kSummaryFile, kResultsFile}) {
    if (step) failed_step_line(ctx, channel);
    not_achieved_record(ctx.files, channel);
  }
}

bool load_not_carried(RunContext& ctx, bool warned, LoadOutcome outcome, double converged, int ndof,
                      bool always_lines) {
  TargetControl& target = ctx.target;
  const CaseControl& cc = ctx.case_control;
  const auto fail_search = [&target]() {
    if (target.target_flag == 1) target.search_state = -1;
  };
  // A trial that ends its search here leaves its outcome to the point's lines.
  const auto trial_failed = [&target, converged](int32_t failed) {
    if (target.target_flag != 1) return;
    target.failed_outcome = failed;
    target.failed_fraction = converged;
  };
  // A level of a stiffness estimation that ends without a result still leaves its records, so that the readers
  // find every level of the degree of freedom.
  const auto level_failed = [&ctx, &cc, ndof]() {
    if (cc.point_kind == 2) write_level_not_converged(ctx.files, cc.current_point, cc.current_loop, ndof);
  };
  if (warned) fail_search();
  // Levels of a stiffness estimation and trials of a target search leave their own records; a load of a case or
  // a combination, and a pushover step, leaves its lines where its tables would be.
  const bool trial = target.target_flag == 1 && target.search_state > 0;
  const bool load = cc.point_kind != 2 && !trial;
  if (outcome == LoadOutcome::kNoPileConvergence || outcome == LoadOutcome::kSingularStiffness) {
    level_failed();
    status_outcome(ctx, outcome);
    if (load) not_carried_lines(ctx, outcome, converged);
    trial_failed(static_cast<int32_t>(outcome));
    fail_search();
    return true;
  }
  // No step carried: a load started over under a growing soil movement has counted steps without carrying any.
  if (outcome == LoadOutcome::kNoCapConvergence) {
    level_failed();
    status_outcome(ctx, LoadOutcome::kNoCapConvergence);
    not_achieved_lines(ctx, always_lines || load);
    trial_failed(3);
    fail_search();
    return true;
  }
  return false;
}

bool carried_in_part(const RunContext& ctx, double converged) {
  const double tiny = ctx.constants.tol3 > 0.0 ? ctx.constants.tol3 : 1e-14;
  return 1.0 - converged > tiny;
}

void carried_status(RunContext& ctx, LoadOutcome outcome, double converged) {
  if (outcome == LoadOutcome::kPartial) {
    status_outcome(ctx, LoadOutcome::kPartial, converged);
  } else {
    status_outcome(ctx, LoadOutcome::kCompleted);
  }
}

void carried_outcome(RunContext& ctx, LoadOutcome outcome, double converged) {
  TargetControl& tc = ctx.target;
  const bool part = outcome == LoadOutcome::kPartial;
  if (part) partial_load_lines(ctx.files, converged);
  // A trial reported as a load (carried in part, or with piles failing) ends its target search without a
  // stiffness; carried whole, its status line says whether its deflection missed the target.
  const bool trial = tc.target_flag == 1 && (part || tc.search_state < 0);
  if (trial && !part && target_missed(tc)) {
    status_outcome(ctx, LoadOutcome::kTargetNotReached);
  } else {
    carried_status(ctx, outcome, converged);
  }
  if (tc.target_flag == 1) {
    tc.carried_part = trial ? 1 : 0;
    tc.failed_fraction = converged;
  }
}

double target_error(double computed, double target) {
  if (target == 0.0) return computed == 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
  return std::abs((computed - target) / target);
}

bool target_missed(const TargetControl& tc) {
  return tc.search_mode != 0 && !(target_error(tc.computed, tc.target) <= tc.tolerance / 100.0);
}

TrialVerdict target_trial_verdict(RunContext& ctx, std::span<const double> displacement, double converged) {
  static const Layout kLast(
      "(/,5X,'STIFFNESS ESTIMATION, ',' MAX. ITER. REACHED, ',' COMPUTED DEF.: ',F11.4,' TARGET DEF.: ',F11.4,"
      "' ERROR(%): ',F11.4)");
  static const Layout kTrial(
      "(/,5X,'STIFFNESS ESTIMATION, ',' COMPUTED DEF.: ',F11.4,' TARGET DEF.: ',F11.4,' ERROR(%): ',F11.4)");
  TargetControl& tc = ctx.target;
  const int d = tc.dof;
  const double m = d >= 1 && static_cast<std::size_t>(d) <= displacement.size()
                       ? displacement[static_cast<std::size_t>(d - 1)]
                       : 0.0;
  tc.computed = m;
  tc.missed = 0;
  // A trial carried in part reached this deflection under that part of its load: its pair in the history of
  // the search takes the factor actually carried.
  const bool part = carried_in_part(ctx, converged);
  if (part) tc.factor *= converged;
  const double error = target_error(m, tc.target);
  switch (tc.search_state) {
    case 1:
      runtime_line(ctx, kLast, {m, tc.target, 100.0 * error});
      if (!(error <= tc.tolerance / 100.0)) tc.missed = 1;
      break;
    case 2:
      runtime_line(ctx, kTrial, {m, tc.target, 100.0 * error});
      if (!(error <= tc.tolerance / 100.0)) {
        // A trial carried in part says so, though the search goes on.
        if (part) {
          status_outcome(ctx, LoadOutcome::kPartial, converged);
        } else {
          status_outcome(ctx, LoadOutcome::kTargetNotReached);
        }
        return TrialVerdict::kNextTrial;
      }
      tc.search_state = 0;
      break;
    case 3:
      tc.search_state = 0;
      break;
    default:
      break;
  }
  // The state a stiffness describes is one that carries the whole load: a trial carried in part ends its search
  // reported as a load, and its point has no stiffness.
  return part ? TrialVerdict::kReportAsLoad : TrialVerdict::kStiffness;
}

void abandon_warning(RunContext& ctx, int32_t code, bool limit_reached) {
  static const Layout kNoClosure("(/,/,5X,'** WARNING **  ','NO CLOSURE ON LATERAL PILE ANALYSIS    ')");
  static const Layout kShortCurves("(/,/,5X,'** WARNING **  ','P-Y CURVES DO NOT EXTEND LENGTH OF PILE(S)')");
  static const Layout kNoConvergence(
      "(/,/,5X,'** WARNING **  ','PILE CAP DISPL DOES NOT CONVERGE AFTER,',I5,2X,'ITERATIONS')");
  if (code == 2 || (code != 1 && code != 5 && !limit_reached)) return;
  const Layout& layout = code == 1 ? kNoClosure : code == 5 ? kShortCurves : kNoConvergence;
  const CaseControl& cc = ctx.case_control;
  const LogSink log(ctx.files);
  for (int channel : {kResultsFile, kRuntimeFile}) {
    if (channel == kResultsFile && (cc.analysis_kind > 0 || cc.pushover_step > 0)) continue;
    if (&layout == &kNoConvergence) {
      log.record(channel, layout, {cc.max_cap_iterations});
    } else {
      log.record(channel, layout);
    }
  }
  ctx.files.flush(kRuntimeFile);
}

void CycleGuard::restart() { *this = CycleGuard(translations_, reach_, moving_soil_, options_); }

double CycleGuard::share(std::span<const double> delta) {
  QUORL_ASSERT(delta.size() <= last_.size() && translations_ <= delta.size());
  // Rotations count by the movement they make at the farthest head (a reach of 0 counts them as lengths).
  const double weight = reach_ > 0.0 ? reach_ : 1.0;
  std::array<double, 6> v{};
  double now = 0.0, before = 0.0, dot = 0.0;
  for (std::size_t i = 0; i < delta.size(); ++i) {
    v[i] = i < translations_ ? delta[i] : weight * delta[i];
    now += v[i] * v[i];
    before += last_[i] * last_[i];
    dot += v[i] * last_[i];
  }
  const double taken = step_;  // the length of the increment applied last
  ++increments_;
  // Turned back, and not even halved: a converging iteration shrinks its increments faster.
  const bool reversed = dot < 0.0 && now >= options_.swing.not_shrunk * before;
  last_ = v;
  turns_ = reversed ? turns_ + 1 : 0;
  // No increment a tenth below the least so far: Newton's iteration has stopped closing in.
  if (now < options_.stall.closing_in * least_) {
    least_ = now;
    stalled_ = 0;
    if (share_ == 1.0) swing_.fill(0.0);  // what a stall swings across is counted from its start
  } else {
    ++stalled_;
  }
  if (turns_ == options_.swing.turns) {
    share_ *= options_.swing.share_factor;
    turns_ = 0;  // the next halving waits for a fresh swing
  }
  if (share_ < 1.0 || stalled_ > 0) {
    for (std::size_t i = 0; i < delta.size(); ++i) swing_[i] = std::max(swing_[i], std::abs(delta[i]));
  }
  double share = share_;
  // Under a soil movement a second increment that turns back farther than the first went: go back half the first.
  if (moving_soil_ && increments_ == 2 && dot < 0.0 && now > taken * taken)
    share = std::min(share, options_.soil_overshoot.back * taken / std::sqrt(now));
  step_ = share * std::sqrt(now);
  return share;
}

bool CycleGuard::displacement_settled(const IterationNorms& n, double moved, double tol) const {
  return engaged() && n.inc_d <= tol * moved;
}

bool CycleGuard::rotation_settled(const IterationNorms& n, double moved, double tol) const {
  return engaged() && reach_ > 0.0 && n.inc_r * reach_ <= tol * moved;
}

void CycleGuard::zero_unresolved(std::span<double> state, double tol, double translation_step,
                                 double rotation_step) const {
  QUORL_ASSERT(state.size() <= swing_.size() && translations_ <= state.size());
  if (!engaged() && !stalled()) return;
  double moved = 0.0;
  for (std::size_t i = 0; i < translations_; ++i) moved += state[i] * state[i];
  moved = std::sqrt(moved);
  const double weight = reach_ > 0.0 ? reach_ : 1.0;
  for (std::size_t i = 0; i < state.size(); ++i) {
    const double size = std::abs(state[i]);
    const double at_heads = i < translations_ ? size : weight * size;
    const bool resolved = size > (i < translations_ ? translation_step : rotation_step) ||
                          at_heads > kBalanceTolerance * moved;
    if (size <= swing_[i] && (at_heads <= tol * moved || !resolved)) state[i] = 0.0;
  }
}

bool moving_soil(const RunContext& ctx) {
  if (ctx.soil_movement.points > 0) return true;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    if (ctx.arrays.row_load.movement_points(r) > 0) return true;
  }
  return false;
}

RunStanding run_standing(int end_flag, double converged, LoadOutcome outcome) {
  if (end_flag == 1) return {true, true, converged};
  return {false,
          converged > 0.0 && outcome != LoadOutcome::kNoPileConvergence && outcome != LoadOutcome::kSingularStiffness,
          converged};
}

LoadOutcome path_outcome(int end_flag, double converged, int32_t code, int32_t failing, double round_off) {
  if (failing == 0 && code == 1) return LoadOutcome::kNoPileConvergence;
  if (failing == 0 && code == 2) return LoadOutcome::kSingularStiffness;
  if (end_flag == -1 && converged == 0.0) return LoadOutcome::kNoCapConvergence;
  return 1.0 - converged > round_off ? LoadOutcome::kPartial : LoadOutcome::kCompleted;
}

bool tells_more(const RunStanding& b, const RunStanding& a) {
  if (b.whole != a.whole) return b.whole;
  if (b.tables != a.tables) return b.tables;
  return b.carried > a.carried;
}

void singular_warning(RunContext& ctx) {
  static const Layout kResults("(5X,'** WARNING **  ','DETERMINANT OF STIFFNESS MATRIX IS ZERO')");
  static const Layout kRuntime("(/,/,5X,'** WARNING **  ','DETERMINANT OF STIFFNESS MATRIX IS ZERO')");
  LogSink(ctx.files).record(kResultsFile, kResults);
  runtime_line(ctx, kRuntime);
}

void scale_soil_movement(RunContext& ctx, double tcur) {
  SoilMovementTable& sm = ctx.soil_movement;
  const int n = std::min<int>(sm.points, kMaxSoilMovementPoints);
  for (int i = 1; i <= n; ++i) {
    sm.step_y(i) = tcur * sm.case_y(i);
    sm.step_z(i) = tcur * sm.case_z(i);
  }
}

void global_iterations_line(RunContext& ctx) {
  static const Layout kGlobal("(/,'     GLOBAL ITERATIONS')");
  runtime_line(ctx, kGlobal);
}

void step_start_line(RunContext& ctx, int step, double tcur, double dtcur) {
  static const Layout kStep("(5X,'STEP ',I5,', TCUR ',F10.4,', DTCUR ',F10.4)");
  runtime_line(ctx, kStep, {step, tcur, dtcur});
}

void iteration_heading(RunContext& ctx, int iteration) {
  static const Layout kIteration("(5X,'ITERATION ',I4)");
  runtime_line(ctx, kIteration, {iteration});
}

void iteration_lines(RunContext& ctx, int iteration, const IterationNorms& n) {
  static const Layout kErrDsp("(5X,10X,4X,'- ErrDsp ',E13.5,', IncDsp ',E13.5,', TotDsp ',E13.5)");
  static const Layout kErrRot("(5X,10X,4X,'- ErrRot ',E13.5,', IncRot ',E13.5,', TotRot ',E13.5)");
  static const Layout kMax("(19X,'- MaxDsp ',E13.5,', MaxRot ',E13.5)");
  iteration_heading(ctx, iteration);
  runtime_line(ctx, kErrDsp, {n.err_d, n.inc_d, n.tot_d});
  runtime_line(ctx, kErrRot, {n.err_r, n.inc_r, n.tot_r});
  if (ctx.case_control.max_test != 0) runtime_line(ctx, kMax, {n.max_d, n.max_r});
}

}  // namespace quorl
