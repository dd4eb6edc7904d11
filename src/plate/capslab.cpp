#include "plate/capslab.h"

#include <string>

#include "frame/format.h"
#include "frame/writers.h"
#include "plate/element_loop.h"
#include "plate/plate_analysis.h"
#include "plate/plate_names.h"
#include "plate/slabfil.h"
#include "plate/slabrun.h"
#include "reports/envewr.h"
#include "reports/outcome_lines.h"
#include "reports/status_file.h"

namespace quorl {

namespace {

std::string text_of(const Layout& layout, std::initializer_list<FmtArg> args) {
  std::string text = format(layout, args);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// A line on the run log and on the console.
void log_line(RunContext& ctx, const std::string& text, std::string* console_capture) {
  ctx.files.write_line(kRuntimeFile, text);
  ctx.files.flush(kRuntimeFile);
  console_write(console_capture, text + "\n");
}

// How far a plate analysis that was not carried to its end came: the load factor of its last converged step.
void log_reached(RunContext& ctx, const PlateMarchEnd& end, std::string* console_capture) {
  static const Layout kReached("(5X,'LOAD FACTOR REACHED',F10.4,' AT STEP',I5,' (',F6.2,' % OF THE PLATE LOADS)')");
  static const Layout kNone("(5X,'NO STEP OF THE PLATE ANALYSIS CONVERGED')");
  log_line(ctx, end.steps > 0 ? text_of(kReached, {end.factor, end.steps, 100.0 * end.ratio}) : text_of(kNone, {}),
           console_capture);
}

// Where the pile tables of a load whose plate analysis carried nothing would be, on the results and the summary
// files: "SOLUTION NOT ACHIEVED" and the outcome, in the words of its status line with the part carried (`words`
// empty: no step converged, "NO CONVERGENCE ON PILE CAP").
void not_carried_lines(RunContext& ctx, const std::string& words, double fraction) {
  for (int channel : {kResultsFile, kSummaryFile}) {
    if (words.empty()) {
      not_achieved_record(ctx.files, channel);
    } else {
      not_carried_record(ctx.files, channel, words, fraction);
    }
  }
}

// The outcome of the load's plate analysis: one status line (with a line in words under it when the analysis
// stopped short or made no step) and, unless it was carried to its end, lines on the run log and the console, and
// when it carried nothing, its lines where the pile tables would be.
void report_plate_end(RunContext& ctx, int32_t code, std::string_view why, const PlateMarchEnd& end,
                      std::string* console_capture) {
  if (code != plate_status::kOk) {
    report_plate_failure(ctx, code, why, console_capture);
    log_reached(ctx, end, console_capture);
    const double fraction = end.steps > 0 ? end.ratio : 0.0;
    status_plate_failed(ctx, code, fraction);
    not_carried_lines(ctx, std::to_string(code) + " PLATE ANALYSIS FAILED", fraction);
    return;
  }
  if (end.below_minimum) {
    static const Layout kStopped("(' PLATE ANALYSIS STOPPED: REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED')");
    static const Layout kNoteAt("('STOPPED AT LOAD FACTOR',F10.4,': INCREMENT BELOW MINIMUM')");
    log_line(ctx, text_of(kStopped, {}), console_capture);
    log_reached(ctx, end, console_capture);
    if (end.steps > 0) {
      status_outcome(ctx, LoadOutcome::kPartial, end.ratio);
      status_plate_note(ctx, text_of(kNoteAt, {end.factor}));
    } else {
      status_outcome(ctx, LoadOutcome::kNoCapConvergence);
      status_plate_note(ctx, "STOPPED: INCREMENT BELOW MINIMUM, NO STEP CONVERGED");
      not_carried_lines(ctx, "", 0.0);
    }
    return;
  }
  if (end.steps == 0) {
    // The first load factor lies beyond TEND: the march made no step, and nothing was carried.
    static const Layout kNoStep("(' PLATE ANALYSIS MADE NO STEP: THE FIRST LOAD FACTOR',F10.4,' IS ABOVE TEND',F10.4)");
    log_line(ctx, text_of(kNoStep, {end.TINI + end.DT, end.TEND}), console_capture);
    status_plate_not_performed(ctx);
    status_plate_note(ctx, "MADE NO STEP: TINI + DT ABOVE TEND");
    not_carried_lines(ctx, "9 ANALYSIS NOT PERFORMED", 0.0);
    return;
  }
  status_outcome(ctx, LoadOutcome::kCompleted);
}

// The load's pile results under the heading of the individual piles, as the report of a rigid cap's load writes
// them, from the responses of the pile rows at the final plate displacements. A row without such a response (no
// pile point, a point outside the plate, a failed response) leaves the report out, with a line saying so.
void report_pile_results(RunContext& ctx, const GroupPileSprings& piles, const CapVector& load,
                         std::string* console_capture) {
  static const Layout kMissing("(/,5X,'PILE RESULTS NOT WRITTEN: PILE ROW',I6,' HAS NO RESPONSE AT THE FINAL ',"
                               "'PLATE DISPLACEMENTS')");
  const int32_t missing = piles.first_row_without_result(ctx.options.pile_rows);
  if (missing != 0) {
    for (int channel : {kResultsFile, kSummaryFile}) write_record(ctx.files, channel, kMissing, {missing});
    log_line(ctx, text_of(kMissing, {missing}).substr(1), console_capture);
    return;
  }
  // On the detailed results, the load the piles' reactions add up to, as under a rigid cap: the plate's loads at
  // the load ratio reached, at the origin.
  static const Layout kLoad("(5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  write_record(ctx.files, kDetailedResultsFile, kLoad);
  for (double x : load) {
    WRREAL(ctx.files, kDetailedResultsFile, 18, 8, x);
    WRBLNK(ctx.files, kDetailedResultsFile, 5);
  }
  WREOL(ctx.files, kDetailedResultsFile);
  ENVEWR(ctx, 0, 0, {ctx.case_control.print_option, ctx.case_control.node_interval});
  ++ctx.state.first_load;
}

}  // namespace

void CAPSLAB(RunContext& ctx, GroupKernelWork& group, const CapVector& load, double pile_tolerance, bool soil_moves,
             std::string* console_capture) {
  static const Layout kTitle("(/,/,/,17X,'*****',5X,'COMPUTATION RESULTS',5X,'*****',/)");
  static const Layout kTable("(/,/,/,5X,'* TABLE I *   COMPUTATION ON INDIVIDUAL PILE')");
  if (ctx.options.plate_option == 2) {
    // The decks are the load's whole outcome: the cap is not analysed.
    const bool written = SLABFIL(ctx, load, console_capture);
    status_plate_not_performed(ctx);
    const std::string decks = written ? "PLATE MODEL DECKS WRITTEN, THE CAP NOT ANALYSED"
                                      : "PLATE MODEL DECKS NOT WRITTEN (SEE THE RUN LOG), THE CAP NOT ANALYSED";
    status_plate_deck_note(ctx, decks);
    log_line(ctx, " " + decks, console_capture);
    if (soil_moves) {
      static const std::string kMovement = "SOIL MOVEMENT OF THE LOAD LEFT OUT OF THE PLATE MODEL DECKS";
      status_plate_deck_note(ctx, kMovement);
      log_line(ctx, " " + kMovement, console_capture);
    }
    return;
  }
  FileLayer& f = ctx.files;
  write_list(f, kPlotFile, {ctx.case_control.analysis_kind});
  write_list(f, kPlotFile, {ctx.options.pile_rows, 1, ctx.options.unit_system});
  for (int channel : {kResultsFile, kSummaryFile}) {
    write_record(f, channel, kTitle);
    write_record(f, channel, kTable);
  }
  PlateFileNames names;
  PlateMarchEnd end;
  std::string why;
  if (!plate_file_names(ctx.names, names, why)) {
    report_plate_end(ctx, plate_status::kFile, why, end, console_capture);
    return;
  }
  if (const int32_t st = SLABNAM(ctx, names, why); st != plate_status::kOk) {
    report_plate_end(ctx, st, why, end, console_capture);
    return;
  }
  GroupPileSprings piles(ctx, group, pile_tolerance);
  PlateRunSetup setup;
  setup.list = names.list;
  setup.piles = &piles;
  setup.pile_rows = group.rows;
  setup.console_capture = console_capture;
  const int32_t st = SLABRUN(f, setup, why, &end);
  if (st == plate_status::kOk && end.steps > 0) {
    // A march stopped short carried a part of the load: its pile tables say so first, as a rigid cap's do.
    if (end.below_minimum) partial_load_lines(f, end.ratio);
    report_pile_results(ctx, piles, end.load, console_capture);
  }
  report_plate_end(ctx, st, why, end, console_capture);
}

}  // namespace quorl
