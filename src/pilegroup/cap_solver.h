// The cap iteration of one load, one skeleton for both models: the load stepping (LoadStepper), and within each
// step the attempt: the resisting force at the state, the back-off from a pile's failure, the forces in play, the
// tangent, Newton's increment and the share of it the swing guard applies, the convergence measures, and the step's
// acceptance where the piles balance its load within range. The model supplies what differs between the
// three-dimensional and the two-dimensional cap: the force evaluation, the tangent and its solve, the norms, what a
// converged step keeps, and the layouts of its traces. The runtime, trace and progress lines go through the observer;
// neither the skeleton nor the observer opens a file (the force call's axial warning file is the model's evaluate's,
// and RunEnding's where a load is run a second time).
//
// A model M provides:
//   static constexpr std::size_t kDofs, kTranslations      the cap's degrees of freedom, the first ones translations
//   static constexpr bool kFailureSpendsIterations          a failed attempt counts the iteration limit as spent
//   static constexpr bool kFinerPilesUnderMovingSoil        a stalled attempt closes its piles finer, soil moving too
//                                                           (else a load about to be abandoned under it goes on
//                                                           finer)
//   static constexpr bool kZeroesJudgedState                a state judged out of balance may end a step zeroed
//   static constexpr bool kLastTangentForSingular           a singular tangent within range: the last one stands in
//   GroupKernelWork& group();  bool at_point() const;  const Vec& total_load() const;
//   std::array<double, 3> head(int row) const;              the row's head coordinates (x, lateral, 0 in the plane)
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
//   void finish(const CapLoadSummary<kDofs>& summary);      the load's outcome and reports (report_load calls it)
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/group_kernels.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/load_stepper.h"
#include "pilegroup/progress_files.h"
#include "pilegroup/step_acceptance.h"
#include "pilegroup/step_convergence.h"
#include "reports/runtime_lines.h"

namespace quorl {

// Writes what the cap iteration tells as it runs: the runtime file's heading, step and iteration lines, (in the
// three-dimensional model) the progress lines of each step and of the load, and the trace records of each iteration
// in the layouts the model gives.
class CapRunObserver {
 public:
  CapRunObserver(RunContext& ctx, bool progress) : ctx_(ctx), progress_(progress) {}
  void load_started() { global_iterations_line(ctx_); }
  void step_started(int step, double tcur, double dtcur) { step_start_line(ctx_, step, tcur, dtcur); }
  void iteration_done(int iteration, const IterationNorms& n) { iteration_lines(ctx_, iteration, n); }
  // A step ended, converged or failed: `converged` the last converged fraction.
  void step_ended(int step, double converged, int iteration) {
    if (progress_) write_iteration_progress(ctx_, ProgressEvent::kStepCompleted, step, converged, iteration);
  }
  void load_ended(int step, double converged, int iteration) {
    if (progress_) write_iteration_progress(ctx_, ProgressEvent::kLoadCompleted, step, converged, iteration);
  }

  // The trace (where its file is open): the iteration's heading, a matrix by rows, and named vectors.
  void trace_iteration(int iteration) { trace_head(ctx_, iteration); }
  template <std::size_t N>
  void trace_matrix(const Layout& layout, const std::array<double, N * N>& M) {
    trace_rows<N>(ctx_, layout, M);
  }
  template <std::size_t N>
  void trace_vectors(const Layout& layout,
                     std::initializer_list<std::pair<const char*, const std::array<double, N>*>> rows) {
    if (!ctx_.files.is_open(kTraceFile)) return;
    for (const auto& [name, v] : rows) trace_row(ctx_, layout, name, *v);
  }

