// The cap iteration of one load, one solver for both models (CapSolve): the load stepping (LoadStepper), and within
// each step the attempt: the resisting force at the state, the back-off from a pile's failure, the forces in play,
// the tangent, Newton's increment and the share of it the swing guard applies, the convergence measures, and the
// step's acceptance where the piles balance its load within range. The solver's state is its own; its rules' constants
// come in as a value (StepControlOptions); what it tells goes to an observer (CapObserver), which also answers
// whether to stop. The model supplies what differs between the three-dimensional and the two-dimensional cap, and
// every access to the run context: the force evaluation, the tangent and its solve, the norms, what a converged step
// keeps, and the layouts of its traces. Neither the solver nor the observer opens a file. What the evaluations of a
// state found (its pile code, its counts of failing piles, the text of the axial warning file) is the state's record
// (EvaluationRecord), which the model holds for the state the iteration is at and the solver copies for the states
// it may report; only the load's end writes the one reported (the model's finish).
//
// A model M provides:
//   static constexpr std::size_t kDofs, kTranslations      the cap's degrees of freedom, the first ones translations
//   static constexpr bool kFailureSpendsIterations          a failed attempt counts the iteration limit as spent
//   CapLoadControl control() const;                         the case's and the group's values the solve reads once
//   void load_started();  void soil_at(double tcur, const LoadStepper&);  void load_ended(double carried);
//   int32_t pile_code() const;  void set_pile_code(int32_t);  bool halted() const;   the state's record's code
//   int32_t failing() const;                                 piles failing axially or in torsion at the state
//   int32_t axial_failing() const;                           of them, piles past the ends of their axial curves
//   const EvaluationRecord& record() const;  void report(const EvaluationRecord&);
//                                                            the state's record, and a kept one put in force again
//                                                            (CapModelContext has these)
//   bool at_point() const;  const Vec& total_load() const;  void add_rows(ForcesInPlay<kDofs>&);  the rows' reactions
//   PartTest translation_test() const, rotation_test() const;  double translation_step() const, rotation_step() const;
//   void start_step();                                      a new attempt at a step
//   void begin_iteration(int iteration);                    a new state: its record's findings start empty
//   void before_forces(const Vec& D, int iteration);        what the force evaluation at D reads
//   void evaluate(const Vec& D, Vec& F, Evaluated how);     the resisting force of the piles at D, its findings in
//                                                            the state's record
//   void load_applied(double tcur, const Vec& X);           the applied load X of the fraction tcur
//   void residual(Vec& D, const Vec& X, Vec& F, ForcesInPlay<kDofs>& in_play, Vec& R, Evaluated how);
//                                                           the cap's own share of F, the unbalanced force R
//   void tangent(Vec& D, const Vec& delta, const Vec& X, int iteration, Mat& K);  the tangent K at D
//   void tangent_assembled(int iteration, const Mat& K);
//   bool solve(Mat& K, const Vec& R, const Vec& F, const Vec& D, int iteration, Vec& delta);  false: singular
//   void scale_increment(double share);  void undo_increment();
//   void increment_applied(const Vec& delta, const Vec& U, const Vec& D, const Vec& X, const Vec& R, const Vec& F);
//   static void norms(const Vec& v, double& d, double& r), maxima(const Vec& v, double& d, double& r);
//   void keep_carried(double converged);                    a reportable step converged at that fraction, before
//                                                           its state's zeroing; keep_reported(converged) after it
//   bool balances_at(Vec V, const Vec& X, const ForcesInPlay<kDofs>& in_play, Vec* unbalance = nullptr);
//                                                           the state V balances X (one evaluation, its findings its
//                                                           own: the record stays), its unbalanced force in *unbalance
//   void step_accepted();  void attempt_failed(bool from_zero);
//   void set_path_aside();  void report_path_set_aside();    the reported state of a path of the load kept while the
//                                                            load starts over, and put back where it is reported
//   void finish(const CapLoadSummary<kDofs>& summary);      the load's outcome and reports (report_load calls it)
//   void options_refused(const char* field);                the step control handed in refuses `field`: the run stops
//
// The solver's step rules are defined in cap_solve_step.h and its failure policy in cap_solve_failure.h; a user
// includes cap_solver.h, which holds all three.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "frame/check.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/cap_model_context.h"
#include "pilegroup/cap_observer.h"
#include "pilegroup/cap_tangent.h"
#include "pilegroup/load_stepper.h"
#include "pilegroup/step_acceptance.h"
#include "pilegroup/step_control.h"
#include "pilegroup/step_convergence.h"
#include "reports/status_file.h"

