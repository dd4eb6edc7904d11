/*
 * Writes the p-y print requests, the input p-y curves, the moment curvature sets, the depth
 * reduction factors and the soil movement table to the echo file. For the input p-y curves and the
 * moment curvature sets it also builds the tables in the run context, allocating them first and
 * then printing from the filled tables, so their echo shows what was stored. Counts taken from the
 * input are clamped to the table capacity before they limit a loop. Table indexes start at 1.
 * Status is set only when an allocation fails; the other functions just write or return early on
 * their option.
 */
#include "input/echo_input_curves.h"

#include <algorithm>
#include <string>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"

namespace quorl {

namespace {

constexpr std::size_t kCopiedLine = 256;  // characters of a MomentCurvatureFile line that are copied

// A negative count becomes 0, so the loops from 1 do not run; a count above the capacity stops at
// it. With capacity 10, -3 gives 0 and 14 gives 10.
int bounded(int32_t count, int capacity) { return std::clamp<int>(count, 0, capacity); }

// One row of a points table: 10 blanks, the point number, 11 blanks, then the values, 9 blanks apart.
void point_row(FileLayer& f, int k, std::initializer_list<double> values) {
  WRBLNK(f, kEchoFile, 10);
  WRINT(f, kEchoFile, 5, k);
  WRBLNK(f, kEchoFile, 11);
  // The separator goes before each value except the first, so rows of two and of three values
  // share this code and neither ends in blanks.
  bool first = true;
  for (double v : values) {
    if (!first) WRBLNK(f, kEchoFile, 9);
    WRREAL(f, kEchoFile, 12, 5, v);
    first = false;
  }
  WREOL(f, kEchoFile);
}

// The bilinear check of a user set: every curve must already have the bilinear form (with the non-symmetric
// option: zero at point 3 and flat ends; without it: zero at point 1 and a flat end). Exact comparisons: the
// points are meant to be the same numbers.
bool user_set_is_bilinear(const MomentCurvatureSets& m, int s, bool nonsymmetric) {
  // Reads the copied curves, so copy_curve must have run for the whole set. One curve that fails
  // makes the whole set not bilinear; a set without curves passes.
  for (int k = 1; k <= bounded(m.curves(s), kMaxMomentCurves); ++k) {
    auto M = [&](int i) { return m.moment(s, k, i); };
    auto phi = [&](int i) { return m.curvature(s, k, i); };
    // The point count is tested first, so points 4 and 5 are not read on a shorter curve. Without
    // the non-symmetric option, moments 0, 500, 500 with zero curvature at point 1 pass, while 0,
    // 500, 501 fail.
    const bool ok = nonsymmetric
                        ? m.points(s, k) == 5 && M(3) == 0.0 && phi(3) == 0.0 && M(1) == M(2) && M(4) == M(5)
                        : m.points(s, k) == 3 && M(1) == 0.0 && phi(1) == 0.0 && M(2) == M(3);
    if (!ok) return false;
  }
  return true;
}

// The target is curve k of set s; entry is the index in the source, a set number for user curves
// and a cross section number for generated ones. The stored point count is the clamped one, so
// later loops can use m.points directly. The caller sets m.curves.
void copy_curve(MomentCurvatureSets& m, int s, int k, const MomentCurves& from, int entry) {
  const int n = bounded(from.points(entry, k), kMaxMomentPoints);
  m.axial_load(s, k) = from.axial_load(entry, k);
  m.points(s, k) = n;
  for (int i = 1; i <= n; ++i) {
    m.moment(s, k, i) = from.moment(entry, k, i);
    m.curvature(s, k, i) = from.curvature(entry, k, i);
  }
}

// Appends the set of cross section c about one axis; its bilinear entries come from the characteristic points:
// the points with the indexes 0, A, N (0, A, the origin, C, N with the non-symmetric option), point 0 being the
// non-symmetric value at zero curvature.
void append_section_set(MomentCurvatureSets& m, int s, int c, const MomentCurves& curves,
                        const MomentCurves& characteristic, bool bilinear, bool nonsymmetric) {
  const int nk = bounded(curves.curves(c), kMaxMomentCurves);
  m.curves(s) = nk;
  // The full curves are copied whether or not the set is bilinear; the bilinear entries are kept
  // beside them and do not replace them.
  for (int k = 1; k <= nk; ++k) copy_curve(m, s, k, curves, c);
  m.bilinear(s) = bilinear ? 1 : 0;
  if (!bilinear) return;
  for (int k = 1; k <= nk; ++k) {
    const int n = characteristic.points(c, k);
    // Fills bilinear entry b from characteristic point index. Index 0 has no place in the arrays
    // that start at 1: its moment is held apart in point0_moment and its curvature is zero by
    // definition.
    auto at = [&](int b, int index) {
      QUORL_ASSERT(index >= 0 && index <= n && n <= kMaxMomentPoints);
      if (index < 0 || index > kMaxMomentPoints) return;  // refused by the input checks; never read outside
      m.bilinear_moment(s, k, b) = index == 0 ? characteristic.point0_moment(c, k) : characteristic.moment(c, k, index);
      m.bilinear_curvature(s, k, b) = index == 0 ? 0.0 : characteristic.curvature(c, k, index);
    };
    // The origin goes to entry 3, where user_set_is_bilinear also expects the zero point. With
    // break_a 3, break_c 9 and n 12, the entries come from points 0, 3, the origin, 9 and 12.
    if (nonsymmetric) {
      m.bilinear_points(s, k) = 5;
      at(1, 0);
      at(2, characteristic.break_a(c, k));
      m.bilinear_moment(s, k, 3) = m.bilinear_curvature(s, k, 3) = 0.0;
      at(4, characteristic.break_c(c, k));
      at(5, n);
    } else {
      // With break_a 4 and n 12, the three entries come from points 0, 4 and 12.
      m.bilinear_points(s, k) = 3;
      at(1, 0);
      at(2, characteristic.break_a(c, k));
      at(3, n);
    }
  }
}

// Runs after echo_moment_curvature has filled the user sets. The counts read here were clamped
// when they were stored, so the loops need no further bound.
void echo_user_sets(RunContext& ctx) {
  static const Layout kHeading("(/,/,5X,'  USER DEFINED MOMENT CURVATURE',/,/,7X,'NUM OF SETS :',I3)");
  static const Layout kSet("(/,/,7X,'CURVE SET',I3,10X,'NUM OF CURVES',I3,/)");
  static const Layout kCurve("(/,8X,'CURVE',I3,6X,'        AXIAL LOAD ',3X,E10.3,A4)");
  static const Layout kColumns("(/,12X,'POINT',14X,'MOMENT',13X,'CURVATURE',/,12X,'     ',13X,A4,'-',A2,13X,"
                               "'RADIAN/',A2)");
  FileLayer& f = ctx.files;
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  const MomentCurvatureSets& m = ctx.moment_sets;
  write_record(f, kEchoFile, kHeading, {m.user_sets});
  for (int s = 1; s <= m.user_sets; ++s) {
    write_record(f, kEchoFile, kSet, {s, m.curves(s)});
    for (int k = 1; k <= m.curves(s); ++k) {
      write_record(f, kEchoFile, kCurve, {k, CNVF01(o, m.axial_load(s, k)), u.force_output});
      write_record(f, kEchoFile, kColumns, {u.force_output, u.length_internal_short, u.length_internal_short});
      // Moments go through CNVF01 like the axial load and are labelled with the output force and
      // the internal length; curvatures are printed as stored.
      for (int i = 1; i <= m.points(s, k); ++i) point_row(f, i, {CNVF01(o, m.moment(s, k, i)), m.curvature(s, k, i)});
    }
  }
}

}  // namespace

void echo_py_requests(RunContext& ctx, Status& /*status*/) {
  static const Layout kHeading("(/,/,5X,'* DATA TO PRINT GENERATED P-Y CURVES *')");
  static const Layout kCount("(/,5X,' NUMBER OF CURVES TO PRINT : ',I5)");
  static const Layout kColumns("(/,5X,'  CURVE NUMBER  ','   PILE GROUP   ','      DEPTH (',A2,')   ')");
  const RunOptions& o = ctx.options;
  if (o.curve_report_option != 1) return;
  FileLayer& f = ctx.files;
  const PyPrintRequests& req = ctx.py_requests;
  write_record(f, kEchoFile, kHeading);
  const int n = bounded(req.count, kMaxPyRequests);
  // Without requests the heading stands alone, with no count line and no columns.
  if (n < 1) return;
  write_record(f, kEchoFile, kCount, {req.count});
  write_record(f, kEchoFile, kColumns, {ctx.labels.length_output_short});
  for (int k = 1; k <= n; ++k) {
    WRBLNK(f, kEchoFile, 5);
    WRINT(f, kEchoFile, 8, k);
    WRBLNK(f, kEchoFile, 8);
    WRINT(f, kEchoFile, 8, req.request(k).row);
    WRBLNK(f, kEchoFile, 10);
    WRREAL(f, kEchoFile, 14, 5, CNVL01(o, req.request(k).depth));
    WREOL(f, kEchoFile);
  }
}

void echo_input_py_curves(RunContext& ctx, Status& status) {
  static const Layout kHeading("(/,/,/,5X,'* TABLE G *   INPUT P-Y CURVES',/,/,7X,'NUM OF SETS :',I3)");
  static const Layout kSet("(/,/,7X,'SET',I3,10X,'NUM OF CURVES',I3,/)");
  static const Layout kCurve("(/,8X,'CURVE',\\)");
  static const Layout kDistance("('DISTANCE FROM ORIGIN (X-COORD.)',\\)");
  static const Layout kUnit("(A3)");
  static const Layout kColumns("(12X,'POINT',13X,'P',A4,17X,'Y',A3)");
  const RunOptions& o = ctx.options;
  InputPyCurves& py = ctx.input_py;
  // Allocated in every run, so a reader never meets a missing table.
  if (!py.curves.allocated() && !py.allocate()) {
    status = status::kInputTables;
    return;
  }
  // The allocation above must stay ahead of this return, because runs without user curves need the
  // tables too.
  if (o.user_py_switch != 1) return;
  FileLayer& f = ctx.files;
  const PyCurveInput& in = ctx.py_input;
  const int ns = bounded(in.count, kMaxPySets);
  for (int s = 1; s <= ns; ++s) {
    const PyCurveSet& set = in.set(s);
    // The clamped counts are stored in the table, so the echo below can loop on py.curves and
    // py.points without bounding them again.
    py.curves(s) = bounded(set.curves, kMaxPySetCurves);
    for (int c = 1; c <= py.curves(s); ++c) {
      const PyCurve& curve = set.curve(c);
      py.depth(s, c) = curve.depth;
      py.points(s, c) = bounded(curve.points, kMaxPyCurvePoints);
      for (int k = 1; k <= py.points(s, c); ++k) {
        // Column 1 of an input point is p and column 2 is y.
        py.p(s, c, k) = curve.point(k, 1);
        py.y(s, c, k) = curve.point(k, 2);
      }
    }
  }

  write_record(f, kEchoFile, kHeading, {in.count});
  for (int s = 1; s <= ns; ++s) {
    write_record(f, kEchoFile, kSet, {s, py.curves(s)});
    for (int c = 1; c <= py.curves(s); ++c) {
      // The line is put together in pieces: the backslash that ends this layout keeps the record
      // open, so the number, the distance and its unit follow on the same line.
      write_record(f, kEchoFile, kCurve);
      WRINT(f, kEchoFile, 8, c);
      WRBLNK(f, kEchoFile, 6);
      write_record(f, kEchoFile, kDistance);
      WRBLNK(f, kEchoFile, 3);
      WRREAL(f, kEchoFile, 10, 5, CNVL01(o, py.depth(s, c)));
      write_record(f, kEchoFile, kUnit, {ctx.labels.length_output});
      WREOL(f, kEchoFile);
      write_record(f, kEchoFile, kColumns, {ctx.labels.force_internal, ctx.labels.length_internal});
      // p and y are printed as stored, under internal unit labels; only the depth above is
      // converted for output.
      for (int k = 1; k <= py.points(s, c); ++k) point_row(f, k, {py.p(s, c, k), py.y(s, c, k)});
    }
  }
}

void echo_moment_curvature(RunContext& ctx, Status& status) {
  static const Layout kHeading("(/,/,/,5X,'* TABLE J *   MOMENT CURVATURE SETS    ')");
  static const Layout kGenerated("(/,/,5X,'  INTERNALLY GENERATED MOMENT CURVATURE',/)");
  static const Layout kCopy("(A)");
  const RunOptions& o = ctx.options;
  const bool nonsymmetric = o.nonsymmetric_switch != 0;
  MomentCurvatureInput& in = ctx.moment_input;
  MomentCurvatureSets& m = ctx.moment_sets;
  if (!m.curves.allocated() && !m.allocate()) {
    status = status::kInputTables;
    return;
  }
  QUORL_ASSERT(in.user_sets <= kMaxMomentSets);  // a negative count, like any count, reads nothing
  m.user_sets = bounded(in.user_sets, kMaxMomentSets);
  // User sets take the first numbers and generated sets follow: with two user sets, the first
  // generated one is set 3.
  m.set_count = m.user_sets;

  if (o.nonlinear_section_switch >= 1) {
    write_record(ctx.files, kEchoFile, kHeading);
    for (int s = 1; s <= m.user_sets; ++s) {
      m.curves(s) = bounded(in.user.curves(s), kMaxMomentCurves);
      for (int k = 1; k <= m.curves(s); ++k) copy_curve(m, s, k, in.user, s);
      // This must follow the copy loop, since the test reads the curves from m and not from the
      // input.
      const bool bilinear = user_set_is_bilinear(m, s, nonsymmetric);
      m.bilinear(s) = bilinear ? 1 : 0;
      if (!bilinear) continue;
      for (int k = 1; k <= m.curves(s); ++k) {
        // A bilinear user curve is its own bilinear entry.
        const int n = std::min(m.points(s, k), kMaxBilinearPoints);
        m.bilinear_points(s, k) = n;
        for (int i = 1; i <= n; ++i) {
          m.bilinear_moment(s, k, i) = m.moment(s, k, i);
          m.bilinear_curvature(s, k, i) = m.curvature(s, k, i);
        }
      }
    }
    echo_user_sets(ctx);
  }

  // The sets of the nonlinear cross sections, numbered as the section tables numbered them.
  if (ctx.pile_types.type_count < 1) return;
  // Kept to tell afterwards whether any section set was added; if none was, the generated heading
  // and the file copy are skipped.
  const int appended_from = m.set_count;
  for (int c = 1; c <= bounded(ctx.pile_types.cross_section_count, kMaxCrossSections); ++c) {
    const CrossSection& x = ctx.pile_types.cross_sections(c);
    // This test and the loop order fix the set numbers, so a change here must be matched where the
    // section tables assign theirs.
    if (x.CSI(4) != 1 || x.NI(1) == 10) continue;
    const bool bilinear = x.NI(36) == 1;
    // In three dimensions each accepted cross section takes two consecutive numbers, one per axis.
    // With one user set and two such sections, the first gets sets 2 and 3 and the second 4 and 5.
    for (int axis = 0; axis < (o.dimension == 3 ? 2 : 1); ++axis) {
      QUORL_ASSERT(m.set_count < kMaxMomentSets);
      if (m.set_count >= kMaxMomentSets) break;  // refused by the input checks
      const int s = ++m.set_count;
      append_section_set(m, s, c, in.section[static_cast<std::size_t>(axis)],
                         in.characteristic[static_cast<std::size_t>(axis)], bilinear, nonsymmetric);
    }
  }
  if (m.set_count == appended_from) return;
  write_record(ctx.files, kEchoFile, kGenerated);
  std::string line;
  while (ctx.files.read_line(kMomentCurvatureFile, line)) {
    std::string_view text(line);
    // The cut comes before the trim, so blanks that end up last after cutting are dropped too. A
    // line of 300 characters keeps at most its first 256, and an all-blank line is copied as an
    // empty record.
    text = text.substr(0, std::min(text.size(), kCopiedLine));
    const std::size_t last = text.find_last_not_of(' ');
    text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
    write_record(ctx.files, kEchoFile, kCopy, {text});
  }
}

void echo_depth_factors(RunContext& ctx, Status& /*status*/) {
  static const Layout kHeading("(/,/,/,5X,'* TABLE J1 *  REDUCTION FACTORS ALONG DEPTH  ')");
  static const Layout kCount("(/,7X,'NUM OF SETS :',I3)");
  static const Layout kSet("(/,8X,'  SET',I3,10X,'NUM OF POINTS',I3)");
  static const Layout kColumns("(/,12X,'     DEPTH,',A2,10X,'P-FACTOR   ',10X,'Y-FACTOR   ')");
  const RunOptions& o = ctx.options;
  if (o.depth_factor_switch != 1) return;
  FileLayer& f = ctx.files;
  const DepthFactorSets& df = ctx.depth_factors;
  write_record(f, kEchoFile, kHeading);
  const int ns = bounded(df.count, kMaxDepthFactorSets);
  if (ns < 1) return;
  write_record(f, kEchoFile, kCount, {df.count});
  for (int s = 1; s <= ns; ++s) {
    write_record(f, kEchoFile, kSet, {s, df.points(s)});
    write_record(f, kEchoFile, kColumns, {ctx.labels.length_output_short});
    // The set line above prints the point count as given; the rows stop at the table capacity.
    for (int k = 1; k <= bounded(df.points(s), kMaxDepthFactorPoints); ++k) {
      const auto& pt = df.point(s);
      WRBLNK(f, kEchoFile, 11);
      // Column 1 is the depth and is converted to the unit in the heading; columns 2 and 3 are the
      // p and y factors, which have no unit and are printed unchanged.
      WRREAL(f, kEchoFile, 12, 5, CNVL01(o, pt(k, 1)));
      WRBLNK(f, kEchoFile, 9);
      WRREAL(f, kEchoFile, 12, 5, pt(k, 2));
      WRBLNK(f, kEchoFile, 9);
      WRREAL(f, kEchoFile, 12, 5, pt(k, 3));
      WREOL(f, kEchoFile);
    }
  }
}

void echo_soil_movement(RunContext& ctx, Status& /*status*/) {
  static const Layout kHeading("(/,/,/,5X,'* TABLE J2 *  SOIL MOVEMENT DATA       ')");
  static const Layout kColumns3("(12X,'POINT',9X,'DEPTH',13X,'MOVE Y-DIR',13X,'MOVE Z-DIR',/,12X,'     ',9X,2X,A2,"
                                "18X,A2,18X,A2)");
  static const Layout kColumns2("(12X,'POINT',9X,'DEPTH',13X,'MOVE Y-DIR',/,12X,'     ',9X,2X,A2,18X,A2)");
  const RunOptions& o = ctx.options;
  if (o.soil_movement_switch != 1) return;
  FileLayer& f = ctx.files;
  const UnitLabels& u = ctx.labels;
  const SoilMovementTable& sm = ctx.soil_movement;
  const bool three_d = o.dimension == 3;
  write_record(f, kEchoFile, kHeading);
  // The heading and the rows below choose on the same flag, so the number of columns agrees;
  // outside three dimensions the z movement is left out.
  if (three_d) {
    write_record(f, kEchoFile, kColumns3, {u.length_output_short, u.length_internal_short, u.length_internal_short});
  } else {
    write_record(f, kEchoFile, kColumns2, {u.length_output_short, u.length_internal_short});
  }
  for (int k = 1; k <= bounded(sm.points, kMaxSoilMovementPoints); ++k) {
    if (three_d) {
      // Only the depth is converted; the movements are printed as entered, under the internal
      // length label.
      point_row(f, k, {CNVL01(o, sm.depth(k)), sm.input_y(k), sm.input_z(k)});
    } else {
      point_row(f, k, {CNVL01(o, sm.depth(k)), sm.input_y(k)});
    }
  }
}

}  // namespace quorl
