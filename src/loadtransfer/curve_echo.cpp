/*
 * Reports load-transfer curves for the axial and the torque case and decides which curve each pile
 * row uses. User curves are copied into bounded tables and echoed first. Rows whose curve number
 * is 0 are then pointed at generated curves by negative numbers, and those curves are computed
 * branch by branch, joined through the origin and written to the echo and PlotFile. Both entry
 * points share the helpers through Kind and GeneratedView. A failing branch returns before any
 * generated curve is echoed, though the rows have by then been switched.
 */
#include "loadtransfer/curve_echo.h"

#include <algorithm>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "loadtransfer/tzanal.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

// Points expected in one branch. Two branches and the shared origin give 2 * 9 + 1 = 19 points per
// generated curve, with the origin at point 10.
constexpr int kGeneratedBranchPoints = 9;

enum class Kind { kAxial, kTorque };

void copy_user_curves(const UserCurveInput& in, UserCurves& out) {
  // Both counts are clamped before use, so the loops here and in the echo stay inside the tables:
  // a negative count becomes 0 and echoes no curve, and an excess is cut to the table size.
  out.count = std::clamp<int>(in.count, 0, kMaxUserCurves);
  for (int c = 1; c <= out.count; ++c) {
    out.points(c) = std::clamp<int>(in.points(c), 0, kMaxUserCurvePoints);
    for (int i = 1; i <= out.points(c); ++i) {
      // Column 1 of the input holds the force and column 2 the movement; the echo prints them the
      // other way round.
      out.force(c, i) = in.point(c)(i, 1);
      out.movement(c, i) = in.point(c)(i, 2);
    }
  }
}

void curve_head(RunContext& ctx, Kind kind, int32_t curve, int32_t points) {
  static const Layout kCurve("(/,8X,'CURVE',I3,10X,'NUM OF POINTS',I3,/)");
  static const Layout kAxialHead("(7X,'DISPLACEMENT,',A3,7X,'AXIAL LOAD,',A3)");
  static const Layout kTorqueHead("(9X,'ROT. ANGLE,','Rad.',5X,'TORS.MOMEN,',A3,A1,A2)");
  const UnitLabels& u = ctx.labels;
  write_record(ctx.files, kEchoFile, kCurve, {curve, points});
  if (kind == Kind::kAxial) {
    // The movement column carries the internal length label and the load column the output force
    // label, because echo_point converts the force and leaves the movement as stored.
    write_record(ctx.files, kEchoFile, kAxialHead, {u.length_internal, u.force_output_short});
  } else {
    write_record(ctx.files, kEchoFile, kTorqueHead, {u.force_output_short, "-", u.length_internal_short});
  }
}

// A point of the echo: the movement, then the force in output units.
void echo_point(RunContext& ctx, double movement, double force) {
  FileLayer& f = ctx.files;
  WRBLNK(f, kEchoFile, 10);
  WRREAL(f, kEchoFile, 12, 5, movement);
  WRBLNK(f, kEchoFile, 9);
  WRREAL(f, kEchoFile, 12, 5, CNVF01(ctx.options, force));
  WREOL(f, kEchoFile);
}

// A point of PlotFile: its number, the force and the movement, both in internal units.
void plot_point(RunContext& ctx, int32_t k, double force, double movement) {
  FileLayer& f = ctx.files;
  WRBLNK(f, kPlotFile, 10);
  WRINT(f, kPlotFile, 5, k);
  WRBLNK(f, kPlotFile, 11);
  WRREAL(f, kPlotFile, 15, 8, force);
  WRBLNK(f, kPlotFile, 9);
  WRREAL(f, kPlotFile, 15, 8, movement);
  WREOL(f, kPlotFile);
}

void echo_user_curves(RunContext& ctx, Kind kind, const UserCurves& c) {
  static const Layout kAxialTitle("(/,5X,'USER DEFINED',' AXIAL LOAD-DISPLACEMENT CURVES')");
  static const Layout kTorqueTitle("(/,5X,'USER DEFINED TORQUE-ROTATION CURVE')");
  static const Layout kCount("(/,7X,'NUM OF CURVES',I3)");
  write_record(ctx.files, kEchoFile, kind == Kind::kAxial ? kAxialTitle : kTorqueTitle);
  write_record(ctx.files, kEchoFile, kCount, {c.count});
  for (int j = 1; j <= c.count; ++j) {
    // The counts come from the clamped copy, not from the raw input, so the heading agrees with
    // the number of points printed below it.
    curve_head(ctx, kind, j, c.points(j));
    for (int i = 1; i <= c.points(j); ++i) echo_point(ctx, c.movement(j, i), c.force(j, i));
  }
}

// Table of the generated curves, (curve, point): force and movement.
struct GeneratedView {
  // These are references, so a view passed by value still writes into the run's own tables. The
  // same code thus serves load and displacement as well as moment and rotation.
  Table2<double>& force;
  Table2<double>& movement;
  Table1<int32_t>& points;
};

