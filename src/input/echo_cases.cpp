/*
 * Echoes the load cases, their envelopes, the load combinations and their envelopes, in that
 * order. It is more than a printout: missing stiffness levels and pushover factors get defaults
 * that are stored in the case, and the controls of each case or combination are copied into the
 * shared current-case record before they are printed from it. That record therefore ends up
 * holding the controls of the last one echoed. Values stay in their stored units and are converted
 * only as they are written, and the loops are bounded by the table sizes.
 */
#include "input/echo_cases.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "frame/check.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "input/case_loads.h"
#include "input/control_copies.h"

namespace quorl {

namespace {

// Layouts left open (ending in a backslash) write their last blanks as quoted text: a skip (nX) only moves the
// position, and at the end of a write it is dropped, so the next write would start without those blanks.
constexpr int kEcho = kEchoFile;

// The integer part of a stored real (a degree of freedom, an iteration count), bounded to the integer range.
int32_t int_part(double x) {
  // The test is written so that a NaN fails it too; converting a NaN or an out-of-range value
  // directly would be undefined. Thus 3.9 gives 3, 3e9 gives the largest integer, and -3e9 or a
  // NaN the smallest.
  if (!(std::fabs(x) < 2147483647.0)) return x > 0.0 ? std::numeric_limits<int32_t>::max()
                                                     : std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

// Ends a line built with the item writers.
void end_row(RunContext& ctx) { WREOL(ctx.files, kEcho); }

// Any nonzero flag means that the component is kept constant. The name field is ten characters
// wide, so the callers' names are filled with blanks to that length.
void PRTCHG(RunContext& ctx, int32_t flag, std::string_view name) {
  static const Layout kKept("('  -  ',A10,'WILL BE KEPT CONSTANT FOR THE ANALYSIS')");
  static const Layout kChanges("('  -  ',A10,'WILL CHANGE FOR THE ANALYSIS')");
  write_record(ctx.files, kEcho, flag != 0 ? kKept : kChanges, {name});
}

// Defaults of a case that asks for a stiffness estimation or a pushover analysis without giving the levels or
// factors: ten of them, written back for the analysis. The first is single-precision 0.1 widened.
void apply_defaults(LoadCase& lc) {
  const double first = static_cast<double>(0.1f);
  // Works only when levels are asked for and the count is 0, so given levels are left alone.
  // Because the count is set as well, a second call changes nothing.
  if (lc.stiffness_option >= 1 && lc.stiffness_count == 0) {
    lc.stiffness_count = 10;
    lc.stiffness(1) = first;
    // The levels follow the logarithm, closer together towards full load: 0.301 for 2, 0.699 for 5
    // and 1.0 for 10. Level 1 is set apart because its logarithm would be 0, no load at all.
    for (int l = 2; l <= 10; ++l) lc.stiffness(l) = std::log10(static_cast<double>(l));
  }
  if (lc.pushover_flag >= 1 && lc.pushover_count == 0) {
    lc.pushover_count = 10;
    lc.pushover_factors(1) = first;
    // The pushover factors rise evenly instead, 0.2, 0.3 and so on up to 1.0.
    for (int l = 2; l <= 10; ++l) lc.pushover_factors(l) = l / 10.0;
  }
}

// Lists the point loads of a case, then their resultant at the origin. The stored order of the
// components differs from the printed one, and the order in R differs again, so each loop names
// the indices it takes.
void write_concentrated_loads(RunContext& ctx, int c) {
  const LoadCase& lc = ctx.cases.cases(c);
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  FileLayer& f = ctx.files;
  static const Layout kHeading("(/,5X,'* CONCENTRATED LOADS *',/)");
  static const Layout kEquivalent("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *',/)");
  write_record(f, kEcho, kHeading);
  // Bounds the printed rows by the table size; a larger stored count is cut off here.
  const int n = std::min(lc.load_count, kMaxCaseLoads);
  std::array<double, 6> R{};
  if (o.dimension == 3) {
    static const Layout kColumns(
        "(4X,'NL ',' VERT.LOAD HR.LOAD Y HR.LOAD Z','  MOMENT X  MOMENT Y  MOMENT Z','   COORD X   COORD Y   COORD Z')");
    static const Layout kUnits("(4X,3X,4X,A3,3X,4X,A3,3X,4X,A3,3X,3(3X,A3,A1,A2,1X),3(5X,A2,3X))");
    static const Layout kRow("(2X,I4,' ',\\)");
    static const Layout kForces("(11X,' VER.LOAD X,',A3,5X,'HOR.LOAD Y,',A3,5X,'HOR.LOAD Z,',A3)");
    static const Layout kMoments(
        "(/,11X,' MOMENT X,',A3,A1,A2,3X,' MOMENT Y,',A3,A1,A2,3X,' MOMENT Z,',A3,A1,A2)");
    const std::string& F = u.force_output_short;
    const std::string& dash = u.dash;
    const std::string& Li = u.length_internal_short;
    const std::string& Lo = u.length_output_short;
    write_record(f, kEcho, kColumns);
    // One unit is given for each A field: three for the forces, force, dash and length for each of
    // the three moments, and three output lengths for the point. The list must change together
    // with kUnits.
    write_record(f, kEcho, kUnits, {F, F, F, F, dash, Li, F, dash, Li, F, dash, Li, Lo, Lo, Lo});
    for (int k = 1; k <= n; ++k) {
      write_record(f, kEcho, kRow, {k});
      // Vertical, Y and Z forces, then the moments about X, Y and Z, then the point.
      for (int comp : {1, 2, 4, 6, 5, 3}) WRREAL(f, kEcho, 10, 2, CNVF01(o, lc.loads(k, comp)));
      // The point of application is in columns 7 to 9 and, unlike the length in a moment, is
      // converted to the output length.
      for (int comp : {7, 8, 9}) WRREAL(f, kEcho, 10, 2, CNVL01(o, lc.loads(k, comp)));
      end_row(ctx);
    }
    SUMLDC(ctx.cases, o.dimension, c, R);
    write_record(f, kEcho, kEquivalent);
    write_record(f, kEcho, kForces, {F, F, F});
    WRBLNK(f, kEcho, 8);
    // R is ordered as forces along X, Y and Z and then moments about X, Y and Z, so the first
    // three go under the force heading and the last three under the moments. It does not follow
    // the column order of the loads.
    for (int p : {0, 1, 2}) WRREAL(f, kEcho, 18, 5, CNVF01(o, R[static_cast<std::size_t>(p)]));
    end_row(ctx);
    write_record(f, kEcho, kMoments, {F, dash, Li, F, dash, Li, F, dash, Li});
    WRBLNK(f, kEcho, 8);
    for (int p : {3, 4, 5}) WRREAL(f, kEcho, 18, 5, CNVF01(o, R[static_cast<std::size_t>(p)]));
    end_row(ctx);
  } else {
    static const Layout kColumns("(5X,'  NL     VERT.LOAD     HOR.LOAD      ','MOMENT      COORD X      COORD Y')");
    static const Layout kUnits("(6X,'          ',1X,A3,'       ',3X,A3,7X,2X,A3,A1,A2,'    ','    ',2X,A2,10X,A2)");
    static const Layout kRow("(5X,I4,' ',\\)");
    static const Layout kResultant("(13X,' VER.LOAD X,',A3,3X,' HOR.LOAD Y,',A3,3X,' MOMENT,',A3,A1,A2)");
    const std::string& F = u.force_output_short;
    write_record(f, kEcho, kColumns);
    write_record(f, kEcho, kUnits,
                 {F, F, F, u.dash, u.length_internal_short, u.length_output_short, u.length_output_short});
    for (int k = 1; k <= n; ++k) {
      write_record(f, kEcho, kRow, {k});
      // In two dimensions the stored order is already the printed one: vertical, horizontal,
      // moment.
      for (int comp : {1, 2, 3}) WRREAL(f, kEcho, 13, 5, CNVF01(o, lc.loads(k, comp)));
      for (int comp : {7, 8}) WRREAL(f, kEcho, 13, 5, CNVL01(o, lc.loads(k, comp)));
      end_row(ctx);
    }
    SUMLDC(ctx.cases, o.dimension, c, R);
    write_record(f, kEcho, kEquivalent);
    write_record(f, kEcho, kResultant, {F, F, F, u.dash, u.length_internal_short});
    WRBLNK(f, kEcho, 8);
    // Index 5 is the moment about Z, the only moment in two dimensions. Taking index 2 here would
    // print the Z force under the moment heading.
    for (int p : {0, 1, 5}) WRREAL(f, kEcho, 18, 5, CNVF01(o, R[static_cast<std::size_t>(p)]));
    end_row(ctx);
  }
}

// For each degree of freedom prints either the prescribed load or the prescribed displacement,
// whichever its flag selects, and then the point where they act. The tables below tie the printed
// order to the stored components.
void write_specified(RunContext& ctx, const LoadCase& lc) {
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  FileLayer& f = ctx.files;
  static const Layout kHeading("(/,5X,'* SPECIFIED DISPLACEMENTS/LOADS *',/)");
  static const Layout kDof("(5X,'- DOF ',I1,' , ',\\)");
  static const Layout kLoad("(5X,A11,A3,'     ',\\)");
  static const Layout kMoment("(5X,A11,A3,A1,A2,'  ',\\)");
  static const Layout kRotation("(5X,A14,'     ',\\)");
  static const Layout kLocation("(5X,'- LOCATION',5X,A11,A3,'     ',\\)");

  // Per degree of freedom: the stored component, and the texts of its load and displacement forms.
  struct Dof {
    int component;
    std::string_view load, displacement;
    bool rotation;
  };
  static constexpr std::array<Dof, 3> k2d{{
      {1, "VERT. LOAD,", "VERT. DISP,", false},
      {2, "HOR. LOAD ,", "HOR. DISP.,", false},
      {3, " MOMENT Z, ", " ROTATION, RAD", true},
  }};
  // The printed number n and the stored component differ from the third row on: DOF 3 is component
  // 4, DOF 4 is component 6, and DOF 6 is component 3. Flags, loads and displacements are all read
  // with the component.
  static constexpr std::array<Dof, 6> k3d{{
      {1, "VERT. LOAD,", "VERT. DISP,", false},
      {2, "HOR.LOAD Y,", "HOR.DISP Y,", false},
      {4, "HOR.LOAD Z,", "HOR.DISP Z,", false},
      {6, "  MOMENT X,", "ROTATION X,RAD", true},
      {5, "  MOMENT Y,", "ROTATION Y,RAD", true},
      {3, "  MOMENT Z,", "ROTATION Z,RAD", true},
  }};
  const bool three_d = o.dimension == 3;
  const Dof* dofs = three_d ? k3d.data() : k2d.data();
  const int ndof = three_d ? 6 : 3;

  write_record(f, kEcho, kHeading);
  for (int n = 1; n <= ndof; ++n) {
    const Dof& d = dofs[n - 1];
    write_record(f, kEcho, kDof, {n});
    // A nonzero flag means that a load is prescribed in this direction, zero a displacement. The
    // one that is not prescribed is not shown.
    if (lc.specified_flags(d.component) != 0) {
      const double load = CNVF01(o, lc.specified_load(d.component));
      if (d.rotation) {
        write_record(f, kEcho, kMoment, {d.load, u.force_output_short, u.dash, u.length_internal_short});
        WRBLNK(f, kEcho, 2);
      } else {
        write_record(f, kEcho, kLoad, {d.load, u.force_output_short});
        WRBLNK(f, kEcho, 5);
      }
      WRREAL(f, kEcho, 13, 5, load);
    } else {
      if (d.rotation) {
        write_record(f, kEcho, kRotation, {d.displacement});
      } else {
        // A displacement is labelled with the internal length and printed as stored. Only the
        // location further down is converted to the output length.
        write_record(f, kEcho, kLoad, {d.displacement, u.length_internal_short});
      }
      WRBLNK(f, kEcho, 5);
      WRREAL(f, kEcho, 13, 5, lc.specified_displacement(d.component));
    }
    end_row(ctx);
  }
  const std::array<std::string_view, 3> names = {"  COORD. X,", "  COORD. Y,", "  COORD. Z,"};
  const std::array<double, 3> point = {lc.point_x, lc.point_y, lc.point_z};
  // Z is left out in two dimensions. The names, the coordinates and this limit share one index, so
  // their order must stay the same.
  for (int k = 0; k < (three_d ? 3 : 2); ++k) {
    const auto i = static_cast<std::size_t>(k);
    write_record(f, kEcho, kLocation, {names[i], u.length_output_short});
    WRBLNK(f, kEcho, 5);
    WRREAL(f, kEcho, 13, 5, CNVL01(o, point[i]));
    end_row(ctx);
  }
}

// The rows of distributed loads or of soil movement. The axis flag 1 means global axes for a distributed load
// and the pile's local axes for soil movement.
void write_load_rows(RunContext& ctx, int count, const Array1<LoadSetRow, kMaxCaseLoads>& rows, bool flag1_global) {
  FileLayer& f = ctx.files;
  const bool three_d = ctx.options.dimension == 3;
  static const Layout kColumns2("(5X,'  NL    AXIS    INI_PILE  END_PILE','  INC_PILE    SET_Y ','   FACTOR_Y')");
  static const Layout kColumns3(
      "(5X,'  NL    AXIS    INI_PILE  END_PILE','  INC_PILE    SET_Y ','   FACTOR_Y','     SET_Z    FACTOR_Z')");
  static const Layout kRow("(5X,I4,3X,A6,3(I8,'  '),'    ',\\)");
  write_record(f, kEcho, three_d ? kColumns3 : kColumns2);
  const int n = std::min(count, kMaxCaseLoads);
  for (int k = 1; k <= n; ++k) {
    const LoadSetRow& r = rows(k);
    // Compares two truths, so one routine serves both meanings of the flag. For distributed loads
    // axis 1 gives GLOBAL and other values LOCAL; for soil movement, with flag1_global false, axis
    // 1 gives LOCAL and other values GLOBAL.
    const bool global = (r.axis == 1) == flag1_global;
    const std::string_view axis = global ? "GLOBAL" : "LOCAL ";
    write_record(f, kEcho, kRow, {k, axis, r.first_pile, r.last_pile, r.pile_increment});
    WRBLNK(f, kEcho, 2);
    // The loads are given by the number of a curve set and a factor on it, so neither needs a unit
    // conversion. The Z pair follows only in three dimensions.
    WRINT(f, kEcho, 8, r.set_y);
    WRREAL(f, kEcho, 14, 4, r.factor_y);
    if (three_d) {
      WRINT(f, kEcho, 8, r.set_z);
      WRREAL(f, kEcho, 14, 4, r.factor_z);
    }
    end_row(ctx);
  }
}

// Numbered values (levels or factors): 5 blanks, the number, 4 blanks, the value.
template <int N>
void write_numbered(RunContext& ctx, const Array1<double, N>& values, int count) {
  static const Layout kRow("(5X,I4,'    ',\\)");
  // Does not compare count with N, so the caller has to bound it. A count of 0 writes no rows.
  for (int k = 1; k <= count; ++k) {
    write_record(ctx.files, kEcho, kRow, {k});
    WRREAL(ctx.files, kEcho, 13, 5, values(k));
    end_row(ctx);
  }
}

void write_load_levels_heading(RunContext& ctx) {
  static const Layout kHeading("(/,5X,'* FOUNDATION STIFFNESS LOAD LEVELS *',/)");
  static const Layout kColumns("(5X,'  NL       LOAD LEVEL')");
  write_record(ctx.files, kEcho, kHeading);
  write_record(ctx.files, kEcho, kColumns);
}

// Decides from the number of stored values alone what they are: fewer than 12 are all levels,
// while from 12 up the last twelve are controls. Bounded first, so that the offsets below stay
// inside the array.
void write_stiffness(RunContext& ctx, const LoadCase& lc) {
  FileLayer& f = ctx.files;
  static const Layout kData("(/,5X,'* DATA FOR FOUNDATION STIFFNESS *')");
  const int m = std::min(lc.stiffness_count, kMaxStiffnessData);
  // The option can be on with a negative count, which apply_defaults does not fill; then the whole
  // section is left out.
  if (m < 1) return;
  if (m < 12) {
    // Levels only. A count of 11 cannot hold the twelve controls, so its values are taken as levels as well.
    static const Layout kBasis("(5X,'COMPUTED FOR EQUIVALENT ',5X,'CONCENTRATED LOAD AT ORIGIN',/)");
    write_record(f, kEcho, kData);
    write_record(f, kEcho, kBasis);
    write_load_levels_heading(ctx);
    write_numbered(ctx, lc.stiffness, m);
    return;
  }
  // The levels, then twelve controls: basis, target degree of freedom, six targets, tolerance in percent,
  // iterations, axial switch, and one value the echo does not show.
  static const Layout kAxial("(/,5X,'- CONSIDER AXIAL LOADS IN PILES')");
  static const Layout kTotal("(/,5X,'- BASED ON TOTAL APPLIED LOAD  ')");
  static const Layout kTarget("(/,5X,'- BASED ON TARGET DEFLECTION   ')");
  static const Layout kTargetValue("(/,5X,A19,\\)");
  static const Layout kUnit("(' ',A2,\\)");
  static const Layout kTolerance("(5X,'  TOLERANCE (%)  = ',\\)");
  static const Layout kIterations("(5X,'  ITERATIONS     = ',\\)");
  static const Layout kDispHeading("(/,5X,'* FOUNDATION STIFFNESS DISPLACEMENT LEVELS *',/)");
  static const Layout kDispColumns("(5X,'  NL       DISP. LEVEL')");
  // With 15 stored values q is 3: the levels are values 1 to 3, L(1) is value 4 and L(11) value
  // 14. With exactly 12, q is 0 and the list at the end has headings but no rows.
  const int q = m - 12;
  auto L = [&](int k) { return lc.stiffness(q + k); };
  write_record(f, kEcho, kData);
  if (L(11) == 1.0) write_record(f, kEcho, kAxial);
  // The basis is compared with zero exactly, here and at the level heading below. Zero means total
  // applied load, so the target, tolerance and iterations are not printed.
  if (L(1) == 0.0) {
    write_record(f, kEcho, kTotal);
  } else {
    write_record(f, kEcho, kTarget);
    struct Target {
      std::string_view text;
      int value;  // offset of the target after q
      bool length;
    };
    const bool three_d = ctx.options.dimension == 3;
    static constexpr std::array<Target, 6> kTargets{{
        {"  DISPLACEMENT X = ", 3, true},
        {"  DISPLACEMENT Y = ", 4, true},
        {"  DISPLACEMENT Z = ", 5, true},
        {"  ROTATION X     = ", 6, false},
        {"  ROTATION Y     = ", 7, false},
        {"  ROTATION Z     = ", 8, false},
    }};
    static constexpr Target kRotationZ{"  ROTATION Z     = ", 8, false};
    const int32_t dof = int_part(L(2));
    if (dof >= 1 && dof <= 6) {
      // In two dimensions the third degree of freedom is the rotation about Z, whose target is at
      // offset 8, not the Z displacement at offset 5. All other numbers from 1 to 6 use the table,
      // where the offset is the number plus 2.
      const Target& t = (dof == 3 && !three_d) ? kRotationZ : kTargets[static_cast<std::size_t>(dof - 1)];
      write_record(f, kEcho, kTargetValue, {t.text});
      WRREAL(f, kEcho, 13, 5, L(t.value));
      // Only displacements get a unit, the internal length, since the target is printed without
      // conversion; a rotation is left bare.
      if (t.length) write_record(f, kEcho, kUnit, {ctx.labels.length_internal_short});
    }
    end_row(ctx);
    write_record(f, kEcho, kTolerance);
    WRREAL(f, kEcho, 12, 4, L(9));
    end_row(ctx);
    write_record(f, kEcho, kIterations);
    WRINT(f, kEcho, 5, int_part(L(10)));
    end_row(ctx);
  }
  // The same q values are load levels or displacement levels depending on the basis, so only the
  // heading changes and the list below serves both.
  if (L(1) != 0.0) {
    write_record(f, kEcho, kDispHeading);
    write_record(f, kEcho, kDispColumns);
  } else {
    write_load_levels_heading(ctx);
  }
  write_numbered(ctx, lc.stiffness, q);
}

void write_pushover(RunContext& ctx, const LoadCase& lc) {
  FileLayer& f = ctx.files;
  static const Layout kHeading("(/,5X,'* DATA FOR INCREMENTAL/PUSHOVER ','ANALYSIS *',/)");
  static const Layout kFactors("(/,5X,'* INCREMENTAL/PUSHOVER LOAD FACTORS *',/)");
  static const Layout kColumns("(5X,'  NL       LOAD FACTOR')");
  // The names stand in the order of the keep_constant flags. The first six follow the stored load
  // components, moment about Z third and Z force fourth, which is why the two-dimensional case
  // skips 4 to 6 and not the last three.
  static constexpr std::array<std::string_view, 8> kNames = {"UX, FX    ", "UY, UY    ", "RZ, MZ    ",
                                                              "UZ, FZ    ", "RY, MY    ", "RX, MX    ",
                                                              "D. LOAD   ", "SOIL MOVE "};
  write_record(f, kEcho, kHeading);
  const bool three_d = ctx.options.dimension == 3;
  for (int k = 1; k <= 8; ++k) {
    if (!three_d && k >= 4 && k <= 6) continue;  // no Z, no moments about X and Y in two dimensions
    PRTCHG(ctx, lc.keep_constant(k), kNames[static_cast<std::size_t>(k - 1)]);
  }
  write_record(f, kEcho, kFactors);
  write_record(f, kEcho, kColumns);
  // The defaults must be in place by now: with a count of 0 this would print the headings and no
  // factor. The minimum keeps the list within the array.
  write_numbered(ctx, lc.pushover_factors, std::min(lc.pushover_count, kMaxPushoverFactors));
}

// The print-option lines; `node_text` is how the node-interval line ends.
void write_print_option(RunContext& ctx, int32_t option, int32_t interval, std::string_view node_text) {
  FileLayer& f = ctx.files;
  static const Layout kCap("(9X,'PRINT RESULTS ONLY AT PILE CAP')");
  static const Layout kHeads("(9X,'PRINT RESULTS AT PILE CAP AND PILE HEADS')");
  static const Layout kAlong("(9X,'PRINT RESULTS AT PILE CAP, PILE HEADS AND',' ALONG PILES')");
  static const Layout kEvery("(9X,'PRINT RESULTS EVERY ',I5,A)");
  // Option 0 prints the cap only and 1 adds the pile heads; any other value is described as
  // results along the piles.
  if (option == 0) {
    write_record(f, kEcho, kCap);
  } else if (option == 1) {
    write_record(f, kEcho, kHeads);
  } else {
    write_record(f, kEcho, kAlong);
  }
  // The interval has a meaning only for option 2, so other options that print along the piles get
  // no such line.
  if (option == 2) write_record(f, kEcho, kEvery, {interval, node_text});
}

// The controls of the current-case record, as the analysis will take them.
void write_controls(RunContext& ctx, std::string_view node_text) {
  FileLayer& f = ctx.files;
  const CaseControl& cc = ctx.case_control;
  const std::string& Li3 = ctx.labels.length_internal;
  static const Layout kCyclic("(/,/,5X,'* THE LOADING IS CYCLIC *',/)");
  static const Layout kCycles("(5X,'NO. OF CYCLES =',F10.0)");
  static const Layout kStatic("(/,/,5X,'* THE LOADING IS STATIC *')");
  static const Layout kHeading("(/,/,5X,'* CONTROL PARAMETERS *')");
  static const Layout kTolCap("(9X,'TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT   ',4X,' = ',1PG12.5)");
  static const Layout kAltDeflection("(9X,'ALTER. TOLERANCE CONVERGENCE PILE CAP DEFLECTION',4X,' = ',1PG12.5,A3)");
  static const Layout kAltRotation("(9X,'ALTER. TOLERANCE CONVERGENCE PILE CAP ROTATION  ',4X,' = ',1PG12.5)");
  static const Layout kTolPile("(9X,'TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS  ',4X,' = ',1PG12.5,A3)");
  static const Layout kCapIterations("(9X,'MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =',I9)");
  static const Layout kPileIterations("(9X,'MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =',I9)");
  static const Layout kFirst("(9X,'FACTOR TO APPLY THE LOAD IN INCREMENTS',14X,' = ',1PG12.5)");
  static const Layout kMinimum("(9X,'MINIMUM FACTOR FOR LOAD INCREMENTS    ',14X,' = ',1PG12.5)");
  static const Layout kAxial(
      "(9X,'INCLUDE VARIATION OF AXIAL LOAD AT PILES',/,9X,'* NOT FOR USER DEFINED LOAD SETTL. CURVE')");
  static const Layout kEi("(9X,'USE EI FROM PREVIOUS ITERATION          ')");
  // 0 is cyclic and 1 static; another value gives neither line. The number of cycles is shown only
  // for cyclic loading.
  if (cc.loading == 0) {
    write_record(f, kEcho, kCyclic);
    write_record(f, kEcho, kCycles, {cc.cycles});
  } else if (cc.loading == 1) {
    write_record(f, kEcho, kStatic);
  }
  write_record(f, kEcho, kHeading);
  write_record(f, kEcho, kTolCap, {cc.tol_cap});
  // The alternative tolerances are in force only when the test is switched on. The one on
  // deflection carries the internal length unit, the one on rotation none.
  if (cc.max_test != 0) {
    write_record(f, kEcho, kAltDeflection, {cc.alt_tol_deflection, Li3});
    write_record(f, kEcho, kAltRotation, {cc.alt_tol_rotation});
  }
  write_record(f, kEcho, kTolPile, {cc.tol_pile, Li3});
  write_record(f, kEcho, kCapIterations, {cc.max_cap_iterations});
  write_record(f, kEcho, kPileIterations, {cc.max_pile_iterations});
  write_record(f, kEcho, kFirst, {cc.first_increment});
  write_record(f, kEcho, kMinimum, {cc.min_increment});
  if (cc.axial_variation >= 1) write_record(f, kEcho, kAxial);
  if (cc.ei_reuse >= 1) write_record(f, kEcho, kEi);
  write_print_option(ctx, cc.print_option, cc.node_interval, node_text);
}

// A load is applied in steps of the first load-step factor, and a converged step never grows: a first step f
// (0 < f <= 1) carries a load whose steps all converge in ceil(1 / f) steps. From the minimum of 1e-6 that is a
// million steps, hours of a large group and gigabytes of run log, so a case or combination that runs more than
// 10,000 of them is named, with the count, in the echo and the run log before the analysis starts.
constexpr double kManyLoadSteps = 10000.0;

void warn_many_steps(RunContext& ctx, std::string_view what, int number, const CaseControls& controls) {
  static const Layout kWarning(
      "(/,29X,'**** WARNING ****',/,5X,A,I5,': THE FIRST LOAD STEP',1PG12.5,' MEANS',I9,' LOAD STEPS',/,5X,"
      "'WHEN EVERY STEP CONVERGES (MORE THAN 10000): THE ANALYSIS MAY RUN FOR HOURS',/,5X,"
      "'AND WRITE A VERY LARGE RUN LOG; A LARGER FIRST STEP TAKES FEWER')");
  const double first = controls.first_increment;
  // Returns when no sensible step count can be given: the case is not run, or the first step is
  // not positive (a NaN also ends here), or it is above 1.
  if (controls.not_analysed == 1 || !(first > 0.0) || first > 1.0) return;
  // Rounded up because the last, partial step still has to be run: 0.0003 gives 3334 steps and no
  // warning, 0.00003 gives 33334 and is reported. Exactly 10,000 steps are still accepted without
  // a word.
  const double steps = std::ceil(1.0 / first);
  // The limit is tested on the real number, before the conversion to an integer.
  if (!(steps > kManyLoadSteps)) return;
  // The input check keeps the first step at or above 1e-6: at most a million steps.
  const int32_t count = steps < 2147483647.0 ? static_cast<int32_t>(steps) : std::numeric_limits<int32_t>::max();
  // The same text goes to both channels, so a reader of either the echo or the run log sees it.
  for (int channel : {kEchoFile, kRuntimeFile})
    write_record(ctx.files, channel, kWarning, {std::string(what), int32_t{number}, first, count});
}

// The echo takes a case's controls into the current-case record; the threads counted since are those of the
// case about to run.
void take_controls(RunContext& ctx, const CaseControls& controls) {
  // Overwrites the shared controls with those of the case or combination at hand; LoadCase and
  // LoadCombination can both be passed because each can be taken as CaseControls.
  copy_shared_controls(controls, ctx.case_control);
  // Restarts the largest thread count at one, the least a case can use, so that the figure of an
  // earlier case does not carry over.
  ctx.timers.case_thread_max = 1;
}

void echo_case(RunContext& ctx, int c) {
  // Taken as a changeable reference because apply_defaults stores into the case. The combination
  // routine needs no such access and takes its record as constant.
  LoadCase& lc = ctx.cases.cases(c);
  FileLayer& f = ctx.files;
  static const Layout kCase("(/,/,5X,'LOAD CASE    : ',I5,/,5X,'CASE NAME    : ',A80)");
  static const Layout kType("(5X,'LOAD TYPE    : ',A32)");
  static const Layout kScale("(5X,'SCALE FACTOR : ',\\)");
  static const Layout kNotAnalysed("(5X,'NOTE: LOAD CASE WILL NOT BE ANALYZED')");
  static const Layout kDistributed("(/,5X,'* DISTRIBUTED LOADS *',/)");
  static const Layout kGlobalNote(
      "(/,5X,'NOTE: FOR GLOBAL LOADING, AXIAL ','COMPONENT IS CONSIDERED AS ','CONCENTRATED LOAD AT PILE HEAD')");
  static const Layout kMovement("(/,5X,'* SOIL MOVEMENT *',/)");

  write_record(f, kEcho, kCase, {c, case_name_field(lc.name, kNameLength)});
  write_record(f, kEcho, kType, {LDTYPNM(lc.load_type)});
  write_record(f, kEcho, kScale);
  WRREAL(f, kEcho, 12, 4, lc.scale);
  end_row(ctx);
  if (lc.not_analysed == 1) write_record(f, kEcho, kNotAnalysed);

  if (lc.load_count >= 1) write_concentrated_loads(ctx, c);
  if (lc.specified_switch >= 1) write_specified(ctx, lc);
  if (lc.distributed_count >= 1) {
    write_record(f, kEcho, kDistributed);
    write_load_rows(ctx, lc.distributed_count, lc.distributed, true);
    bool any_global = false;
    // Looks only at the rows that were printed. The flag 1 means global axes here, as in the table
    // just written for distributed loads.
    for (int k = 1; k <= std::min(lc.distributed_count, kMaxCaseLoads); ++k) {
      any_global = any_global || lc.distributed(k).axis == 1;
    }
    // The note concerns global loads whose axial part is moved to the pile head, so both the
    // switch and at least one global row are needed.
    if (any_global && lc.axial_as_concentrated == 1) write_record(f, kEcho, kGlobalNote);
  }
  // Must come before the two sections that follow, which print the levels and factors from the
  // case. The defaults are then echoed like given values, and the count is no longer 0.
  apply_defaults(lc);
  if (lc.stiffness_option >= 1) write_stiffness(ctx, lc);
  if (lc.pushover_flag >= 1) write_pushover(ctx, lc);
  if (lc.movement_count >= 1) {
    write_record(f, kEcho, kMovement);
    write_load_rows(ctx, lc.movement_count, lc.movement, false);
  }
  // Copying the controls, printing them and warning about the steps go in this order:
  // write_controls reads the copy, while the warning takes the case directly.
  take_controls(ctx, lc);
  write_controls(ctx, " NODE(S)");
  warn_many_steps(ctx, "LOAD CASE", c, lc);
}

// A combination holds case numbers with factors, not loads of its own. It lists them with the
// names from the case table, warns about cases that contribute nothing, and ends with its controls
// in the same way as a case.
void echo_combination(RunContext& ctx, int c) {
  const LoadCombination& lc = ctx.cases.combinations(c);
  FileLayer& f = ctx.files;
  static const Layout kCombination("(/,5X,'LOAD COMB. : ',I5,/,5X,'COMB. NAME : ',A80)");
  static const Layout kNotAnalysed("(5X,'NOTE: LOAD COMB. WILL NOT BE ANALYZED')");
  static const Layout kFactors("(5X,'BENDING RF : ',1PG12.5,/,5X,'SHEAR RF   : ',1PG12.5,/)");
  static const Layout kColumns("(5X,'  NL     LOAD NUMBER         LOAD NAME','                  LOAD FACTOR')");
  static const Layout kRow("(5X,I4,I10,10X,A26,'     ',\\)");
  write_record(f, kEcho, kCombination, {c, case_name_field(lc.name, kNameLength)});
  if (lc.not_analysed == 1) write_record(f, kEcho, kNotAnalysed);
  // The two factors are printed for every combination, also for one that will not be analysed or
  // that lists no cases.
  write_record(f, kEcho, kFactors, {lc.bending_factor, lc.shear_factor});
  if (lc.load_count >= 1) {
    write_record(f, kEcho, kColumns);
    // Bounds both loops below, so that the table and the warnings cover the same entries.
    const int n = std::min(lc.load_count, kMaxCombinationLoads);
    for (int k = 1; k <= n; ++k) {
      const int32_t j = lc.case_number(k);
      // The input check refuses a case number outside the cases; a blank name keeps the echo within the table.
      QUORL_ASSERT(j >= 1 && j <= kMaxLoadCases);
      // The name is brought to 26 characters to fit its field in kRow. The range is tested again
      // before the lookup, so the case table is not indexed with a number outside it.
      const std::string name = j >= 1 && j <= kMaxLoadCases ? case_name_field(ctx.cases.cases(j).name, 26)
                                                            : std::string(26, ' ');
      write_record(f, kEcho, kRow, {k, j, name});
      WRREAL(f, kEcho, 12, 5, lc.factor(k));
      end_row(ctx);
    }
    // A case given at a point of definition prescribes the cap's movement or forces there in place of loads: a
    // combination has no loads of it to add.
    static const Layout kPointCase(
        "(5X,'** WARNING **  LOAD CASE',I5,' IS GIVEN AT A POINT OF DEFINITION:',"
        "' THE COMBINATION TAKES NO LOAD FROM IT')");
    // A second pass, so that the warnings follow the finished table instead of breaking it up. A
    // case that is listed twice is also named twice.
    for (int k = 1; k <= n; ++k) {
      const int32_t j = lc.case_number(k);
      if (j >= 1 && j <= kMaxLoadCases && ctx.cases.cases(j).specified_switch == 1)
        write_record(f, kEcho, kPointCase, {j});
    }
  }
  take_controls(ctx, lc);
  // The text has no leading blank here, unlike for cases and envelopes, so with option 2 the word
  // follows the interval directly.
  write_controls(ctx, "NODE(S)");
  warn_many_steps(ctx, "LOAD COMBINATION", c, lc);
}

// An envelope has no loads or controls to show, only where results are printed, so it shares the
// print-option lines with the cases.
void write_envelope(RunContext& ctx, const Layout& heading, const EnvelopeOptions& env) {
  write_record(ctx.files, kEcho, heading);
  write_print_option(ctx, env.print_option, env.node_interval, " NODE(S)");
}

}  // namespace

void echo_cases(RunContext& ctx, Status& /*status*/) {
  FileLayer& f = ctx.files;
  const RunOptions& o = ctx.options;
  static const Layout kTable("(/,/,/,5X,'* TABLE C *  LOAD AND CONTROL PARAMETERS')");
  static const Layout kCases("(/,/,5X,'** LOAD CASES **',/)");
  static const Layout kCaseCount("(/,5X,'NUMBER OF LOAD CASES :',I5)");
  static const Layout kCaseEnvelopes("(/,/,5X,'** LOAD CASES ENVELOPES **',/)");
  static const Layout kCombinations("(/,/,/,5X,'** LOAD COMBINATIONS **',/)");
  static const Layout kCombinationCount("(/,5X,'NUMBER OF LOAD COMB. :',I5)");
  static const Layout kCombinationEnvelopes("(/,/,5X,'** LOAD COMBINATION ENVELOPES **',/)");

  // Step 3: the load cases.
  write_record(f, kEcho, kTable);
  // The assertion states the limits that the input must keep; the minimum below bounds the loop in
  // any event. The count line prints the number as given, not the bounded one.
  QUORL_ASSERT(o.load_cases <= kMaxLoadCases && o.load_combinations <= kMaxCombinations);
  const int cases = std::min(o.load_cases, kMaxLoadCases);
  if (cases >= 1) {
    write_record(f, kEcho, kCases);
    write_record(f, kEcho, kCaseCount, {o.load_cases});
    for (int c = 1; c <= cases; ++c) echo_case(ctx, c);
  }
  // Step 4: the envelopes of the load cases.
  if (ctx.cases.case_envelope.envelope_switch >= 1) write_envelope(ctx, kCaseEnvelopes, ctx.cases.case_envelope);
  // Step 5: the load combinations.
  const int combinations = std::min(o.load_combinations, kMaxCombinations);
  if (combinations >= 1) {
    write_record(f, kEcho, kCombinations);
    write_record(f, kEcho, kCombinationCount, {o.load_combinations});
    // Runs after all cases because the combinations refer back to them by number; the reader has
    // then already seen each case that is named.
    for (int c = 1; c <= combinations; ++c) echo_combination(ctx, c);
  }
  // Step 6: the envelopes of the combinations.
  if (ctx.cases.combination_envelope.envelope_switch >= 1) {
    write_envelope(ctx, kCombinationEnvelopes, ctx.cases.combination_envelope);
  }
}

}  // namespace quorl
