/*
 * Echoes the pile cap, replaces its input width by the effective one, and describes the cap as an
 * extra row after the pile rows. echo_cap prints first and changes the width afterwards, so the
 * table shows the input value; the original stays available in plate_width. It must run once per
 * input, because a second run would take the effective width for the input width. set_cap_row
 * depends on the thickness, which echo_cap leaves alone, and on pile rows that are already filled.
 */
#include "input/echo_cap.h"

#include <cmath>

#include "frame/check.h"
#include "frame/format.h"
#include "frame/units.h"

namespace quorl {

namespace {

// Below this sum of length, width and thickness a cap without an embedding option is taken as absent.
constexpr double kNoCapDimensions = static_cast<double>(1e-10f);
constexpr double kHalfPi = 1.5707963267948966;

// Prints from general to special and returns as soon as the option has nothing more to say. Option
// 1 stops after the embedding note, option 2 adds the springs or load, and option 3 also names the
// soil model.
void write_cap_table(RunContext& ctx) {
  static const Layout kTitle("(/,/,/,5X,'* TABLE B *  PILE CAP OPTIONS')");
  static const Layout kDimensions(
      "(/,5X,'LENGTH,YY    ( ',A2,' ) = ',1PG12.4,'   ',/,5X,'WIDTH, ZZ    ( ',A2,' ) = ',1PG12.4,'   ',/,"
      "5X,'THICKNESS,XX ( ',A2,' ) = ',1PG12.4)");
  static const Layout kDiameter("(5X,'EQ. DIAMETER ( ',A2,' ) = ',1PG12.4)");
  static const Layout kNotConsidered(
      "(/,5X,'* PILE CAP DIMENSIONS ARE NOT CONSIDERED',/,5X,'  FOR THE PILE GROUP ANALYSIS ',/)");
  static const Layout kEmbedded(
      "(/,5X,'* PILE CAP IS EMBEDDED AND PASSIVE EARTH',/,5X,'  RESISTANCE IN FRONT OF PILE CAP WILL ',"
      "'BE CONSIDERED',/)");
  static const Layout kSprings("(5X,'- USING EQUIVALENT LATERAL SPRINGS')");
  static const Layout kSpring("(5X,'- USING EQUIVALENT LATERAL SPRING')");
  static const Layout kIncrements("(5X,'  INCREMENTS = ',I5)");
  static const Layout kLoad("(5X,'- USING EQUIVALENT LATERAL LOAD')");
  static const Layout kSoilData("(5X,'- USE SOIL MODEL FROM SOIL DATA')");
  static const Layout kModelFromSoil("(5X,'- USE FHD MODEL BASED ON SOIL ','PARAMETERS')");
  static const Layout kModelGiven("(5X,'- USE FHD MODEL, PARAMETERS:    ')");
  static const Layout kModelValues(
      "(5X,'  K50    (',A3,'/',A2,'/',A2,') = ',1PG12.4,'   ',/,5X,'  F ULT  (',A3,'/',A2,')    = ',1PG12.4,"
      "'   ',/,5X,'  Y MAX  (',A2,')        = ',1PG12.4)");

  const PileCap& cap = ctx.cap;
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  FileLayer& f = ctx.files;
  const std::string& lo = u.length_output_short;
  write_record(f, kEchoFile, kTitle);
  write_record(f, kEchoFile, kDimensions,
               {lo, CNVL01(o, cap.length), lo, CNVL01(o, cap.width), lo, CNVL01(o, cap.thickness)});
  // A diameter of zero or less means none was given, so the line is left out. effective_cap_width
  // uses the same test.
  if (cap.equivalent_diameter > 0.0) write_record(f, kEchoFile, kDiameter, {lo, CNVL01(o, cap.equivalent_diameter)});
  if (cap.cap_option < 1) {
    write_record(f, kEchoFile, kNotConsidered);
    return;
  }
  write_record(f, kEchoFile, kEmbedded);
  // Any option from 1 up gets the embedding note, but only 2 and 3 have details on how the
  // resistance is applied.
  if (cap.cap_option != 2 && cap.cap_option != 3) return;
  if (cap.lateral_springs != 0) {
    write_record(f, kEchoFile, cap.cap_option == 2 ? kSprings : kSpring);
    write_record(f, kEchoFile, kIncrements, {cap.spring_increments});
  } else {
    write_record(f, kEchoFile, kLoad);
  }
  if (cap.cap_option != 3) return;
  // Model 0 takes the soil data, 1 derives the parameters from the soil, and any other value means
  // that they were entered, so only then are they listed.
  if (cap.soil_model == 0) {
    write_record(f, kEchoFile, kSoilData);
  } else if (cap.soil_model == 1) {
    write_record(f, kEchoFile, kModelFromSoil);
  } else {
    const std::string& fi = u.force_internal_short;
    const std::string& li = u.length_internal_short;
    write_record(f, kEchoFile, kModelGiven);
    // The model's parameters are used as given, in internal units.
    write_record(f, kEchoFile, kModelValues, {fi, li, li, cap.K50, fi, li, cap.F_ULT, li, cap.Y_MAX});
  }
}

}  // namespace

// Later rules win over earlier ones. A cap of length 3 and width 4 gives 4 in two dimensions and
// 5, its diagonal, in three; with an embedding option and an equivalent diameter of 4.5 the result
// is 4.5 in both. Without an embedding option the diameter is ignored.
double effective_cap_width(const PileCap& cap, int32_t dimension) {
  double width = cap.width;
  // A cap loaded in any lateral direction presents its diagonal in the worst case.
  if (dimension == 3) width = std::sqrt(cap.length * cap.length + cap.width * cap.width);
  if (cap.cap_option >= 1 && cap.equivalent_diameter > 0.0) width = cap.equivalent_diameter;
  return width;
}

void echo_cap(RunContext& ctx) {
  const PileCap& cap = ctx.cap;
  // An embedding option alone is enough to print the table, even with all dimensions zero. Without
  // one the three dimensions are added up, so a single positive dimension is enough.
  if (cap.cap_option >= 1 || cap.length + cap.width + cap.thickness > kNoCapDimensions) write_cap_table(ctx);
  // cap refers to ctx.cap itself, so the input width must be saved before the next statement
  // overwrites it. For the cap of 3 by 4 in three dimensions plate_width becomes 4 and width 5.
  ctx.cap.plate_width = cap.width;
  ctx.cap.width = effective_cap_width(cap, ctx.options.dimension);
}

// Uses the row after the last pile row, so the row tables need room for kMaxPileRows + 1 entries.
// With no pile rows the cap takes row 1.
void set_cap_row(RunContext& ctx, double smallest_head_x) {
  const int32_t n = ctx.options.pile_rows;
  QUORL_ASSERT(n >= 0 && n <= kMaxPileRows);
  const int j = n + 1;
  PileRow& p = ctx.arrays.row;
  // Whatever is not named below is 0 for the cap: no springs, codes, factors or batter.
  for (Table1<double>* t : {&p.pile_count, &p.head_spring_z, &p.head_spring_y, &p.spacing, &p.axial_load_factor,
                            &p.head_x, &p.head_y, &p.head_z, &p.angle1, &p.angle2, &p.angle3, &p.angle4, &p.ground,
                            &p.head_level, &p.head_lateral, &p.batter_angle})
    (*t)(j) = 0.0;
  // All clearing comes before the assignments below. Some of the cleared columns, such as head_x,
  // ground and pile_count, are set again there, and clearing them later would wipe those values.
  for (Table1<double>& t : p.transform) t(j) = 0.0;
  for (Table1<int32_t>* t : {&p.connection_z, &p.connection_y, &p.pile_property, &p.py_set, &p.axial_curve,
                             &p.torque_curve, &p.depth_factor_set, &p.gen_axial_curve, &p.gen_torque_curve})
    (*t)(j) = 0;
  for (Table1<int32_t>& t : p.spare) t(j) = 0;

  // X grows downwards, so the top of the cap lies one thickness above the highest pile head. With
  // a smallest head X of 2 and a thickness of 3 the row starts at -1.
  const double head_x = smallest_head_x - ctx.cap.thickness;
  p.head_x(j) = head_x;
  p.head_level(j) = head_x;
  // In three dimensions the member stands vertical: its axis is turned a right angle from the horizontal.
  if (ctx.options.dimension == 3) p.angle2(j) = kHalfPi;
  // Distance from the cap top down to the top of the first soil entry: with the soil top at 0 and
  // head_x at -1 it is 1. A negative result means that the cap top lies below the soil top.
  p.ground(j) = ctx.soil.input(1).top - head_x;
  p.pile_count(j) = 1.0;
  ctx.cap_row.head_x = head_x;
  ctx.cap_row.thickness = ctx.cap.thickness;
}

}  // namespace quorl
