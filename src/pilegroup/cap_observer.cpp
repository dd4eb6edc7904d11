#include "pilegroup/cap_observer.h"

#include "frame/channels.h"
#include "pilegroup/progress_files.h"
#include "reports/runtime_lines.h"

namespace quorl {

void CapRunObserver::load_started() { global_iterations_line(ctx_); }

void CapRunObserver::step_started(int step, double tcur, double dtcur) { step_start_line(ctx_, step, tcur, dtcur); }

bool CapRunObserver::iteration_started(int step, double tcur, int iteration) {
  return !iteration_checkpoint(ctx_, step, tcur, iteration, status_);
}

void CapRunObserver::iteration_done(int iteration, const IterationNorms& n) { iteration_lines(ctx_, iteration, n); }

void CapRunObserver::singular_tangent() { singular_warning(ctx_); }

void CapRunObserver::step_ended(int step, double converged, int iteration, StepEnd, StepReason, FailurePath path) {
  if (progress_ && path != FailurePath::kRetryFiner && path != FailurePath::kFarStart) {
    write_iteration_progress(ctx_, ProgressEvent::kStepCompleted, step, converged, iteration);
  }
}

void CapRunObserver::load_ended(int step, double converged, int iteration) {
  if (progress_) write_iteration_progress(ctx_, ProgressEvent::kLoadCompleted, step, converged, iteration);
}

bool CapRunObserver::tracing() const { return ctx_.files.is_open(kTraceFile); }

void CapRunObserver::trace_iteration(int iteration) { trace_head(ctx_, iteration); }

void CapRunObserver::trace_record(const Layout& layout, std::span<const FmtArg> args) {
  write_record(ctx_.files, kTraceFile, layout, args);
}

}  // namespace quorl
