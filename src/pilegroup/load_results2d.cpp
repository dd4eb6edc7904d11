#include "pilegroup/load_results2d.h"

#include <string>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/row_log.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "lateral/envelopes.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/cap_point2d.h"
#include "pilegroup/equiv_stiffness_file.h"
#include "pilegroup/fvec2d.h"
#include "reports/envewr.h"
#include "reports/outcome_lines.h"
#include "reports/pile_top_scratch.h"
#include "reports/point_files.h"
#include "reports/pushover_report.h"
#include "reports/reduction_factor_table.h"
#include "reports/runtime_lines.h"
#include "reports/status_file.h"

namespace quorl {

namespace {

// A row of `lead` blanks and the three values, each real `width`.`decimals`, converted as asked.
enum class Convert { kNone, kForce, kLength };
void row3(RunContext& ctx, int channel, int lead, const CapVector3& v, Convert convert, int width = 18,
          int decimals = 5) {
  FileLayer& f = ctx.files;
  WRBLNK(f, channel, lead);
  for (double x : v) {
    const double y = convert == Convert::kForce    ? CNVF01(ctx.options, x)
                     : convert == Convert::kLength ? CNVL01(ctx.options, x)
                                                   : x;
    WRREAL(f, channel, width, decimals, y);
  }
  WREOL(f, channel);
}

// The loaded point of a load given at a point of definition: where it is, its loads and its displacement, the
// given loads and the prescribed displacements marked.
void point_block(RunContext& ctx, const CapPoint2D& at, const CapVector3& loads, const CapVector3& displacement,
                 const PointFlags2D& flags) {
  static const Layout kHead("(/,/,5X,'* POINT OF DEFINITION',' DISPLACEMENT/LOADS *')");
  static const Layout kCoords("(/,/,10X,'  COORD. X ,',A2,6X,'   COORD. Y ,',A2)");
  static const Layout kLoads("(/,/,5X,'* CONCENTRATED LOAD',' AT SPECIFIED POINT *')");
  static const Layout kForces("(/,13X,'VERT. LOAD,',A4,A1,3X,'HORI. LOAD,',A4,A1,3X,'MOMENT,',A3,A1,A2,A1)");
  static const Layout kDisp("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT SPECIFIED POINT *')");
  static const Layout kTranslations("(/,16X,'VERTICAL,',A2,A1,5X,'HORIZONTAL,',A2,A1,4X,'ROTATION,',A3,A1)");
  const UnitLabels& u = ctx.labels;
  const std::string& L = u.length_internal_short;
  std::string given, prescribed;
  PODFLG(u, flags, given, prescribed);
  const auto m = [](const std::string& s, std::size_t i) { return std::string(1, i < s.size() ? s[i] : ' '); };
  FileLayer& f = ctx.files;
  for (int channel : {kResultsFile, kSummaryFile}) {
    write_record(f, channel, kHead);
    write_record(f, channel, kCoords, {u.length_output_short, u.length_output_short});
    WRBLNK(f, channel, 5);
    for (double x : at) WRREAL(f, channel, 19, 5, CNVL01(ctx.options, x));
    WREOL(f, channel);
    write_record(f, channel, kLoads);
    write_record(f, channel, kForces,
                 {u.force_output, m(given, 0), u.force_output, m(given, 1), u.force_output_short, u.dash, L,
                  m(given, 2)});
    row3(ctx, channel, 10, loads, Convert::kForce);
    write_record(f, channel, kDisp);
    write_record(f, channel, kTranslations, {L, m(prescribed, 0), L, m(prescribed, 1), u.radians, m(prescribed, 2)});
    row3(ctx, channel, 10, displacement, Convert::kNone);
  }
}

// The cap tables of a reported load: its equivalent load and its displacement at the origin, the iteration
// count, and the same values on CaseSummaryFile, SummaryFile and DetailedResultsFile.
void cap_tables(RunContext& ctx, const CapVector3& load, const CapVector3& D, int iterations) {
  static const Layout kTableL("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Layout kTableLDetailed("(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Layout kLoadHead("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Layout kLoadCase("(/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Layout kLoadDetailed("('* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Layout kForces("(/,13X,'VERT. LOAD,',A4,4X,'HORI. LOAD,',A4,4X,'MOMENT,',A3,A1,A2)");
  static const Layout kDispHead("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  static const Layout kDispCase("(/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  static const Layout kDispDetailed("('* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  static const Layout kDisplacements("(/,16X,'VERTICAL,',A2,6X,'HORIZONTAL,',A2,5X,'ROTATION,',A3)");
  static const Layout kIterations("(/,/,10X,'NUMBER OF ITERATIONS = ',I3)");
  static const Layout kIterationsRuntime("(/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4,/)");
  static const Layout kLoadUnits("(8X,3X,'LOAD X,',A3,2X,3X,'LOAD Y,',A3,2X,1X,' MOM Z,',A3,A1,A2)");
  static const Layout kDispUnits("(8X,4X,'DISP X,',A2,2X,4X,'DISP Y,',A2,2X,3X,' ROT Z,',A3)");
  const UnitLabels& u = ctx.labels;
  const std::string& F3 = u.force_output_short;
  const std::string& L = u.length_internal_short;
  FileLayer& f = ctx.files;

  const auto block = [&](int channel) {
    write_record(f, channel, kLoadHead);
    write_record(f, channel, kForces, {u.force_output, u.force_output, F3, u.dash, L});
    row3(ctx, channel, 10, load, Convert::kForce);
    write_record(f, channel, kDispHead);
    write_record(f, channel, kDisplacements, {L, L, u.radians});
    row3(ctx, channel, 10, D, Convert::kNone);
  };
  block(kResultsFile);
  write_record(f, kResultsFile, kIterations, {iterations});
  runtime_line(ctx, kIterationsRuntime, {iterations});

  write_record(f, kCaseSummaryFile, kLoadCase);
  write_record(f, kCaseSummaryFile, kLoadUnits, {F3, F3, F3, u.dash, L});
  row3(ctx, kCaseSummaryFile, 7, load, Convert::kForce, 15, 5);
  write_record(f, kCaseSummaryFile, kDispCase);
  write_record(f, kCaseSummaryFile, kDispUnits, {L, L, u.radians});
  row3(ctx, kCaseSummaryFile, 7, D, Convert::kNone, 15, 5);

  write_record(f, kSummaryFile, kTableL);
  block(kSummaryFile);

  const auto detailed_row = [&](const CapVector3& v) {
    for (double x : v) {
      WRREAL(f, kDetailedResultsFile, 18, 8, x);
      WRBLNK(f, kDetailedResultsFile, 5);
    }
    WREOL(f, kDetailedResultsFile);
  };
  write_record(f, kDetailedResultsFile, kTableLDetailed);
  write_record(f, kDetailedResultsFile, kLoadDetailed);
  detailed_row(load);
  write_record(f, kDetailedResultsFile, kDispDetailed);
  detailed_row(D);
}

// The embedded cap's passive resistance of the last iteration, then the heading of the pile tables.
void cap_resistance_table(RunContext& ctx, const CapIteration2DOutcome& out) {
  static const Layout kHead("(/,/,5X,'* PASSIVE RESISTANCE IN PILE CAP *')");
  static const Layout kColumns("(/,5X,9X,'HORI. LOAD,',A3,6X,'POSITION,',A3,6X,'EQ. DIAM,',A2)");
  static const Layout kDetailed("('* PASSIVE RESISTANCE IN PILE CAP *')");
  static const Layout kTableM("(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  const CaseControl& cc = ctx.case_control;
  const RunOptions& o = ctx.options;
  FileLayer& f = ctx.files;
  if (ctx.cap.cap_option >= 1 && (ctx.cap.lateral_springs == 0 || ctx.cap.lateral_springs == 1)) {
    if (cc.print_option >= 0) {
      const UnitLabels& u = ctx.labels;
      for (int channel : {kResultsFile, kSummaryFile}) {
        write_record(f, channel, kHead);
        write_record(f, channel, kColumns, {u.force_output_short, u.length_output, u.length_output_short});
        WRBLNK(f, channel, 10);
        WRREAL(f, channel, 18, 5, CNVF01(o, out.cap.force));
        WRREAL(f, channel, 18, 5, CNVL01(o, out.cap.position));
        WRREAL(f, channel, 18, 5, CNVL01(o, ctx.cap.width));
        WREOL(f, channel);
      }
    }
    write_record(f, kDetailedResultsFile, kDetailed);
    WRREAL(f, kDetailedResultsFile, 18, 8, out.cap.force);
    WRBLNK(f, kDetailedResultsFile, 5);
    WRREAL(f, kDetailedResultsFile, 18, 8, out.cap.position);
    WREOL(f, kDetailedResultsFile);
  }
  if (cc.print_option > 0) {
    write_record(f, kResultsFile, kTableM);
    write_record(f, kSummaryFile, kTableM);
  }
}

// A step of an incremental (pushover) analysis: the report evaluation at the step's cap displacement, the step
// line, the status line (and the warning of a step carried in part), and the step report of every pile row.
void pushover_step_2d(RunContext& ctx, CapIteration2DWork& work, Status& status, const CapIteration2DOutcome& out) {
  const CaseControl& cc = ctx.case_control;
  carried_status(ctx, out.outcome, out.converged);
  QUORL_ASSERT(work.group != nullptr);
  open_pile_top_scratch_for_writing(ctx.files, ctx.names);
  CapVector3 F{};
  FVEC2D(ctx, {ForceEvaluation::kReport, out.pile_tolerance}, *work.group, F, out.displacement, status, work.response);
  ctx.files.close(kPileTopScratchFile);
  const int i = cc.current_point;
  PUSHWR(ctx, ctx.options.dimension, i, cc.pushover_factors(i), work.handed_load, work.handed_displacement);
  // A step carried in part says so after its load and displacement, as an ordinary load does.
  if (out.outcome == LoadOutcome::kPartial) partial_load_lines(ctx.files, out.converged);
  ENVEWR2DP(ctx);
}

// The trial that ends a target-deflection search carried whole: the cap stiffness as last assembled and the
// equivalent stiffnesses of every pile row at the trial's cap displacement, to the equivalent-stiffness file, and
// the status line, which tells a search whose last trial missed the target. A failing evaluation returns at once.
void target_trial_2d(RunContext& ctx, CapIteration2DWork& work, Status& status, const CapIteration2DOutcome& out) {
  write_stiffness_matrix(ctx.files, kEquivStiffnessFile, 3, out.stiffness.data(), 3);
  QUORL_ASSERT(work.group != nullptr);
  open_pile_top_scratch_for_writing(ctx.files, ctx.names);
  CapVector3 F{};
  FVEC2D(ctx, {ForceEvaluation::kEquivalentStiffness, out.pile_tolerance}, *work.group, F, out.displacement, status,
         work.response);
  ctx.files.close(kPileTopScratchFile);
  if (status != status::kOk) return;
  write_equiv_rows(ctx);
  status_outcome(ctx, ctx.target.missed == 1 ? LoadOutcome::kTargetNotReached : LoadOutcome::kCompleted);
}

}  // namespace

bool axial_warnings_2d(RunContext& ctx, const PileFindings& found) {
  struct Failure {
    int32_t count;
    const char* first;
    const char* text1;
    const char* text2;
  };
  const Failure failures[] = {
      {found.counts.bearing, "SOME PILES, MAY FAIL IN BEARING!", "AXIAL DISPLACEMENT ESTIMATED IS LARGER THAN",
       "MAXIMUM DISPLACEMENT DEFINED"},
      {found.counts.pull_out, "SOME PILES, MAY FAIL IN PULL OUT!", "AXIAL DISPLACEMENT ESTIMATED IS SMALLER THAN",
       "MINIMUM DISPLACEMENT DEFINED"},
  };
  static const Layout kLong("(/,5X,'** WARNING **  ',A,/,20X,A,/,20X,A,' IN LOAD-SETTLEMENT CURVE')");
  static const Layout kShort("(/,5X,'** WARNING **  ',A)");
  const LogSink log(ctx.files);
  int32_t records = 0;
  for (const Failure& fl : failures) {
    if (fl.count <= 0) continue;
    records += fl.count;
    log.record(kResultsFile, kLong, {fl.first, fl.text1, fl.text2});
    log.record(kRuntimeFile, kShort, {fl.first});
  }
  if (records == 0) return false;
  constexpr std::size_t kWidth = 256;
  if (ctx.files.open(kAxialWarningFile, ctx.names.AxialWarningFile(), kReadExisting) == 0) {
    std::string line;
    for (int32_t i = 0; i < 3 * records && ctx.files.read_line(kAxialWarningFile, line); ++i) {
      line.resize(kWidth, ' ');
      ctx.files.write_line(kResultsFile, line);
      ctx.files.write_line(kRuntimeFile, line);
    }
    ctx.files.close(kAxialWarningFile);
  }
  return true;
}

void load_results_2d(RunContext& ctx, CapIteration2DWork& work, Status& status, const CapIteration2DOutcome& out) {
  RunState& rs = ctx.state;
  TargetControl& target = ctx.target;
  const CaseControl& cc = ctx.case_control;
  if (load_not_carried(ctx, axial_warnings_2d(ctx, out.findings), out.outcome, out.converged, 3, true)) return;
  // The load at the origin of a level, a step or a trial: the load carried, paired with its displacement.
  CapVector3 carried{};
  for (std::size_t i = 0; i < 3; ++i) carried[i] = out.converged * out.load[i];
  if (cc.point_kind == 2) {
    const int j = cc.current_point;
    write_level_points(ctx.files, j, cc.current_loop, 3, carried[static_cast<std::size_t>(j - 1)], out.displacement);
    // A level carried in part says so: its column is the secant of the part carried.
    carried_status(ctx, out.outcome, out.converged);
    return;
  }
  if (cc.pushover_step >= 1) {
    work.handed_load = out.at_point ? out.force : carried;
    work.handed_displacement = out.displacement;
    pushover_step_2d(ctx, work, status, out);
    return;
  }
  if (target.target_flag == 1) {
    work.handed_load = carried;
    work.handed_displacement = out.displacement;
    if (target.search_state > 0) {
      const TrialVerdict verdict = target_trial_verdict(ctx, out.displacement, out.converged);
      if (verdict == TrialVerdict::kStiffness) target_trial_2d(ctx, work, status, out);
      if (verdict != TrialVerdict::kReportAsLoad) return;
    }
  }

  // The cap report: the load actually carried, paired with its displacement.
  CapVector3 load{}, point_loads{};
  for (std::size_t i = 0; i < 3; ++i) {
    load[i] = out.converged * out.load[i];
    point_loads[i] = out.converged * out.point.loads[i];
  }
  CapVector3 point_displacement{}, point_force{};
  int32_t away = 0;
  if (out.at_point) {
    // The equivalent load at the origin is what the rows and the cap resist.
    load = out.force;
    PODRES(out.displacement, load, out.point.coordinates, point_displacement, point_force, point_loads,
           out.point.flags, away);
  }
  reduction_factor_table(ctx, true);
  static const Layout kTableL("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  write_record(ctx.files, kResultsFile, kTableL);
  if (away > 0) point_block(ctx, out.point.coordinates, point_force, point_displacement, out.point.flags);
  cap_tables(ctx, load, out.displacement, out.iterations);
  if (target.dof >= 1 && target.dof <= 3) target.computed = out.displacement[static_cast<std::size_t>(target.dof - 1)];
  ENVCP2D(ctx, ctx.cap_envelope, load, out.displacement);
  carried_outcome(ctx, out.outcome, out.converged);

  // The pile reports: the rows evaluated once more at the converged displacement, recording their results.
  cap_resistance_table(ctx, out);
  QUORL_ASSERT(work.group != nullptr);
  open_pile_top_scratch_for_writing(ctx.files, ctx.names);
  CapVector3 F{};
  FVEC2D(ctx, {ForceEvaluation::kReport, out.pile_tolerance}, *work.group, F, out.displacement, status, work.response);
  ctx.files.close(kPileTopScratchFile);
  if (status != status::kOk) return;
  ENVEWR2D(ctx, 0, 0, {cc.print_option, cc.node_interval});
  if (cc.point_kind == 0) ++rs.first_load;
}

}  // namespace quorl
