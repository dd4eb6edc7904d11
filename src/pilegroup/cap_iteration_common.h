// What the cap iterations of both models write and do alike between their force evaluations: the warning of a
// load abandoned below the minimum step, the warning of a singular cap stiffness, the outcome lines of a load,
// the runtime lines of the iterations, and the working soil movement of a load step. The single runtime and
// trace records they are made of, and the reduction-factor table, are the reports'.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "frame/pile_call.h"
#include "frame/run_context.h"
#include "pilegroup/step_control.h"
#include "reports/status_file.h"

namespace quorl {

// The warning of a load abandoned below the minimum step, chosen by the pile warning code (1 no closure, 5 p-y
// curves too short, 2 none, any other the iteration limit, where its last attempt reached it, `limit_reached`; an
// attempt ended earlier by another rule has its own line in the run log): to the runtime file, and to the results
// file for a plain load (not a stiffness estimation, not a pushover step).
void abandon_warning(RunContext& ctx, int32_t code, bool limit_reached);

// The convergence measures of one global iteration: the relative, increment and step-sum lengths of the
// translations and of the rotations, and the largest components.
struct IterationNorms {
  double err_d = 0.0, inc_d = 0.0, tot_d = 0.0;
  double err_r = 0.0, inc_r = 0.0, tot_r = 0.0;
  double max_d = 0.0, max_r = 0.0;
};

// Newton's increments of one attempt at a load step, watched for a swing: an increment that turns back against the
// one before it without having shrunk to half of it, three times running, means the iteration swings about a
// solution it cannot reach (a pile response whose slope near the state differs from its difference quotient: a
// curve's steep start about a zero rotation, or a kink). The share of each increment applied then halves, and the
// first halved increment lands on the mean of the two states. Once it has, a part of the test may also pass by the
// movement it makes at the piles: the translation increment against the cap's displacement since the load's start,
// and the rotation increment times the reach of the pile heads (their largest distance from the cap origin) against
// that same displacement, so that neither a shorter step nor a rotation of zero tightens the test against a swing
// that does not shrink. Until the first swing every increment is applied whole and the test is the plain one,
// save under a soil movement, which acts whole from the first load step and meets the piles on the flat part of
// their curves: there a second increment of an attempt that turns back farther than the first went shows that the
// first overshot where the response turns (Newton's increment from the far side overshoots again, farther), and the
// state goes back half the first increment instead.
class CycleGuard {
 public:
  // `translations` of the increment's entries are translations, the rest rotations; `reach` in the run's length.
  // `moving_soil`: the load's soil moves.
  CycleGuard(std::size_t translations, double reach, bool moving_soil, const StepControlOptions& options)
      : translations_(translations), reach_(reach), options_(options), moving_soil_(moving_soil) {}
  // A new attempt: whole increments again.
  void restart();
  // The share of the increment `delta` (Newton's, before any share) to apply.
  double share(std::span<const double> delta);
  bool engaged() const { return share_ < 1.0; }
  // Newton's increments have not fallen a tenth below their least for kStalled iterations running: the iteration
  // runs about a kink or a small step of the pile response (a cycle of three to a dozen states, or a creep) and
  // closes in no further. A state it has reached that the piles balance is then as good as any it will reach.
  bool stalled() const { return stalled_ >= options_.stall.increments; }
  // The added test of an engaged guard: n holds the norms of Newton's increment, `moved` the norm of the cap's
  // translations since the load's start, `tol` the relative tolerance.
  bool displacement_settled(const IterationNorms& n, double moved, double tol) const;
  bool rotation_settled(const IterationNorms& n, double moved, double tol) const;
  // The cap's displacement `state` at a converged step of an engaged or a stalled guard: a component that Newton's
  // increments have swung across since the guard engaged or the stall began (none of them smaller than it) and whose movement at the piles lies
  // within the tolerance `tol` of the cap's displacement is set to zero. The iteration cannot tell such a component
  // from zero, and a swing about a component that is zero by symmetry (a symmetric group's rotation and lateral
  // movement under a symmetric load) would otherwise end at whatever part of the swing the last share left; the
  // state moves no farther than the test accepts. A component within the difference step of the stiffness
  // (`translation_step`, `rotation_step`) is not resolved by the tangent either: it too is set to zero when swung
  // across, as long as that moves the state within the balance tolerance of its displacement.
  void zero_unresolved(std::span<double> state, double tol, double translation_step, double rotation_step) const;

