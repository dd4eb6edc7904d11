#include "pilegroup/casedrv.h"

#include <omp.h>

#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "frame/channels.h"
#include "frame/endmsg.h"
#include "frame/format.h"
#include "frame/openfl.h"
#include "input/case_loads.h"
#include "input/control_copies.h"
#include "lateral/envelopes.h"
#include "lateral/pile_loads.h"
#include "loadtransfer/spring_blocks.h"
#include "pilegroup/cap_iteration_common.h"
#include "pilegroup/cap_loads.h"
#include "pilegroup/capitr.h"
#include "pilegroup/capitr2d.h"
#include "pilegroup/captstf.h"
#include "pilegroup/case_points.h"
#include "pilegroup/column_resolution.h"
#include "pilegroup/load_results2d.h"
#include "pilegroup/equiv_stiffness_file.h"
#include "pilegroup/progress_files.h"
#include "pilegroup/target_search.h"
#include "reports/envewr.h"
#include "reports/pushover_report.h"
#include "reports/runtime_lines.h"
#include "reports/status_file.h"
#include "reports/stiffness_reports.h"
#include "soil/curve_file.h"
#include "soil/py_report.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

// After the cases: the generated p-y curves report and the curve file. A failing soil lookup in one curve or
// block leaves its status, and the rest is still written.
void end_of_run(RunContext& ctx, int32_t saved_curve_report, Status& status) {
  static const Layout kTableN("(/,/,/,/,/,5X,'* TABLE N *   PRINTED P-Y CURVES')");
  RunOptions& o = ctx.options;
  o.curve_report_option = saved_curve_report;
  if (o.curve_report_option != 0) {
    write_record(ctx.files, kEchoFile, kTableN);
    ctx.py.curve_file = 0;
    PYPRNT(ctx, status);
  }
  if (o.curve_file_switch == 1) {
    curve_file_header(ctx);
    ctx.py.curve_file = 1;
    if (o.pile_rows < 1) {
      o.curve_report_option = 0;
      return;
    }
    o.curve_report_option = 1;
    for (int32_t r = 1; r <= o.pile_rows; ++r) {
      const Status before = status;
      PYGEOM(ctx, r);
      PYPLOT(ctx, r, status);
      TZFILE(ctx, r, status);
      if (o.dimension == 3) TQFILE(ctx, r, status);
      if (before == status::kOk) describe_beyond_curve(ctx, status, r);
    }
  }
  if (o.curve_report_option == 1) o.curve_report_option = 0;
}

// The first title line of the input as its 20 words.
std::vector<FmtArg> title_words(const RunContext& ctx) {
  return std::vector<FmtArg>(ctx.title.line1.begin(), ctx.title.line1.end());
}

// The headings of the computation results in every report file.
void start_of_run(RunContext& ctx) {
  static const Layout kRuntime("(/,/,/,5X,'COMPUTATION IS PROCEEDING......')");
  static const Layout kHeading("(/,/,/,/,17X,'*****',5X,'COMPUTATION RESULTS',5X,'*****',/,/,/,/,5X,20A4)");
  static const Layout kDetailed("('** COMPUTATION RESULTS **',/,20A4)");
  FileLayer& f = ctx.files;
  write_record(f, kRuntimeFile, kRuntime);
  const std::vector<FmtArg> title = title_words(ctx);
  write_record(f, kResultsFile, kHeading, title);
  write_record(f, kSummaryFile, kHeading, title);
  write_record(f, kDetailedResultsFile, kDetailed, title);
  status_computation_results(ctx);
}

// The heading of the case series or of the combination series, with the envelopes cleared for it.
void series_heading(RunContext& ctx, bool combinations) {
  static const Layout kCases("(/,/,17X,'*****',5X,'LOAD CASES RESULTS ',5X,'*****')");
  static const Layout kCombinations("(/,/,17X,'*****',5X,'LOAD COMBINATIONS RESULTS ',5X,'*****')");
  static const Layout kCasesResults("(/,/,/,/,17X,'*****',5X,'LOAD CASES RESULTS ',5X,'*****')");
  static const Layout kCombinationsResults("(/,/,/,/,17X,'*****',5X,'LOAD COMBINATIONS RESULTS ',5X,'*****')");
  static const Layout kCasesDetailed("('LOAD CASES RESULTS ')");
  static const Layout kCombinationsDetailed("('LOAD COMBINATIONS RESULTS ')");
  FileLayer& f = ctx.files;
  write_record(f, kCaseSummaryFile, combinations ? kCombinations : kCases);
  write_record(f, kResultsFile, combinations ? kCombinationsResults : kCasesResults);
  write_record(f, kSummaryFile, combinations ? kCombinationsResults : kCasesResults);
  write_record(f, kDetailedResultsFile, combinations ? kCombinationsDetailed : kCasesDetailed);
  status_series(ctx, combinations);
  ctx.state.first_load = 1;
  if (ctx.options.dimension == 2) {
    ENVCLR2D(ctx);
  } else {
    ENVCLR(ctx);
  }
}

