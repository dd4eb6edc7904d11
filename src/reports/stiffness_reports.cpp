// The headings of the stiffness estimations and the point tables of one degree of freedom. The cap stiffness
// matrix report is in stiffness_matrix_report.cpp.
#include "reports/stiffness_reports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "reports/dof_units.h"
#include "reports/point_files.h"
#include "reports/status_file.h"

namespace quorl {

namespace {

// A degree of freedom's cap load below this magnitude is taken as zero (a single-precision constant, widened).
const double kZeroCapLoad = static_cast<double>(1e-12f);

// The units of every stiffness entry in the two-dimensional model, one row per degree of freedom.
void stiffness_units_2d(RunContext& ctx, int channel) {
  static const Layout kForceRow("(2X,I5,3X,4X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A3)");
  static const Layout kMomentRow("(2X,I5,3X,6X,A3,12X,A3,8X,A3,A1,A2,A1,A3)");
  const auto [F, L, rad, s, d] = dof_unit_texts(ctx);
  for (int32_t i = 1; i <= 2; ++i) write_record(ctx.files, channel, kForceRow, {i, F, s, L, F, s, L, F, s, rad});
  write_record(ctx.files, channel, kMomentRow, {3, F, F, F, d, L, s, rad});
}

// The heading of the load-displacement table of degree of freedom `dof` on ResultsFile.
void load_displacement_head(RunContext& ctx, int32_t dof, bool plane) {
  static const Layout kForce3(
      "(/,5X,'    N',5X,'FORCE,',A3,1X,/,5X,'     ',5X,'DISP X,',A2,1X,5X,'DISP Y,',A2,1X,5X,'DISP Z,',A2,1X,5X,"
      "'ROT X,',A3,1X,5X,'ROT Y,',A3,1X,5X,'ROT Z,',A3)");
  static const Layout kMoment3(
      "(/,5X,'    N',2X,'MOMENT,',A3,A1,A2,/,5X,'     ',5X,'DISP X,',A2,1X,5X,'DISP Y,',A2,1X,5X,'DISP Z,',A2,1X,"
      "5X,'ROT X,',A3,1X,5X,'ROT Y,',A3,1X,5X,'ROT Z,',A3)");
  static const Layout kForce2(
      "(/,5X,'    N',7X,'FORCE,',A3,5X,'VERT. DISP,',A2,4X,'HOR. DISP Y,',A2,4X,'ROTATION Z,',A3)");
  static const Layout kMoment2(
      "(/,5X,'    N',5X,'MOMENT,',A3,A1,A2,3X,'VERT. DISP,',A2,4X,'HOR. DISP Y,',A2,4X,'ROTATION Z,',A3)");
  const auto [F, L, rad, s, d] = dof_unit_texts(ctx);
  constexpr int ch = kResultsFile;
  if (plane) {
    if (dof == 3) {
      write_record(ctx.files, ch, kMoment2, {F, d, L, L, L, rad});
    } else {
      write_record(ctx.files, ch, kForce2, {F, L, L, rad});
    }
  } else if (dof >= 4) {
    write_record(ctx.files, ch, kMoment3, {F, d, L, L, L, L, rad, rad, rad});
  } else {
    write_record(ctx.files, ch, kForce3, {F, L, L, L, rad, rad, rad});
  }
}

// The heading of the flexibility table of degree of freedom `dof` on `channel`: the heads S<k><dof>, then the
// unit of each.
void flexibility_head(RunContext& ctx, int channel, int32_t dof, int ndof, bool plane) {
  static const Layout kHeads3("(/,5X,'    N',6(9X,A1,I1,I1,3X))");
  static const Layout kHeads2("(/,5X,'    N',2X,6(9X,A1,I1,I1,6X))");
  static const Layout kForce3(
      "(1X,'       ',1X,3(7X,A2,A1,A3,2X),6X,A3,A1,A3,2X,6X,A3,A1,A3,2X,6X,A3,A1,A3)");
  static const Layout kMoment3("(1X,'       ',1X,3(5X,A2,A1,A2,A1,A3,1X),3(5X,A3,A1,A2,A1,A3))");
  static const Layout kForce2("(5X,'     ',5X,5X,A2,A1,A3,7X,5X,A2,A1,A3,7X,4X,A3,A1,A3,7X)");
  static const Layout kMoment2("(5X,'     ',5X,4X,A2,A1,A2,A1,A3,9X,A2,A1,A2,A1,A3,8X,A3,A1,A2,A1,A3,8X)");
  std::array<FmtArg, 18> heads{FmtArg(0), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 1; k <= ndof; ++k) {
    const auto at = static_cast<std::size_t>(3 * (k - 1));
    heads[at] = FmtArg("S");
    heads[at + 1] = FmtArg(static_cast<int32_t>(k));
    heads[at + 2] = FmtArg(dof);
  }
  write_record(ctx.files, channel, plane ? kHeads2 : kHeads3,
               std::span<const FmtArg>(heads.data(), static_cast<std::size_t>(3 * ndof)));
  const auto [F, L, rad, s, d] = dof_unit_texts(ctx);
  if (plane) {
    if (dof == 3) {
      write_record(ctx.files, channel, kMoment2, {L, s, L, d, F, L, s, L, d, F, rad, s, L, d, F});
    } else {
      write_record(ctx.files, channel, kForce2, {L, s, F, L, s, F, rad, s, F});
    }
  } else if (dof >= 4) {
    write_record(ctx.files, channel, kMoment3,
                 {L, s, L, d, F, L, s, L, d, F, L, s, L, d, F, rad, s, L, d, F, rad, s, L, d, F, rad, s, L, d, F});
  } else {
    write_record(ctx.files, channel, kForce3, {L, s, F, L, s, F, L, s, F, rad, s, F, rad, s, F, rad, s, F});
  }
}

// 5X,I5,5X,"NO CONVERGENCE ON PILE CAP" with the level.
void no_convergence_line(RunContext& ctx, int channel, int32_t level) {
  static const Layout kLine("(5X,I5,5X,'NO CONVERGENCE ON PILE CAP')");
  write_record(ctx.files, channel, kLine, {level});
}

// The level's load and displacements on ResultsFile: the load converted on the first line, the displacements on
// the second.
void load_displacement_row(RunContext& ctx, const PointRecord& a, int ndof, bool plane) {
  constexpr int ch = kResultsFile;
  FileLayer& f = ctx.files;
  const double load = CNVF01(ctx.options, a.values[0]);
  if (plane) {
    WRBLNK(f, ch, 5);
    WRINT(f, ch, 5, a.level);
    WRBLNK(f, ch, 7);
    WRREAL(f, ch, 14, 5, load);
    WREOL(f, ch);
    WRBLNK(f, ch, 29);
    for (int k = 1; k <= ndof; ++k) {
      WRREAL(f, ch, 14, 5, a.values[static_cast<std::size_t>(k)]);
      WRBLNK(f, ch, 4);
    }
  } else {
    WRBLNK(f, ch, 5);
    WRINT(f, ch, 5, a.level);
    WRREAL(f, ch, 15, 5, load);
    WREOL(f, ch);
    WRBLNK(f, ch, 10);
    for (int k = 1; k <= ndof; ++k) WRREAL(f, ch, 15, 5, a.values[static_cast<std::size_t>(k)]);
  }
  WREOL(f, ch);
}

// The level on DetailedResultsFile in internal units: the load, the displacement in the loaded degree of freedom,
// then every displacement.
void detailed_level_row(RunContext& ctx, const PointRecord& a, int32_t dof, int ndof) {
  constexpr int ch = kDetailedResultsFile;
  FileLayer& f = ctx.files;
  WRBLNK(f, ch, 5);
  WRINT(f, ch, 5, a.level);
  WRBLNK(f, ch, 4);
  WRREAL(f, ch, 18, 8, a.values[0]);
  WRBLNK(f, ch, 4);
  WRREAL(f, ch, 18, 8, a.values[static_cast<std::size_t>(dof)]);
  WRBLNK(f, ch, 4);
  for (int k = 1; k <= ndof; ++k) {
    WRREAL(f, ch, 18, 8, a.values[static_cast<std::size_t>(k)]);
    WRBLNK(f, ch, 4);
  }
  WREOL(f, ch);
}

// The level's flexibilities, converted, on `channel`.
void flexibility_row(RunContext& ctx, int channel, const PointRecord& b, int ndof, bool plane) {
  FileLayer& f = ctx.files;
  WRBLNK(f, channel, 5);
  WRINT(f, channel, 5, b.level);
  if (plane) WRBLNK(f, channel, 7);
  for (int k = 0; k < ndof; ++k) {
    const double s = CNVF02(ctx.options, b.values[static_cast<std::size_t>(k)]);
    if (plane) {
      WRREAL(f, channel, 14, 5, s);
      WRBLNK(f, channel, 4);
    } else {
      WRREAL(f, channel, 15, 5, s);
    }
  }
  WREOL(f, channel);
}

}  // namespace

void STFHEAD(RunContext& ctx, int32_t basis, int32_t dimension) {
  static const Layout kReportTitle("(/,/,5X,'* PILE CAP STIFFNESS ESTIMATION *')");
  static const Layout kDetailedTitle("(5X,'* PILE CAP STIFFNESS ESTIMATION *')");
  static const Layout kRuntimeTitle("(/,5X,'* PILE CAP STIFFNESS ESTIMATION *')");
  static const Layout kTotalLoad("(5X,'- BASED ON TOTAL APPLIED LOAD  ')");
  static const Layout kTarget("(5X,'- BASED ON TARGET DEFLECTION   ')");
  static const Layout kLoadUnits("(/,4X,'UNITS, LOAD AND DISP')");
  static const Layout kStiffnessUnits("(/,4X,'UNITS, STIFFNESS')");
  FileLayer& f = ctx.files;
  write_record(f, kResultsFile, kReportTitle);
  write_record(f, kSummaryFile, kReportTitle);
  write_record(f, kDetailedResultsFile, kDetailedTitle);
  write_record(f, kRuntimeFile, kRuntimeTitle);
  f.flush(kRuntimeFile);
  const Layout& basis_line = basis == 0 ? kTotalLoad : kTarget;
  for (int ch : {kResultsFile, kSummaryFile}) write_record(f, ch, basis_line);
  for (int ch : {kResultsFile, kSummaryFile}) write_record(f, ch, kLoadUnits);
  for (int ch : {kResultsFile, kSummaryFile}) write_load_disp_units(ctx, ch, dimension);
  const bool plane = dimension == 2;
  for (int ch : {kResultsFile, kSummaryFile}) {
    write_record(f, ch, kStiffnessUnits);
    write_dof_header(ctx, ch, plane ? 3 : 6);
    if (plane) {
      stiffness_units_2d(ctx, ch);
    } else {
      write_stiffness_units_3d(ctx, ch);
    }
  }
}

void STFDOFH(RunContext& ctx, int32_t dof, int32_t dimension, int32_t levels, int32_t ndof,
             std::span<const double> cap_load, int32_t& skipped) {
  static const std::array<Layout, 7> kLines = {
      Layout("(5X,'DOF   : 1 (FORCE X)')"),  Layout("(5X,'DOF   : 2 (FORCE Y)')"),
      Layout("(5X,'DOF   : 3 (FORCE Z)')"),  Layout("(5X,'DOF   : 4 (MOMENT X)')"),
      Layout("(5X,'DOF   : 5 (MOMENT Y)')"), Layout("(5X,'DOF   : 6 (MOMENT Z)')"),
      Layout("(5X,'DOF   : 3 (MOMENT Z)')")};
  static const std::array<Layout, 7> kShortLines = {
      Layout("(5X,'CAP FLEX., 1, FORCE X')"),  Layout("(5X,'CAP FLEX., 2, FORCE Y')"),
      Layout("(5X,'CAP FLEX., 3, FORCE Z')"),  Layout("(5X,'CAP FLEX., 4, MOMENT X')"),
      Layout("(5X,'CAP FLEX., 5, MOMENT Y')"), Layout("(5X,'CAP FLEX., 6, MOMENT Z')"),
      Layout("(5X,'CAP FLEX., 3, MOMENT Z')")};
  static const Layout kNotConsidered("(/,'             DOF NOT CONSIDERED',' SINCE APPLIED FORCE AT CAP IS ZERO')");
  skipped = 0;
  QUORL_ASSERT((ndof == 3 || ndof == 6) && dof >= 1 && dof <= ndof &&
               cap_load.size() >= static_cast<std::size_t>(ndof));
  if (dof < 1 || dof > ndof || dof > 6 || cap_load.size() < static_cast<std::size_t>(dof)) return;
  FileLayer& f = ctx.files;
  // The moment about Z is degree of freedom 3 of the two-dimensional model.
  const auto text = static_cast<std::size_t>(dof == 3 && dimension == 2 ? 6 : dof - 1);
  for (int ch : {kResultsFile, kSummaryFile}) {
    f.write_line(ch, "");
    write_record(f, ch, kLines[text]);
  }
  write_record(f, kDetailedResultsFile, kShortLines[text]);

  if (std::fabs(cap_load[static_cast<std::size_t>(dof - 1)]) >= kZeroCapLoad) return;

  for (int ch : {kResultsFile, kSummaryFile}) write_record(f, ch, kNotConsidered);
  for (int32_t j = 1; j <= levels; ++j) {
    status_dof_level(ctx, dof, j);
    status_dof_skipped(ctx);
  }
  write_skipped_dof_points(f, dof, levels, ndof);
  // The negated level marks a level without a result.
  for (int32_t j = 1; j <= levels; ++j) {
    WRBLNK(f, kDetailedResultsFile, 5);
    WRINT(f, kDetailedResultsFile, 5, -j);
    WRBLNK(f, kDetailedResultsFile, 4);
    WRREAL(f, kDetailedResultsFile, 18, 8, 0.0);
    WREOL(f, kDetailedResultsFile);
  }
  skipped = 1;
}

void PNTTAB(RunContext& ctx, int32_t form, int32_t dof, int32_t levels, int32_t dimension, int32_t ndof,
            int32_t& open_flag) {
  static const Layout kUnreadable("(5X,'NO POINT TABLES FOR DOF ',I1,': ',A)");
  if (form != 2) return;
  QUORL_ASSERT((ndof == 3 || ndof == 6) && dof >= 1 && dof <= ndof);
  // The cap iteration left the file connected for writing: every record is complete on disk once it is closed.
  ctx.files.close(kPushoverPointFile);
  open_flag = 0;
  const bool plane = dimension == 2;
  const int n = ndof == 3 ? 3 : 6;
  // Two records per level: the load with the displacements, then the flexibilities. The whole file is read
  // before anything is printed, so that a short or damaged file (or the records of another degree of freedom)
  // never reaches the tables.
  const std::array<int, 2> widths = {n + 1, n};
  std::vector<PointRecord> records;
  std::string error;
  if (!read_point_file(ctx.files, kPushoverPointFile, ctx.names.PushoverPointFile(), 2 * std::max(levels, 0),
                       widths, records, error)) {
    write_record(ctx.files, kRuntimeFile, kUnreadable, {dof, error});
    ctx.files.flush(kRuntimeFile);
    return;
  }
  // Each level's pair carries its own number, negated without convergence.
  for (int32_t j = 1; j <= levels; ++j) {
    for (int r = 0; r < 2; ++r) {
      const int32_t mark = records[static_cast<std::size_t>(2 * (j - 1) + r)].level;
      if (mark != j && mark != -j) {
        const std::string what = ctx.names.PushoverPointFile() + ", record " + std::to_string(2 * (j - 1) + r + 1) +
                                 ": level " + std::to_string(mark) + " where level " + std::to_string(j) +
                                 " was expected";
        write_record(ctx.files, kRuntimeFile, kUnreadable, {dof, what});
        ctx.files.flush(kRuntimeFile);
        return;
      }
    }
  }

  load_displacement_head(ctx, dof, plane);
  for (int32_t j = 1; j <= levels; ++j) {
    const PointRecord& a = records[static_cast<std::size_t>(2 * (j - 1))];
    if (a.level < 1) {
      no_convergence_line(ctx, kResultsFile, -a.level);
    } else {
      load_displacement_row(ctx, a, n, plane);
    }
    detailed_level_row(ctx, a, dof, n);
  }

  for (int ch : {kResultsFile, kSummaryFile}) flexibility_head(ctx, ch, dof, n, plane);
  for (int32_t j = 1; j <= levels; ++j) {
    const PointRecord& b = records[static_cast<std::size_t>(2 * (j - 1) + 1)];
    for (int ch : {kResultsFile, kSummaryFile}) {
      if (b.level < 1) {
        no_convergence_line(ctx, ch, -b.level);
      } else {
        flexibility_row(ctx, ch, b, n, plane);
      }
    }
  }
}

}  // namespace quorl