void echo_generated(RunContext& ctx, Kind kind, int32_t count, GeneratedView g) {
  static const Layout kAxialTitle("(/,5X,'AXIAL LOAD-DISPLACEMENT CURVES',' GENERATED INTERNALLY ')");
  static const Layout kTorqueTitle("(/,5X,'TORQUE-ROTATION CURVES',' GENERATED INTERNALLY ')");
  static const Layout kCount("(/,7X,'NUM OF CURVES',I3)");
  static const Layout kAxialPlot("(5X,'* AXIAL LOAD-DISPLACEMENT CURVES *')");
  static const Layout kTorquePlot("(5X,'* TORQUE-ROTATION CURVES *')");
  static const Layout kPlotCount("(5X,I5)");
  static const Layout kPlotCurve("(5X,I5,I5,I5)");
  const bool axial = kind == Kind::kAxial;
  write_record(ctx.files, kEchoFile, axial ? kAxialTitle : kTorqueTitle);
  write_record(ctx.files, kEchoFile, kCount, {count});
  write_record(ctx.files, kPlotFile, axial ? kAxialPlot : kTorquePlot);
  write_record(ctx.files, kPlotFile, kPlotCount, {count});
  for (int j = 1; j <= count; ++j) {
    const int32_t n = g.points(j);
    curve_head(ctx, kind, j, n);
    for (int i = 1; i <= n; ++i) echo_point(ctx, g.movement(j, i), g.force(j, i));
    // PlotFile receives the curve number twice, then the point count that tells how many point
    // records follow.
    write_record(ctx.files, kPlotFile, kPlotCurve, {int32_t{j}, int32_t{j}, n});
    // The argument order is force then movement here, the reverse of echo_point; swapping them
    // would compile and silently exchange the columns.
    for (int i = 1; i <= n; ++i) plot_point(ctx, i, g.force(j, i), g.movement(j, i));
  }
}

// Stores one branch of generated curve j: the first branch negated and reversed before the origin, the second
// after it.
void store_branch(GeneratedView g, int j, int branch, int32_t n, const CurvePoints& force,
                  const CurvePoints& movement) {
  // Both branches of a curve must arrive with the same n, since n fixes where the origin falls.
  // With n = 9 the first branch fills points 1 to 9, point 1 taking the negated ninth value and
  // point 9 the negated first; the second fills 11 to 19. If a branch's movements ascend, the
  // joined curve ascends too.
  g.points(j) = 2 * n + 1;
  for (int i = 1; i <= n; ++i) {
    if (branch == 1) {
      g.force(j, i) = -force(n + 1 - i);
      g.movement(j, i) = -movement(n + 1 - i);
    } else {
      g.force(j, n + 1 + i) = force(i);
      g.movement(j, n + 1 + i) = movement(i);
    }
  }
  // The origin is written along with the second branch, so the curve is complete after both calls.
  if (branch == 2) {
    g.force(j, n + 1) = 0.0;
    g.movement(j, n + 1) = 0.0;
  }
}

// A generated load-settlement curve that carries no load at any point (no side friction and no tip resistance
// anywhere along the pile, as an elastic subgrade given its modulus alone) gives the rows that use it no axial
// stiffness: the echo and the run log name each such row.
void warn_rows_without_resistance(RunContext& ctx, int32_t count, const GeneratedView& g) {
  static const Layout kWarning(
      "(/,29X,'**** WARNING ****',/,5X,'PILE ROW',I5,': ITS GENERATED LOAD-SETTLEMENT CURVE',I4,"
      "' HAS NO RESISTANCE',/,5X,'AT ANY POINT (NO SIDE FRICTION AND NO TIP RESISTANCE): THE ROW CARRIES NO',/,5X,"
      "'AXIAL LOAD, AND A CAP ON SUCH ROWS ALONE HAS NO AXIAL SUPPORT')");
  for (int j = 1; j <= count; ++j) {
    // A curve without points keeps this true and counts as having no resistance. The scan stops at
    // the first nonzero force; negated zeros from the first branch still compare equal to 0.0.
    bool none = true;
    for (int i = 1; i <= g.points(j) && none; ++i) none = g.force(j, i) == 0.0;
    if (!none) continue;
    for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
      // Rows hold generated curves as negative numbers, so this test works only after switch_rows
      // has run. One curve may serve several rows, and each of them is named.
      if (ctx.arrays.row.axial_curve(r) != -j) continue;
      for (int channel : {kEchoFile, kRuntimeFile}) write_record(ctx.files, channel, kWarning, {r, int32_t{j}});
    }
  }
}

// Rows that ask for a generated curve (curve number 0) take the negated number of theirs. True when any did.
bool switch_rows(RunContext& ctx, Table1<int32_t>& curve, const Table1<int32_t>& generated) {
  bool any = false;
  for (int r = 1; r <= ctx.options.pile_rows; ++r) {
    // A row with any other number keeps it. A row asking for a curve whose generated number is 2
    // ends with -2, which cannot be confused with user curve 2.
    if (curve(r) == 0) {
      curve(r) = -generated(r);
      any = true;
    }
  }
  return any;
}

}  // namespace