// The envelope reports of a series (1 the load cases, 2 the combinations): minimum, then maximum.
void envelope_reports(RunContext& ctx, int32_t series) {
  for (int32_t ext : {1, 2}) {
    if (ctx.options.dimension == 2) {
      ENVEWR2D(ctx, series, ext);
    } else {
      ENVEWR(ctx, series, ext);
    }
  }
}

// The two-dimensional form of a six-place vector: the moment or rotation about Z moves to place 3.
CapVector3 compressed(const CapVector& v) { return {v[0], v[1], v[5]}; }

// What one solve of a level of a stiffness estimation writes to the files that hold the level once (its point
// records and its status line), held back in memory while the solve runs, so that a level solved again leaves
// only the solve it keeps.
class HeldLevel {
 public:
  // The solve to come writes into memory; the files stay with this record meanwhile.
  void hold(FileLayer& f) {
    for (int channel : kChannels) {
      held_.open_memory(channel);
      f.exchange(channel, held_);
    }
  }
  // The solve has ended: the files go back, its text stays here.
  void release(FileLayer& f) {
    for (int channel : kChannels) f.exchange(channel, held_);
  }
  // The text of the solve written to the files.
  void keep(FileLayer& f) {
    for (int channel : kChannels) held_.move_text(channel, f);
  }

 private:
  static constexpr std::array<int, 3> kChannels{kStiffnessPointFile, kPushoverPointFile, kStatusFile};
  FileLayer held_;
};

// The end of an analysed case or combination: its FINISHED lines and its timing.
void end_of_load(RunContext& ctx, bool combination, int number, int count) {
  static const Layout kCase("(5X,'ANALYSIS FOR LOAD CASE ',I3,'/',I3,' FINISHED',/)");
  static const Layout kComb("(5X,'ANALYSIS FOR LOAD COMB. ',I3,'/',I3,' FINISHED',/)");
  write_series_progress(ctx, combination, number, count, true);
  runtime_line(ctx, combination ? kComb : kCase, {number, count});
  RunTimers& tm = ctx.timers;
  const double elapsed = omp_get_wtime() - tm.run_clock;
  tm.case_time = elapsed - tm.previous_case_end;
  ELTIME(ctx, 0);
  ctx.files.flush(kRuntimeFile);
  tm.previous_case_end = elapsed;
  tm.parallel_time = tm.serial_time = tm.print_time = 0.0;
}

class CaseDriver {
 public:
  CaseDriver(RunContext& ctx, Status& status) : ctx_(ctx), status_(status) {}

  // False with the status set when the work of the cap iteration cannot be set up.
  bool prepare(PileResponseFn response) {
    group_.response = response;
    if (!group_.allocate(ctx_)) return fail(status::kWorkArrays, "THE WORK OF THE GROUP ANALYSIS COULD NOT BE ALLOCATED");
    springs_.reset(new (std::nothrow) CapSpringWork);
    if (!springs_) return fail(status::kWorkArrays, "THE WORK OF THE GROUP ANALYSIS COULD NOT BE ALLOCATED");
    work_.group = &group_;
    work_.springs = springs_.get();
    work2d_.group = &group_;
    work2d_.springs = springs_.get();
    work2d_.results = load_results_2d;
    set_soil_movement_points(ctx_);
    return true;
  }

  // The load cases; false when the analysis ends (a stop, a failure).
  bool cases() {
    RunContext& ctx = ctx_;
    FileLayer& f = ctx.files;
    const int32_t n = ctx.options.load_cases;
    for (int c = 1; c <= n; ++c) {
      ctx.state.current_case = c;
      write_series_progress(ctx, false, c, n, false);
      if (stop_requested(ctx, status_)) return false;
      CaseControl& cc = ctx.case_control;
      cc.current_combination = 0;
      cc.analysis_kind = 0;
      cc.stiffness_report1 = cc.stiffness_report2 = 0;
      if (c == 1) series_heading(ctx, false);
      const LoadCase& lc = ctx.cases.cases(c);
      case_heading(c, lc);
      if (lc.not_analysed == 1) {
        static const Layout kNote("(5X,'NOTE: LOAD CASE WILL NOT BE ANALYZED')");
        for (int channel : {kResultsFile, kSummaryFile, kRuntimeFile}) write_record(f, channel, kNote);
        status_not_analysed(ctx);
        continue;
      }
      static const Layout kCaseSummary("(/,5X,'LOAD CASE : ',I5)");
      static const Layout kTrace("('LOAD CASE : ',I5)");
      write_record(f, kCaseSummaryFile, kCaseSummary, {c});
      write_record(f, kTraceFile, kTrace, {c});
      copy_case_control(lc, cc);
      cc.points = case_points(cc, ctx.options.dimension);
      case_loads(c);
      point_load_ = base_;
      if (!case_points_run(c)) return false;
      end_of_load(ctx, false, c, n);
      if (stop_requested(ctx, status_)) return false;
    }
    return true;
  }