 private:
  std::size_t translations_;
  double reach_;
  StepControlOptions options_;  // the swing halving (turns running that make a swing), the stall, the overshoot
  std::array<double, 6> last_{};  // the previous increment, rotations weighed by the reach
  int turns_ = 0;                 // increments running that turned back against the one before them
  double share_ = 1.0;
  // The least increment (squared, weighed as last_) since the attempt's start, and the increments running since it.
  double least_ = std::numeric_limits<double>::infinity();
  int stalled_ = 0;
  bool moving_soil_;
  int increments_ = 0;  // increments since the attempt's start
  double step_ = 0.0;   // the length of the last increment applied (weighed as last_)
  // The largest size of each component of Newton's increments since engaging, or since the stall began.
  std::array<double, 6> swing_{};
};

// The piles' lateral analyses close when no deflection changes by the case's pile tolerance, a length: under a
// small lateral movement of the cap (a first step of a tenth of a lateral load moves it a few hundredths of a
// millimetre) that is a tenth of the movement itself, and the forces the piles return scatter by as much as a
// percent of the load from one evaluation to the next. Newton's increments then cycle about the balance on that
// scatter, never closing in. Once an attempt stalls, its piles close to the finer closure's factor of the case's
// tolerance until the attempt ends, so that the iteration sees the response and not the scatter; an attempt that never stalls
// evaluates its piles as the case asks. The report of a load evaluates its piles at the tolerance its last carried
// step was judged at: a state balanced on precise forces reads out of balance on scattered ones. A stall under a
// moving soil keeps the case's tolerance: there the report's analysis of a pile, started from another state than
// the iteration's, can close on another balance with the falling branches of the curves, far from the forces the
// step was judged on. A load about to be abandoned under a moving soil closes its piles finer instead
// (cap_solver.h).

// The piles of a tangent's differences close to this share of the tolerance in force once an attempt of the load
// has failed or stalled: the differences' steps lie far below the piles' closure, and forces closed only to it differ
// by as much between two neighbouring states as the step moves them, which the differences read as stiffness (a
// pure torsion on a symmetric group was then driven sideways by millimetres and carried in part at one tolerance,
// whole at a hundredth of it). Until then the iteration's own closure serves: a load whose attempts converge costs
// no more. Not under a soil movement: there the piles follow their soil onto the falling branches of their curves,
// where the load's own finer paths decide the closure (cap_solver.h), and a finer tangent turned loads the group
// carries onto other branches.
inline constexpr double kTangentClosure = 0.01;

// Whether the load's soil moves: the group's soil-movement table, or any row's soil-movement curve of the case.
bool moving_soil(const RunContext& ctx);

class StallPrecision {
 public:
  // `tolerance`: the load's pile tolerance (a length): the case's, or the closure of the stiffness level or the
  // target point the load belongs to, which the driver hands down with the load.
  StallPrecision(const RunContext& ctx, double tolerance) : StallPrecision(tolerance) {
    soil_moves_ = moving_soil(ctx);
  }
  explicit StallPrecision(double tolerance) : tolerance_(tolerance), current_(tolerance), carried_(tolerance) {}
  StallPrecision(const StallPrecision&) = delete;
  StallPrecision& operator=(const StallPrecision&) = delete;
  // A new attempt, or the load's end: the load's tolerance again.
  void restart() { current_ = tolerance_; }
  // The attempt's iteration has stalled (`stalled`): its later evaluations close to the finer tolerance, `factor` of
  // the load's.
  void watch(bool stalled, double factor) {
    if (stalled) current_ = factor * tolerance_;
  }
  // A step is carried at the tolerance now in force.
  void carried() { carried_ = current_; }
  // The load's iterations have ended: its report evaluates the piles at the tolerance of its last carried step.
  void report() { current_ = carried_; }
  // The tolerance a step was last carried at, and that of a path of the load set aside, put back.
  double carried_tolerance() const { return carried_; }
  void carried_at(double tolerance) { carried_ = tolerance; }
  // The pile tolerance of the evaluations now (length), and of a tangent's differences (kTangentClosure).
  double pile_tolerance() const { return current_; }
  double tangent_tolerance() const {
    return !soil_moves_ && (sharp_ || current_ < tolerance_) ? kTangentClosure * current_ : current_;
  }
  // An attempt of the load failed: its later tangents close finer.
  void attempt_failed() { sharp_ = true; }
  // The load starts over from nothing as a load of its own: none of its attempts failed yet.
  void start_over() {
    current_ = carried_ = tolerance_;
    sharp_ = false;
  }
  // The closure the case (or the load's level) asks of its piles (length): what the problem resolves, however much
  // finer an attempt closes them.
  double resolution() const { return tolerance_; }