namespace quorl {

// How the load's steps ended.
template <std::size_t N>
struct CapLoadSummary {
  int end_flag = 0;       // 1 after a converged step, -1 after a failed attempt, 0 no step ran
  int steps = 0;          // step number reached
  int iterations = 0;     // iteration number of the last attempt
  double tcur = 0.0;      // load fraction when the steps ended
  double dtcur = 0.0;     // load step when the steps ended
  double converged = 0.0; // last converged load fraction
  std::array<double, N> displacement{};  // cap displacement of the last converged step
  bool abandoned = false;  // the load was abandoned: its warning is written with the path reported
  PileFindings findings;   // what the piles' evaluations of the state reported found (its pile code, its failures)
  LoadOutcome outcome = LoadOutcome::kCompleted;  // what the load ends as, its status line's (path_outcome)
  // How the last step tried ended (of the failed attempts, those that end a stepping: a step halved, the load
  // restarted, started over or abandoned, as the attempt before a far start failed).
  StepOutcome last_step;
};

// Where an attempt of a path of a load starts (OtherFirstSteps): the fraction last carried, the fraction tried and
// the step's length, the step cut short to end at the whole, whether an attempt of the path failed before (its
// tangents then close finer), whether its far start was spent, and the state carried. Two paths from one start go
// on alike: the state carried at a fraction is one, where the piles resolve it.
template <std::size_t N>
struct PathStart {
  double converged = 0.0, fraction = 0.0, length = 0.0;
  bool pinned = false, failed = false, far_tried = false;
  std::array<double, N> state{};
};

// The summary copied into a model's outcome record (fields of the same names).
template <class Outcome, std::size_t N>
void record_summary(const CapLoadSummary<N>& s, Outcome& out) {
  out.end_flag = s.end_flag;
  out.steps = s.steps;
  out.iterations = s.iterations;
  out.tcur = s.tcur;
  out.dtcur = s.dtcur;
  out.converged = s.converged;
  out.displacement = s.displacement;
  out.findings = s.findings;
  out.outcome = s.outcome;
}

// One load of the model, solved: the load stepping (LoadStepper) and, within each step, attempts of Newton's
// iteration on the cap displacement. run() is false when the run stops within the load (a stop request, a failing
// force evaluation; the model's status tells which): the load then has no outcome.
// `precision` holds the piles' tolerance of the attempts and of the load's report, which the model's force requests
// carry (it outlives the solve, so that the report is made at the tolerance its state was judged at). `options` not
// valid (StepControlOptions::refused) are refused in every build: run() then solves nothing, tells the model
// the field refused (options_refused) and is false.
template <class Model>
class CapSolve {
 public:
  static constexpr std::size_t N = Model::kDofs;
  static constexpr std::size_t T = Model::kTranslations;
  using Vec = std::array<double, N>;
  using Mat = std::array<double, N * N>;

