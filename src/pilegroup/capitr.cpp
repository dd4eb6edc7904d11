#include "pilegroup/capitr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "frame/row_log.h"
#include "lateral/envelopes.h"
#include "lateral/piletrn.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/cap_passive.h"
#include "pilegroup/cap_solver.h"
#include "pilegroup/direction_stiffness.h"
#include "pilegroup/equiv_stiffness_file.h"
#include "pilegroup/progress_files.h"
#include "pilegroup/step_acceptance.h"
#include "pilegroup/step_convergence.h"
#include "plate/capslab.h"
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

constexpr std::size_t k6 = 6;

void add(CapVector& a, const CapVector& b) {
  for (std::size_t i = 0; i < k6; ++i) a[i] += b[i];
}
void add(Matrix6& a, const Matrix6& b) {
  for (std::size_t i = 0; i < a.size(); ++i) a[i] += b[i];
}

// The multipliers in use for the cap displacement D under the total load P, at every iteration alike. A pure torsion
// keeps the factors it takes from its first iteration on (each row's mean of both senses along Y: it has no lateral
// load to follow), so that a symmetric group stays symmetric however many iterations an attempt takes.
// A lateral translation within `resolution` (the piles' closure in force) counts as no movement.
void set_multipliers(RunContext& ctx, const CapVector& D, const CapVector& P, double resolution) {
  if (ctx.options.reduction_factor_option <= 0) return;
  PDIREC(ctx, D, P, resolution);
}

void record_cap_force(const RunContext& ctx, const CapVector& Fc, CapIterationOutcome& out) {
  out.cap_force_y = std::abs(Fc[1]);
  out.cap_force_z = std::abs(Fc[2]);
  if (out.cap_force_y > 0.0) {
    out.cap_force_position = Fc[5] / Fc[1];
  } else if (out.cap_force_z > 0.0) {
    out.cap_force_position = -Fc[4] / Fc[2];
  } else {
    const int32_t n = ctx.options.pile_rows;
    out.cap_force_position = n >= 1 ? ctx.arrays.row.head_x(n) : 0.0;
  }
}

// The warnings of piles that failed axially or in torsion at the state reported (`found`), and the three lines per
// failing record that the pile analyses left in the axial warning file. True when any was written.
bool failure_warnings(RunContext& ctx, const PileFindings& found) {
  struct Failure {
    int32_t count;
    const char* first;   // the long warning's first line, also the short warning without curve extension
    const char* reached;
    const char* text1;
    const char* text2;
    const char* text3;
  };
  const Failure failures[] = {
      {found.counts.bearing, "SOME PILES MAY FAIL IN BEARING!", " IN BEARING!",
       "AXIAL DISPLACEMENT ESTIMATED IS LARGER THAN", "MAXIMUM DISPLACEMENT DEFINED",
       " IN AXIAL LOAD-DISPLACEMENT CURVE"},
      {found.counts.pull_out, "SOME PILES MAY FAIL IN PULL OUT!", " IN PULL OUT!",
       "AXIAL DISPLACEMENT ESTIMATED IS SMALLER THAN", "MINIMUM DISPLACEMENT DEFINED",
       " IN AXIAL LOAD-DISPLACEMENT CURVE"},
      {found.counts.torsion, "SOME PILES MAY FAIL IN TORSION!", " IN TORSION!",
       "TORSIONAL ROTATION ESTIMATED IS LARGER/SMALLER", "THAN MAXIMUM/MINIMUM ROTATION DEFINED",
       " IN TORQUE-ROTATION CURVE"},
  };
  static const Layout kLong("(/,5X,'** WARNING **  ',A,/,20X,A,/,20X,A,A)");
  static const Layout kShort("(/,5X,'** WARNING **  ',A)");
  static const Layout kReached("(/,5X,'** WARNING **  ','SOME PILES REACHED MAXIMUM',A)");
  const CaseControl& cc = ctx.case_control;
  const bool results = cc.analysis_kind <= 0 && cc.pushover_step <= 0;
  const LogSink log(ctx.files);
  int32_t records = 0;
  for (const Failure& f : failures) {
    if (f.count <= 0) continue;
    records += f.count;
    if (results) log.record(kResultsFile, kLong, {f.first, f.text1, f.text2, f.text3});
    if (ctx.options.curve_extension_switch == 1) {
      log.record(kRuntimeFile, kReached, {f.reached});
    } else {
      log.record(kRuntimeFile, kShort, {f.first});
    }
  }
  if (records == 0) return false;
  constexpr std::size_t kWidth = 256;
  if (ctx.files.open(kAxialWarningFile, ctx.names.AxialWarningFile(), kReadExisting) == 0) {
    std::string line;
    for (int32_t i = 0; i < 3 * records && ctx.files.read_line(kAxialWarningFile, line); ++i) {
      line.resize(kWidth, ' ');
      if (results) ctx.files.write_line(kResultsFile, line);
      ctx.files.write_line(kRuntimeFile, line);
    }
    ctx.files.close(kAxialWarningFile);
  }
  return true;
}

enum class Convert { kNone, kForce, kLength };