void echo_axial_curves(RunContext& ctx, Status& status) {
  static const Layout kTable("(/,/,/,5X,'* TABLE H *   AXIAL LOAD VS DISPLACEMENT ')");
  const RunOptions& o = ctx.options;
  write_record(ctx.files, kEchoFile, kTable);
  if (o.user_axial_switch == 1) {
    copy_user_curves(ctx.axial_input, ctx.transfer_curves.user_axial);
    echo_user_curves(ctx, Kind::kAxial, ctx.transfer_curves.user_axial);
  }
  PileRow& rows = ctx.arrays.row;
  // The order of the tests matters: without soil layers switch_rows is not called, and rows asking
  // for a generated curve keep their 0. When no row asks, nothing is generated.
  if (o.soil_layers < 1 || !switch_rows(ctx, rows.axial_curve, rows.gen_axial_curve)) return;

  AxialCurveTable& table = ctx.arrays.axial_curves;
  GeneratedView g{table.load, table.displacement, table.points};
  const int32_t k = std::clamp<int32_t>(o.generated_axial_rows, 0, kCurveSlots);
  ctx.transfer_curves.generated_axial_points = 2 * kGeneratedBranchPoints + 1;
  // Opened ahead of the loop because every curve starts with its own records in this file. A
  // failure to open ends the table with the user curves echoed and no generated ones.
  if (ctx.files.open(kTzCurveFile, ctx.names.TzCurveFile(), {OpenStatus::kReplace}) != 0) {
    status = status::kRunFileOpen;
    ctx.status_detail = "TzCurveFile \"" + ctx.names.TzCurveFile() + "\" cannot be opened";
    return;
  }
  for (int j = 1; j <= k; ++j) {
    // The curve is computed for one representative row r and its pile property t; other rows reach
    // it through their curve number.
    const int32_t r = ctx.arrays.row_input.gen_axial_rows(j);
    const int32_t t = rows.pile_property(r);
    // Clears the companion tables at point 10, the same place store_branch gives the origin when a
    // branch has nine points.
    for (auto& c : table.companion) c(j, kGeneratedBranchPoints + 1) = 0.0;
    write_list(ctx.files, kTzCurveFile, {});
    write_list(ctx.files, kTzCurveFile, {int32_t{j}, r, t});
    for (int branch = 1; branch <= 2; ++branch) {
      int32_t n = 0;
      CurvePoints loads, moves;
      TZANAL(ctx, t, branch, j, r, status, n, loads, moves);
      if (status != status::kOk) {
        describe_beyond_curve(ctx, status, r);
        // The file is closed on this path as well, so a failed curve does not leave the channel
        // open.
        ctx.files.close(kTzCurveFile);
        return;
      }
      store_branch(g, j, branch, n, loads, moves);
    }
  }
  ctx.files.close(kTzCurveFile);
  echo_generated(ctx, Kind::kAxial, k, g);
  // Comes last because it reads the forces stored by the loop and the row numbers already
  // switched.
  warn_rows_without_resistance(ctx, k, g);
}

void echo_torque_curves(RunContext& ctx, Status& status) {
  static const Layout kTable("(/,/,/,5X,'* TABLE I *   TORS. MOM. VS ANGLE ROT. ')");
  const RunOptions& o = ctx.options;
  write_record(ctx.files, kEchoFile, kTable);
  if (o.user_torque_switch == 1) {
    copy_user_curves(ctx.torque_input, ctx.transfer_curves.user_torque);
    echo_user_curves(ctx, Kind::kTorque, ctx.transfer_curves.user_torque);
  }
  PileRow& rows = ctx.arrays.row;
  // As in the axial case, rows are switched only when there is soil to generate from.
  if (o.soil_layers < 1 || !switch_rows(ctx, rows.torque_curve, rows.gen_torque_curve)) return;

  TorqueCurveTable& table = ctx.arrays.torque_curves;
  GeneratedView g{table.moment, table.rotation, table.points};
  const int32_t k = std::clamp<int32_t>(o.generated_torque_rows, 0, kCurveSlots);
  for (int j = 1; j <= k; ++j) {
    const int32_t r = ctx.arrays.row_input.gen_torque_rows(j);
    const int32_t t = rows.pile_property(r);
    for (int branch = 1; branch <= 2; ++branch) {
      // Pushes the run log out before each branch, so earlier messages are on file if the
      // computation stops the program.
      ctx.files.flush(kRuntimeFile);
      int32_t n = 0;
      CurvePoints torques, rotations;
      TRANAL(ctx, t, branch, j, r, status, n, torques, rotations);
      if (status != status::kOk) {
        describe_beyond_curve(ctx, status, r);
        return;
      }
      store_branch(g, j, branch, n, torques, rotations);
    }
  }
  // Reached when every branch succeeded; a failed one has returned above, leaving the curves
  // before it stored but not echoed.
  echo_generated(ctx, Kind::kTorque, k, g);
}

}  // namespace quorl
