// The cap iteration of one load, one solver for both models (CapSolve): the load stepping (LoadStepper), and within
// each step the attempt: the resisting force at the state, the back-off from a pile's failure, the forces in play,
// the tangent, Newton's increment and the share of it the swing guard applies, the convergence measures, and the
// step's acceptance where the piles balance its load within range. The solver's state is its own; its rules' constants
// come in as a value (StepControlOptions); what it tells goes to an observer (CapObserver), which also answers
// whether to stop. The model supplies what differs between the three-dimensional and the two-dimensional cap, and
// every access to the run context: the force evaluation, the tangent and its solve, the norms, what a converged step
// keeps, and the layouts of its traces. Neither the solver nor the observer opens a file. An evaluation's ending (its
// pile code, its counts of failing piles, the text of the axial warning file) is a value the solver keeps for the
// states it may report (EvaluationEnding); only the load's end writes the one reported (the model's finish).
//
// A model M provides:
//   static constexpr std::size_t kDofs, kTranslations      the cap's degrees of freedom, the first ones translations
//   static constexpr bool kFailureSpendsIterations          a failed attempt counts the iteration limit as spent
//   CapLoadControl control() const;                         the case's and the group's values the solve reads once
//   void load_started();  void soil_at(double tcur, const LoadStepper&);  void load_ended(double carried);
//   int32_t pile_code() const;  void set_pile_code(int32_t);  bool halted() const;   (CapModelContext has these)
//   bool at_point() const;  const Vec& total_load() const;  void add_rows(ForcesInPlay<kDofs>&);  the rows' reactions
//   PartTest translation_test() const, rotation_test() const;  double translation_step() const, rotation_step() const;
//   void start_step();                                      a new attempt at a step
//   void begin_iteration(int iteration);                    the counts and codes an evaluation raises, cleared
//   void before_forces(const Vec& D, int iteration);        what the force evaluation at D reads
//   void evaluate(const Vec& D, Vec& F);                    the resisting force of the piles at D
//   void load_applied(double tcur, const Vec& X);           the applied load X of the fraction tcur
//   void residual(Vec& D, const Vec& X, Vec& F, ForcesInPlay<kDofs>& in_play, Vec& R);
//                                                           the cap's own share of F, the unbalanced force R
//   void tangent(Vec& D, const Vec& delta, const Vec& X, int iteration, Mat& K);  the tangent K at D
//   void tangent_assembled(int iteration, const Mat& K);
//   bool solve(Mat& K, const Vec& R, const Vec& F, const Vec& D, int iteration, Vec& delta);  false: singular
//   void scale_increment(double share);  void undo_increment();
//   void increment_applied(const Vec& delta, const Vec& U, const Vec& D, const Vec& X, const Vec& R, const Vec& F);
//   static void norms(const Vec& v, double& d, double& r), maxima(const Vec& v, double& d, double& r);
//   void keep_carried(double converged);                    a reportable step converged at that fraction, before
//                                                           its state's zeroing; keep_reported(converged) after it
//   bool balances_at(Vec V, const Vec& X, const ForcesInPlay<kDofs>& in_play);  the state V balances X (one evaluation)
//   void step_accepted();  void attempt_failed(bool from_zero);
//   int32_t failing() const;                                 piles failing axially or in torsion at the last evaluation
//   int32_t axial_failing() const;                           of them, piles past the ends of their axial curves
//   void set_path_aside();  void report_path_set_aside();    the reported state of a path of the load kept while the
//                                                            load starts over, and put back where it is reported
//   void ending_into(EvaluationEnding&) const;  void resume_ending(const EvaluationEnding&);
//                                                            the ending the last evaluation left, and one kept taken up
//                                                            again (CapModelContext has these)
//   void quiet(bool on);                                     the evaluations from now on write no lines (a search's)
//   void finish(const CapLoadSummary<kDofs>& summary);      the load's outcome and reports (report_load calls it)
//   void options_refused(const char* field);                the step control handed in refuses `field`: the run stops
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/group_kernels.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/cap_observer.h"
#include "pilegroup/load_stepper.h"
#include "pilegroup/progress_files.h"
#include "pilegroup/step_acceptance.h"
#include "pilegroup/step_convergence.h"
#include "reports/runtime_lines.h"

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
  StepEnd end = StepEnd::kAccepted;         // how the last step tried ended
  StepReason reason = StepReason::kOpen;    // the test that carried the last step carried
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
}