 private:
  double tolerance_;  // the load's
  double current_;
  double carried_;
  bool sharp_ = false;       // an attempt of the load failed
  bool soil_moves_ = false;  // the load's soil moves
};

// The cap's displacement `state` at a step ended by an engaged or a stalled guard, with the components it cannot
// tell from zero set to zero (CycleGuard::zero_unresolved) where the state then still balances the load:
// `balances_at(state)` evaluates the piles there once. A component within the difference step may still carry
// force on the steep start of a curve (rows that are not symmetric move sideways under a vertical load): where the
// state it leaves does not balance, only what lies within the tolerance is zeroed, and where that state does not
// balance either, the state judged is kept as it is (the state reported must balance).
template <std::size_t N, class BalancesAt>
void zero_balanced(const CycleGuard& guard, std::array<double, N>& state, double tol, double translation_step,
                   double rotation_step, BalancesAt&& balances_at) {
  const std::array<double, N> kept = state;
  guard.zero_unresolved(state, tol, translation_step, rotation_step);
  if (state == kept || balances_at(state)) return;
  state = kept;
  guard.zero_unresolved(state, tol, 0.0, 0.0);
  if (state == kept || balances_at(state)) return;
  state = kept;
}

// The record of a state of a load's iteration: what the piles' evaluations of it found (PileFindings: its code and
// its counts of piles failing axially or in torsion), and the text of the axial warning file then (the failures'
// units, as the last evaluation of the load that recorded any wrote them; `written` false where none has, and the
// file keeps what the loads before left in it). The model holds the record of the state the iteration is at; the
// solver keeps a copy of a state it may report, and the model reports the one in force at the load's end: only
// then does it reach the run's files.
struct EvaluationRecord {
  PileFindings findings;
  std::string axial;
  bool written = false;
};

// How a path of a load ends, as its report tells it: carried whole, or not; whether the tables of a part are written
// (a part carried, and the path's outcome not a lateral pile analysis without closure or a singular stiffness,
// path_outcome); and the part carried.
struct RunStanding {
  bool whole = false;
  bool tables = false;
  double carried = 0.0;
};
RunStanding run_standing(int end_flag, double converged, LoadOutcome outcome);

// What a path of a load ends as, the one value its status line reads: a lateral pile analysis without closure (6) or
// a singular stiffness (7) at its last state, with pile warning code `code`, unless piles failing axially or in
// torsion there (`failing` of them) turn the code to 3; no step carried (3: `end_flag` -1 and nothing converged);
// carried in part (2: `converged` short of the whole by more than `round_off`) or whole (1).
LoadOutcome path_outcome(int end_flag, double converged, int32_t code, int32_t failing, double round_off);

// Whether a path ending `b` tells more of its load than one ending `a`: carried whole; then a part with its tables,
// whose report the engineer can check, against one without; then the larger part.
bool tells_more(const RunStanding& b, const RunStanding& a);

// "DETERMINANT OF STIFFNESS MATRIX IS ZERO" to the results and the runtime file.
void singular_warning(RunContext& ctx);

// The lines of a load whose first step never converged, on the summary and results files: during a pushover step
// the step and its factor, then "SOLUTION NOT ACHIEVED" and "NO CONVERGENCE ON PILE CAP". `always` writes them
// also outside a pushover step.
void not_achieved_lines(RunContext& ctx, bool always);

// The start of a load's outcome, once its failure warnings are written (`warned`: a pile failed axially or in
// torsion, which fails a target search), read from the path's outcome (path_outcome). A lateral pile analysis
// without closure or a singular stiffness (6, 7), or no load step carried (3), ends the load here with its status
// line, the placeholder records of a level of a stiffness estimation and a failed target search; no step carried
// also gets the NOT ACHIEVED lines when it is a load of a case or a combination or a pushover step, and with
// `always_lines` whatever it is (the two-dimensional model). A load or a pushover step ended by 6 or 7 gets on the
// summary and results files its step line (a step), "SOLUTION NOT ACHIEVED" and its outcome with the part carried
// (`converged`, a fraction of the whole). True when the load ends here. `ndof` is 3 or 6.
bool load_not_carried(RunContext& ctx, bool warned, LoadOutcome outcome, double converged, int ndof,
                      bool always_lines);

// The verdict on a converged trial of a target-deflection search that asks for one (search state above 0):
// the deflection of the target's degree of freedom (`displacement` holds the cap's degrees of freedom; none
// without a target degree of freedom) is kept as the computed deflection, the runtime line of the trial is
// written, and the search state moves on. The last trial of a search ends it whatever its error: one outside the
// tolerance is marked as missing its target. A trial carried only to the fraction `converged` of its load keeps
// that part of its factor, the factor its deflection belongs to.
enum class TrialVerdict {
  kNextTrial,     // the error exceeds the tolerance: the status line of the trial is written, the search goes on
  kStiffness,     // the trial ends the search: its equivalent stiffnesses are to be written
  kReportAsLoad,  // the trial ends the search carried only in part: it is reported as a load, without a stiffness
};
TrialVerdict target_trial_verdict(RunContext& ctx, std::span<const double> displacement, double converged);

// A load carried to the fraction `converged` of its whole: whether that is only a part, and the status line of a
// load whose outcome is carried whole or in part (kCompleted, kPartial: the warning of a part with its percentage,
// partial_load_lines). carried_outcome writes the warning of a part, then the status line; for a trial of a target
// search, which it ends (carried in part, or whole with piles failing), it notes that the point has no stiffness,
// and the status line of such a trial carried whole tells whether its deflection missed the target.
bool carried_in_part(const RunContext& ctx, double converged);
void carried_status(RunContext& ctx, LoadOutcome outcome, double converged);
void carried_outcome(RunContext& ctx, LoadOutcome outcome, double converged);

// The relative error of a computed deflection against its target; a zero target gives 0 when met exactly and
// an infinite error otherwise.
double target_error(double computed, double target);

// Whether the computed deflection of a search (search mode other than 0) lies outside its tolerance.
bool target_missed(const TargetControl& tc);

// The working soil movement of a load step: the case's movement table times the load fraction.
void scale_soil_movement(RunContext& ctx, double tcur);

// The runtime lines of the iteration: its heading, the start of a load step, and each global iteration with its
// convergence measures (the largest components only when the maximum test is on).
void global_iterations_line(RunContext& ctx);
void step_start_line(RunContext& ctx, int step, double tcur, double dtcur);
void iteration_lines(RunContext& ctx, int iteration, const IterationNorms& n);
// The heading of an iteration alone: one that ended its attempt before taking an increment.
void iteration_heading(RunContext& ctx, int iteration);

// The coupling terms of the first iteration of a point system, row by row: an off-diagonal term larger than half
// its row's diagonal is cut to that (keeping its sign) in both places. N x N by columns.
template <std::size_t N>
void limit_coupling(std::array<double, N * N>& K) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = 0; j < N; ++j) {
      if (j == i) continue;
      const double cap = 0.5 * std::abs(K[i + N * i]);
      if (std::abs(K[i + N * j]) > cap) K[i + N * j] = K[j + N * i] = std::copysign(cap, K[i + N * j]);
    }
  }
}

}  // namespace quorl