 private:
  RunContext& ctx_;
  bool progress_;
};

// The force call of an iteration, with the piles' axial and torsional failures recorded in the axial warning file.
template <class Evaluate>
void recorded_forces(RunContext& ctx, Evaluate&& evaluate) {
  ctx.state.warning_recording = 1;
  ctx.files.open(kAxialWarningFile, ctx.names.AxialWarningFile());
  evaluate();
  ctx.files.close(kAxialWarningFile);
  ctx.state.warning_recording = 0;
}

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
  bool abandoned = false;  // the load was abandoned: its warning is written once its run is the one reported
  bool restarted = false;  // the load started over under a growing soil movement
};

// How a run of a load closes its piles: at the case's tolerance (finer after a stall, or before the load is abandoned,
// as the model's rules say), finer in every attempt, or as the first and finer also in an attempt's retry before its
// failure starts the load over.
enum class CapRun { kCaseTolerance, kFinerThroughout, kFinerBeforeRestart };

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
// more than kStepControl.first_tangent.reach times as far: a tangent whose coupling is far from symmetric (a rotation
// against a lateral movement, near the piles' lateral capacity) can have a symmetric form that is nearly singular or
// of another orientation, whose increment goes back against the load many times as far as the step, and the next
// iteration starts far out on the piles' curves. True when K was made symmetric.
template <std::size_t N, std::size_t T>
bool symmetrize_first_tangent(std::array<double, N * N>& K, const std::array<double, N>& R) {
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
    const double reach = kStepControl.first_tangent.reach;
    if (along < 0.0 && symmetric_length > reach * reach * own_length) return false;
  }
  K = S;
  return true;
}