// The first iteration's tangent made symmetric (the mean of each pair of coupling terms). N x N by columns.
template <std::size_t N>
void symmetrize(std::array<double, N * N>& K) {
  for (std::size_t r = 0; r < N; ++r) {
    for (std::size_t c = r + 1; c < N; ++c) K[r + N * c] = K[c + N * r] = 0.5 * (K[r + N * c] + K[c + N * r]);
  }
}

// The solution x of K x = b for the N x N matrix K (by columns), by its inverse; false when K is singular.
template <std::size_t N>
bool solve_by_inverse(std::array<double, N * N> K, const std::array<double, N>& b, std::array<double, N>& x) {
  int32_t singular = 0;
  MATINV(K.data(), static_cast<int>(N), static_cast<int>(N), singular);
  if (singular != 0) return false;
  for (std::size_t r = 0; r < N; ++r) {
    x[r] = 0.0;
    for (std::size_t c = 0; c < N; ++c) x[r] += K[r + N * c] * b[c];
  }
  return true;
}

// The first iteration's tangent K made symmetric, unless Newton's increment for the unbalanced force R on the
// symmetric form moves the cap's translations (its first T entries) against the increment on the tangent itself and
// more than `reach` times as far: a tangent whose coupling is far from symmetric (a rotation
// against a lateral movement, near the piles' lateral capacity) can have a symmetric form that is nearly singular or
// of another orientation, whose increment goes back against the load many times as far as the step, and the next
// iteration starts far out on the piles' curves. True when K was made symmetric.
template <std::size_t N, std::size_t T>
bool symmetrize_first_tangent(std::array<double, N * N>& K, const std::array<double, N>& R, double reach) {
  std::array<double, N * N> S = K;
  symmetrize<N>(S);
  std::array<double, N> own{}, symmetric{};
  if (solve_by_inverse<N>(K, R, own) && solve_by_inverse<N>(S, R, symmetric)) {
    double own_length = 0.0, symmetric_length = 0.0, along = 0.0;
    for (std::size_t i = 0; i < T; ++i) {
      own_length += own[i] * own[i];
      symmetric_length += symmetric[i] * symmetric[i];
      along += own[i] * symmetric[i];
    }
    if (along < 0.0 && symmetric_length > reach * reach * own_length) return false;
  }
  K = S;
  return true;
}

// The directions a tangent does not resist, and Newton's increment in those it does. The tangent K (N x N by columns,
// its first T entries translations) is weighed so that its rotations count as movements of a point `lever` from the
// origin and its moments as forces on that lever, and decomposed into its singular values (one-sided Jacobi, in
// place: no allocation). Where the least is no more than `null_ratio` of the largest, `found` is set; `increment` is
// then the least-squares increment for the unbalanced force R in the directions whose singular values are kept, and
// `outside` the part of R that no increment in those directions answers (the unbalance along the directions not
// resisted).
template <std::size_t N>
struct TangentNull {
  bool found = false;
  std::array<double, N> increment{}, outside{};
};

