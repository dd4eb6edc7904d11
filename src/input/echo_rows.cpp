/*
 * Prints the sets of distributed load and soil movement, and turns the pile rows as read into the
 * table of pile rows, which is echoed in two blocks: properties first, then geometry.
 * echo_pile_rows settles the row count from the dimension and passes control to the two- or
 * three-dimensional builder. Each builder copies the input columns into ctx.arrays.row and the
 * multipliers into ctx.arrays.reduction, hands the smallest head x to set_cap_row, and then prints
 * from the finished table. Angles are copied in degrees and left in radians, so the place of the
 * conversion relative to the printing matters in both builders.
 */
#include "input/echo_rows.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "frame/check.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "input/echo_cap.h"

namespace quorl {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

// One routine serves both kinds of set: the flag picks the count, the tables and the layouts
// together. The point tables are indexed by set, point and column, where column 1 is the depth and
// column 2 the load or the movement.
void echo_sets(RunContext& ctx, bool movement) {
  static const Layout kLoadTitle("(/,/,/,5X,'** SETS OF DISTRIBUTED LOAD **',/,/,/,5X,'NUMBER OF SETS :',I5)");
  static const Layout kMovementTitle("(/,/,/,5X,'** SETS OF SOIL MOVEMENT **',/,/,/,5X,'NUMBER OF SETS :',I5)");
  static const Layout kLoadSet("(/,5X,'DIST. LOAD SET : ',I5)");
  static const Layout kMovementSet("(/,5X,'SOIL MOVE. SET : ',I5)");
  static const Layout kLoadHead("(5X,'  NL           DEPTH         LOAD ',/,5X,15X,'(',A2,')',8X,'(',A3,'/',A2,')')");
  static const Layout kMovementHead("(5X,'  NL           DEPTH         MOVE ',/,5X,15X,'(',A2,')',10X,'(',A2,')')");

  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  const CurveSets& sets = ctx.arrays.curve_sets;
  FileLayer& f = ctx.files;
  const int32_t count = movement ? o.movement_sets : o.load_sets;
  // With no sets not even the title is printed.
  if (count < 1) return;
  QUORL_ASSERT(count <= kMaxCurveSets);
  const Table3<double>& points = movement ? sets.movement : sets.load;
  const Table1<int32_t>& point_counts = movement ? sets.movement_points : sets.load_points;

  write_record(f, kEchoFile, movement ? kMovementTitle : kLoadTitle, {count});
  for (int32_t s = 1; s <= count; ++s) {
    write_record(f, kEchoFile, movement ? kMovementSet : kLoadSet, {s});
    // A set without points still gets its number line, but no column heading and no rows.
    const int32_t np = point_counts(s);
    if (np < 1) continue;
    QUORL_ASSERT(np <= kMaxDepthCurvePoints);
    if (movement) {
      write_record(f, kEchoFile, kMovementHead, {u.length_output_short, u.length_internal_short});
    } else {
      write_record(f, kEchoFile, kLoadHead,
                   {u.length_output_short, u.force_output_short, u.length_internal_short});
    }
    for (int32_t k = 1; k <= np; ++k) {
      // A movement is printed in internal units, a load per length in output force per internal length.
      const double value = movement ? points(s, k, 2) : CNVF01(o, points(s, k, 2));
      // The fields add up to 5+4+4+12+2+12 = 39 columns, with the depth in columns 14 to 25 and
      // the value in 28 to 39. The two heading layouts place their unit labels over these
      // positions, so widths and headings have to change together.
      WRBLNK(f, kEchoFile, 5);
      WRINT(f, kEchoFile, 4, k);
      WRBLNK(f, kEchoFile, 4);
      WRREAL(f, kEchoFile, 12, 4, CNVL01(o, points(s, k, 1)));
      WRBLNK(f, kEchoFile, 2);
      WRREAL(f, kEchoFile, 12, 4, value);
      WREOL(f, kEchoFile);
    }
  }
}

// Each text is three characters long, the width of the A3 field in the row layouts.
std::string_view connection_text(int32_t code) {
  switch (code) {
    case 1: return "PIN";
    case 2: return "FIX";
    case 3: return "RES";
    default: return "???";  // refused before the echo; marked rather than guessed
  }
}

// The curve a row uses: its user curve, or else its generated one, marked by the letter.
struct CurveColumn {
  int32_t number;
  std::string_view mark;
};
// A nonzero user curve wins over a generated one: user 3 with generated 5 gives "3 U", user 0 with
// generated 5 gives "5 G". When both are zero the row shows "0 G".
CurveColumn curve_column(int32_t user, int32_t generated) {
  return user != 0 ? CurveColumn{user, "U"} : CurveColumn{generated, "G"};
}

// Works in passes over the rows: copy the input, print the properties, copy the head position,
// then convert the angle and print the geometry. The column numbers of int2d and real2d are a
// contract with whatever fills the row input.
void pile_rows_2d(RunContext& ctx) {
  static const Layout kHead(
      "(/,7X,'GROUP   CONNECT   NO OF PILE   PILE PROP ','   P-Y CURVE    L-S CURVE    R-F-L SET   ')");
  static const Layout kHeadFactor(
      "(/,7X,'GROUP   CONNECT   NO OF PILE   PILE PROP ','   P-Y CURVE    L-S CURVE    R-F-L SET   ',"
      "'FACT. AXIAL LOAD')");
  static const Layout kRow("(5X,I5,7X,A3,5X,I5,8X,I5,7X,I5,7X,I5,1X,A1,7X,I5)");
  static const Layout kRowFactor("(5X,I5,7X,A3,5X,I5,8X,I5,7X,I5,7X,I5,1X,A1,7X,I5,6X,F10.4)");
  static const Layout kPlaceHead(
      "(/,7X,'GROUP',5X,'VERT,',A2,7X,'HOR,',A2,4X,'SLOPE,',A2,A1,A2,3X,'GROUND,',A2,2X,'SPRING,',A3,A1,A2,2X,"
      "'SPACING,',A2)");

  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  FileLayer& f = ctx.files;
  PileRow& p = ctx.arrays.row;
  ReductionFactors& rf = ctx.arrays.reduction;
  const PileRowInput& in = ctx.arrays.row_input;
  const int32_t n = o.pile_rows;
  // The switch only adds a printed column; the factor itself is stored for each row either way.
  const bool factor_column = o.axial_factor_column_switch != 0;

  write_record(f, kEchoFile, factor_column ? kHeadFactor : kHead);
  // Row 1 replaces this start value, so heads that all lie at positive x do not yield a false
  // minimum of 0. The 0.0 survives only when there are no rows.
  double smallest_head_x = 0.0;
  for (int32_t j = 1; j <= n; ++j) {
    p.connection_z(j) = in.int2d(j, 1);
    // The count is held as a double in the table and is cast back to an integer for the I5 field
    // below.
    p.pile_count(j) = static_cast<double>(in.int2d(j, 2));
    p.pile_property(j) = in.int2d(j, 3);
    p.py_set(j) = in.int2d(j, 4);
    p.axial_curve(j) = in.int2d(j, 5);
    p.depth_factor_set(j) = in.int2d(j, 6);
    p.gen_axial_curve(j) = in.int2d(j, 7);
    p.head_spring_z(j) = in.real2d(j, 1);
    p.spacing(j) = in.real2d(j, 2);
    rf.p_y(j) = in.real2d(j, 3);
    rf.y_y(j) = in.real2d(j, 4);
    p.axial_load_factor(j) = in.real2d(j, 5);
    p.head_x(j) = in.real2d(j, 6);
    p.head_y(j) = in.real2d(j, 7);
    p.angle1(j) = in.real2d(j, 8);
    p.ground(j) = in.real2d(j, 9);
    smallest_head_x = j == 1 ? p.head_x(j) : std::min(smallest_head_x, p.head_x(j));
  }
  // Has to follow the loop, since the minimum is known only after the last row.
  set_cap_row(ctx, smallest_head_x);

  for (int32_t j = 1; j <= n; ++j) {
    const CurveColumn axial = curve_column(p.axial_curve(j), p.gen_axial_curve(j));
    const int32_t piles = static_cast<int32_t>(p.pile_count(j));
    if (factor_column) {
      write_record(f, kEchoFile, kRowFactor,
                   {j, connection_text(p.connection_z(j)), piles, p.pile_property(j), p.py_set(j), axial.number,
                    axial.mark, p.depth_factor_set(j), p.axial_load_factor(j)});
    } else {
      write_record(f, kEchoFile, kRow,
                   {j, connection_text(p.connection_z(j)), piles, p.pile_property(j), p.py_set(j), axial.number,
                    axial.mark, p.depth_factor_set(j)});
    }
  }

  // The labels follow the order of the A fields in kPlaceHead. Slope takes three of them (length,
  // slash, length), and spring takes force, dash and length.
  write_record(f, kEchoFile, kPlaceHead,
               {u.length_output_short, u.length_output_short, u.length_internal_short, u.slash,
                u.length_internal_short, u.length_output_short, u.force_output_short, u.dash,
                u.length_internal_short, u.length_output_short});
  for (int32_t j = 1; j <= n; ++j) {
    p.head_level(j) = p.head_x(j);
    p.head_lateral(j) = p.head_y(j);
  }
  for (int32_t j = 1; j <= n; ++j) {
    // Only a run with rows gets the double-precision pi; the reader's value stays otherwise.
    ctx.constants.pi = kPi;
    // Converted in place before printing, because std::tan needs radians and the table shows the
    // slope as a tangent. An angle of 10 degrees becomes 0.17453 and prints as 0.17633.
    p.angle1(j) = p.angle1(j) * ctx.constants.pi / 180.0;
    // In two dimensions the batter is the angle as read, without the complement taken in three
    // dimensions.
    p.batter_angle(j) = p.angle1(j);
    WRBLNK(f, kEchoFile, 5);
    WRINT(f, kEchoFile, 5, j);
    WRBLNK(f, kEchoFile, 3);
    // The order of the values is the order of the headings: vertical, horizontal, slope, ground,
    // spring, spacing. Only the force part of the spring is converted, which is why its label
    // pairs the output force with the internal length.
    for (double v : {CNVL01(o, p.head_level(j)), CNVL01(o, p.head_lateral(j)), std::tan(p.angle1(j)),
                     CNVL01(o, p.ground(j)), CNVF01(o, p.head_spring_z(j)), CNVL01(o, p.spacing(j))})
      WRREAL(f, kEchoFile, 13, 5, v);
    WREOL(f, kEchoFile);
  }
}

// Follows the same passes as the two-dimensional builder, with a second connection, a torque
// curve, multipliers for both lateral directions and three angles. The angles stay in degrees
// until the geometry is printed and are converted in a last loop.
void pile_rows_3d(RunContext& ctx) {
  static const Layout kHead(
      "(/,3X,'  GROUP  CONN.Z-Z   CONN.Y-Y   PILE PROP ',' P-Y CURVE  L-S CURVE  T-R CURVE  R-F-L SET ')");
  static const Layout kHeadFactor(
      "(/,3X,'  GROUP  CONN.Z-Z   CONN.Y-Y   PILE PROP ',' P-Y CURVE  L-S CURVE  T-R CURVE  R-F-L SET ',"
      "' FACT.AX.LD')");
  static const Layout kRow("(3X,I5,3X,4X,A3,4X,4X,A3,4X,1X,I5,5X,1X,I5,6X,I5,1X,A1,4X,I5,1X,A1,3X,1X,I5)");
  static const Layout kRowFactor(
      "(3X,I5,3X,4X,A3,4X,4X,A3,4X,1X,I5,5X,1X,I5,6X,I5,1X,A1,4X,I5,1X,A1,3X,1X,I5,5X,1X,F10.4)");
  static const Layout kPlaceHead(
      "(/,5X,'GROUP',1X,2X,'CorX,',A2,4X,'CorY,',A2,4X,'CorZ,',A2,1X,' ALPHA,',A3,1X,'  BETA,',A3,1X,"
      "' THETA,',A3,2X,'GROUND,',A2,1X,'SPz,',A3,A1,A2,1X,'SPy,',A3,A1,A2)");

  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  FileLayer& f = ctx.files;
  PileRow& p = ctx.arrays.row;
  ReductionFactors& rf = ctx.arrays.reduction;
  const PileRowInput& in = ctx.arrays.row_input;
  const int32_t n = o.pile_rows;
  const bool factor_column = o.axial_factor_column_switch != 0;

  write_record(f, kEchoFile, factor_column ? kHeadFactor : kHead);
  double smallest_head_x = 0.0;
  for (int32_t j = 1; j <= n; ++j) {
    p.connection_z(j) = in.int3d(j, 1);
    p.connection_y(j) = in.int3d(j, 2);
    // A row stands for a single pile here, so no count is taken from the input.
    p.pile_count(j) = 1.0;
    p.pile_property(j) = in.int3d(j, 3);
    p.py_set(j) = in.int3d(j, 4);
    p.axial_curve(j) = in.int3d(j, 5);
    p.torque_curve(j) = in.int3d(j, 6);
    p.depth_factor_set(j) = in.int3d(j, 7);
    // Integer column 8 is not copied, so the generated curves come from columns 9 and 10.
    p.gen_axial_curve(j) = in.int3d(j, 9);
    p.gen_torque_curve(j) = in.int3d(j, 10);
    p.head_spring_z(j) = in.real3d(j, 1);
    p.head_spring_y(j) = in.real3d(j, 2);
    rf.p_y(j) = in.real3d(j, 3);
    rf.y_y(j) = in.real3d(j, 4);
    rf.p_z(j) = in.real3d(j, 5);
    rf.y_z(j) = in.real3d(j, 6);
    // The multipliers in use start out equal to the y-direction pair, from the same columns 3 and
    // 4.
    rf.p_use(j) = in.real3d(j, 3);
    rf.y_use(j) = in.real3d(j, 4);
    p.axial_load_factor(j) = in.real3d(j, 7);
    p.head_x(j) = in.real3d(j, 8);
    p.head_y(j) = in.real3d(j, 9);
    p.head_z(j) = in.real3d(j, 10);
    p.angle1(j) = in.real3d(j, 11);
    p.angle2(j) = in.real3d(j, 12);
    p.angle3(j) = in.real3d(j, 13);
    p.ground(j) = in.real3d(j, 14);
    p.head_level(j) = p.head_x(j);
    smallest_head_x = j == 1 ? p.head_x(j) : std::min(smallest_head_x, p.head_x(j));
  }
  set_cap_row(ctx, smallest_head_x);

  for (int32_t j = 1; j <= n; ++j) {
    const CurveColumn axial = curve_column(p.axial_curve(j), p.gen_axial_curve(j));
    const CurveColumn torque = curve_column(p.torque_curve(j), p.gen_torque_curve(j));
    // The two layouts differ only in the last field, so a change to the shared columns has to be
    // made in both, and in both argument lists.
    if (factor_column) {
      write_record(f, kEchoFile, kRowFactor,
                   {j, connection_text(p.connection_z(j)), connection_text(p.connection_y(j)), p.pile_property(j),
                    p.py_set(j), axial.number, axial.mark, torque.number, torque.mark, p.depth_factor_set(j),
                    p.axial_load_factor(j)});
    } else {
      write_record(f, kEchoFile, kRow,
                   {j, connection_text(p.connection_z(j)), connection_text(p.connection_y(j)), p.pile_property(j),
                    p.py_set(j), axial.number, axial.mark, torque.number, torque.mark, p.depth_factor_set(j)});
    }
  }

  write_record(f, kEchoFile, kPlaceHead,
               {u.length_output_short, u.length_output_short, u.length_output_short, u.degrees, u.degrees,
                u.degrees, u.length_output_short, u.force_output_short, u.dash, u.length_internal_short,
                u.force_output_short, u.dash, u.length_internal_short});
  for (int32_t j = 1; j <= n; ++j) {
    WRBLNK(f, kEchoFile, 4);
    WRINT(f, kEchoFile, 4, j);
    WRBLNK(f, kEchoFile, 2);
    bool first = true;
    // The three angles go out unconverted under headings that say degrees, so this loop must run
    // before the conversion below.
    for (double v : {CNVL01(o, p.head_x(j)), CNVL01(o, p.head_y(j)), CNVL01(o, p.head_z(j)), p.angle1(j),
                     p.angle2(j), p.angle3(j), CNVL01(o, p.ground(j)), CNVF01(o, p.head_spring_z(j)),
                     CNVF01(o, p.head_spring_y(j))}) {
      // The blank goes between numbers only: a line is 10 columns of lead, nine fields of 10 and
      // eight blanks, 108 in all.
      if (!first) WRBLNK(f, kEchoFile, 1);
      first = false;
      WRREAL(f, kEchoFile, 10, 3, v);
    }
    WREOL(f, kEchoFile);
  }

  // The angles were printed in degrees; from here on they are radians. BETA is the axis's angle from the
  // horizontal, so the batter from the vertical is its complement.
  for (int32_t j = 1; j <= n; ++j) {
    p.angle2(j) = p.angle2(j) * kPi / 180.0;
    p.angle1(j) = p.angle1(j) * kPi / 180.0;
    p.angle3(j) = p.angle3(j) * kPi / 180.0;
    // A BETA of 80 degrees is 1.39626 radians and leaves a batter of 0.17453, or 10 degrees; a
    // vertical pile has BETA 90 and a batter of zero, up to rounding. angle2 must already be in
    // radians here.
    p.batter_angle(j) = kHalfPi - p.angle2(j);
    p.angle4(j) = 0.0;
  }
  // Set outside the loop, so unlike the two-dimensional case it takes effect even with no rows.
  ctx.constants.pi = kPi;
}

}  // namespace

void echo_load_sets(RunContext& ctx) {
  echo_sets(ctx, false);
  echo_sets(ctx, true);
}

void echo_pile_rows(RunContext& ctx) {
  static const Layout kTitle("(/,/,/,5X,'* TABLE D *   ARRANGEMENT OF PILE GROUPS')");
  write_record(ctx.files, kEchoFile, kTitle);
  RunOptions& o = ctx.options;
  // Both builders take their row count from this field, so it is set before either is called. A
  // dimension other than 2 is treated as three-dimensional.
  o.pile_rows = o.dimension == 2 ? o.pile_rows_2d : o.pile_rows_3d;
  // Zero rows are allowed: the headings are still printed and set_cap_row is still called, with a
  // smallest head x of 0.
  QUORL_ASSERT(o.pile_rows >= 0 && o.pile_rows <= kMaxPileRows);
  if (o.dimension == 2) {
    pile_rows_2d(ctx);
  } else {
    pile_rows_3d(ctx);
  }
}

}  // namespace quorl