  // The load combinations; false when the analysis ends.
  bool combinations() {
    RunContext& ctx = ctx_;
    FileLayer& f = ctx.files;
    const int32_t n = ctx.options.load_combinations;
    for (int k = 1; k <= n; ++k) {
      ctx.state.current_case = k;
      write_series_progress(ctx, true, k, n, false);
      if (stop_requested(ctx, status_)) return false;
      CaseControl& cc = ctx.case_control;
      cc.current_combination = k;
      cc.analysis_kind = 0;
      cc.stiffness_report1 = cc.stiffness_report2 = 0;
      if (k == 1) series_heading(ctx, true);
      const LoadCombination& lc = ctx.cases.combinations(k);
      combination_heading(k, lc);
      if (lc.not_analysed == 1) {
        static const Layout kNote("(5X,'NOTE: LOAD COMB WILL NOT BE ANALYZED')");
        for (int channel : {kResultsFile, kSummaryFile, kRuntimeFile}) write_record(f, channel, kNote);
        status_not_analysed(ctx);
        continue;
      }
      static const Layout kCaseSummary("(/,5X,'LOAD COMB : ',I5)");
      write_record(f, kCaseSummaryFile, kCaseSummary, {k});
      copy_combination_control(lc, k, cc);
      combination_loads(k);
      combination_loads(k);
      SUMROW(ctx, base_);
      status_total_load(ctx);
      if (!run(0, true, base_, CapLoadPoint{}, cc.tol_pile)) return false;
      end_of_load(ctx, true, k, n);
      if (stop_requested(ctx, status_)) return false;
    }
    return true;
  }

 private:
  bool fail(Status code, const std::string& detail) {
    status_ = code;
    ctx_.status_detail = detail;
    return false;
  }

  void case_heading(int c, const LoadCase& lc) {
    static const Layout kFull("(/,/,/,5X,'LOAD CASE : ',I5,/,5X,'CASE NAME : ',A80,/,5X,'LOAD TYPE : ',A32)");
    static const Layout kRuntime("(/,/,/,5X,'LOAD CASE : ',I5,/,5X,'CASE NAME : ',A80)");
    static const Layout kShort("('LOAD CASE : ',I5)");
    FileLayer& f = ctx_.files;
    const std::string name = case_name_field(lc.name, kNameLength);
    const std::string type = LDTYPNM(lc.load_type);
    write_record(f, kResultsFile, kFull, {c, name, type});
    write_record(f, kSummaryFile, kFull, {c, name, type});
    runtime_line(ctx_, kRuntime, {c, name});
    write_record(f, kDetailedResultsFile, kShort, {c});
    status_case(ctx_, false, c);
  }

  void combination_heading(int k, const LoadCombination& lc) {
    static const Layout kFull("(/,/,/,5X,'LOAD COMB. : ',I5,/,5X,'COMB. NAME : ',A80)");
    static const Layout kShort("('LOAD COMB. : ',I5)");
    FileLayer& f = ctx_.files;
    const std::string name = case_name_field(lc.name, kNameLength);
    write_record(f, kResultsFile, kFull, {k, name});
    write_record(f, kSummaryFile, kFull, {k, name});
    runtime_line(ctx_, kFull, {k, name});
    write_record(f, kDetailedResultsFile, kShort, {k});
    status_case(ctx_, true, k);
  }

  // The concentrated loads of load case c: their resultant at the origin, or the loads of its point of
  // definition.
  void concentrated_loads(int c) {
    RunContext& ctx = ctx_;
    const int32_t dimension = ctx.options.dimension;
    SUMLDC(ctx.cases, dimension, c, base_);
    point_ = CapLoadPoint{};
    if (ctx.cases.cases(c).specified_switch == 1) {
      PointDefinition def;
      LDVECT(ctx.cases, dimension, c, def);
      base_ = def.origin_load;
      point_.loads = def.point_load;
      point_.displacements = def.displacement;
      point_.coordinates = def.point;
      point_.codes = def.flags;
    }
  }

  // The loads of load case c as the case starts: the concentrated loads, and the distributed loads and the soil
  // movement on the piles (cleared for a stiffness estimation or a target search).
  void case_loads(int c) {
    RunContext& ctx = ctx_;
    concentrated_loads(c);
    if (ctx.case_control.analysis_kind <= 0) {
      DSTLDC(ctx, c);
      SOILMC(ctx, c);
    } else {
      CLRDSL(ctx);
      CLRSMV(ctx);
    }
  }

  // The loads of the case's total load, built again as a point applies them: the concentrated loads, the
  // distributed loads with their resultant at the origin, and the soil movement.
  void total_case_loads(int c) {
    RunContext& ctx = ctx_;
    concentrated_loads(c);
    DSTLDC(ctx, c);
    SUMROW(ctx, base_);
    SOILMC(ctx, c);
    point_load_ = base_;
  }

  // Place of cap degree of freedom k (1..NDOF) in a six-place vector: the two-dimensional model's third degree of
  // freedom is the moment or rotation about Z.
  std::size_t place(int k) const {
    return static_cast<std::size_t>(ctx_.options.dimension == 2 && k == 3 ? 5 : k - 1);
  }
  int ndof() const { return ctx_.options.dimension == 2 ? 3 : 6; }