// A row of 5 blanks and three reals (19, 5) of v from entry `from`, converted for output as asked.
template <std::size_t N>
void cap_row(RunContext& ctx, int channel, const std::array<double, N>& v, std::size_t from, Convert convert) {
  FileLayer& f = ctx.files;
  WRBLNK(f, channel, 5);
  for (std::size_t i = from; i < from + 3; ++i) {
    const double x = convert == Convert::kForce    ? CNVF01(ctx.options, v[i])
                     : convert == Convert::kLength ? CNVL01(ctx.options, v[i])
                                                   : v[i];
    WRREAL(f, channel, 19, 5, x);
  }
  WREOL(f, channel);
}
void cap_row(RunContext& ctx, int channel, const CapVector& v, std::size_t from, bool force) {
  cap_row(ctx, channel, v, from, force ? Convert::kForce : Convert::kNone);
}

// The loaded point of a load case given at a point of definition: where it is, its loads and its displacement,
// the prescribed degrees of freedom marked (the results file) or not (the summary file).
void point_block(RunContext& ctx, const CapLoadPoint& point, const CapVector& q, const CapVector& w) {
  static const Layout kHead("(/,/,5X,'* POINT OF DEFINITION',' DISPLACEMENT/LOADS *')");
  static const Layout kCoords("(/,/,10X,'  COORD. X ,',A2,6X,'   COORD. Y ,',A2,5X,'   COORD. Z ,',A2)");
  static const Layout kLoads("(/,/,5X,'* CONCENTRATED LOAD',' AT SPECIFIED POINT *')");
  static const Layout kForcesMarked(
      "(/,/,11X,'VERT. LOAD,',A4,A1,3X,'HOR. LOAD Y,',A4,A1,2X,'HOR. LOAD Z,',A4,A1)");
  static const Layout kForces("(/,/,11X,'VERT. LOAD,',A4,4X,'HOR. LOAD Y,',A4,3X,'HOR. LOAD Z,',A4)");
  static const Layout kMomentsMarked(
      "(/,10X,'MOMENT X ,',A3,A1,A2,A1,3X,'MOMENT Y,',A3,A1,A2,A1,3X,'MOMENT Z,',A3,A1,A2,A1)");
  static const Layout kMoments("(/,10X,'MOMENT X ,',A3,A1,A2,4X,'MOMENT Y,',A3,A1,A2,4X,'MOMENT Z,',A3,A1,A2)");
  static const Layout kDisp("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT SPECIFIED POINT *')");
  static const Layout kTranslationsMarked(
      "(/,/,10X,'  VERTICAL ,',A2,A1,5X,'HORIZONTAL Y,',A2,A1,4X,'HORIZONTAL Z,',A2,A1)");
  static const Layout kTranslations("(/,/,10X,'  VERTICAL ,',A2,6X,'HORIZONTAL Y,',A2,5X,'HORIZONTAL Z,',A2)");
  static const Layout kRotationsMarked(
      "(/,10X,'ANGLE ROT. X,',A3,A1,3X,'ANGLE ROT. Y,',A3,A1,3X,'ANGLE ROT. Z,',A3,A1)");
  static const Layout kRotations("(/,10X,'ANGLE ROT. X,',A3,4X,'ANGLE ROT. Y,',A3,4X,'ANGLE ROT. Z,',A3)");
  const UnitLabels& u = ctx.labels;
  const std::string& F4 = u.force_output;
  const std::string& F3 = u.force_output_short;
  const std::string& L = u.length_internal_short;
  const std::string& R = u.radians;
  const std::string& d = u.dash;
  std::string given, prescribed;
  CAPFIX(u, point.codes, given, prescribed);
  const auto m = [](const std::string& s, std::size_t i) { return std::string(1, i < s.size() ? s[i] : ' '); };
  const LogSink log(ctx.files);
  for (int channel : {kResultsFile, kSummaryFile}) {
    const bool marked = channel == kResultsFile;
    log.record(channel, kHead);
    log.record(channel, kCoords, {u.length_output_short, u.length_output_short, u.length_output_short});
    cap_row(ctx, channel, point.coordinates, 0, Convert::kLength);
    log.record(channel, kLoads);
    if (marked) {
      log.record(channel, kForcesMarked, {F4, m(given, 0), F4, m(given, 1), F4, m(given, 2)});
    } else {
      log.record(channel, kForces, {F4, F4, F4});
    }
    cap_row(ctx, channel, q, 0, Convert::kForce);
    if (marked) {
      log.record(channel, kMomentsMarked,
                 {F3, d, L, m(given, 3), F3, d, L, m(given, 4), F3, d, L, m(given, 5)});
    } else {
      log.record(channel, kMoments, {F3, d, L, F3, d, L, F3, d, L});
    }
    cap_row(ctx, channel, q, 3, Convert::kForce);
    log.record(channel, kDisp);
    if (marked) {
      log.record(channel, kTranslationsMarked, {L, m(prescribed, 0), L, m(prescribed, 1), L, m(prescribed, 2)});
    } else {
      log.record(channel, kTranslations, {L, L, L});
    }
    cap_row(ctx, channel, w, 0, Convert::kNone);
    if (marked) {
      log.record(channel, kRotationsMarked, {R, m(prescribed, 3), R, m(prescribed, 4), R, m(prescribed, 5)});
    } else {
      log.record(channel, kRotations, {R, R, R});
    }
    cap_row(ctx, channel, w, 3, Convert::kNone);
  }
}