  CapSolve(Model& model, CapObserver& observer, StallPrecision& precision, const StepControlOptions& options)
      : model_(model),
        observer_(observer),
        precision_(precision),
        options_(options),
        c_(model.control()),
        at_point_(model.at_point()),
        // The input check refuses a first or a minimum load step of 0 or less: either would never end the stepping.
        stepper_(c_.first, c_.minimum, c_.round_off, c_.rows_move),
        guard_(T, c_.reach, c_.soil_moves, options),
        back_off_(options.back_off),
        translation_test_(model.translation_test()),
        rotation_test_(model.rotation_test()),
        asks_anything_(std::any_of(model.total_load().begin(), model.total_load().end(),
                                   [](double x) { return x != 0.0; })) {
    QUORL_ASSERT(c_.first > 0.0 && c_.minimum > 0.0);
  }

  bool run(CapLoadSummary<N>& summary) {
    if (const char* field = options_.refused()) {
      model_.options_refused(field);
      return false;
    }
    observer_.load_started();
    summary_ = &summary;
    summary.abandoned = false;
    model_.load_started();
    if (options_.other_first.on && c_.ends_drop && !at_point_ && !c_.soil_moves) starts_.reserve(kPathStarts);
    while (stepper_.running()) {
      if (!attempt()) return false;
    }
    path_ending(summary);
    if (set_aside_ && (repeated_ || !tells_more(standing(summary), set_aside_->standing))) {
      summary = set_aside_->summary;
      precision_.carried_at(set_aside_->tolerance);
      model_.report_path_set_aside();
      model_.report(set_aside_->record);
    }
    observer_.load_ended(summary.steps, summary.converged, summary.iterations);
    precision_.report();
    model_.load_ended(summary.converged);
    return true;
  }

 private:
  // What an iteration leads to: another iteration, the attempt's end (carried or failed), or the run's stop.
  enum class Next { kIterate, kAttemptOver, kStop };

  // How the load's path ended, into `s`: a load carried in part reports the last step that may be reported.
  void path_ending(CapLoadSummary<N>& s) const {
    const bool in_part = stepper_.end_flag() == -1;
    s.end_flag = stepper_.end_flag();
    s.steps = stepper_.steps();
    s.iterations = iteration_;
    s.tcur = stepper_.fraction();
    s.dtcur = stepper_.step_length();
    s.converged = in_part ? reported_.fraction : stepper_.converged();
    s.displacement = in_part ? reported_.state : Dstart_;
    s.findings = model_.record().findings;
    s.outcome = path_outcome(s.end_flag, s.converged, s.findings.code, s.findings.failing(), c_.round_off);
  }
  // How a path ending `s` stands for its report.
  static RunStanding standing(const CapLoadSummary<N>& s) {
    return run_standing(s.end_flag, s.converged, s.outcome);
  }

  // One attempt at a load step: false when the run stops.
  bool attempt() {
    U_.fill(0.0);
    const bool from_far = far_start_;
    if (far_start_) {
      far_start_ = false;
      U_ = far_;
      for (std::size_t i = 0; i < N; ++i) D_[i] = Dstart_[i] + U_[i];
      step_ = stepper_.steps();
    } else {
      step_ = finer_retry_ ? stepper_.steps() : stepper_.begin_step();
    }
    observer_.step_started(step_, stepper_.fraction(), stepper_.step_length());
    if (!from_far && !finer_retry_ && repeats_earlier_path()) {
      end_repeated_path();
      return true;
    }
    model_.start_step();
    iteration_ = 0;
    shown_ = 0;
    back_off_.restart();
    guard_.restart();
    precision_.restart();
    if (finer_retry_ || finer_load_) precision_.watch(true, options_.finer.factor);
    has_tangent_ = false;
    searching_ = false;
    runaway_ = 0;
    stand_in_ = 0;
    newtons_ = 0;
    cycle_ = 0;
    seen_ = 0;
    crossings_.fill(0);
    has_judged_before_ = false;
    probes_ = options_.bracket.probes;
    if (stepper_.below_round_off()) {
      fail(StepEnd::kRoundOff);
      return !model_.halted();
    }
    for (;;) {
      const Next next = iterate();
      if (next == Next::kStop) return false;
      // A failure's far start (FarStartRule) evaluates the piles: the run may stop there.
      if (next == Next::kAttemptOver) return !model_.halted();
    }
  }