template <std::size_t N, std::size_t T>
TangentNull<N> tangent_null(const std::array<double, N * N>& K, const std::array<double, N>& R, double lever,
                            double null_ratio) {
  std::array<double, N> w{};
  for (std::size_t i = 0; i < N; ++i) w[i] = i < T ? 1.0 : 1.0 / lever;
  std::array<double, N * N> A{}, V{};
  for (std::size_t c = 0; c < N; ++c) {
    V[c + N * c] = 1.0;
    for (std::size_t r = 0; r < N; ++r) A[r + N * c] = K[r + N * c] * w[r] * w[c];
  }
  constexpr int kSweeps = 40;
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    bool rotated = false;
    for (std::size_t p = 0; p + 1 < N; ++p) {
      for (std::size_t q = p + 1; q < N; ++q) {
        double alpha = 0.0, beta = 0.0, gamma = 0.0;
        for (std::size_t i = 0; i < N; ++i) {
          alpha += A[i + N * p] * A[i + N * p];
          beta += A[i + N * q] * A[i + N * q];
          gamma += A[i + N * p] * A[i + N * q];
        }
        if (gamma == 0.0 || std::abs(gamma) <= 1e-15 * std::sqrt(alpha * beta)) continue;
        rotated = true;
        const double zeta = (beta - alpha) / (2.0 * gamma);
        const double t = std::copysign(1.0, zeta) / (std::abs(zeta) + std::sqrt(1.0 + zeta * zeta));
        const double cs = 1.0 / std::sqrt(1.0 + t * t), sn = cs * t;
        for (std::array<double, N * N>* M : {&A, &V}) {
          for (std::size_t i = 0; i < N; ++i) {
            const double a = (*M)[i + N * p], b = (*M)[i + N * q];
            (*M)[i + N * p] = cs * a - sn * b;
            (*M)[i + N * q] = sn * a + cs * b;
          }
        }
      }
    }
    if (!rotated) break;
  }
  std::array<double, N> sigma2{};
  double largest = 0.0;
  for (std::size_t j = 0; j < N; ++j) {
    for (std::size_t i = 0; i < N; ++i) sigma2[j] += A[i + N * j] * A[i + N * j];
    largest = std::max(largest, sigma2[j]);
  }
  TangentNull<N> out;
  const double cut = null_ratio * null_ratio * largest;
  for (std::size_t j = 0; j < N; ++j) out.found = out.found || sigma2[j] <= cut;
  if (!out.found) return out;
  std::array<double, N> r{}, step{}, answered{};
  for (std::size_t i = 0; i < N; ++i) r[i] = R[i] * w[i];
  for (std::size_t j = 0; j < N; ++j) {
    if (sigma2[j] <= cut) continue;
    double along = 0.0;  // the columns of A are the left singular vectors times their singular values
    for (std::size_t i = 0; i < N; ++i) along += A[i + N * j] * r[i];
    along /= sigma2[j];
    for (std::size_t i = 0; i < N; ++i) {
      step[i] += V[i + N * j] * along;
      answered[i] += A[i + N * j] * along;
    }
  }
  for (std::size_t i = 0; i < N; ++i) {
    out.increment[i] = step[i] * w[i];
    out.outside[i] = (r[i] - answered[i]) / w[i];
  }
  return out;
}

// The length of a, its last N - T entries (rotations, moments) weighed by `weight` against the first T
// (translations, forces): a rotation times the lever, or a moment over it.
template <std::size_t N, std::size_t T>
double weighed_length(const std::array<double, N>& a, double weight) {
  double sum = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    const double x = a[i] * (i < T ? 1.0 : weight);
    sum += x * x;
  }
  return std::sqrt(sum);
}

// Whether the vectors a and b agree within `same` of a's size, their last N - T entries (rotations, moments) weighed
// by `weight` against the first T (translations, forces): a rotation times the lever, or a moment over it, so that a
// component that is zero but for round-off does not count as a change.
template <std::size_t N, std::size_t T>
bool same_vector(const std::array<double, N>& a, const std::array<double, N>& b, double same, double weight) {
  double size = 0.0;
  for (std::size_t i = 0; i < N; ++i) size = std::max(size, std::abs(a[i]) * (i < T ? 1.0 : weight));
  for (std::size_t i = 0; i < N; ++i) {
    if (!(std::abs(a[i] - b[i]) * (i < T ? 1.0 : weight) <= same * size)) return false;
  }
  return true;
}

// What a load's iteration reads of its case and group once, before its first step: the model fills it from the run
// context (CapModelContext) or, in a test, from its own values.
struct CapLoadControl {
  int limit = 0;              // the iteration limit of an attempt
  double tol_cap = 0.0;       // the cap tolerance of the convergence test
  double first = 0.0;         // the first load step, above 0
  double minimum = 0.0;       // the least load step, above 0
  double round_off = 1e-14;   // the round-off of the sums of fractions
  bool soil_moves = false;    // the load's soil moves
  bool rows_move = false;     // the rows' soil-movement curves act whole (and no movement table of the group)
  double reach = 0.0;         // the largest distance of a pile head from the cap origin
  double lever = 1.0;         // the lever of the moments' balance scale (balance_lever)
  double report_scale = 1.0;  // the lever of a report's moments (report_lever)
  double longest = 0.0;       // the longest pile
};