  // The points of load case c, in order, after its loads were built once: the target points or the degrees of
  // freedom or the pushover steps, then the total load.
  bool case_points_run(int c) {
    RunContext& ctx = ctx_;
    CaseControl& cc = ctx.case_control;
    const int kind = cc.analysis_kind;
    if (kind >= 1 && kind <= 10 && cc.points > 1) {
      static const Layout kHeading("(/,/,5X,'* PILE CAP FLEXIBILITY ESTIMATION *')");
      static const Layout kShort("(5X,'* PILE CAP FLEXIBILITY ESTIMATION *')");
      FileLayer& f = ctx.files;
      write_record(f, kResultsFile, kHeading);
      write_record(f, kSummaryFile, kHeading);
      write_record(f, kDetailedResultsFile, kShort);
      runtime_line(ctx, kShort);
      if (f.open(kStiffnessPointFile, ctx.names.StiffnessPointFile(), {OpenStatus::kReplace}) != 0) {
        return fail(status::kRunFileOpen, "THE STIFFNESS-POINT FILE CANNOT BE OPENED");
      }
      notes_.assign(static_cast<std::size_t>(std::max(cc.stiffness_count, 0)), LevelNotes{});
    }
    if (kind >= 11) {
      static const Layout kDiagnostic("(5X,'LOAD CASE=',I5,5X,'NPOINTS=',I5)");
      target_ = target_data(cc, ctx.options.dimension);
      begin_target_case(ctx.target);
      write_record(ctx.files, kDiagnosticFile, kDiagnostic, {c, cc.points - 1});
    }
    bool done = true;
    for (int i = 1; i <= cc.points && done; ++i) done = case_point(c, i);
    if (ctx.files.is_open(kStiffnessPointFile)) ctx.files.close(kStiffnessPointFile);
    ctx.target.target_flag = 0;
    return done;
  }

  // Point i of load case c.
  bool case_point(int c, int i) {
    RunContext& ctx = ctx_;
    FileLayer& f = ctx.files;
    CaseControl& cc = ctx.case_control;
    const int kind = cc.analysis_kind;
    const int p = cc.points;
    cc.current_point = i;
    cc.point_kind = 0;
    cc.pushover_step = 0;
    int loops = 1;
    double tolerance = cc.tol_pile;  // of the point's piles: a target point may close them finer (target_point)
    if (kind >= 11) {
      total_case_loads(c);
      if (i == p) {
        static const Layout kRuntime("(/,5X,'ANALYSIS DUE TO TOTAL LOAD')");
        static const Layout kResults("(/,/,5X,'* ANALYSIS DUE TO TOTAL LOAD *',/)");
        ctx.target.target_flag = 0;
        runtime_line(ctx, kRuntime);
        // The status file's line comes with the load's run (below), once.
        write_record(f, kResultsFile, kResults);
        write_record(f, kSummaryFile, kResults);
      } else {
        loops = target_point(i, tolerance);
      }
    } else if (i == p) {
      // The stiffness matrix of the degrees of freedom just finished comes before the total load.
      if (kind >= 1 && p > 1) {
        const int levels = cc.stiffness_count;
        STFMAT(ctx, cc.stiffness_report1, cc.stiffness_report2, levels, ndof(), 6,
               std::span<const double>(&cc.stiffness(1), static_cast<std::size_t>(levels)), notes_);
      }
      total_case_loads(c);
    } else if (kind >= 1) {
      // Degree of freedom i of a stiffness estimation: one run per level, the case's load in that degree of
      // freedom alone; none when the case has no load there.
      CLRDSL(ctx);
      CLRSMV(ctx);
      loops = cc.stiffness_count;
      cc.point_kind = 2;
      std::array<double, 6> cap_load{};
      for (int k = 1; k <= ndof(); ++k) cap_load[static_cast<std::size_t>(k - 1)] = point_load_[place(k)];
      int32_t skipped = 0;
      STFDOFH(ctx, i, ctx.options.dimension, loops, ndof(), cap_load, skipped);
      if (skipped == 1) return true;
      if (f.open(kPushoverPointFile, ctx.names.PushoverPointFile(), {OpenStatus::kReplace}) != 0) {
        return fail(status::kRunFileOpen, "THE PUSHOVER-POINT FILE CANNOT BE OPENED");
      }
      pushover_file_open_ = 1;
      column_tolerance_ = cc.tol_pile;
    } else if (cc.pushover_flag > 0) {
      // A step of an incremental analysis (a case of kind 0 or less: the input check refuses the others).
      cc.pushover_step = 1;
      if (i == 1) PUSHHDR(ctx);
      total_case_loads(c);
    }
    for (int j = 1; j <= loops; ++j) {
      cc.current_loop = j;
      if (!case_loop(c, i, j, loops, tolerance)) return false;
      if (target_point_ && ctx.target.search_state <= 0) break;
    }
    if (cc.point_kind == 2) {
      PNTTAB(ctx, cc.point_kind, i, loops, ctx.options.dimension, ndof(), pushover_file_open_);
    } else if (target_point_) {
      target_point_end(i);
    } else if (cc.pushover_step == 1) {
      static const Layout kPoint("(5X,'POINT=',I5)");
      write_record(f, kDiagnosticFile, kPoint, {i});
    }
    target_point_ = false;
    return true;
  }