  // One global iteration: the state's forces, its tangent, Newton's increment and the step's verdict.
  Next iterate() {
    ++iteration_;
    const double tcur = stepper_.fraction();
    model_.begin_iteration(iteration_);
    if (!observer_.iteration_started(step_, tcur, iteration_)) return Next::kStop;
    model_.before_forces(D_, iteration_);
    model_.soil_at(tcur, stepper_);
    model_.evaluate(D_, F_, Evaluated::kIterate);
    if (model_.halted()) return Next::kStop;
    if (model_.failing() > 0) past_an_end_ = true;
    if (const std::optional<Next> next = after_piles()) return *next;

    const Vec& P = model_.total_load();
    for (std::size_t i = 0; i < N; ++i) X_[i] = tcur * P[i];
    model_.load_applied(tcur, X_);
    unbalance_at(D_, Evaluated::kIterate);
    if (iteration_ == 1) in_play_.attempt_started();
    if (const std::optional<Next> next = after_piles()) return *next;
    if (cut_back()) return Next::kIterate;
    if (cycles()) {
      fail(StepEnd::kCycle);
      return Next::kAttemptOver;
    }
    model_.tangent(D_, delta_, X_, iteration_, K_);
    if (const std::optional<Next> next = after_piles()) return *next;
    state_tangent_ = K_;
    if (!has_reference_) reference_ = K_, has_reference_ = true;
    if (!asks_anything_) in_play_.resolve(K_, T, resolution(), c_.lever);
    model_.tangent_assembled(iteration_, K_);
    if (iteration_ == 1 && !at_point_ && excites(null_of(K_))) {
      // The mechanism is judged on the tangent as the piles give it: its symmetric form can resist a direction the
      // piles do not (a turn about a line of pinned piles that a lateral movement couples to the cap's moment).
      show_iteration();
      observer_.singular_tangent();
      model_.set_pile_code(2);
      fail(StepEnd::kMechanism);
      return Next::kAttemptOver;
    }
    if (iteration_ == 1) {
      if (at_point_) {
        symmetrize<N>(K_);
      } else {
        symmetrize_first_tangent<N, T>(K_, R_, options_.first_tangent.reach);
      }
    }
    if (const std::optional<StepEnd> singular = newton()) {
      show_iteration();
      observer_.singular_tangent();
      model_.set_pile_code(2);
      fail(*singular);
      return Next::kAttemptOver;
    }
    if (newtons_ == 0) first_newton_ = delta_, first_unbalance_ = R_;
    if (const std::optional<StepEnd> away = runs_away()) {
      fail(*away);
      return Next::kAttemptOver;
    }
    const IterationNorms n = apply_increment();
    // A cap moved farther than its piles are long has left every curve they have: no later iteration of the
    // attempt comes back from there.
    if (!within_range({D_.data(), T}, T, c_.longest)) {
      fail(StepEnd::kOutOfRange);
      return Next::kAttemptOver;
    }
    return judge(tcur, n);
  }

  // The unbalanced force R_ of the load X_ at the state D whose piles were just evaluated (F_), the forces in play
  // of that evaluation with it. The rows' reactions are in the kernels' slots until the tangent's pass reuses them.
  void unbalance_at(Vec& D, Evaluated how) {
    in_play_.evaluated();
    model_.add_rows(in_play_);
    in_play_.set_load(X_);
    model_.residual(D, X_, F_, in_play_, R_, how);
  }

  // After the piles were evaluated: nothing where no row failed; else the iteration goes back half the increment
  // that reached the state and evaluates again (a load at a point keeps its bordered system's increments whole; the
  // iteration limit holds), or the attempt fails.
  std::optional<Next> after_piles() {
    const int32_t code = model_.pile_code();
    if (code != 1 && code != 5) return std::nullopt;
    if (!at_point_ && iteration_ <= limit() && back_off_.apply(iteration_, code, delta_, D_, U_)) return Next::kIterate;
    fail(StepEnd::kNoClosure);
    return Next::kAttemptOver;
  }