// The cap tables of a reported load: its equivalent load and its displacement at the origin.
void cap_tables(RunContext& ctx, const CapVector& load, const CapVector& D, int iterations) {
  static const Layout kTableL("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Layout kTableLDetailed("(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Layout kLoadHead("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Layout kLoadCase("(/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Layout kLoadDetailed("(5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Layout kForces("(/,/,11X,'VERT. LOAD,',A4,4X,'HOR. LOAD Y,',A4,3X,'HOR. LOAD Z,',A4)");
  static const Layout kMoments("(/,10X,'MOMENT X ,',A3,A1,A2,4X,'MOMENT Y,',A3,A1,A2,4X,'MOMENT Z,',A3,A1,A2)");
  static const Layout kDispHead("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  static const Layout kDispCase("(/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  static const Layout kDispDetailed("(5X,'* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  static const Layout kTranslations("(/,/,10X,'  VERTICAL ,',A2,6X,'HORIZONTAL Y,',A2,5X,'HORIZONTAL Z,',A2)");
  static const Layout kRotations("(/,10X,'ANGLE ROT. X,',A3,4X,'ANGLE ROT. Y,',A3,4X,'ANGLE ROT. Z,',A3)");
  static const Layout kIterations("(/,/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4)");
  static const Layout kIterationsRuntime("(/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4,/)");
  static const Layout kLoadUnits(
      "(11X,'LOAD X,',A3,5X,'LOAD Y,',A3,5X,'LOAD Z,',A3,3X,' MOM X,',A3,A1,A2,2X,' MOM Y,',A3,A1,A2,2X,"
      "' MOM Z,',A3,A1,A2)");
  static const Layout kDispUnits(
      "(12X,'DISP X,',A2,6X,'DISP Y,',A2,6X,'DISP Z,',A2,5X,' ROT X,',A3,5X,' ROT Y,',A3,5X,' ROT Z,',A3)");
  const UnitLabels& u = ctx.labels;
  const std::string& F4 = u.force_output;
  const std::string& F3 = u.force_output_short;
  const std::string& L = u.length_internal_short;
  const std::string& R = u.radians;
  const LogSink log(ctx.files);
  FileLayer& f = ctx.files;

  const auto block = [&](int channel) {
    log.record(channel, kLoadHead);
    log.record(channel, kForces, {F4, F4, F4});
    cap_row(ctx, channel, load, 0, true);
    log.record(channel, kMoments, {F3, u.dash, L, F3, u.dash, L, F3, u.dash, L});
    cap_row(ctx, channel, load, 3, true);
    log.record(channel, kDispHead);
    log.record(channel, kTranslations, {L, L, L});
    cap_row(ctx, channel, D, 0, false);
    log.record(channel, kRotations, {R, R, R});
    cap_row(ctx, channel, D, 3, false);
  };
  block(kResultsFile);
  log.record(kResultsFile, kIterations, {iterations});
  runtime_line(ctx, kIterationsRuntime, {iterations});

  log.record(kCaseSummaryFile, kLoadCase);
  log.record(kCaseSummaryFile, kLoadUnits, {F3, F3, F3, F3, u.dash, L, F3, u.dash, L, F3, u.dash, L});
  WRBLNK(f, kCaseSummaryFile, 7);
  for (double x : load) WRREAL(f, kCaseSummaryFile, 15, 5, CNVF01(ctx.options, x));
  WREOL(f, kCaseSummaryFile);
  log.record(kCaseSummaryFile, kDispCase);
  log.record(kCaseSummaryFile, kDispUnits, {L, L, L, R, R, R});
  WRBLNK(f, kCaseSummaryFile, 7);
  for (double x : D) WRREAL(f, kCaseSummaryFile, 15, 5, x);
  WREOL(f, kCaseSummaryFile);

  log.record(kSummaryFile, kTableL);
  block(kSummaryFile);

  const auto detailed_row = [&](const CapVector& v) {
    for (double x : v) {
      WRREAL(f, kDetailedResultsFile, 18, 8, x);
      WRBLNK(f, kDetailedResultsFile, 5);
    }
    WREOL(f, kDetailedResultsFile);
  };
  log.record(kDetailedResultsFile, kTableLDetailed);
  log.record(kDetailedResultsFile, kLoadDetailed);
  detailed_row(load);
  log.record(kDetailedResultsFile, kDispDetailed);
  detailed_row(D);
}

// The embedded cap's passive resistance of the last iteration, then the heading of the pile tables.
void cap_resistance_table(RunContext& ctx, const CapIterationOutcome& out) {
  static const Layout kHead("(/,/,5X,'* PASSIVE RESISTANCE IN PILE CAP *')");
  static const Layout kColumns(
      "(/,13X,'HOR. LOAD Y,',A3,4X,'HOR. LOAD Z,',A3,6X,'POSITION,',A3,6X,'EQ. DIAM,',A3)");
  static const Layout kDetailed("(5X,'* PASSIVE RESISTANCE IN PILE CAP *')");
  static const Layout kTableM("(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  static const Layout kTableMCase("(/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  const CaseControl& cc = ctx.case_control;
  const RunOptions& o = ctx.options;
  const LogSink log(ctx.files);
  FileLayer& f = ctx.files;
  if (ctx.cap.cap_option > 0 && ctx.cap.lateral_springs <= 1) {
    if (cc.print_option >= 0) {
      const UnitLabels& u = ctx.labels;
      for (int channel : {kResultsFile, kSummaryFile}) {
        log.record(channel, kHead);
        log.record(channel, kColumns,
                   {u.force_output_short, u.force_output_short, u.length_output, u.length_output});
        WRBLNK(f, channel, 5);
        WRREAL(f, channel, 19, 5, CNVF01(o, out.cap_force_y));
        WRREAL(f, channel, 19, 5, CNVF01(o, out.cap_force_z));
        WRREAL(f, channel, 19, 5, CNVL01(o, out.cap_force_position));
        WRREAL(f, channel, 19, 5, CNVL01(o, ctx.cap.width));
        WREOL(f, channel);
      }
    }
    log.record(kDetailedResultsFile, kDetailed);
    WRREAL(f, kDetailedResultsFile, 18, 8, out.cap_force_y);
    WRBLNK(f, kDetailedResultsFile, 5);
    WRREAL(f, kDetailedResultsFile, 18, 8, out.cap_force_z);
    WRBLNK(f, kDetailedResultsFile, 5);
    WRREAL(f, kDetailedResultsFile, 18, 8, out.cap_force_position);
    WREOL(f, kDetailedResultsFile);
  }
  if (cc.print_option > 0) {
    log.record(kResultsFile, kTableM);
    log.record(kSummaryFile, kTableM);
    log.record(kCaseSummaryFile, kTableMCase);
  }
}

// A step of an incremental (pushover) analysis: the report evaluation at the step's cap displacement, the step
// line with its load and displacement, the status line (and the warning of a step carried to the fraction
// `converged` only), and the step report of every pile.
void pushover_step_outcome(RunContext& ctx, GroupKernelWork& group, Status& status, const CapVector& load,
                           const CapVector& D, LoadOutcome outcome, double converged, double pile_tolerance) {
  const CaseControl& cc = ctx.case_control;
  carried_status(ctx, outcome, converged);
  open_pile_top_scratch_for_writing(ctx.files, ctx.names);
  CapVector F{};
  FVEC(ctx, {ForceEvaluation::kReport, pile_tolerance}, group, F, D, status);
  ctx.files.close(kPileTopScratchFile);
  const int i = cc.current_point;
  PUSHWR(ctx, ctx.options.dimension, i, cc.pushover_factors(i), load, D);
  // A step carried in part says so after its load and displacement, as an ordinary load does.
  if (outcome == LoadOutcome::kPartial) partial_load_lines(ctx.files, converged);
  ENVEWRP(ctx);
}

// The trial that ends a target-deflection search carried whole: the cap stiffness as last assembled and the
// equivalent stiffnesses of every pile row at the trial's cap displacement, to the equivalent-stiffness file; its
// status line tells a search whose last trial missed the target.
void target_trial_outcome(RunContext& ctx, GroupKernelWork& group, Status& status, const CapIterationOutcome& out) {
  write_stiffness_matrix(ctx.files, kEquivStiffnessFile, 6, out.stiffness.data(), 6);
  open_pile_top_scratch_for_writing(ctx.files, ctx.names);
  CapVector F{};
  FVEC(ctx, {ForceEvaluation::kEquivalentStiffness, out.pile_tolerance}, group, F, out.displacement, status);
  ctx.files.close(kPileTopScratchFile);
  write_equiv_rows(ctx);
  status_outcome(ctx, ctx.target.missed == 1 ? LoadOutcome::kTargetNotReached : LoadOutcome::kCompleted);
}

// How the load went and what is written for it: the failure warnings, the status line, the carried load and
// displacement in the cap envelopes and the report evaluation at the converged cap displacement.
void load_outcome(RunContext& ctx, GroupKernelWork& group, Status& status, const CapVector& P, CapVector& load,
                  const CapIterationOutcome& out, CapLoadPoint* point, const CapVector& S) {
  RunState& rs = ctx.state;
  TargetControl& target = ctx.target;
  if (load_not_carried(ctx, failure_warnings(ctx, out.findings), out.outcome, out.converged, 6, false)) return;
  const CaseControl& cc = ctx.case_control;
  // The load actually carried, paired with its displacement.
  for (std::size_t i = 0; i < k6; ++i) load[i] = out.converged * P[i];
  if (cc.point_kind == 2) {
    const int i = cc.current_point;
    write_level_points(ctx.files, i, cc.current_loop, 6, load[static_cast<std::size_t>(i - 1)], out.displacement);
    // A level carried in part says so: its column is the secant of the part carried.
    carried_status(ctx, out.outcome, out.converged);
    return;
  }
  if (cc.pushover_step >= 1) {
    if (point != nullptr) NEGVEC(point->force, load);
    pushover_step_outcome(ctx, group, status, load, out.displacement, out.outcome, out.converged, out.pile_tolerance);
    return;
  }
  if (target.target_flag == 1 && target.search_state > 0) {
    const TrialVerdict verdict = target_trial_verdict(ctx, out.displacement, out.converged);
    if (verdict == TrialVerdict::kStiffness) target_trial_outcome(ctx, group, status, out);
    if (verdict != TrialVerdict::kReportAsLoad) return;
  }
  reduction_factor_table(ctx, false);
  if (point != nullptr) {
    // The equivalent load at the origin is what the piles and the cap resist at the converged state.
    for (std::size_t i = 0; i < k6; ++i) {
      point->scaled_loads[i] = out.converged * point->loads[i];
      point->displacements[i] = out.converged * S[i];
    }
    NEGVEC(point->force, load);
  }
  static const Layout kTableL("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Layout kTableLCase("(/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  LogSink(ctx.files).record(kCaseSummaryFile, kTableLCase);
  LogSink(ctx.files).record(kResultsFile, kTableL);
  if (point != nullptr) {
    CapVector w{}, q{};
    int32_t at_point = 0;
    CAPLOD(out.displacement, load, point->coordinates, w, q, point->scaled_loads, point->codes, at_point);
    if (at_point > 0) point_block(ctx, *point, q, w);
  }
  cap_tables(ctx, load, out.displacement, out.iterations);
  if (target.dof >= 1 && target.dof <= 6) {
    target.computed = out.displacement[static_cast<std::size_t>(target.dof - 1)];
  }
  ENVCP(ctx, ctx.cap_envelope, load, out.displacement);
  carried_outcome(ctx, out.outcome, out.converged);
  cap_resistance_table(ctx, out);
  open_pile_top_scratch_for_writing(ctx.files, ctx.names);
  CapVector F{};
  FVEC(ctx, {ForceEvaluation::kReport, out.pile_tolerance}, group, F, out.displacement, status);
  ctx.files.close(kPileTopScratchFile);
  ENVEWR(ctx, 0, 0, {ctx.case_control.print_option, ctx.case_control.node_interval});
  ++rs.first_load;
}

// The six multiplier tables of the pile rows, in the order a carried state keeps them.
template <class Factors>
auto multiplier_tables(Factors& rf) {
  return std::array{&rf.p_y, &rf.y_y, &rf.p_z, &rf.y_z, &rf.p_use, &rf.y_use};
}

}  // namespace

void CarriedState::keep(const RunContext& ctx, double converged) {
  fraction = converged;
  depth_origin_mean = ctx.cap.depth_origin_mean;
  cap_resistance_mean = ctx.cap.cap_resistance_mean;
  cap_deflection = ctx.py.cap_deflection;
  movement_scale = ctx.arrays.row_load.movement_scale;
  if (multipliers.empty()) return;
  const int n = ctx.options.pile_rows;
  std::size_t k = 0;
  for (const Table1<double>* t : multiplier_tables(ctx.arrays.reduction)) {
    for (int r = 1; r <= n; ++r) multipliers[k++] = (*t)(r);
  }
}

void CarriedState::restore(RunContext& ctx) const {
  if (ctx.soil_movement.points > 0) scale_soil_movement(ctx, fraction);
  ctx.cap.depth_origin_mean = depth_origin_mean;
  ctx.cap.cap_resistance_mean = cap_resistance_mean;
  ctx.py.cap_deflection = cap_deflection;
  ctx.arrays.row_load.movement_scale = movement_scale;
  if (multipliers.empty()) return;
  const int n = ctx.options.pile_rows;
  std::size_t k = 0;
  for (Table1<double>* t : multiplier_tables(ctx.arrays.reduction)) {
    for (int r = 1; r <= n; ++r) (*t)(r) = multipliers[k++];
  }
}

void DSPNRM(const CapVector& v, double& displacement, double& rotation) {
  displacement = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  rotation = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
}

void DSPMAX(const CapVector& v, double& displacement, double& rotation) {
  displacement = std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
  rotation = std::max({std::abs(v[3]), std::abs(v[4]), std::abs(v[5])});
}

namespace {

// The three-dimensional cap: the rows' reactions from FVEC and their tangent from STIFF, the p-multipliers following
// the cap's movement, the embedded cap (passive resistance or equivalent springs), the direction term of the
// multipliers, and a load at a point of definition solved with its 12-unknown bordered system.
class CapModel3D : public CapModelContext {
 public:
  static constexpr std::size_t kDofs = 6;
  static constexpr std::size_t kTranslations = 3;
  static constexpr bool kFailureSpendsIterations = true;

  CapModel3D(RunContext& ctx, CapObserver& observer, const StallPrecision& precision, CapIterationWork& work,
             Status& status, const CapVector& P, CapVector& load, CapIterationOutcome& out, CapLoadPoint* point,
             bool at_point)
      : CapModelContext(ctx, status),
        observer_(observer),
        precision_(precision),
        work_(work),
        group_(*work.group),
        P_(P),
        load_(load),
        out_(out),
        point_(point),
        at_point_(at_point),
        lever_(balance_lever(ctx)),
        report_scale_(report_lever(ctx)),
        S_(at_point ? point->displacements : CapVector{}),
        fixed_step_(moving_soil(ctx) || at_point ? 1 : 0) {
    if (ctx.options.reduction_factor_option > 0) {
      carried_.state.multipliers = work.carried_multipliers;
      set_aside_.state.multipliers = work.set_aside_multipliers;
    }
  }

  GroupKernelWork& group() { return group_; }
  bool at_point() const { return at_point_; }
  const CapVector& total_load() const { return P_; }
  std::array<double, 3> head(int r) const {
    const PileRow& pr = ctx_.arrays.row;
    return {pr.head_x(r), pr.head_y(r), pr.head_z(r)};
  }
  void add_rows(ForcesInPlay<6>& forces) const {
    CapModelContext::add_rows(forces, group_, [this](int r) { return head(r); });
  }
  PartTest translation_test() const {
    const CaseControl& cc = ctx_.case_control;
    const ConvergenceFloors floors = displacement_floors(ctx_.options.unit_system);
    return {cc.tol_cap, floors.early, floors.late, kLateIteration, cc.max_test != 0, cc.alt_tol_deflection};
  }
  PartTest rotation_test() const {
    const CaseControl& cc = ctx_.case_control;
    return {cc.tol_cap, kConvergedFloor, kLateConvergedFloor, kLateIteration, cc.max_test != 0, cc.alt_tol_rotation};
  }
  double translation_step() const { return base_translation_step(ctx_.options.unit_system); }
  static double rotation_step() { return kRotationStep; }
  static void norms(const CapVector& v, double& d, double& r) { DSPNRM(v, d, r); }
  static void maxima(const CapVector& v, double& d, double& r) { DSPMAX(v, d, r); }

  void start_step() { acc12_.fill(0.0); }
  void begin_iteration(int) { new_record(group_); }
  void before_forces(const CapVector& D, int) {
    set_multipliers(ctx_, D, P_, precision_.pile_tolerance());
  }
  void evaluate(const CapVector& D, CapVector& F, Evaluated how) {
    evaluated(group_, iteration_request(how), how,
              [&](const ForceRequest& request) { FVEC(ctx_, request, group_, F, D, status_); });
  }
  void load_applied(double tcur, const CapVector& X) {
    load_ = X;
    if (at_point_) {
      for (std::size_t i = 0; i < k6; ++i) {
        point_->scaled_loads[i] = tcur * point_->loads[i];
        point_->displacements[i] = tcur * S_[i];
      }
    }
  }
  // The embedded cap's resistance at D added to the rows' force F, and the unbalanced force R of the load X.
  void residual(CapVector& D, const CapVector& X, CapVector& F, ForcesInPlay<6>& in_play, CapVector& R,
                Evaluated how) {
    const PileCap& cap = ctx_.cap;
    if (cap.cap_option >= 1) {
      CapVector Fc{};
      if (cap.lateral_springs == 0) {
        CapMeans means;
        CAPPAS(ctx_, iteration_request(how), group_, Fc, D, precision_.resolution(), status_, means);
        commit_means(ctx_, means);
      } else {
        QUORL_ASSERT(work_.springs != nullptr);
        CAPFOR(ctx_, *work_.springs, Fc, D, status_);
      }
      taken(group_, work_.springs);
      record_cap_force(ctx_, Fc, out_);
      add(F, Fc);
      in_play.add_reaction(Fc);
    }
    for (std::size_t i = 0; i < k6; ++i) R[i] = -(X[i] + F[i]);
    ctx_.py.cap_member = 0;
    out_.force = F;
  }
  // The tangent K at D: the rows' by differences, the embedded cap's and the multipliers' direction term.
  void tangent(CapVector& D, const CapVector& delta, const CapVector& X, int iteration, Matrix6& K) {
    const PileCap& cap = ctx_.cap;
    const ForceRequest request = tangent_request();
    STIFF(ctx_, request, group_, K, D, delta, iteration, fixed_step_, status_);
    if (cap.cap_option >= 1) {
      Matrix6 Kc{};
      if (cap.lateral_springs == 0) {
        CAPSTP(ctx_, request, group_, Kc, D, delta, iteration, fixed_step_, precision_.resolution(), status_);
      } else {
        CapVector scratch = D;
        CAPSTFD(ctx_, request, group_, *work_.springs, Kc, scratch, delta, iteration, fixed_step_, status_);
      }
      add(K, Kc);
    }
    if (direction_stiffness_due(ctx_.options.reduction_factor_option, iteration, X)) {
      Matrix6 Kd{};
      CAPSTD(ctx_, request, group_, Kd, D, delta, X, iteration, fixed_step_, status_);
      add(K, Kd);
    }
    ctx_.py.cap_member = 0;
    taken(group_, work_.springs);
  }
  void tangent_assembled(int iteration, const Matrix6& K) {
    static const Layout kRow("('SS  ',I1,6E13.5)");
    out_.stiffness = K;
    observer_.trace_iteration(iteration);
    observer_.trace_matrix<6>(kRow, K);
  }
  bool solve(Matrix6& K, const CapVector& R, const CapVector& F, const CapVector& D, int iteration, CapVector& delta) {
    int32_t singular = 0;
    if (at_point_) {
      if (iteration == 1) limit_coupling<6>(K);
      CAPSYS(S12_, K, point_->coordinates, point_->codes);
      static const Layout kRow("('SE ',I2,12E13.5)");
      observer_.trace_matrix<12>(kRow, S12_);
      MATINV(S12_.data(), 12, 12, singular);
    } else {
      MATINV(K.data(), 6, 6, singular);
    }
    if (singular != 0) return false;
    if (at_point_) {
      CAPRES(residual12_, force12_, R, F, point_->displacements, D, point_->coordinates, point_->codes);
      CAPMUL(d12_, S12_, residual12_);
      for (std::size_t i = 0; i < k6; ++i) {
        delta[i] = d12_[i];
        point_->force[i] = force12_[i];
      }
    } else {
      MATVEC6(delta.data(), K.data(), R.data(), 1);
    }
    return true;
  }
  void scale_increment(double share) {
    for (double& x : d12_) x *= share;
  }
  void increment_applied(const CapVector& delta, const CapVector& U, const CapVector& D, const CapVector& X,
                         const CapVector& R, const CapVector& F) {
    if (at_point_) {
      for (std::size_t i = 0; i < k6; ++i) {
        acc12_[i] += d12_[i];
        acc12_[k6 + i] = d12_[k6 + i];
        cur12_[i] = start12_[i] + acc12_[i];
        cur12_[k6 + i] = start12_[k6 + i] + d12_[k6 + i];
      }
      Vector12 unbalanced{};
      for (std::size_t i = 0; i < unbalanced.size(); ++i) unbalanced[i] = -(residual12_[i] + force12_[i]);
      static const Layout kRow12("(A5,12E13.5)");
      observer_.trace_vectors<12>(kRow12, {{"DDUV ", &d12_}, {"DFUV ", &residual12_}, {"UDUV ", &acc12_},
                                           {"DUV  ", &cur12_}, {"FFUV ", &unbalanced}, {"RUV  ", &force12_}});
    } else {
      static const Layout kRow6("(A5,6E13.5)");
      observer_.trace_vectors<6>(kRow6, {{"DDV  ", &delta}, {"DFV  ", &R}, {"UDV  ", &U}, {"DV   ", &D},
                                         {"FV   ", &X}, {"RV   ", &F}});
    }
  }
  void undo_increment() {
    for (std::size_t i = 0; i < k6; ++i) acc12_[i] -= d12_[i];
  }
  // The state a step is carried at is kept once its zeroing is done: the zeroed state's evaluation may have changed
  // the embedded cap's resistance and means.
  void keep_carried(double) {}
  void keep_reported(double converged) {
    carried_.cap = {out_.cap_force_y, out_.cap_force_z, out_.cap_force_position};
    carried_.state.keep(ctx_, converged);
    carried_.force = out_.force;
    carried_.stiffness = out_.stiffness;
    if (at_point_) carried_.point_force = point_->force;
  }
  // Whether the piles and the embedded cap balance the applied load X at the state V, by one evaluation outside
  // the iterations, whose findings are its own (the state's record stays the iteration's); the cap's resistance and
  // means at V become the ones in force when they do.
  bool balances_at(const CapVector& V, const CapVector& X, const ForcesInPlay<6>& in_play,
                   CapVector* unbalance = nullptr) {
    const PileCap& cap = ctx_.cap;
    const ForceRequest request = iteration_request(Evaluated::kIterate);
    CapVector Fv{};
    FVEC(ctx_, request, group_, Fv, V, status_);
    const int32_t code = probe_code(group_);
    bool balanced = status_ == status::kOk && code != 1 && code != 5;
    ForcesInPlay<6> at_v = in_play;
    at_v.evaluated();
    add_rows(at_v);
    CapVector Fc{};
    std::optional<CapMeans> means;  // the embedded cap's passive means at V
    if (balanced && cap.cap_option >= 1) {
      if (cap.lateral_springs == 0) {
        CAPPAS(ctx_, request, group_, Fc, V, precision_.resolution(), status_, means.emplace());
      } else {
        CAPFOR(ctx_, *work_.springs, Fc, V, status_);
      }
      ctx_.py.cap_member = 0;
      add(Fv, Fc);
      at_v.add_reaction(Fc);
      balanced = status_ == status::kOk;
    }
    CapVector Rv;
    for (std::size_t i = 0; i < k6; ++i) Rv[i] = -(X[i] + Fv[i]);
    if (unbalance) *unbalance = Rv;
    balanced = balanced && balances_both_ways(Rv, X, at_v, 3, lever_, report_scale_);
    if (balanced && cap.cap_option >= 1) record_cap_force(ctx_, Fc, out_);
    if (balanced && means) commit_means(ctx_, *means);
    probe_ended(group_, work_.springs);
    return balanced;
  }
  void step_accepted() {
    for (std::size_t i = 0; i < start12_.size(); ++i) start12_[i] += acc12_[i];
    cur12_ = start12_;
  }
  void attempt_failed(bool from_zero) {
    if (from_zero) start12_.fill(0.0);
    cur12_ = start12_;
  }
  // A path of the load set aside as the load starts over, and put back for its report (the two carried states trade
  // places, their multiplier buffers with them).
  void set_path_aside() {
    std::swap(carried_, set_aside_);
    set_aside_load_ = load_;
  }
  void report_path_set_aside() {
    std::swap(carried_, set_aside_);
    load_ = set_aside_load_;
  }

  // The outcome of the load from its summary, and its reports.
  void finish(const CapLoadSummary<6>& s) {
    write_ending();
    record_summary(s, out_);
    if (s.end_flag == -1) {
      out_.cap_force_y = carried_.cap[0];
      out_.cap_force_z = carried_.cap[1];
      out_.cap_force_position = carried_.cap[2];
    }
    if (s.end_flag == -1 && s.converged > 0.0) {
      // The report of a load carried in part evaluates the piles in the state carried, not in the failed attempt's.
      carried_.state.restore(ctx_);
      out_.force = carried_.force;
      out_.stiffness = carried_.stiffness;
      if (at_point_) point_->force = carried_.point_force;
    }
    out_.pile_tolerance = precision_.pile_tolerance();
    load_outcome(ctx_, group_, status_, P_, load_, out_, at_point_ ? point_ : nullptr, S_);
  }

 private:
  // The piles' evaluations within the iterations close to the tolerance the stall watch sets; those of a search
  // write no lines.
  ForceRequest iteration_request(Evaluated how) const {
    ForceRequest request{ForceEvaluation::kIteration, precision_.pile_tolerance()};
    request.writes_lines = how == Evaluated::kIterate;
    return request;
  }
  // The closure of the tangent's differences (StallPrecision::tangent_tolerance).
  ForceRequest tangent_request() const {
    return {ForceEvaluation::kIteration, precision_.tangent_tolerance(), precision_.pile_tolerance()};
  }

  CapObserver& observer_;
  const StallPrecision& precision_;
  CapIterationWork& work_;
  GroupKernelWork& group_;
  const CapVector& P_;
  CapVector& load_;
  CapIterationOutcome& out_;
  CapLoadPoint* point_;
  bool at_point_;
  double lever_, report_scale_;  // the scales of the balance measures
  const CapVector S_;
  // The difference steps of the tangents stay the smallest fixed ones (1) under any soil movement, the rows' own
  // curves as the group's profile, and at a point; else they shrink with Newton's increments (0). Where piles follow
  // their moving soil, a node of a clay's curve sits near its steep start, whose difference quotient over a step
  // shrunk to 1e-11 in is a thousand times the one over the fixed step: the tangent then stands far stiffer than the
  // response, Newton's increments shrink with it, and the iteration stalls out of balance.
  int fixed_step_;
  // The bordered system of a loaded point: its solution d12, the residuals (the unbalanced force and what is left
  // of each prescribed point displacement) and the forces (the resisting force and the prescribed displacements);
  // acc12 and cur12 follow the first six entries as U and D do and keep the latest of the last six, start12 is
  // cur12 at the start of the step.
  Matrix12 S12_{};
  Vector12 d12_{}, residual12_{}, force12_{}, acc12_{}, cur12_{}, start12_{};
  // The state of the last converged step that the report of a load carried in part reads: what the embedded cap
  // resisted, the rest of the state (the multipliers follow the cap's movement only under a reduction-factor
  // option), the force and the tangent. The same of a path set aside, with its last applied load.
  struct Carried {
    std::array<double, 3> cap{};
    CarriedState state;
    CapVector force{}, point_force{};
    Matrix6 stiffness{};
  };
  Carried carried_, set_aside_;
  CapVector set_aside_load_{};
};

}  // namespace

void CAPITR(RunContext& ctx, CapIterationWork& work, int combination, double pile_tolerance, Status& status,
            CapVector& load, CapIterationOutcome& out, CapLoadPoint* point) {
  QUORL_ASSERT(work.group != nullptr);
  ctx.py.cap_member = 0;
  if (ctx.options.plate_option > 0) {
    // The flexible cap: the plate model takes the load, nothing comes back.
    CAPSLAB(ctx, *work.group, load, pile_tolerance, moving_soil(ctx));
    return;
  }

  out = CapIterationOutcome{};
  const CapVector P = load;
  // A curve report before the load may have left the p-y criteria in their report mode.
  ctx.case_control.curve_at_depth = 0;
  const int32_t current = ctx.state.current_case;
  const bool at_point = combination == 0 && current >= 1 && current <= kMaxLoadCases &&
                        ctx.cases.cases(current).specified_switch >= 1;
  QUORL_ASSERT(!at_point || point != nullptr);
  // The multipliers of the converged step are kept in the work's buffers (and those of a path set aside), sized here
  // so that keeping them allocates nothing within the iterations.
  if (ctx.options.reduction_factor_option > 0) {
    const std::size_t size = 6 * static_cast<std::size_t>(std::max(ctx.options.pile_rows, 0));
    work.carried_multipliers.resize(size);
    work.set_aside_multipliers.resize(size);
  }
  CapRunObserver observer(ctx, status, true);
  StallPrecision precision(ctx, pile_tolerance);
  CapModel3D model(ctx, observer, precision, work, status, P, load, out, point, at_point);
  CapLoadSummary<6> summary;
  if (!run_cap_load(model, observer, precision, summary, work.step_control)) {
    model.write_ending();
    return;
  }
  report_load(ctx, model, summary);
}

}  // namespace quorl