  // Target point i (of a case of kind 11 or more): the heading at the first point, the search of the point
  // set up, its load, its pile tolerance (`tolerance`, the case's on entry) and its lines. Returns the number of
  // trials.
  int target_point(int i, double& tolerance) {
    static const Layout kRuntime("(/,5X,'STIFFNESS ESTIMATION, ','POINT : ',I4,'/',I4,' FACTOR : ',F12.5)");
    static const Layout kResults("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
    RunContext& ctx = ctx_;
    CaseControl& cc = ctx.case_control;
    TargetControl& tc = ctx.target;
    if (i == 1) {
      tc.target_flag = 0;
      STFHEAD(ctx, target_.search_mode, ctx.options.dimension);
    }
    const double factor = cc.stiffness(i);
    begin_target_point(tc, target_, i, factor);
    target_point_ = true;
    target_closure(i, tolerance);
    if (tc.component_only == 0) {
      for (double& v : point_load_) v *= factor;
    } else {
      const std::size_t d = place(tc.dof);
      point_load_[d] = base_[d] * factor;
    }
    runtime_line(ctx, kRuntime, {i, cc.points - 1, factor});
    status_target_point(ctx, i, cc.points - 1, factor);
    write_record(ctx.files, kResultsFile, kResults, {i, factor});
    return target_.search_mode == 1 ? target_.trials : 1;
  }

  // The trials of target point i close their piles (to `tolerance`, the case's on entry) finely enough for the
  // target's movement: the point's stiffness is the secant of the state found, and where the heads move by the
  // target little more than the piles' closure, that state is mostly closure error (column_resolution.h). The
  // target's movement is that of the heads with the cap moved by the target alone.
  void target_closure(int i, double& tolerance) {
    static const Layout kCloser("(5X,'STIFFNESS ESTIMATION, ','POINT : ',I4,' PILE TOLERANCE ',E13.5)");
    RunContext& ctx = ctx_;
    const TargetControl& tc = ctx.target;
    if (tc.dof < 1 || tc.dof > ndof()) return;
    CapVector moved{};
    moved[place(tc.dof)] = tc.target;
    const double movement = largest_head_movement(ctx, moved);
    if (movement <= 0.0 || level_resolved(tolerance, movement)) return;
    tolerance = resolving_tolerance(tolerance, tolerance, movement);
    runtime_line(ctx, kCloser, {i, tolerance});
  }

  // After the trials of target point i: the group's linear stiffness at the origin from the last trial's
  // equivalent stiffnesses, or the mark of a point without one (a failed search, or a trial that left no
  // stiffness block), with the lines of a search ended by a trial not carried whole or with piles failing.
  void target_point_end(int i) {
    static const Layout kFailed("(4X,'   -1','   N:',I5,'  FACTOR :',F10.4)");
    static const Layout kPoint("(5X,'POINT=',I5)");
    RunContext& ctx = ctx_;
    const double level = ctx.case_control.stiffness(i);
    if (ctx.target.search_state < 0 || !RDEQST(ctx)) {
      write_record(ctx.files, kDetailedResultsFile, kFailed, {i, level});
      if (ctx.target.carried_part == 1 || ctx.target.failed_outcome != 0) {
        target_point_not_computed(ctx, target_.levels, i, level);
      }
      return;
    }
    write_record(ctx.files, kDiagnosticFile, kPoint, {i});
    Matrix6 K{};
    const int n = ndof();
    std::array<double, 6> load{}, disp{};
    for (int k = 1; k <= n; ++k) {
      load[static_cast<std::size_t>(k - 1)] = handed_load_[place(k)];
      disp[static_cast<std::size_t>(k - 1)] = handed_displacement_[place(k)];
    }
    CAPTSTF(ctx, target_.geometric, target_.levels, i, level, load.data(), disp.data(), K);
  }

  // Loop j (of `loops`) of point i of load case c: the working load of the loop, its lines, and the run, its piles
  // closed to `tolerance` (a stiffness level's to the closure its column needs: level_run).
  bool case_loop(int c, int i, int j, int loops, double tolerance) {
    RunContext& ctx = ctx_;
    FileLayer& f = ctx.files;
    const CaseControl& cc = ctx.case_control;
    CapVector working = point_load_;
    CapLoadPoint at = point_;
    if (target_point_) {
      target_trial(j, loops, working);
    } else if (cc.point_kind == 2) {
      static const Layout kLevel("(5X,'DOF : ',I5,' POINT : ',I5)");
      working = CapVector{};
      working[place(i)] = cc.stiffness(j) * point_load_[place(i)];
      runtime_line(ctx, kLevel, {i, j});
      status_dof_level(ctx, i, j);
      return level_run(c, i, j, working);
    } else {
      if (cc.pushover_step == 1) {
        static const Layout kStep(
            "(/,5X,'INCREMENTAL/PUSHOVER ANALYSIS, ','POINT : ',I4,'/',I4,' FACTOR : ',F12.5)");
        const double factor = cc.pushover_factors(i);
        pushover_scaling(factor, working, at.displacements);
        runtime_line(ctx, kStep, {i, cc.points - 1, factor});
        status_pushover_step(ctx, i, cc.points - 1, factor);
      } else {
        if (i > 1) {
          static const Layout kRuntime("(/,5X,'ANALYSIS DUE TO TOTAL LOAD')");
          static const Layout kTrace("(5X,'ANALYSIS DUE TO TOTAL LOAD')");
          static const Layout kResults("(/,/,5X,'* ANALYSIS DUE TO TOTAL LOAD *',/)");
          runtime_line(ctx, kRuntime);
          write_record(f, kTraceFile, kTrace);
          f.flush(kTraceFile);
          write_record(f, kResultsFile, kResults);
          write_record(f, kSummaryFile, kResults);
        }
        status_total_load(ctx);
      }
    }
    if (!run(c, false, working, at, tolerance)) return false;
    if (target_point_ && ctx.target.search_state > 0) record_target_trial(ctx.target);
    return true;
  }

  // Trial j of the search of the current target point: its factor, load and lines.
  void target_trial(int j, int loops, CapVector& working) {
    static const Layout kIter("(/,5X,'STIFFNESS ESTIMATION, ','ITER : ',I5,' FACTOR : ',F12.5)");
    static const Layout kLoad("(/,5X,'LOAD : ',6E13.5)");
    static const Layout kTrace("(5X,'STIFFNESS ESTIMATION, ','ITER : ',I5,' FACTOR : ',F12.5)");
    RunContext& ctx = ctx_;
    TargetControl& tc = ctx.target;
    const int mode = target_.search_mode;
    if (mode == 1) {
      // 0 with no pair yet, 1 with the first pair alone, then the factor interpolated toward the target.
      next_target_factor(tc);
      if (tc.component_only == 0) {
        for (double& v : working) v *= tc.factor;
      } else {
        working[place(tc.dof)] *= tc.factor;
      }
      // The two-dimensional model prints its three places and zeros.
      std::array<double, 6> shown{};
      for (int k = 1; k <= ndof(); ++k) shown[static_cast<std::size_t>(k - 1)] = working[place(k)];
      runtime_line(ctx, kIter, {tc.history_count, tc.factor});
      runtime_line(ctx, kLoad, {shown[0], shown[1], shown[2], shown[3], shown[4], shown[5]});
      write_record(ctx.files, kTraceFile, kTrace, {tc.history_count, tc.factor});
      ctx.files.flush(kTraceFile);
    } else {
      tc.factor = ctx.case_control.stiffness(ctx.case_control.current_point);
    }
    status_target_trial(ctx, tc.history_count, tc.factor);
    tc.trial = tc.history_count;
    tc.trial_factor = tc.factor;
    if (loops < 2) {
      tc.search_state = mode != 0 ? 0 : 3;
    } else {
      tc.search_state = j < loops ? 2 : 1;
    }
  }

  // The working load and displacement of a pushover step: every component not held constant times the step's
  // factor, and the distributed loads and the soil movement unless they are held constant.
  void pushover_scaling(double factor, CapVector& load, CapVector& displacement) {
    RunContext& ctx = ctx_;
    const CaseControl& cc = ctx.case_control;
    // The constancy flag of each place: X, Y, Z, moment X, moment Y, moment Z.
    static constexpr std::array<int, 6> kFlag{1, 2, 4, 6, 5, 3};
    for (int k = 1; k <= ndof(); ++k) {
      const std::size_t q = place(k);
      if (cc.keep_constant(kFlag[q]) != 0) continue;
      load[q] *= factor;
      displacement[q] *= factor;
    }
    if (cc.keep_constant(7) == 0) SCLDLA(ctx, factor);
    if (cc.keep_constant(8) == 0) SCLDLB(ctx, factor);
  }

  void combination_loads(int k) {
    RunContext& ctx = ctx_;
    SUMCMB(ctx.cases, ctx.options.dimension, k, base_);
    point_ = CapLoadPoint{};
    DSTLDM(ctx, k);
    SOILMM(ctx, k);
  }

  // One run of the cap iteration on a working load: c is the load case (0 for a combination), `at` the working
  // point of definition of a case given at one, `tolerance` the closure of the piles (a length).
  bool run(int c, bool combination, const CapVector& working, const CapLoadPoint& at, double tolerance) {
    RunContext& ctx = ctx_;
    FileLayer& f = ctx.files;
    if (!combination) {
      if (f.open(kEquivStiffnessFile, ctx.names.EquivStiffnessFile()) != 0) return open_failed();
      write_equiv_case_record(f, c);
    }
    status_ = status::kOk;
    if (ctx.soil_movement.points > 0) SCLSMV(ctx, c);
    const bool at_point = !combination && ctx.cases.cases(c).specified_switch >= 1;
    if (ctx.options.dimension == 2) {
      CapLoadPoint2D point;
      if (at_point) {
        // The forces at the point already stand in the three places of the plane (vertical, horizontal,
        // moment); only the displacements and the flags keep the moment in place 6.
        point.loads = {at.loads[0], at.loads[1], at.loads[2]};
        point.displacements = compressed(at.displacements);
        point.coordinates = {at.coordinates[0], at.coordinates[1]};
        point.flags = {at.codes[0], at.codes[1], at.codes[5]};
      }
      int32_t analysis_type = 0;  // the curve-report option the run sequence cleared stays cleared
      CapIteration2DOutcome outcome;
      work2d_.handed_load = {};
      work2d_.handed_displacement = {};
      CAPITR2D(ctx, work2d_, combination ? 1 : 0, tolerance, analysis_type, status_, compressed(working), point,
               outcome);
      f.flush(kRuntimeFile);
      handed_load_ = {work2d_.handed_load[0], work2d_.handed_load[1], 0.0, 0.0, 0.0, work2d_.handed_load[2]};
      handed_displacement_ = {work2d_.handed_displacement[0], work2d_.handed_displacement[1], 0.0, 0.0, 0.0,
                              work2d_.handed_displacement[2]};
      carried_ = outcome.converged;
      judged_tolerance_ = outcome.pile_tolerance;
      carried_displacement_ = {outcome.displacement[0], outcome.displacement[1], 0.0, 0.0, 0.0,
                               outcome.displacement[2]};
    } else {
      CapVector load = working;
      CapLoadPoint point = at;
      CapIterationOutcome outcome;
      CAPITR(ctx, work_, combination ? 1 : 0, tolerance, status_, load, outcome, at_point ? &point : nullptr);
      handed_load_ = load;
      handed_displacement_ = outcome.displacement;
      carried_ = outcome.converged;
      judged_tolerance_ = outcome.pile_tolerance;
      carried_displacement_ = outcome.displacement;
    }
    if (!combination) f.close(kEquivStiffnessFile);
    if (status_ != status::kOk && f.is_open(kPushoverPointFile)) {
      f.close(kPushoverPointFile);
      pushover_file_open_ = 0;
    }
    return status_ == status::kOk;
  }

  bool open_failed() { return fail(status::kRunFileOpen, "THE EQUIVALENT-STIFFNESS FILE CANNOT BE OPENED"); }

  // How a solve of a level ended: the load fraction it carried, the cap displacement at the origin, the largest
  // movement of a pile head, and the pile tolerance its state was judged at.
  struct LevelSolve {
    double carried = 0.0;
    CapVector displacement{};
    double movement = 0.0;
    double tolerance = 0.0;
  };

  // One solve of a level with the working load `working` and the piles closed to `tolerance`, its point records
  // and status line held in `held`. False when the analysis ends (a stop, a failure). A solve `again` only judges
  // the level's closure: its load steps are not halved, so that one the closure cannot carry at once ends with the
  // part it carried rather than costing the level many times its first solve.
  bool level_solve(int c, const CapVector& working, double tolerance, HeldLevel& held, LevelSolve& out,
                   bool again = false) {
    CaseControl& cc = ctx_.case_control;
    const double case_min_increment = cc.min_increment;
    if (again) cc.min_increment = std::max(cc.min_increment, cc.first_increment);
    held.hold(ctx_.files);
    const bool done = run(c, false, working, CapLoadPoint{}, tolerance);
    held.release(ctx_.files);
    cc.min_increment = case_min_increment;
    out = {carried_, carried_displacement_, largest_head_movement(ctx_, carried_displacement_), judged_tolerance_};
    if (!done) {
      // The analysis ends here: the solve's text is kept, and the point file closed as after any failed run.
      held.keep(ctx_.files);
      if (ctx_.files.is_open(kPushoverPointFile)) ctx_.files.close(kPushoverPointFile);
      pushover_file_open_ = 0;
    }
    return done;
  }

  // Level j of degree of freedom i of a stiffness estimation. It is solved with the piles closed as the levels
  // of the column before it needed (the case's tolerance at the first). A level whose heads move too little
  // against the closure its state was judged at (column_resolution.h) is solved again with the piles closed finer,
  // the finer solve kept where it carries as much of the load. Where its heads still move too little, the solve
  // kept is judged against one closed a decade coarser; where the two stopped at one state, or leave it
  // unresolved, a solve a decade finer is kept where it carries as much, and judged with them. A level is marked
  // unresolved, for the warning after the matrix, where no such reading shows the kept solve's error within the
  // closure's share of the movement. The solves stop where they cannot help: a level not carried at all, heads that
  // move too little for any closure to judge, or a part that a finer closure carries no further.
  // A level carried in part is marked with the part carried. The files hold the level kept, once; the run log has
  // every solve.
  bool level_run(int c, int i, int j, const CapVector& working) {
    static const Layout kAgain("(5X,'DOF : ',I5,' POINT : ',I5,' SOLVED AGAIN, PILE TOLERANCE ',E13.5)");
    RunContext& ctx = ctx_;
    const double case_tolerance = ctx.case_control.tol_pile;
    std::array<HeldLevel, 2> held;  // the solve kept, and the one tried after it
    int kept = 0;
    LevelSolve best;
    if (!level_solve(c, working, column_tolerance_, held[0], best)) return false;
    // Solves the level again at pile tolerance t into the held slot not kept.
    const auto again_at = [&](double t, LevelSolve& again) {
      runtime_line(ctx, kAgain, {i, j, t});
      return level_solve(c, working, t, held[static_cast<std::size_t>(1 - kept)], again, true);
    };
    // The solve just made at pile tolerance t is kept, the one kept before it returned.
    const auto keep = [&](const LevelSolve& again, double t) {
      LevelSolve before = best;
      kept = 1 - kept;
      best = again;
      column_tolerance_ = t;
      return before;
    };
    bool resolved = best.carried <= 0.0 || level_resolved(best.tolerance, best.movement);
    bool judged = resolved || below_floor(case_tolerance, best.movement);  // no further solve helps
    bool finer_failed = false;
    LevelSolve coarser;      // the solve kept before the finer one, once there is one
    bool have_coarser = false;
    const double next = resolving_tolerance(case_tolerance, best.tolerance, best.movement);
    if (!judged && next < best.tolerance) {
      LevelSolve again;
      if (!again_at(next, again)) return false;
      if (again.carried < best.carried) {
        finer_failed = true;
      } else {
        judged = carried_in_part(ctx, again.carried) && !(again.carried > best.carried);
        coarser = keep(again, next);
        have_coarser = true;
        resolved = level_resolved(best.tolerance, best.movement);
        judged = judged || resolved;
      }
    }
    const double up = std::min(case_tolerance, kComparisonStep * best.tolerance);
    if (!judged && up > best.tolerance) {
      LevelSolve partner;
      if (have_coarser && coarser.tolerance == up) {
        partner = coarser;
      } else if (!again_at(up, partner)) {
        return false;
      }
      const PairReading reading = read_pair(ctx, partner.displacement, partner.carried, partner.tolerance,
                                            best.displacement, best.carried, best.tolerance, best.movement);
      resolved = reading == PairReading::kResolved;
      const bool stuck = reading == PairReading::kStuck;
      if ((stuck || reading == PairReading::kUnresolved) && !finer_failed) {
        const double down = best.tolerance / kComparisonStep;
        LevelSolve again;
        if (!again_at(down, again)) return false;
        if (!(again.carried < best.carried)) {
          const LevelSolve before = keep(again, down);
          const PairReading closer =
              stuck ? read_pair(ctx, before.displacement, before.carried, before.tolerance, best.displacement,
                                best.carried, best.tolerance, best.movement)
                    : read_three(ctx, partner.displacement, partner.carried, before.displacement, before.carried,
                                 best.displacement, best.carried, best.tolerance, best.movement);
          resolved = level_resolved(best.tolerance, best.movement) || closer == PairReading::kResolved ||
                     closer == PairReading::kStuck;
        }
      }
    }
    held[static_cast<std::size_t>(kept)].keep(ctx.files);
    if (j <= static_cast<int>(notes_.size())) {
      LevelNotes& note = notes_[static_cast<std::size_t>(j - 1)];
      if (!resolved) note.unresolved |= static_cast<uint8_t>(1u << i);
      if (best.carried > 0.0 && carried_in_part(ctx, best.carried)) {
        note.carried[static_cast<std::size_t>(i)] = best.carried;
      }
    }
    return true;
  }

  RunContext& ctx_;
  Status& status_;
  GroupKernelWork group_;
  std::unique_ptr<CapSpringWork> springs_;
  CapIterationWork work_;
  CapIteration2DWork work2d_;
  CapVector base_{};
  CapLoadPoint point_;
  CapVector point_load_{};          // the load of the current point, from which every loop starts
  TargetData target_;               // the target data of a case of kind 11 or more
  bool target_point_ = false;       // the current point is a target point
  int32_t pushover_file_open_ = 0;  // 1 while the pushover-point file of a degree of freedom is open
  CapVector handed_load_{};         // the equivalent load and cap displacement at the origin of the last run
  CapVector handed_displacement_{};
  // The load fraction the last run carried, the cap displacement at its origin, and the pile tolerance it was
  // judged at.
  double carried_ = 0.0;
  CapVector carried_displacement_{};
  double judged_tolerance_ = 0.0;
  double column_tolerance_ = 0.0;   // the pile tolerance the next level of a degree of freedom starts with
  std::vector<LevelNotes> notes_;   // per level of an estimation: its unresolved columns and those taken at a part
};

}  // namespace

