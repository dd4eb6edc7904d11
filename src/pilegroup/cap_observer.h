// What the cap iteration of a load tells as it runs, and the one thing it asks: whether to stop. The solver and its
// models speak only to this interface; the run's observer (CapRunObserver) turns it into the runtime, trace and
// progress files and reads the stop flag, and a test's observer records it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

#include "frame/format.h"
#include "frame/run_context.h"
#include "frame/status.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/step_convergence.h"
#include "reports/runtime_lines.h"

namespace quorl {

// The rule that ended a load step, with the step's reason: what a summary and a test read of how it went.
enum class StepEnd {
  kAccepted,       // the step was carried (its StepReason says by which test)
  kNoClosure,      // a pile's analysis did not close, or ran off its curves, and the back-offs were spent
  kSingular,       // the tangent was singular with no earlier one to stand in
  kMechanism,      // the tangent has a direction the group does not resist and the unbalanced force acts along it
  kRunaway,        // the cap moved on by the same increment against the same unbalanced force
  kFlatCurves,     // a tangent stood in for a singular one answered an unbalanced force that did not fall
  kCycle,          // the iteration went round states it had evaluated before
  kOutOfRange,     // the cap moved farther than its piles are long
  kLimit,          // the iteration limit passed
  kRoundOff,       // the step fell within the round-off of the fractions
  kPastCurves,     // the state the step would end at has piles past the ends of their curves that leave a direction
                   // of the cap to nothing (HeldRule): its position that way is whatever the iterations left
  kEarlierPath,    // not tried: an earlier path of the load started an attempt there, and this one would go on as
                   // that one did (OtherFirstSteps)
};

// What follows a failed attempt: the load's failure policy (CapSolve::failure_path) names one path for each.
enum class FailurePath {
  kNone,            // the step was carried
  kHalve,           // the step again at half its length from the last carried state
  kRetryFiner,      // the same attempt again from the same start, its piles closed finer (under a moving soil)
  kFarStart,        // the same step again from a state farther along the horizontal load (FarStartRule)
  kGoOnFiner,       // the load resumes from its last carried state at the first step length, its piles closed finer
                    // for the rest of it
  kRestart,         // the load starts over from its first step under its soil movement growing with the fraction
  kStartOverFiner,  // the load starts over from its first step, finer throughout, its path so far set aside
  kOtherFirstStep,  // the load starts over from nothing at another first step, its path so far set aside where it
                    // tells more than those before (OtherFirstSteps)
  kAbandon,         // the load ends where it was carried
};

// How an attempt at a load step ended, one value: the rule that ended it, the test that carried it (kOpen where it
// was not carried) and what follows a failure (kNone where it was carried).
struct StepOutcome {
  StepEnd end = StepEnd::kAccepted;
  CarriedBy carried;
  FailurePath path = FailurePath::kNone;
};

class CapObserver {
 public:
  virtual ~CapObserver() = default;
  virtual void load_started() = 0;
  virtual void step_started(int step, double tcur, double dtcur) = 0;
  // A global iteration starts: false when the run is asked to stop (the observer sets the run's status).
  virtual bool iteration_started(int step, double tcur, int iteration) = 0;
  virtual void iteration_done(int iteration, const IterationNorms& n) = 0;
  // The line search went back from the state the iteration reached: `taken` is the part of the increment now taken.
  // The run's files show it only as the next iteration.
  virtual void increment_cut(int /*iteration*/, double /*taken*/) {}
  // The tangent was singular and the attempt fails.
  virtual void singular_tangent() = 0;
  // The attempt ends at an iteration that took no increment (a rule judged its state or its tangent first): the run's
  // files show its number alone.
  virtual void iteration_without_increment(int /*iteration*/) {}
  // An attempt at a step ended, carried or failed (every attempt): `converged` the last converged fraction, and how.
  virtual void step_ended(int step, double converged, int iteration, const StepOutcome& outcome) = 0;
  virtual void load_ended(int step, double converged, int iteration) = 0;

  // The trace: whether it is written, the iteration's heading, and its records (a layout and its values).
  virtual bool tracing() const = 0;
  virtual void trace_iteration(int iteration) = 0;
  virtual void trace_record(const Layout& layout, std::span<const FmtArg> args) = 0;

  // An N x N matrix by columns, each row headed by its number.
  template <std::size_t N>
  void trace_matrix(const Layout& layout, const std::array<double, N * N>& M) {
    if (!tracing()) return;
    for (std::size_t r = 0; r < N; ++r) {
      std::array<double, N> row{};
      for (std::size_t c = 0; c < N; ++c) row[c] = M[r + N * c];
      record<N>(layout, static_cast<int32_t>(r + 1), row);
    }
  }
  // Named vectors, each headed by its name.
  template <std::size_t N>
  void trace_vectors(const Layout& layout,
                     std::initializer_list<std::pair<const char*, const std::array<double, N>*>> rows) {
    if (!tracing()) return;
    for (const auto& [name, v] : rows) record<N>(layout, name, *v);
  }

 private:
  template <std::size_t N>
  void record(const Layout& layout, FmtArg head, const std::array<double, N>& v) {
    trace_record(layout, trace_items<N>(head, v));
  }
};

// The run's observer: the runtime file's heading, step and iteration lines, the line of a step carried by any test
// but each part's change within the cap tolerance ("STEP CARRIED: " the test), the line of an attempt that ended
// without being carried ("ATTEMPT ENDED: " the rule, "; NEXT: " the path its failure takes), (in the
// three-dimensional model, `progress`) the progress lines of each step and of the load, the progress line and stop flag of each iteration,
// the warning of a singular tangent, and the trace records. An attempt retried finer from the same start is one step
// of the progress file with its retry: it writes no progress line of its own.
class CapRunObserver final : public CapObserver {
 public:
  CapRunObserver(RunContext& ctx, Status& status, bool progress) : ctx_(ctx), status_(status), progress_(progress) {}
  void load_started() override;
  void step_started(int step, double tcur, double dtcur) override;
  bool iteration_started(int step, double tcur, int iteration) override;
  void iteration_done(int iteration, const IterationNorms& n) override;
  void singular_tangent() override;
  void iteration_without_increment(int iteration) override;
  void step_ended(int step, double converged, int iteration, const StepOutcome& outcome) override;
  void load_ended(int step, double converged, int iteration) override;
  bool tracing() const override;
  void trace_iteration(int iteration) override;
  void trace_record(const Layout& layout, std::span<const FmtArg> args) override;

 private:
  RunContext& ctx_;
  Status& status_;
  bool progress_;
};

}  // namespace quorl