// What both cap models read and change of the run context for their solver, besides their own evaluations.
class CapModelContext {
 public:
  CapModelContext(RunContext& ctx, Status& status) : ctx_(ctx), status_(status) {}
  CapLoadControl control() const {
    const CaseControl& cc = ctx_.case_control;
    CapLoadControl c;
    c.limit = cc.max_cap_iterations;
    c.tol_cap = cc.tol_cap;
    c.first = cc.first_increment;
    c.minimum = cc.min_increment;
    c.round_off = ctx_.constants.tol3 > 0.0 ? ctx_.constants.tol3 : 1e-14;
    c.soil_moves = moving_soil(ctx_);
    c.rows_move = ctx_.soil_movement.points <= 0 && c.soil_moves;
    c.reach = head_reach(ctx_);
    c.lever = balance_lever(ctx_);
    c.report_scale = report_lever(ctx_);
    c.longest = longest_pile(ctx_);
    return c;
  }
  // The load's soil movement whole until its steps say otherwise.
  void load_started() {
    ctx_.arrays.soil_movement.movement_factor = 1.0;
    ctx_.arrays.row_load.movement_scale = 1.0;
  }
  // The soil movement of the fraction tcur about to be evaluated.
  void soil_at(double tcur, const LoadStepper& stepper) {
    if (ctx_.soil_movement.points > 0) scale_soil_movement(ctx_, tcur);
    stepper.apply_movement(ctx_);
  }
  // The pile warning code of the last evaluation (1 no closure, 5 p-y curves too short, 2 singular tangent).
  int32_t pile_code() const { return ctx_.state.lateral_warning.load(); }
  void set_pile_code(int32_t code) { ctx_.state.lateral_warning = code; }
  // The piles failing axially or in torsion at the last evaluation.
  int32_t failing() const {
    const RunState& rs = ctx_.state;
    return rs.bearing_count + rs.pull_out_count + rs.torsion_count;
  }
  int32_t axial_failing() const { return ctx_.state.bearing_count + ctx_.state.pull_out_count; }
  // A force evaluation failed or a stop was asked for: the run stops.
  bool halted() const { return status_ != status::kOk; }
  // The load's steps ended with the fraction `carried` reported.
  void load_ended(double carried) { LoadStepper::end_movement(ctx_, carried); }
  // The step control handed to the solver is not valid: the run ends as an internal failure.
  void options_refused(const char* field) {
    status_ = status::kInternal;
    ctx_.status_detail = std::string("THE STEP CONTROL OF THE CAP ITERATION IS NOT VALID: ") + field;
  }

 protected:
  // Every pile row's reactions of the last evaluation added to `forces`, the row's head at head(r).
  template <std::size_t N, class Head>
  void add_rows(ForcesInPlay<N>& forces, GroupKernelWork& group, Head&& head) const {
    for (int r = 1; r <= ctx_.options.pile_rows; ++r) {
      const std::array<double, 3> h = head(r);
      forces.add_row({group.row(r).data(), N}, h[0], h[1], h[2]);
    }
  }