// One load of the model: false when the run stops within it (a stop request, a failing force evaluation), with
// `status` telling why; the load then has no outcome.
// `precision` holds the piles' tolerance of the attempts and of the load's report, which the model's force requests
// carry (it outlives the call, so that the report is made at the tolerance its state was judged at). `run`: how the
// piles close (CapRun).
template <class Model>
bool run_cap_load(RunContext& ctx, Model& model, CapRunObserver& observer, StallPrecision& precision, Status& status,
                  CapLoadSummary<Model::kDofs>& summary, CapRun run = CapRun::kCaseTolerance) {
  constexpr std::size_t N = Model::kDofs;
  constexpr std::size_t T = Model::kTranslations;
  using Vec = std::array<double, N>;
  using Mat = std::array<double, N * N>;
  RunState& rs = ctx.state;
  const CaseControl& cc = ctx.case_control;
  // The input check refuses a first or a minimum load step of 0 or less: either would never end the stepping.
  QUORL_ASSERT(cc.first_increment > 0.0 && cc.min_increment > 0.0);
  const int limit = cc.max_cap_iterations;
  const bool at_point = model.at_point();

  observer.load_started();
  summary.abandoned = false;
  summary.restarted = false;
  ctx.arrays.soil_movement.movement_factor = 1.0;
  ctx.arrays.row_load.movement_scale = 1.0;
  const double round_off = ctx.constants.tol3 > 0.0 ? ctx.constants.tol3 : 1e-14;
  LoadStepper stepper(cc.first_increment, cc.min_increment, round_off,
                      ctx.soil_movement.points <= 0 && moving_soil(ctx));
  const bool soil_moves = moving_soil(ctx);
  CycleGuard guard(T, head_reach(ctx), soil_moves);
  BackOff back_off;  // past a pile's closure
  const double lever = balance_lever(ctx);
  const double report_scale = report_lever(ctx);
  const double longest = longest_pile(ctx);
  ForcesInPlay<N> in_play;
  const PartTest translation_test = model.translation_test();
  const PartTest rotation_test = model.rotation_test();
  GroupKernelWork& group = model.group();

  Vec D{}, Dstart{}, U{}, delta{}, F{}, R{}, X{};
  Mat K{};
  Mat last_tangent{};         // the attempt's last tangent that was not singular, as it was solved
  bool has_tangent = false;
  int iteration = 0;
  ReportedStep<N> reported;  // the last step whose state may be reported
  const auto add_rows = [&](ForcesInPlay<N>& forces) {
    for (int r = 1; r <= ctx.options.pile_rows; ++r) {
      const std::array<double, 3> h = model.head(r);
      forces.add_row({group.row(r).data(), N}, h[0], h[1], h[2]);
    }
  };

  const auto rows_failed = [&rs]() {
    const int32_t code = rs.lateral_warning.load();
    return code == 1 || code == 5;
  };
  // A row failed at a state an increment reached: the iteration goes back half of it (a load at a point keeps its
  // bordered system's increments whole; the iteration limit holds).
  const auto backs_off = [&]() {
    return rows_failed() && !at_point && iteration <= limit &&
           back_off.apply(iteration, rs.lateral_warning.load(), delta, D, U);
  };
  // A failed attempt: the step is retried at half its length from the last converged fraction, the load starts over
  // under a growing soil movement, or it is abandoned.
  // Under a soil movement the three-dimensional model keeps the case's pile tolerance within an attempt (its
  // stall does not close the piles finer), so scattered pile forces can fail attempts the load does not fail. Before
  // such a load is abandoned, its last attempt is tried once more from the same start with its piles closed finer
  // throughout; where that fails too, the load goes on from its last carried state with its piles closed finer in
  // every later attempt, its step back at the first length. Only there: a state carried finer can lie on another
  // branch of the falling curves than the one the case's tolerance finds, from which the later steps fail.
  // A run CapRun::kFinerBeforeRestart also tries an attempt once more with its piles closed finer before its failure
  // starts the load over under a growing movement: where the piles scatter by more than Newton's increments move
  // them, the unbalanced force stays where it is and the attempt stalls out of balance; where the finer retry
  // fails too, the load starts over as it would have.
  bool finer_retry = false;                           // the attempt is the finer retry of the one before
  bool finer_load = run == CapRun::kFinerThroughout;  // the piles close finer for the rest of the load
  const auto tries_finer = [&]() {
    if constexpr (Model::kFinerPilesUnderMovingSoil) return false;
    if (!soil_moves || finer_load) return false;
    if (run == CapRun::kFinerBeforeRestart && stepper.restarts_on_failure()) {
      finer_retry = !finer_retry;
      if (!finer_retry) return false;
      D = Dstart;
      model.attempt_failed(false);
      return true;
    }
    if (!stepper.abandons_on_failure()) return false;
    if (!finer_retry) {
      finer_retry = true;
      D = Dstart;
      model.attempt_failed(false);
      return true;
    }
    finer_retry = false;
    finer_load = true;
    observer.step_ended(stepper.steps(), stepper.converged(), iteration);
    stepper.resume();
    D = Dstart;
    model.attempt_failed(false);
    return true;
  };
  const auto fail = [&]() {
    if (tries_finer()) return;
    rs.lateral_warning = back_off.failure_code(rs.lateral_warning.load());
    if constexpr (Model::kFailureSpendsIterations) iteration = limit;
    const StepVerdict verdict = stepper.fail();
    if (verdict == StepVerdict::kRestart) Dstart.fill(0.0), reported = {}, summary.restarted = true;
    if (verdict == StepVerdict::kAbandoned) summary.abandoned = true;
    D = Dstart;
    model.attempt_failed(verdict == StepVerdict::kRestart);
    observer.step_ended(stepper.steps(), stepper.converged(), iteration);
  };

  while (stepper.running()) {
    const int step = finer_retry ? stepper.steps() : stepper.begin_step();
    observer.step_started(step, stepper.fraction(), stepper.step_length());
    U.fill(0.0);
    model.start_step();
    iteration = 0;
    back_off.restart();
    guard.restart();
    precision.restart();
    if (finer_retry || finer_load) precision.watch(true);
    has_tangent = false;
    if (stepper.below_round_off()) {
      fail();
      continue;
    }
    for (;;) {
      ++iteration;
      const double tcur = stepper.fraction();
      model.begin_iteration(iteration);
      if (iteration_checkpoint(ctx, step, tcur, iteration, status)) return false;
      model.before_forces(D, iteration);
      if (ctx.soil_movement.points > 0) scale_soil_movement(ctx, tcur);
      stepper.apply_movement(ctx);
      model.evaluate(D, F);
      if (status != status::kOk) return false;
      if (backs_off()) continue;
      if (rows_failed()) {
        fail();
        break;
      }

      // The rows' reactions are in the kernels' slots until the tangent's pass reuses them.
      in_play.evaluated();
      add_rows(in_play);
      const Vec& P = model.total_load();
      for (std::size_t i = 0; i < N; ++i) X[i] = tcur * P[i];
      in_play.set_load(X);
      model.load_applied(tcur, X);
      model.residual(D, X, F, in_play, R);
      if (iteration == 1) in_play.attempt_started();
      if (backs_off()) continue;
      if (rows_failed()) {
        fail();
        break;
      }
      model.tangent(D, delta, X, iteration, K);
      if (backs_off()) continue;
      if (rows_failed()) {
        fail();
        break;
      }
      model.tangent_assembled(iteration, K);
      if (iteration == 1) {
        if (at_point) {
          symmetrize<N>(K);
        } else {
          symmetrize_first_tangent<N, T>(K, R);
        }
      }

      // A tangent found singular at a state an increment reached (every pile on a flat part of its curves in some
      // direction of the cap: past the axial ultimate in bearing and in pull-out under a large overturning moment,
      // say) says nothing of where the balance lies; the attempt's last tangent that was not singular still does,
      // and the iteration goes on with it. A first tangent found singular, or one at a state outside the models'
      // range (a cap turned past any rotation its piles resist: a mechanism such as a pinned head's free rotation),
      // fails the attempt at once. The two-dimensional model fails at once still: no load of its sweeps needs this.
      const Mat assembled = K;
      bool solved = model.solve(K, R, F, D, iteration, delta);
      if (solved) {
        last_tangent = assembled;
        has_tangent = true;
      } else if (Model::kLastTangentForSingular && has_tangent && !at_point && within_range(D, T, longest)) {
        K = last_tangent;
        solved = model.solve(K, R, F, D, iteration, delta);
      }
      if (!solved) {
        singular_warning(ctx);
        rs.lateral_warning = 2;
        fail();
        break;
      }
      // The test weighs Newton's increment; a swinging iteration applies a share of it.
      const Vec newton = delta;
      const double share = guard.share(delta);
      if (share < 1.0) {
        for (double& x : delta) x *= share;
        model.scale_increment(share);
      }
      for (std::size_t i = 0; i < N; ++i) {
        D[i] += delta[i];
        U[i] += delta[i];
      }
      model.increment_applied(delta, U, D, X, R, F);

      IterationNorms n;
      Model::norms(newton, n.inc_d, n.inc_r);
      Model::norms(U, n.tot_d, n.tot_r);
      Model::maxima(newton, n.max_d, n.max_r);
      n.err_d = n.tot_d != 0.0 ? n.inc_d / n.tot_d : n.inc_d;
      n.err_r = n.tot_r != 0.0 ? n.inc_r / n.tot_r : n.inc_r;
      observer.iteration_done(iteration, n);

      double moved = 0.0, turned = 0.0;  // the cap's movement since the load's start
      Model::norms(D, moved, turned);
      // A cap moved farther than its piles are long has left every curve they have: no later iteration of the
      // attempt comes back from there.
      if (!within_range({D.data(), T}, T, longest)) {
        fail();
        break;
      }

      // The step's acceptance. A load at a point is balanced with the point's reactions, which its system solves for.
      const bool in_range = within_range(D, T, longest, kMaxAcceptedTranslationInPileLengths);
      const bool balanced =
          at_point || (in_range && relative_unbalance(R, in_play.magnitude(), T, lever) <= kBalanceTolerance);
      const bool report_balanced =
          at_point ||
          (in_range && report_unbalance(R, X, in_play.own_moments, T, report_scale) <= kReportBalanceTolerance);
      const IterationVerdict verdict = iteration_verdict(
          {iteration, part_reason(translation_test, iteration, n.err_d, n.inc_d, n.tot_d, n.max_d),
           part_reason(rotation_test, iteration, n.err_r, n.inc_r, n.tot_r, n.max_r),
           guard.displacement_settled(n, moved, cc.tol_cap), guard.rotation_settled(n, moved, cc.tol_cap),
           guard.stalled(), balanced},
          report_balanced, guard.engaged(), 1.0 - tcur <= round_off, soil_moves);
      StepReason reason = verdict.reason;
      bool reportable = verdict.reportable;
      // At a tiny load the cap's whole movement lies within the tangent's difference step, far wider than the steep
      // start of a clay's curves, and a component that is zero by symmetry grows from round-off where the iteration
      // cannot bring it back. So a test that passes under a swing or a stall at a state out of balance whose main
      // translation lies within the difference step ends the step at the state judged with every other component
      // within the difference step set to zero, where that state balances the load (one evaluation).
      bool zeroed_judged = false;
      if constexpr (Model::kZeroesJudgedState) {
        if (reason == StepReason::kUnbalanced && !at_point && (guard.engaged() || guard.stalled())) {
          Vec zeroed;
          for (std::size_t i = 0; i < N; ++i) zeroed[i] = D[i] - delta[i];
          const Vec judged = zeroed;
          std::size_t main = 0;  // the cap's main translation
          for (std::size_t i = 1; i < T; ++i) {
            if (std::abs(judged[i]) > std::abs(judged[main])) main = i;
          }
          if (std::abs(judged[main]) <= model.translation_step()) {
            for (std::size_t i = 0; i < N; ++i) {
              const double difference = i < T ? model.translation_step() : model.rotation_step();
              if (i != main && std::abs(zeroed[i]) <= difference) zeroed[i] = 0.0;
            }
            if (zeroed != judged && model.balances_at(zeroed, X, in_play)) {
              for (std::size_t i = 0; i < N; ++i) U[i] += zeroed[i] - D[i];
              reason = guard.stalled() ? StepReason::kStalled : StepReason::kSettled;
              reportable = zeroed_judged = true;
            }
            if (status != status::kOk) return false;
          }
        }
      }
      if (accepted(reason)) {
        if (zeroed_judged) {
          model.undo_increment();
        } else if (reason != StepReason::kConverged) {
          // A relaxed test passes on a swing that has not shrunk, a stall on increments that do not shrink: the
          // state balanced is the one evaluated, not the one the last increment leads to.
          for (std::size_t i = 0; i < N; ++i) U[i] -= delta[i];
          model.undo_increment();
        }
        if (reportable) model.keep_carried(tcur);
        for (std::size_t i = 0; i < N; ++i) Dstart[i] += U[i];
        // A load at a point keeps the state its point's displacements were carried with.
        if (!at_point && (guard.engaged() || reason != StepReason::kConverged)) {
          zero_balanced(guard, Dstart, cc.tol_cap, model.translation_step(), model.rotation_step(),
                        [&](const Vec& V) { return model.balances_at(V, X, in_play); });
          if (status != status::kOk) return false;
        }
        if (reportable) {
          reported.keep(tcur, Dstart);
          model.keep_reported(tcur);
          precision.carried();
        }
        D = Dstart;
        finer_retry = false;
        model.step_accepted();
        stepper.accept();
        observer.step_ended(step, stepper.converged(), iteration);
        break;
      }
      // A stall closes the piles finer from the next evaluation on.
      precision.watch(guard.stalled() && (Model::kFinerPilesUnderMovingSoil || !soil_moves));
      if (iteration > limit) {
        fail();
        break;
      }
    }
  }
  // A load carried in part reports the last step that may be reported.
  const bool in_part = stepper.end_flag() == -1;
  const double carried = in_part ? reported.fraction : stepper.converged();
  observer.load_ended(stepper.steps(), carried, iteration);
  precision.report();
  LoadStepper::end_movement(ctx, carried);

  summary.end_flag = stepper.end_flag();
  summary.steps = stepper.steps();
  summary.iterations = iteration;
  summary.tcur = stepper.fraction();
  summary.dtcur = stepper.step_length();
  summary.converged = carried;
  summary.displacement = in_part ? reported.state : Dstart;
  return true;
}

