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

void CapRunObserver::iteration_without_increment(int iteration) { iteration_heading(ctx_, iteration); }

namespace {

// The run log's names of the rule that ended an attempt and of the path a failed attempt takes.
std::string_view end_text(StepEnd how) {
  switch (how) {
    case StepEnd::kAccepted: break;
    case StepEnd::kNoClosure: return "NO CLOSURE ON PILES";
    case StepEnd::kSingular: return "SINGULAR STIFFNESS";
    case StepEnd::kMechanism: return "MECHANISM";
    case StepEnd::kRunaway: return "RUNAWAY";
    case StepEnd::kFlatCurves: return "FLAT CURVES";
    case StepEnd::kCycle: return "CYCLE";
    case StepEnd::kOutOfRange: return "CAP OUT OF RANGE";
    case StepEnd::kLimit: return "ITERATION LIMIT";
    case StepEnd::kRoundOff: return "STEP WITHIN ROUND-OFF";
    case StepEnd::kPastCurves: return "PILES PAST THEIR CURVES";
    case StepEnd::kEarlierPath: return "AN EARLIER PATH'S START";
  }
  return "";
}

// The run log's names of the test that carried a step, where it is not each part's change within the cap
// tolerance: a relaxed test of the step, else each part that passed by another test than that one (at rest: every
// component of the part, or with some at rest the others passed the test).
std::string_view step_text(StepReason reason) {
  switch (reason) {
    case StepReason::kSettled: return "SETTLED WHILE TURNING BACK";
    case StepReason::kStalled: return "STOPPED GAINING";
    default: return "";
  }
}

// A part's test as the run log names it after the part ("TRANSLATIONS", "ROTATIONS").
std::string_view part_text(PartReason part, bool moved) {
  switch (part) {
    case PartReason::kIncrementFloor:
    case PartReason::kStepSumFloor: return "BELOW THE FLOOR";
    case PartReason::kLateFloor: return "BELOW THE LATE FLOOR";
    case PartReason::kLargestComponent: return "BY THE LARGEST CHANGE";
    case PartReason::kAtRest: return moved ? "WITH SOME AT REST" : "AT REST";
    default: return "";
  }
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
    case FailurePath::kOtherFirstStep: return "LOAD STARTED OVER AT ANOTHER FIRST STEP";
    case FailurePath::kAbandon: return "LOAD ENDED";
  }
  return "";
}

}  // namespace

void CapRunObserver::step_ended(int step, double converged, int iteration, const StepOutcome& outcome) {
  const CarriedBy& carried = outcome.carried;
  const FailurePath path = outcome.path;
  if (outcome.end == StepEnd::kAccepted) {
    static const Layout kStep("(5X,'STEP CARRIED: ',A)");
    static const Layout kTranslations("(5X,'STEP CARRIED: TRANSLATIONS ',A)");
    static const Layout kRotations("(5X,'STEP CARRIED: ROTATIONS ',A)");
    static const Layout kBoth("(5X,'STEP CARRIED: TRANSLATIONS ',A,', ROTATIONS ',A)");
    const std::string_view d = part_text(carried.translations, carried.translations_moved);
    const std::string_view r = part_text(carried.rotations, carried.rotations_moved);
    // At rest with neither part passed for its components at rest: the first iteration's, every component at rest.
    const bool all_at_rest = carried.reason == StepReason::kAtRest && carried.translations != PartReason::kAtRest &&
                             carried.rotations != PartReason::kAtRest;
    const std::string_view relaxed = all_at_rest ? "EVERY COMPONENT AT REST" : step_text(carried.reason);
    if (!relaxed.empty()) {
      runtime_line(ctx_, kStep, {relaxed});
    } else if (!d.empty() && !r.empty()) {
      runtime_line(ctx_, kBoth, {d, r});
    } else if (!d.empty()) {
      runtime_line(ctx_, kTranslations, {d});
    } else if (!r.empty()) {
      runtime_line(ctx_, kRotations, {r});
    }
  } else {
    static const Layout kEnded("(5X,'ATTEMPT ENDED: ',A,'; NEXT: ',A)");
    runtime_line(ctx_, kEnded, {end_text(outcome.end), path_text(path)});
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