  // The line search (LineSearchRule): true where the iteration goes back part of its increment (cap_solve_step.h).
  bool cut_back();
  // Newton's increment delta_, or how the attempt ends where the tangent is singular (cap_solve_step.h).
  std::optional<StepEnd> newton();

  // The directions the tangent K does not resist (MechanismRule), and whether the unbalanced force R_ acts along
  // them as the balance test would see it.
  TangentNull<N> null_of(const Mat& K) const {
    return tangent_null<N, T>(K, R_, c_.lever, options_.mechanism.null_ratio);
  }
  bool excites(const TangentNull<N>& null) const {
    return null.found && relative_unbalance(null.outside, in_play_.magnitude(), T, c_.lever) > kBalanceTolerance;
  }

  // The iteration, where it ends its attempt (or carries its step) before an increment the run's files show: its
  // number alone.
  void show_iteration() {
    if (iteration_ > shown_) observer_.iteration_without_increment(iteration_), shown_ = iteration_;
  }

  // The iteration limit of the attempt: the case's, or the far start's where that is less (FarStartRule).
  int limit() const { return far_held_ ? std::min(c_.limit, options_.far_start.iterations) : c_.limit; }

  // The runaway (RunawayRule) and the cycle (CycleRule): the attempt cannot converge (cap_solve_step.h).
  std::optional<StepEnd> runs_away();
  bool cycles();

  // The increment applied, with the swing guard's share and the zero swing (ZeroSwingRule), and its norms.
  IterationNorms apply_increment();
  void land_swings_on_zero();

  // The plain test of each part (translations, rotations) on Newton's increment, where it fails on the whole part
  // asked again of the components not at rest (at_rest): a part all at rest passes, and whether every component is.
  struct PartTests {
    PartReason translations = PartReason::kOpen, rotations = PartReason::kOpen;
    bool at_rest = false;
    bool translations_moved = false, rotations_moved = false;  // some component of the part is not at rest
  };
  PartTests part_tests(const IterationNorms& n) const;

  // The step's verdict on the iteration, and the state it is carried at (cap_solve_step.h).
  Next judge(double tcur, const IterationNorms& n);
  // A state judged under a swing or a stall at a tiny load, and a state judged out of balance, with the components
  // the piles cannot tell from zero set to zero where it then balances (cap_solve_step.h).
  std::optional<bool> zero_judged_state();
  std::optional<bool> rest_zeroed(const Vec& judged);
  // The balance between the state `judged` and the one judged before it (BracketRule, cap_solve_step.h).
  std::optional<bool> balance_between(const Vec& judged);

  // The closure the problem resolves (StallPrecision::resolution), which judges a component at rest.
  double resolution() const { return precision_.resolution(); }
  // Component i's movement of a pile head per unit: a translation's own, a rotation's at the lever.
  double at_heads(std::size_t i) const { return i < T ? 1.0 : c_.lever; }
  // Whether the states a and b move no pile head apart farther than that closure.
  bool within_resolution(const Vec& a, const Vec& b) const {
    for (std::size_t i = 0; i < N; ++i) {
      if (std::abs(a[i] - b[i]) * at_heads(i) > resolution()) return false;
    }
    return true;
  }
  // The state v with each component that moves no pile head farther than that closure set to zero.
  Vec rest_at_zero(Vec v) const {
    for (std::size_t i = 0; i < N; ++i) {
      if (std::abs(v[i]) * at_heads(i) <= resolution()) v[i] = 0.0;
    }
    return v;
  }

  // How the state a step is carried at stands to the iteration's increment: the increment was applied (the plain
  // test carries the state it leads to, a relaxed test the state judged before it), the state judged was zeroed
  // (zero_judged_state: the step's sum leads to it), or no increment was taken (the state evaluated is carried).
  enum class Taken { kIncrement, kZeroed, kNone };