void CASEDRV(RunContext& ctx, int32_t saved_curve_report, Status& status, PileResponseFn response) {
  start_of_run(ctx);
  ctx.state.first_load = 0;
  FileLayer& f = ctx.files;
  if (f.open(kCapStiffnessFile, ctx.names.CapStiffnessFile()) != 0) {
    status = status::kRunFileOpen;
    ctx.status_detail = "THE CAP STIFFNESS FILE CANNOT BE OPENED";
    return;
  }
  // The work of the group analysis lives as long as the driver; a run without cases needs none.
  auto driver = std::make_unique<CaseDriver>(ctx, status);
  const bool analyses = ctx.options.load_cases > 0 || ctx.options.load_combinations > 0;
  if (analyses && !driver->prepare(response)) {
    f.close(kCapStiffnessFile);
    return;
  }
  const bool cases_done = driver->cases();
  f.close(kCapStiffnessFile);
  if (!cases_done) return;
  if (ctx.cases.case_envelope.envelope_switch > 0) envelope_reports(ctx, 1);
  if (!driver->combinations()) return;
  if (ctx.cases.combination_envelope.envelope_switch > 0) envelope_reports(ctx, 2);
  driver.reset();
  end_of_run(ctx, saved_curve_report, status);
}

}  // namespace quorl
