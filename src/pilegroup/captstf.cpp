#include "pilegroup/captstf.h"

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/equiv_stiffness_file.h"
#include "pilegroup/linear_pile.h"
#include "reports/dof_units.h"
#include "reports/outcome_lines.h"

namespace quorl {

void TARGOUT(FileLayer& files, int channel, const UnitLabels& labels, int t, int dimension, double computed,
             double target, const Array1<double, kMaxStiffnessData>& L) {
  if (L(t + 1) == 0.0) return;
  const int d = static_cast<int>(L(t + 2));
  const bool three_d = dimension != 2;
  static constexpr const char* kLabel[6] = {"  DISPLACEMENT X,", "  DISPLACEMENT Y,", "  DISPLACEMENT Z,",
                                            "      ROTATION X,", "      ROTATION Y,", "      ROTATION Z,"};
  // Below 1 the value is still a length; the plane model's third degree of freedom is its rotation.
  const bool length = d < 3 || (d == 3 && three_d);
  if (d >= 1 && d <= 6) {
    WRBLNK(files, channel, 5);
    files.put(channel, (d == 3 && !three_d) ? kLabel[5] : kLabel[d - 1]);
    files.put(channel, "  TARGET =");
    WRREAL(files, channel, 13, 5, target);
    if (length) {
      WRBLNK(files, channel, 1);
      WRA2(files, channel, labels.length_internal_short);
    }
  }
  files.put(channel, " , COMPUTED =");
  WRREAL(files, channel, 13, 5, computed);
  if (length) {
    WRBLNK(files, channel, 1);
    WRA2(files, channel, labels.length_internal_short);
  }
  WREOL(files, channel);
}

void group_stiffness_files(RunContext& ctx, int flag, Matrix6& K) {
  static const Layout kCount("(5X,'NPILES=',I5)");
  const int rows = ctx.options.pile_rows;
  write_record(ctx.files, kDiagnosticFile, kCount, {rows});
  linear_group_stiffness(ctx, flag, K);
  // The blocks after the loop, in row order, whatever the thread count.
  for (int r = 1; r <= rows; ++r) write_linear_pile_inputs(ctx, r);
  write_stiffness_matrix(ctx.files, kCapStiffnessFile, ctx.options.dimension == 2 ? 3 : 6, K.data(), 6);
}

namespace {

// 7 blanks, then every value in 18 columns with 8 decimals followed by 5 blanks.
void detailed_vector(FileLayer& f, int n, const double* v) {
  WRBLNK(f, kDetailedResultsFile, 7);
  for (int j = 0; j < n; ++j) {
    WRREAL(f, kDetailedResultsFile, 18, 8, v[j]);
    WRBLNK(f, kDetailedResultsFile, 5);
  }
  WREOL(f, kDetailedResultsFile);
}

// 2 blanks, the title, every value in 15 columns with 5 decimals (forces converted).
void origin_vector(RunContext& ctx, int channel, const char* title, int n, const double* v, bool force) {
  FileLayer& f = ctx.files;
  WRBLNK(f, channel, 2);
  f.put(channel, title);
  for (int j = 0; j < n; ++j) WRREAL(f, channel, 15, 5, force ? CNVF01(ctx.options, v[j]) : v[j]);
  WREOL(f, channel);
}

// The point's line, with a "    1" before it on the detailed-results file.
void point_line(FileLayer& f, int ch, int point, double level) {
  WRBLNK(f, ch, 4);
  f.put(ch, ch == kDetailedResultsFile ? "    1   N:" : "   N:");
  WRINT(f, ch, 5, point);
  f.put(ch, "  FACTOR :");
  WRREAL(f, ch, 10, 4, level);
  WREOL(f, ch);
}

}  // namespace

void target_point_not_computed(RunContext& ctx, int t, int point, double level) {
  static const Layout kLevel("(5X,'** WARNING **  ','STIFFNESS IS NOT COMPUTED FOR THIS POINT')");
  static const Layout kHead("(5X,'** WARNING **  ',A)");
  static const Layout kNotCarried("(5X,15X,'TRIAL',I5,' AT FACTOR',F12.5,' WAS NOT CARRIED')");
  static const Layout kPiles("(5X,15X,'TRIAL',I5,' AT FACTOR',F12.5,' HAS PILES FAILING AXIALLY OR IN TORSION')");
  static const Layout kPilesPart(
      "(5X,15X,'TRIAL',I5,' AT FACTOR',F12.5,' CARRIED',F7.2,' % OF ITS LOAD, PILES FAILING AXIALLY OR IN TORSION')");
  static const Layout kPart("(5X,15X,'TRIAL',I5,' AT FACTOR',F12.5,' CARRIED ONLY',F7.2,' % OF ITS LOAD')");
  static const Layout kNone("(5X,15X,'STIFFNESS IS NOT COMPUTED FOR THIS POINT')");
  FileLayer& f = ctx.files;
  const TargetControl& tc = ctx.target;
  const auto& L = ctx.case_control.stiffness;
  // A trial not carried has no deflection of its own: its outcome stands in the target line's place. Without a
  // search (mode 0) the point has no target to miss.
  const bool search = L(t + 1) != 0.0;
  const bool missed = search && (tc.failed_outcome != 0 || target_missed(tc));
  // What ended the search: a trial not carried, a trial whose piles fail (which ends a search whatever its
  // deflection), or a trial carried only in part, which ends it when it is the last or within the tolerance.
  const bool piles = tc.failed_outcome == 0 && tc.search_state < 0;
  const bool part = tc.failed_outcome == 0 && carried_in_part(ctx, tc.failed_fraction);
  const char* head = !missed                                         ? "THE SEARCH ENDED ON THIS TRIAL:"
                     : tc.failed_outcome == 0 && !piles && tc.search_state == 1
                         ? "TARGET NOT REACHED WITHIN THE TOLERANCE IN THE TRIALS ALLOWED"
                         : "TARGET NOT REACHED: THE SEARCH ENDED ON THIS TRIAL:";
  const double percent = 100.0 * tc.failed_fraction;
  for (int ch : {kResultsFile, kSummaryFile}) {
    f.end_line(ch);
    point_line(f, ch, point, level);
    if (tc.failed_outcome != 0) {
      outcome_record(f, ch, tc.failed_outcome, tc.failed_fraction);
    } else {
      TARGOUT(f, ch, ctx.labels, t, ctx.options.dimension, tc.computed, tc.target, L);
    }
    if (!search) {
      write_record(f, ch, kLevel);
      continue;
    }
    write_record(f, ch, kHead, {head});
    if (tc.failed_outcome != 0) {
      write_record(f, ch, kNotCarried, {tc.trial, tc.trial_factor});
    } else if (piles) {
      if (part) {
        write_record(f, ch, kPilesPart, {tc.trial, tc.trial_factor, percent});
      } else {
        write_record(f, ch, kPiles, {tc.trial, tc.trial_factor});
      }
    } else {
      write_record(f, ch, kPart, {tc.trial, tc.trial_factor, percent});
    }
    write_record(f, ch, kNone);
  }
}

void CAPTSTF(RunContext& ctx, int flag, int t, int point, double level, const double* load, const double* disp,
             Matrix6& K) {
  group_stiffness_files(ctx, flag, K);
  const int n = ctx.options.dimension == 2 ? 3 : 6;
  FileLayer& f = ctx.files;
  const TargetControl& tc = ctx.target;
  const auto& L = ctx.case_control.stiffness;

  // The point: after an empty line on the summary file, and on the detailed-results file.
  f.end_line(kSummaryFile);
  for (int ch : {kSummaryFile, kDetailedResultsFile}) point_line(f, ch, point, level);
  // A search whose last trial missed its target: the stiffness below is that of the computed deflection.
  static const Layout kMissed(
      "(5X,'** WARNING **  ','TARGET NOT REACHED WITHIN THE TOLERANCE IN THE TRIALS ALLOWED',/,5X,15X,"
      "'STIFFNESS IS TAKEN AT THE COMPUTED DEFLECTION')");
  for (int ch : {kResultsFile, kSummaryFile}) {
    TARGOUT(f, ch, ctx.labels, t, ctx.options.dimension, tc.computed, tc.target, L);
    if (tc.missed == 1) write_record(f, ch, kMissed);
  }

  // Load and displacement at the origin.
  WRBLNK(f, kDetailedResultsFile, 7);
  f.put(kDetailedResultsFile, "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *");
  WREOL(f, kDetailedResultsFile);
  detailed_vector(f, n, load);
  WRBLNK(f, kDetailedResultsFile, 7);
  f.put(kDetailedResultsFile, "* DISPLACEMENT OF PILE CAP AT ORIGIN *");
  WREOL(f, kDetailedResultsFile);
  detailed_vector(f, n, disp);
  for (int ch : {kResultsFile, kSummaryFile}) {
    origin_vector(ctx, ch, " LOAD", n, load, true);
    origin_vector(ctx, ch, " DISP", n, disp, false);
  }

  // The matrix: forces converted on the results and summary files.
  for (int ch : {kResultsFile, kSummaryFile}) {
    f.end_line(ch);
    WRBLNK(f, ch, 10);
    f.put(ch, ch == kResultsFile ? "* EQUIVALENT STIFFNESS MATRIX AT ORIGIN *" : "* EQV. STIFFNESS MATRIX AT ORIGIN *");
    WREOL(f, ch);
  }
  for (int ch : {kResultsFile, kSummaryFile}) {
    WRBLNK(f, ch, 2);
    f.put(ch, "  DOF");
    // The numbers are 15 columns apart, the blanks between them only.
    for (int j = 1; j <= n; ++j) {
      if (j > 1) WRBLNK(f, ch, 4);
      WRINT(f, ch, 11, j);
    }
    WREOL(f, ch);
  }
  for (int i = 1; i <= n; ++i) {
    for (int ch : {kResultsFile, kSummaryFile}) {
      WRBLNK(f, ch, 2);
      WRINT(f, ch, 5, i);
      for (int j = 1; j <= n; ++j) {
        WRREAL(f, ch, 15, 5, CNVF01(ctx.options, K[static_cast<std::size_t>((i - 1) + (j - 1) * 6)]));
      }
      WREOL(f, ch);
    }
  }
  // Unconverted on the detailed-results file: the diagonal, then the rows.
  write_detailed_matrix(f, n, K.data(), 6);
}

}  // namespace quorl
