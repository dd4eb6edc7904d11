#include "pilegroup/cap_observer.h"

#include <string_view>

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

namespace {

// The run log's names of the rule that ended an attempt and of the path a failed attempt takes.
std::string_view end_text(StepEnd how) {
  switch (how) {
    case StepEnd::kAccepted: break;
    case StepEnd::kNoClosure: return "NO CLOSURE ON PILES";
    case StepEnd::kSingular: return "SINGULAR STIFFNESS";
    case StepEnd::kMechanism: return "MECHANISM";
    case StepEnd::kRunaway: return "RUNAWAY";
    case StepEnd::kCycle: return "CYCLE";
    case StepEnd::kOutOfRange: return "CAP OUT OF RANGE";
    case StepEnd::kLimit: return "ITERATION LIMIT";
    case StepEnd::kRoundOff: return "STEP WITHIN ROUND-OFF";
    case StepEnd::kPastCurves: return "PILES PAST THEIR CURVES";
  }
  return "";
}

std::string_view path_text(FailurePath path) {
  switch (path) {
    case FailurePath::kNone: break;
    case FailurePath::kHalve: return "STEP HALVED";
    case FailurePath::kRetryFiner: return "STEP RETRIED, PILES CLOSED FINER";
    case FailurePath::kFarStart: return "STEP FROM A FAR START";
    case FailurePath::kGoOnFiner: return "LOAD GOES ON, PILES CLOSED FINER";
    case FailurePath::kRestart: return "LOAD RESTARTED";
    case FailurePath::kStartOverFiner: return "LOAD STARTED OVER, PILES CLOSED FINER";
    case FailurePath::kAbandon: return "LOAD ENDED";
  }
  return "";
}

}  // namespace

void CapRunObserver::step_ended(int step, double converged, int iteration, StepEnd how, StepReason,
                                FailurePath path) {
  if (how != StepEnd::kAccepted) {
    static const Layout kEnded("(5X,'ATTEMPT ENDED: ',A,'; NEXT: ',A)");
    runtime_line(ctx_, kEnded, {end_text(how), path_text(path)});
  }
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