// The report of a load run on `model` to `summary` at the case's pile tolerance, or of another run. Under a soil
// movement the scatter of pile forces closed at the case's tolerance can turn a load's path onto another branch of
// the falling curves, from which it ends short of a load the group carries: such a load (not one at a point) is run
// once more from its start on `make(precision, 1)`, a model of its own, with its piles closed finer in every attempt.
// The run that tells more of the load is reported (RunStanding); `adopt(1)` then takes the second model's outcome as
// the load's. Where that run does not carry it whole either and the first run started the load over under a growing
// movement (the three-dimensional model), it is run a third time on `make(precision, 2)`, as the first run but with
// the attempt that started it over tried once more with its piles closed finer: closed finer from the start, the path
// can take another branch early on, while the first run's path may only lack a finer close at that attempt. The third
// run is reported only where it carries the load whole (`adopt(2)`): it is there for a load the first run lost to the
// scatter of its piles' forces, not to trade one part of a load beyond the group for another. The ending of the run
// reported is put back where a later run was made. Each run leaves its lines in the runtime and trace files, and the
// warnings of its pile analyses, as every attempt of a load does.
template <class Model, class Make, class Adopt>
void report_load(RunContext& ctx, Model& model, CapRunObserver& observer, Status& status,
                 const CapLoadSummary<Model::kDofs>& summary, bool at_point, Make&& make, Adopt&& adopt) {
  RunState& rs = ctx.state;
  if (!at_point && summary.end_flag == -1 && moving_soil(ctx)) {
    const RunEnding first(ctx);
    const RunStanding first_standing = run_standing(summary.end_flag, summary.converged, first.code(), first.failing());
    StallPrecision precision(ctx);
    Model finer = make(precision, 1);
    CapLoadSummary<Model::kDofs> finer_summary;
    if (!run_cap_load(ctx, finer, observer, precision, status, finer_summary, CapRun::kFinerThroughout)) return;
    const RunStanding second_standing =
        run_standing(finer_summary.end_flag, finer_summary.converged, rs.lateral_warning.load(),
                     rs.bearing_count + rs.pull_out_count + rs.torsion_count);
    const bool second_reported = tells_more(second_standing, first_standing);
    const auto report_second = [&]() {
      if (finer_summary.abandoned) abandon_warning(ctx, rs.lateral_warning.load());
      finer.finish(finer_summary);
      adopt(1);
    };
    if (!Model::kFinerPilesUnderMovingSoil && summary.restarted && !second_standing.whole) {
      const RunEnding second(ctx);
      StallPrecision retry_precision(ctx);
      Model retried = make(retry_precision, 2);
      CapLoadSummary<Model::kDofs> retried_summary;
      if (!run_cap_load(ctx, retried, observer, retry_precision, status, retried_summary,
                        CapRun::kFinerBeforeRestart)) {
        return;
      }
      if (retried_summary.end_flag == 1) {
        retried.finish(retried_summary);
        adopt(2);
        return;
      }
      if (second_reported) {
        second.restore(ctx);
        LoadStepper::end_movement(ctx, finer_summary.converged);
        report_second();
        return;
      }
    } else if (second_reported) {
      report_second();
      return;
    }
    first.restore(ctx);
    LoadStepper::end_movement(ctx, summary.converged);
  }
  if (summary.abandoned) abandon_warning(ctx, rs.lateral_warning.load());
  model.finish(summary);
}

}  // namespace quorl
