/*
 * Turns each event of the load analysis into fixed-format records on the status channel. Every
 * function keeps its Fortran-style layouts as local statics, built on the first call and reused,
 * and nearly all write through the helper `line`. Nothing here remembers which heading was written
 * last, so the log reads correctly only if the caller keeps the order: series heading, case
 * heading, point or level, then the outcome.
 */
#include "reports/status_file.h"

#include <vector>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"

namespace quorl {

namespace {

// Fixes the channel for records whose items are a braced list; the title record passes a span
// built at run time and so calls write_record directly.
void line(RunContext& ctx, const Layout& layout, std::initializer_list<FmtArg> args = {}) {
  write_record(ctx.files, kStatusFile, layout, args);
}

}  // namespace

void status_computation_results(RunContext& ctx) {
  static const Layout kHeading("('COMPUTATION RESULTS')");
  static const Layout kTitle("(20A4)");
  line(ctx, kHeading);
  // Each title word becomes one item, matched to one of the twenty four-character fields of
  // kTitle.
  const std::vector<FmtArg> words(ctx.title.line1.begin(), ctx.title.line1.end());
  write_record(ctx.files, kStatusFile, kTitle, std::span<const FmtArg>(words));
}

void status_series(RunContext& ctx, bool combinations) {
  static const Layout kCases("('LOAD CASES RESULTS ')");
  static const Layout kCombinations("('LOAD COMBINATIONS RESULTS ')");
  line(ctx, combinations ? kCombinations : kCases);
}

void status_case(RunContext& ctx, bool combination, int number) {
  static const Layout kCase("('LOAD CASE : ',I5)");
  static const Layout kComb("('LOAD COMB. : ',I5)");
  line(ctx, combination ? kComb : kCase, {number});
}

void status_not_analysed(RunContext& ctx) {
  // The slash ends the first record, so this single call gives two lines, the second carrying the
  // code 9.
  static const Layout kNotRun("('       ANALYSIS TO NOT RUN   ',/,'     9 ANALYSIS NOT PERFORMED')");
  line(ctx, kNotRun);
}

void status_total_load(RunContext& ctx) {
  static const Layout kTotal("(6X,'ANALYSIS DUE TO TOTAL LOAD')");
  line(ctx, kTotal);
}

void status_target_point(RunContext& ctx, int point, int count, double factor) {
  static const Layout kPoint("(6X,'STIFFNESS ESTIMATION, ','POINT : ',I4,'/',I4,' FACTOR : ',F12.5)");
  line(ctx, kPoint, {point, count, factor});
}

void status_target_trial(RunContext& ctx, int trial, double factor) {
  static const Layout kTrial("(6X,'STIFFNESS ESTIMATION, ','ITER : ',I5,' FACTOR : ',F12.5)");
  line(ctx, kTrial, {trial, factor});
}

void status_dof_level(RunContext& ctx, int dof, int level) {
  static const Layout kLevel("(6X,'DOF : ',I5,' POINT : ',I5)");
  line(ctx, kLevel, {dof, level});
}

// STFDOFH calls this straight after status_dof_level, once per level, so that even a skipped
// degree of freedom leaves a pair of lines for every level.
void status_dof_skipped(RunContext& ctx) {
  static const Layout kSkipped("('    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO')");
  line(ctx, kSkipped);
}

void status_pushover_step(RunContext& ctx, int point, int count, double factor) {
  static const Layout kStep("(6X,'INCREMENTAL/PUSHOVER ANALYSIS, ','POINT : ',I4,'/',I4,' FACTOR : ',F12.5)");
  line(ctx, kStep, {point, count, factor});
}

// The leading number is literal text in each layout, not taken from the enum value, so a changed
// code must be changed in both places. Only kPartial reads `fraction`: 0.5 prints as 50.00 %.
void status_outcome(RunContext& ctx, LoadOutcome outcome, double fraction) {
  static const Layout kCompleted("('    1 ANALYSIS COMPLETED')");
  static const Layout kPartial("('    2 SOLUTION AT ',F8.2,' % OF THE TOTAL LOAD')");
  static const Layout kNoCap("('    3 NO CONVERGENCE ON PILE CAP')");
  static const Layout kNoPile("('    6 NO CONVERGENCE ON PILES   ')");
  static const Layout kSingular("('    7 SINGULAR STIFFNESS MATRIX ')");
  static const Layout kTarget("('    10 ANALYSIS COMPLETED')");
  switch (outcome) {
    case LoadOutcome::kCompleted: line(ctx, kCompleted); return;
    case LoadOutcome::kPartial: line(ctx, kPartial, {100.0 * fraction}); return;
    case LoadOutcome::kNoCapConvergence: line(ctx, kNoCap); return;
    case LoadOutcome::kNoPileConvergence: line(ctx, kNoPile); return;
    case LoadOutcome::kSingularStiffness: line(ctx, kSingular); return;
    case LoadOutcome::kTargetNotReached: line(ctx, kTarget); return;
  }
}

// Series 2 with extent 1 gives "LOAD COMB. ENV : 1", then "MINIMUM ENVELOPE" indented by six
// blanks on the next line.
void status_envelope(RunContext& ctx, int series, int extent) {
  static const Layout kCases("('LOAD CASE ENV : ',A,/,6X,A)");
  static const Layout kCombinations("('LOAD COMB. ENV : ',A,/,6X,A)");
  QUORL_ASSERT((series == 1 || series == 2) && (extent == 1 || extent == 2));
  const char* number = extent == 1 ? "1" : "2";
  const char* name = extent == 1 ? "MINIMUM ENVELOPE" : "MAXIMUM ENVELOPE";
  line(ctx, series == 2 ? kCombinations : kCases, {number, name});
}

void status_envelope_done(RunContext& ctx) {
  static const Layout kDone("('    1 CALCULATED AND PRINTED')");
  line(ctx, kDone);
}

// Unlike the outcome lines, the code here is an item printed in five columns, so 901 appears after
// two blanks.
void status_plate_failed(RunContext& ctx, int32_t code, double fraction) {
  static const Layout kFailed("(I5,' PLATE ANALYSIS FAILED AT ',F8.2,' % OF THE TOTAL LOAD')");
  line(ctx, kFailed, {code, 100.0 * fraction});
}

void status_plate_not_performed(RunContext& ctx) {
  static const Layout kNotPerformed("('     9 ANALYSIS NOT PERFORMED')");
  line(ctx, kNotPerformed);
}

// The A field has no width, so the text is printed at its own length.
void status_plate_note(RunContext& ctx, std::string_view text) {
  static const Layout kNote("(6X,'PLATE ANALYSIS ',A)");
  line(ctx, kNote, {text});
}

void status_plate_deck_note(RunContext& ctx, std::string_view text) {
  static const Layout kNote("(6X,A)");
  line(ctx, kNote, {text});
}

}  // namespace quorl