  // Whether the state the iteration last evaluated has piles past the ends of their curves that leave a direction of
  // the cap the problem has to nothing (HeldRule): its tangent resists it with no more than the rule's ratio of the
  // load's first tangent's largest stiffness, which resists it with more. Not for a load at a point, whose
  // prescribed displacements hold directions of their own.
  bool leaves_cap_free() const {
    return !at_point_ && has_reference_ && model_.failing() > 0 &&
           leaves_free<N, T>(state_tangent_, reference_, c_.lever, options_.held.ratio);
  }

  // The step carried at the fraction tcur by the test `by` (cap_solve_step.h).
  Next accept(double tcur, CarriedBy by, bool reportable, Taken taken);

  // Whether the attempt about to start is where an attempt of an earlier path of the load started (PathStart):
  // the same fractions and step, the same failures before, its state within the closure the problem resolves of
  // that one's. Where it is not, the start is kept (up to kPathStarts of the load's) until the path reaches a
  // state with piles past their curves that balances (branches).
  bool repeats_earlier_path() {
    if (starts_.capacity() == 0) return false;
    const PathStart<N> start{stepper_.converged(), stepper_.fraction(), stepper_.step_length(), stepper_.pinned(),
                             path_failed_, far_tried_, Dstart_};
    const auto same = [&](const PathStart<N>& a) {
      return std::abs(a.converged - start.converged) <= c_.round_off &&
             std::abs(a.fraction - start.fraction) <= c_.round_off &&
             std::abs(a.length - start.length) <= c_.round_off && a.pinned == start.pinned &&
             a.failed == start.failed && a.far_tried == start.far_tried && within_resolution(a.state, start.state);
    };
    if (std::any_of(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(earlier_), same)) return true;
    if (starts_.size() < starts_.capacity()) starts_.push_back(start);
    return false;
  }

  // The failure policy (cap_solve_failure.h): the path a failed attempt takes, the failure, the far start and the
  // load started over.
  FailurePath failure_path() const;
  FailurePath stepping_path() const;
  std::optional<double> other_first_step() const;
  void fail(StepEnd how);
  void put_back_far();
  bool far_state();
  void start_over_finer();
  void start_over_at_other_step();
  void end_repeated_path();
  // The path that ended (`ended`, standing `now`) set aside with its reported state, and the load back at nothing
  // for the next path (cap_solve_failure.h).
  void set_path_aside(const CapLoadSummary<N>& ended, const RunStanding& now);
  void start_from_nothing();
  // The path reached a state with piles past the ends of their curves that balances, carried or found free
  // (HeldRule): past such a failure the load balances on several branches, and which one a path reaches depends on
  // the piles' scatter within their closure, so the starts the path kept so far no longer tell where it goes on to.
  void branches() { starts_.resize(earlier_); }

  // The attempt starts a load's paths keep to compare (PathStart): past them a path is not compared.
  static constexpr std::size_t kPathStarts = 256;

  Model& model_;
  CapObserver& observer_;
  StallPrecision& precision_;
  StepControlOptions options_;
  CapLoadControl c_;
  bool at_point_;
  LoadStepper stepper_;
  CycleGuard guard_;
  BackOff back_off_;  // past a pile's closure
  PartTest translation_test_, rotation_test_;
  // The load has a component: its balance is read against it. A load of nothing has no scale but round-off, and is
  // read against the force the piles resolve (ForcesInPlay::resolve), besides the forces in play (distributed loads
  // along the piles push on the cap at the attempt's start).
  bool asks_anything_;
  CapLoadSummary<N>* summary_ = nullptr;