 public:
  // The force call of an iteration at `evaluate`, the piles' axial and torsional failures recorded: their units
  // are kept as the text the axial warning file would hold, which only the load's end writes (write_ending).
  template <class Evaluate>
  void recorded(Evaluate&& evaluate) {
    ctx_.state.warning_recording = 1;
    ctx_.files.open_memory(kAxialWarningFile);
    evaluate();
    if (ctx_.files.take_text(kAxialWarningFile, axial_)) axial_written_ = true;
    ctx_.files.close(kAxialWarningFile);
    ctx_.state.warning_recording = 0;
    recorded_ = true;
  }
  // What the evaluations since the iteration's start found, and the same put back (an evaluation outside the
  // iterations leaves them as the iteration left them).
  PileFindings findings() const {
    const RunState& rs = ctx_.state;
    return {rs.lateral_warning.load(), {rs.bearing_count, rs.pull_out_count, rs.torsion_count}};
  }
  void resume(const PileFindings& f) {
    RunState& rs = ctx_.state;
    rs.lateral_warning = f.code;
    rs.bearing_count = f.counts.bearing;
    rs.pull_out_count = f.counts.pull_out;
    rs.torsion_count = f.counts.torsion;
  }
  // The ending of the state last evaluated, into `e` (its storage reused), and a kept ending taken up again: the
  // load goes on, or ends, as that state left it.
  void ending_into(EvaluationEnding& e) const {
    e.findings = findings();
    e.axial = axial_;
    e.written = axial_written_;
  }
  void resume_ending(const EvaluationEnding& e) {
    resume(e.findings);
    axial_ = e.axial;
    axial_written_ = e.written;
  }
  // The load's end, reported or stopped: the axial warning file gets the text of the ending in force, where an
  // evaluation of the load recorded its failures (it is created by the first; where none of the load's evaluations
  // wrote any, it keeps what the loads before left in it).
  void write_ending() {
    if (!recorded_) return;
    ctx_.files.open(kAxialWarningFile, ctx_.names.AxialWarningFile());
    if (axial_written_) ctx_.files.put(kAxialWarningFile, axial_);
    ctx_.files.close(kAxialWarningFile);
  }

 protected:
  RunContext& ctx_;
  Status& status_;

