/*
 * Builds the text of the progress file and hands it to write_progress, in two independent kinds: a
 * start or finish notice for a load case or combination, and a two-line report from inside the cap
 * iteration. The iteration report takes its first line from the run state and its second from
 * step_line, whose form point_form picks from the case and target controls. The text builders take
 * the context as const or not at all, so the wording can be had without writing a file.
 * iteration_checkpoint joins the report to the stop test and is what a global iteration calls
 * first.
 */
#include "pilegroup/progress_files.h"

#include "frame/format.h"
#include "frame/openfl.h"

namespace quorl {

namespace {

// Which step line the point of the case calls for.
enum class PointForm { kPlain, kDof, kPoint };

// The order of the tests matters: a single point or the last one is plain even in a target search
// or a pushover. With 5 points in a pushover, points 1 to 4 give kPoint and point 5 gives kPlain.
PointForm point_form(const CaseControl& cc, const TargetControl& tc) {
  if (cc.points == 1 || cc.current_point == cc.points) return PointForm::kPlain;
  if (tc.target_flag == 1 || cc.pushover_step == 1) return PointForm::kPoint;
  return PointForm::kDof;
}

std::string step_line(const RunContext& ctx, ProgressEvent event, int step, double tcur, int iteration) {
  static const Layout kPlainIter("(' STEP:',I5,' TCUR:',F10.4,' ITERATION:',I5)");
  static const Layout kPlainStep("(' STEP:',I5,' TCUR:',F10.4,' COMPLETED')");
  static const Layout kPlainLoad("(' STEP:',I5,' COMPLETED')");
  static const Layout kDofIter("(' DOF:',I3,'/',I3,' STEP:',I5,' TCUR:',F9.3,' ITERATION:',I5)");
  static const Layout kDofIter2D("(' DOF:',I3,'/',I3,' STEP:',I5,' TCUR:',F10.4,' ITERATION:',I5)");
  static const Layout kDofStep("(' DOF:',I3,'/',I3,' STEP:',I5,' TCUR:',F9.3,' COMPLETED')");
  static const Layout kDofLoad("(' DOF:',I3,'/',I3,' STEP:',I5,' COMPLETED')");
  static const Layout kPointIter("(' POINT:',I3,'/',I3,' STEP:',I5,' TCUR:',F9.3,' ITERATION:',I5)");
  static const Layout kPointStep("(' POINT:',I3,'/',I3,' STEP:',I5,' TCUR:',F9.3,' COMPLETED')");
  static const Layout kPointLoad("(' POINT:',I3,'/',I3,' STEP:',I5,' COMPLETED')");

  const CaseControl& cc = ctx.case_control;
  const PointForm form = point_form(cc, ctx.target);
  if (form == PointForm::kPlain) {
    switch (event) {
      case ProgressEvent::kIteration: return format(kPlainIter, {step, tcur, iteration});
      case ProgressEvent::kStepCompleted: return format(kPlainStep, {step, tcur});
      case ProgressEvent::kLoadCompleted: return format(kPlainLoad, {step});
    }
  }
  const int32_t point = cc.current_point;
  if (form == PointForm::kDof) {
    const int32_t loop = cc.current_loop;
    switch (event) {
      case ProgressEvent::kIteration:
        // Only this line depends on the dimension: a fraction of 0.125 prints as 0.1250 in the
        // two-dimensional model and as 0.125 otherwise.
        return format(ctx.options.dimension == 2 ? kDofIter2D : kDofIter, {point, loop, step, tcur, iteration});
      case ProgressEvent::kStepCompleted: return format(kDofStep, {point, loop, step, tcur});
      case ProgressEvent::kLoadCompleted: return format(kDofLoad, {point, loop, step});
    }
  }
  // A pushover step counts the steps (the points but the last); a target point its trials.
  const int32_t count = cc.pushover_step == 1 ? cc.points - 1 : cc.current_loop;
  switch (event) {
    case ProgressEvent::kIteration: return format(kPointIter, {point, count, step, tcur, iteration});
    case ProgressEvent::kStepCompleted: return format(kPointStep, {point, count, step, tcur});
    case ProgressEvent::kLoadCompleted: break;
  }
  // The load-completed event leaves the switch to return here, so the function ends in a return
  // whatever the event.
  return format(kPointLoad, {point, count, step});
}

}  // namespace

// The ending carries its own leading blank, because the layouts put it straight after the count.
std::string series_progress_text(bool combination, int number, int count, bool finished) {
  static const Layout kCase("('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,A,/,/)");
  static const Layout kComb("('- ANALYSIS FOR LOAD COMB. ',I3,'/',I3,A,/,/)");
  const char* what = finished ? " FINISHED" : " STARTED";
  return format(combination ? kComb : kCase, {number, count, what});
}

void write_series_progress(RunContext& ctx, bool combination, int number, int count, bool finished) {
  write_progress(ctx, series_progress_text(combination, number, count, finished));
}

std::string iteration_progress_text(const RunContext& ctx, ProgressEvent event, int step, double tcur,
                                    int iteration) {
  static const Layout kCase("('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,' (',I2,'/',I2,' proc.)')");
  static const Layout kComb("('- ANALYSIS FOR LOAD COMB ',I3,'/',I3,' (',I2,'/',I2,' proc.)')");
  const CaseControl& cc = ctx.case_control;
  // A nonzero combination number selects the heading, the number and the count together, so a
  // combination is never counted against the load cases: combination 3 of 12 reads 3/12 whatever
  // the current case.
  const bool combination = cc.current_combination != 0;
  const int32_t number = combination ? cc.current_combination : ctx.state.current_case;
  const int32_t count = combination ? ctx.options.load_combinations : ctx.options.load_cases;
  const RunTimers& tm = ctx.timers;
  std::string text = format(combination ? kComb : kCase,
                            {number, count, tm.case_thread_max, tm.processors_available});
  text += step_line(ctx, event, step, tcur, iteration);
  // This newline gives the empty line that closes the report.
  text += '\n';
  return text;
}

void write_iteration_progress(RunContext& ctx, ProgressEvent event, int step, double tcur, int iteration) {
  write_progress(ctx, iteration_progress_text(ctx, event, step, tcur, iteration));
}

// The line is written before the flag is read, so a stopped run leaves the iteration it stopped at
// in the progress file. The caller must leave the load when this returns true.
bool iteration_checkpoint(RunContext& ctx, int step, double tcur, int iteration, Status& status) {
  write_iteration_progress(ctx, ProgressEvent::kIteration, step, tcur, iteration);
  return stop_requested(ctx, status);
}

}  // namespace quorl