  Vec D_{}, Dstart_{}, U_{}, delta_{}, F_{}, R_{}, X_{};
  Vec newton_{};  // Newton's increment of the iteration, before the swing guard's share
  Vec rested_{};  // a state with its components at rest set to zero (rest_zeroed)
  Mat K_{};
  Mat last_tangent_{};  // the attempt's last tangent that was not singular, as it was solved
  // The tangent of the state the iteration last evaluated, as assembled, and the load's first (its piles on their
  // curves), which holds every direction of the cap the problem has (HeldRule).
  Mat state_tangent_{}, reference_{};
  bool has_reference_ = false;
  bool has_tangent_ = false;
  // The runaway: Newton's last increment, the size of the unbalanced force it answered, the attempt's increments so
  // far and the iterations running that repeated the one before.
  Vec last_newton_{};
  double last_unbalance_ = 0.0;
  int newtons_ = 0;
  int runaway_ = 0;
  bool stood_in_ = false;  // the iteration's tangent was singular and the attempt's last one stood in
  int stand_in_ = 0;       // iterations running on the stand-in whose unbalanced force did not fall
  // The far start: Newton's first increment of the attempt and the unbalanced force it answered, whether the load
  // tried it, whether the next attempt starts from it, and its offset from the last carried state. From the search
  // to the end of the attempt from it: how the attempt before failed (its end, its back-offs, its stepping and its
  // ending).
  Vec first_newton_{}, first_unbalance_{};
  bool far_tried_ = false;
  bool far_start_ = false;
  Vec far_{};
  struct HeldFailure {
    StepEnd end;
    BackOff back_off;
    LoadStepper stepper;
    EvaluationRecord record;  // of its last state: its pile code, failing piles and axial warnings, for the report
  };
  std::optional<HeldFailure> far_held_;
  // The cycle: the states the attempt evaluated last (a ring of the rule's window), how many, and the iterations
  // running whose state was among them.
  std::array<Vec, kCycleStates> states_{};
  int seen_ = 0;
  int cycle_ = 0;
  // The increments running that carried each component across zero, -1 once it landed on zero (ZeroSwingRule).
  std::array<int, N> crossings_{};
  // The balance between two states (BracketRule): the state the attempt's last iteration judged and its unbalanced
  // force, and the evaluations the attempt has left to halve a segment with.
  Vec judged_before_{}, unbalance_before_{};
  bool has_judged_before_ = false;
  int probes_ = 0;
  // The line search: the state the increment left, its unbalance on its scale, and the cuts of the increment.
  bool searching_ = false;  // an increment of the attempt was applied
  Vec merit_scale_{};
  double merit_ = 0.0;
  double taken_ = 1.0;  // the part of the increment taken
  int cuts_ = 0;
  ForcesInPlay<N> in_play_;
  ReportedStep<N> reported_;  // the last step whose state may be reported
  int step_ = 0;
  int iteration_ = 0;
  int shown_ = 0;  // the attempt's last iteration whose increment the run's files show
  bool finer_retry_ = false;  // the attempt is the finer retry of the one before (FailurePath::kRetryFiner)
  bool finer_load_ = false;   // the piles close finer for the rest of the load
  // A path of the load set aside when it started over (start_over_finer): its summary, how it stands, the pile
  // tolerance its reported state was judged at, and the ending its report reads (that of its last evaluation).
  struct SetAside {
    CapLoadSummary<N> summary;
    RunStanding standing;
    double tolerance = 0.0;
    EvaluationRecord record;
  };
  std::optional<SetAside> set_aside_;
  // A state of the load had a pile past the end of its axial or torsional curve, and the ladder's first steps the
  // load has started over at, from the first (OtherFirstSteps).
  bool past_an_end_ = false;
  std::size_t rung_ = 0;
  // The starts of the attempts of the load's paths (OtherFirstSteps): those of the paths before the one running
  // (`earlier_` of them), then its own; whether an attempt of the path running failed, and whether the path
  // reached a start of an earlier one and ended there (PathStart).
  std::vector<PathStart<N>> starts_;
  std::size_t earlier_ = 0;
  bool path_failed_ = false;
  bool repeated_ = false;
};

}  // namespace quorl