 private:
  std::string axial_;           // the axial warning text of the load's last evaluation that recorded any
  bool axial_written_ = false;  // such an evaluation ran in the load
  bool recorded_ = false;       // an evaluation of the load recorded its failures
};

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
        asks_axial_(asks_axial(model.total_load(), c_.soil_moves)),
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
    while (stepper_.running()) {
      if (!attempt()) return false;
    }
    path_ending(summary);
    if (set_aside_ && !tells_more(standing(summary), set_aside_->standing)) {
      summary = set_aside_->summary;
      precision_.carried_at(set_aside_->tolerance);
      model_.report_path_set_aside();
      model_.resume_ending(set_aside_->ending);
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
  }
  // How a path ending `s` stands for its report, the model's pile code and counts as its last evaluation left them.
  RunStanding standing(const CapLoadSummary<N>& s) const {
    return run_standing(s.end_flag, s.converged, model_.pile_code(), model_.failing());
  }

  // One attempt at a load step: false when the run stops.
  bool attempt() {
    U_.fill(0.0);
    if (far_start_) {
      far_start_ = false;
      U_ = far_;
      for (std::size_t i = 0; i < N; ++i) D_[i] = Dstart_[i] + U_[i];
      step_ = stepper_.steps();
    } else {
      step_ = finer_retry_ ? stepper_.steps() : stepper_.begin_step();
    }
    observer_.step_started(step_, stepper_.fraction(), stepper_.step_length());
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
    model_.evaluate(D_, F_);
    if (model_.halted()) return Next::kStop;
    if (const std::optional<Next> next = after_piles()) return *next;

    const Vec& P = model_.total_load();
    for (std::size_t i = 0; i < N; ++i) X_[i] = tcur * P[i];
    model_.load_applied(tcur, X_);
    unbalance_at(D_);
    if (iteration_ == 1) in_play_.attempt_started();
    if (const std::optional<Next> next = after_piles()) return *next;
    if (cut_back()) return Next::kIterate;
    if (cycles()) {
      // States that differ by no more than the piles resolve, out of balance: a component at rest wanders on the
      // steep start of its curves; at zero it may balance.
      const Vec& before = states_[static_cast<std::size_t>((seen_ + kCycleWindow - 2) % kCycleWindow)];
      if (!at_point_ && within_resolution(D_, before)) {
        const std::optional<bool> rested = rest_zeroed(D_);
        if (rested && model_.halted()) return Next::kStop;
        if (rested.value_or(false)) return accept(tcur, {StepReason::kCycleAtRest}, true, Taken::kNone);
      }
      fail(StepEnd::kCycle);
      return Next::kAttemptOver;
    }
    model_.tangent(D_, delta_, X_, iteration_, K_);
    if (const std::optional<Next> next = after_piles()) return *next;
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
    if (runs_away()) {
      fail(StepEnd::kRunaway);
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
  void unbalance_at(Vec& D) {
    in_play_.evaluated();
    model_.add_rows(in_play_);
    in_play_.set_load(X_);
    model_.residual(D, X_, F_, in_play_, R_);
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

  // The line search (on the loads its scope names): where the state the last increment reached is out of balance and
  // its unbalanced force has not fallen below that of the state the increment left (on that state's scale of the forces
  // in play), by a share of it in proportion to the part of the increment taken, the iteration goes back half that
  // part and evaluates again. Where piles follow their moving soil, a clay's cube-root curves make the force grow as
  // the square root of the cap's distance from that balance, or slower, and Newton's whole increment goes as far past
  // it as it started, or farther. True when it goes back; else the state is the one the next increment leaves. Not
  // for a load at a point, whose bordered system keeps its increments whole.
  bool cut_back() {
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
  std::optional<StepEnd> newton() {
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

  // The runaway (RunawayRule): the unbalanced force not falling while Newton's increment is the one before
  // (options_.runaway.repeats iterations running) or the stand-in tangent answers it (options_.runaway.stand_in).
  bool runs_away() {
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
    return runaway_ >= options_.runaway.repeats || stand_in_ >= options_.runaway.stand_in;
  }

  // The cycle (CycleRule): the state evaluated is one of the attempt's last kCycleWindow, equal to within
  // options_.cycle.same of its size, or it comes back to one of them but the one before it within the closure
  // (options_.cycle.closure of the cap's tolerance of the farthest the states of the window and this one lie from the
  // step's start, rotations weighed by the lever) having moved farther than that from the one before;
  // options_.cycle.repeats iterations running. A component the iteration leaves at rest drifts by round-off from one
  // state to the next: within the closure it does not hide the states coming round, while a state that has only
  // slowed down within the closure (a converging iteration whose rotations drift at round-off) is not a cycle. The
  // state joins the window.
  bool cycles() {
    const int window = std::min(seen_, kCycleWindow);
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
    const int last = (seen_ + kCycleWindow - 1) % kCycleWindow;
    bool again = false;
    for (int k = 0; k < window && !again; ++k) {
      again = same_vector<N, T>(D_, states_[static_cast<std::size_t>(k)], options_.cycle.same, c_.lever);
    }
    if (!again && window > 0 && !within(states_[static_cast<std::size_t>(last)])) {
      for (int k = 0; k < window && !again; ++k) again = k != last && within(states_[static_cast<std::size_t>(k)]);
    }
    cycle_ = again ? cycle_ + 1 : 0;
    states_[static_cast<std::size_t>(seen_ % kCycleWindow)] = D_;
    ++seen_;
    return cycle_ >= options_.cycle.repeats;
  }

  // The increment applied (a swinging iteration applies a share of it), and the norms of Newton's increment, which
  // the test weighs.
  IterationNorms apply_increment() {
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
  void land_swings_on_zero() {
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

  // The plain test of each part (translations, rotations) on Newton's increment, where it fails on the whole part
  // asked again of the components not at rest (at_rest): a part all at rest passes, and whether every component is.
  struct PartTests {
    PartReason translations = PartReason::kOpen, rotations = PartReason::kOpen;
    bool at_rest = false;
    bool translations_moved = false, rotations_moved = false;  // some component of the part is not at rest
  };
  PartTests part_tests(const IterationNorms& n) const {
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
  Next judge(double tcur, const IterationNorms& n) {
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
    if (reason == StepReason::kUnbalanced && !at_point_ && (guard_.engaged() || guard_.stalled())) {
      const std::optional<bool> tried = zero_judged_state();
      if (tried && model_.halted()) return Next::kStop;
      zeroed = tried.value_or(false);
      if (zeroed) reason = guard_.stalled() ? StepReason::kStalled : StepReason::kSettled, reportable = true;
    }
    if (accepted(reason)) {
      return accept(tcur, {reason, parts.translations, parts.rotations, parts.translations_moved, parts.rotations_moved},
                    reportable, zeroed ? Taken::kZeroed : Taken::kIncrement);
    }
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
  std::optional<bool> zero_judged_state() {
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

  // The state `judged` with each component the piles cannot tell from zero (moving a pile head no farther than the
  // closure the problem resolves, a rotation at the lever) set to zero, where that changes it and the state so left
  // balances its load both ways (one evaluation): true, the state in rested_ (the step's sum U_ then leads to it
  // where the caller takes it). A component a symmetric group holds at rest (its rotation under a vertical load) sits
  // on the steep start of the piles' curves, where Newton's increments wander about zero by the scatter of the
  // closure and the state judged never quite balances; at zero the group is symmetric again. Nothing where no
  // component changes; false where the state so left does not balance. The run may stop at the evaluation
  // (model_.halted()).
  std::optional<bool> rest_zeroed(const Vec& judged) {
    rested_ = rest_at_zero(judged);
    if (rested_ == judged) return std::nullopt;
    if (!model_.balances_at(rested_, X_, in_play_)) return false;
    for (std::size_t i = 0; i < N; ++i) U_[i] += rested_[i] - D_[i];
    D_ = rested_;
    return true;
  }

  // How the state a step is carried at stands to the iteration's increment: the increment was applied (the plain
  // test carries the state it leads to, a relaxed test the state judged before it), the state judged was zeroed
  // (zero_judged_state: the step's sum leads to it), or no increment was taken (the state evaluated is carried).
  enum class Taken { kIncrement, kZeroed, kNone };

  // Whether a load `P` can drive piles past the ends of their axial curves: any component but a torsion (the moment
  // about the vertical axis of the three-dimensional cap), or a moving soil. A torsion alone, or nothing, leaves the
  // piles' axial forces at about nothing: a state with piles past those ends (where a curve without its extension
  // drops their force to nothing, and nothing balances nothing however far the cap has settled) is a branch the
  // iteration jumped to, not one the load reaches.
  static bool asks_axial(const Vec& P, bool soil_moves) {
    for (std::size_t i = 0; i < N; ++i) {
      if (P[i] != 0.0 && !(N == 6 && i == 3)) return true;
    }
    return soil_moves;
  }

  // The step carried at the fraction tcur by the test `by`; `reportable`: its state may be reported. A state with
  // piles past the ends of their axial curves that the load does not ask (asks_axial) is not carried: the attempt
  // fails.
  Next accept(double tcur, CarriedBy by, bool reportable, Taken taken) {
    const StepReason reason = by.reason;
    if (!asks_axial_ && model_.axial_failing() > 0) {
      fail(StepEnd::kPastCurves);
      return Next::kAttemptOver;
    }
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
    if (!at_point_ && (reason == StepReason::kAtRest || reason == StepReason::kCycleAtRest)) {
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
    summary_->end = StepEnd::kAccepted;
    summary_->reason = reason;
    show_iteration();
    observer_.step_ended(step_, stepper_.converged(), iteration_, StepEnd::kAccepted, by, FailurePath::kNone);
    return Next::kAttemptOver;
  }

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
  FailurePath failure_path() const {
    const FailurePath path = stepping_path();
    const bool ends_short = path == FailurePath::kAbandon || path == FailurePath::kStartOverFiner;
    return ends_short && !far_tried_ && !at_point_ && newtons_ > 0 ? FailurePath::kFarStart : path;
  }
  FailurePath stepping_path() const {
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
  void fail(StepEnd how) {
    show_iteration();
    precision_.attempt_failed();
    const StepEnd ended = far_held_ ? far_held_->end : how;
    if (far_held_) put_back_far();
    FailurePath path = failure_path();
    if (path == FailurePath::kFarStart) {
      far_tried_ = true;
      far_held_.emplace(HeldFailure{how, back_off_, stepper_, {}});
      model_.ending_into(far_held_->ending);
      stepper_.aim_at_whole();
      model_.quiet(true);
      const bool found = far_state();
      model_.quiet(false);
      if (model_.halted()) return;
      if (found) {
        far_start_ = true;
        observer_.step_ended(stepper_.steps(), stepper_.converged(), iteration_, how, CarriedBy{},
                             FailurePath::kFarStart);
        D_ = Dstart_;
        model_.attempt_failed(false);
        return;
      }
      put_back_far();
      path = failure_path();
    }
    finer_retry_ = path == FailurePath::kRetryFiner;
    if (path == FailurePath::kRetryFiner || path == FailurePath::kGoOnFiner) {
      observer_.step_ended(stepper_.steps(), stepper_.converged(), iteration_, how, CarriedBy{}, path);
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
    summary_->end = ended;
    observer_.step_ended(stepper_.steps(), stepper_.converged(), iteration_, how, CarriedBy{}, path);
    if (path == FailurePath::kStartOverFiner) start_over_finer();
  }

  // The stepping, back-offs and ending of the attempt a far start was tried after, put back: the load goes on as that
  // attempt left it.
  void put_back_far() {
    back_off_ = far_held_->back_off;
    stepper_ = far_held_->stepper;
    model_.resume_ending(far_held_->ending);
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
  // states searched are not attempts: their evaluations write no lines (the caller quiets them).
  bool far_state() {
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
      model_.evaluate(D, F_);
      if (model_.halted()) return false;
      const int32_t code = model_.pile_code();
      if (code == 1 || code == 5) continue;
      unbalance_at(D);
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
  void start_over_finer() {
    SetAside& aside = set_aside_.emplace();
    aside.summary = *summary_;
    path_ending(aside.summary);
    model_.ending_into(aside.ending);
    aside.standing = standing(aside.summary);
    aside.tolerance = precision_.carried_tolerance();
    model_.set_path_aside();
    summary_->abandoned = false;
    finer_load_ = true;
    stepper_.start_over();
    Dstart_.fill(0.0);
    reported_ = {};
    D_ = Dstart_;
    model_.attempt_failed(true);
  }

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
  bool asks_axial_;  // the load can drive piles past the ends of their axial curves (asks_axial)
  // The load has a component: its balance is read against it. A load of nothing has no scale but round-off, and is
  // read against the force the piles resolve (ForcesInPlay::resolve).
  bool asks_anything_;
  CapLoadSummary<N>* summary_ = nullptr;

  Vec D_{}, Dstart_{}, U_{}, delta_{}, F_{}, R_{}, X_{};
  Vec newton_{};  // Newton's increment of the iteration, before the swing guard's share
  Vec rested_{};  // a state with its components at rest set to zero (rest_zeroed)
  Mat K_{};
  Mat last_tangent_{};  // the attempt's last tangent that was not singular, as it was solved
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
    EvaluationEnding ending;  // its pile code, failing piles and axial warnings, for the report
  };
  std::optional<HeldFailure> far_held_;
  // The cycle: the states the attempt evaluated last (a ring of kCycleWindow), how many, and the iterations running
  // whose state was among them.
  std::array<Vec, kCycleWindow> states_{};
  int seen_ = 0;
  int cycle_ = 0;
  // The increments running that carried each component across zero, -1 once it landed on zero (ZeroSwingRule).
  std::array<int, N> crossings_{};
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
    EvaluationEnding ending;
  };
  std::optional<SetAside> set_aside_;
};

// One load of the model by CapSolve under the step control `options`: false when the run stops within it.
template <class Model>
bool run_cap_load(Model& model, CapObserver& observer, StallPrecision& precision, CapLoadSummary<Model::kDofs>& summary,
                  const StepControlOptions& options) {
  return CapSolve<Model>(model, observer, precision, options).run(summary);
}

// The outcome and reports of a load run on `model` to `summary`, with the warning of a load abandoned.
template <class Model>
void report_load(RunContext& ctx, Model& model, const CapLoadSummary<Model::kDofs>& summary) {
  if (summary.abandoned) abandon_warning(ctx, ctx.state.lateral_warning.load(), summary.end == StepEnd::kLimit);
  model.finish(summary);
}

}  // namespace quorl
