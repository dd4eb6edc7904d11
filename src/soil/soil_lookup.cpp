/*
 * Reads soil values off piecewise-linear depth curves: a depth is matched to a segment, the value
 * is interpolated there, and a depth below the curve is reported. The three rule functions hold
 * the boundary behaviour, and the point lookups built on them choose a column and, where they can
 * fail, a tolerance and a status code. The averages sum trapezoids from the ground surface down,
 * while the coefficient functions turn a depth into pile diameters and read a small table.
 * Failures leave through the caller's status word and log sink, so a returned 0 means nothing
 * until the status has been tested.
 */
#include "soil/soil_lookup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/run_context.h"
#include "frame/units.h"
#include "input/section_lookup.h"

namespace quorl {

namespace {

constexpr double kBelowTol = static_cast<double>(1e-8f);  // how far below the deepest point still counts as on it
constexpr double kPhiTol = 1e8;                            // friction angle: the last segment is extended that far
// Segments this short are not divided by: rule C takes the mean of their ends, the trapezoid sum
// skips them, and AVGCOH treats the last one as level.
constexpr double kThinSegment = 1e-6;                      // a segment shorter than this is a layer boundary
// A boundary value under this counts as not given, which takes in negative values as well as 0.
constexpr double kNearZero = 1e-20;
constexpr double kAnyK = static_cast<double>(1e-4f);       // k column values above this are given values

// A view of one depth column and one value column, indexed from 1 to n. It holds references, so it
// must not outlive the profile it was made from.
struct Curve {
  const SoilColumn& D;
  const SoilColumn& V;
  int n;
};

// Pairs a value column with the depth column that the cohesion, friction, k and similar curves
// share. Unit weight has its own depths and point count and is not read through here.
Curve main_curve(const SoilCurves& s, const SoilColumn& column) {
  QUORL_ASSERT(s.points >= 0 && s.points <= kMaxSoilCurvePoints);
  return {s.depth, column, s.points};
}

// Linear through points i-1 and i, extended beyond them; a segment of no length gives its lower value.
double interpolate(const Curve& c, int i, double x) {
  const double dd = c.D(i) - c.D(i - 1);
  // The test is for exactly zero, because a layer boundary is stored as two points at the same
  // depth and would divide 0 by 0. A short but non-zero segment is still interpolated.
  if (dd == 0.0) return c.V(i);
  return c.V(i - 1) + (c.V(i) - c.V(i - 1)) * (x - c.D(i - 1)) / dd;
}

// First i in 2..n with D(i) >= x, or 0.
int first_at_or_below(const Curve& c, double x) {
  // Starting at 2 means that point i-1 exists. A depth above the first point also gives 2, so the
  // first segment is extended upward.
  for (int i = 2; i <= c.n; ++i)
    if (c.D(i) >= x) return i;
  return 0;
}

// First i in 2..n with D(i) > x, or 0.
int first_below(const Curve& c, double x) {
  // The strict comparison steps over both points of a boundary. With depths 0, 10, 10, 20 and x =
  // 10 this gives 4, the segment of the lower layer, where first_at_or_below gives 2.
  for (int i = 2; i <= c.n; ++i)
    if (c.D(i) > x) return i;
  return 0;
}

// Finds the segment first, then treats a hit on a stored depth apart from an interpolated one.
// There is no tolerance below the deepest point and no failure signal, so a caller cannot tell a 0
// read from the curve from a 0 for a depth outside it.
double rule_a(const Curve& c, double x) {
  if (c.n < 2) return 0.0;
  const int i = first_at_or_below(c, x);
  if (i == 0) return 0.0;
  // This test has to come before the boundary test below, which reads point i+1. When the last two
  // points share the deepest depth, i is the upper of them and its value is returned.
  if (x == c.D(c.n)) return c.V(i);
  if (x == c.D(i)) {
    // i < n here, since x is not the deepest depth.
    if (c.D(i + 1) == c.D(i)) {
      // A zero on one side means that the layer gives no value there, so it must not be averaged
      // in: 0 and 500 give 500, while 400 and 600 also give 500, as their mean.
      if (c.V(i + 1) < kNearZero) return c.V(i);
      if (c.V(i) < kNearZero) return c.V(i + 1);
      return 0.5 * (c.V(i) + c.V(i + 1));
    }
    return c.V(i);
  }
  return interpolate(c, i, x);
}

// False when x lies more than `tol` below the deepest point. An empty curve gives 0.
bool rule_b(const Curve& c, double x, double tol, double& value) {
  // The value is cleared before the early returns, so the caller gets 0 both for an empty curve,
  // which counts as success, and on failure.
  value = 0.0;
  if (c.n < 2) return true;
  int i = first_at_or_below(c, x);
  if (i == 0) {
    // Written as a negated comparison so that a NaN depth, which matches no point in the search,
    // also ends as a failure.
    if (!(x <= c.D(c.n) + tol)) return false;
    // Within the tolerance the last segment is used, and as x equals no stored depth the value
    // comes from extending that segment.
    i = c.n;
  }
  if (x == c.D(c.n)) {
    value = c.V(i);
  } else if (x == c.D(i)) {
    // At a boundary the lower layer's top value holds, unless that layer gives none there.
    value = (c.D(i + 1) == c.D(i) && !(c.V(i + 1) < kNearZero)) ? c.V(i + 1) : c.V(i);
  } else {
    value = interpolate(c, i, x);
  }
  return true;
}

// Takes the segment whose lower end is strictly deeper than x. At the deepest point no such
// segment exists, so the last one is used, and a tolerance of 0 still accepts x exactly there.
// False means x is further down than the tolerance allows.
bool rule_c(const Curve& c, double x, double tol, double& value) {
  value = 0.0;
  if (c.n < 2) return true;
  int i = first_below(c, x);
  if (i == 0) {
    if (!(x <= c.D(c.n) + tol)) return false;
    i = c.n;
  }
  // Reached, for example, when the last two points coincide and x is at the deepest depth.
  // Interpolation would then divide by nearly nothing.
  if (c.D(i) - c.D(i - 1) < kThinSegment) {
    value = 0.5 * (c.V(i - 1) + c.V(i));
  } else {
    value = interpolate(c, i, x);
  }
  return true;
}

// The warning layout prints the text directly after the number, so the two forms differ in the
// output by one blank. They are not interchangeable if the logs must keep their exact text.
constexpr std::string_view kBeyond = "IS BEYOND THE EXTENT OF";
constexpr std::string_view kBeyondLead = " IS BEYOND THE EXTENT OF";

void warning(const LogSink& log, int channel, double x, std::string_view text, std::string_view curve) {
  // The layout is built once, on the first call. C++ makes that initialisation of a local static
  // thread-safe, which matters because rows run their lookups concurrently.
  static const Layout kWarning("(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF X =',E10.3,A,/,5X,A)");
  log.record(channel, kWarning, {x, text, curve});
}

void warning_both(const LogSink& log, double x, std::string_view text, std::string_view curve) {
  warning(log, kResultsFile, x, text, curve);
  warning(log, kRuntimeFile, x, text, curve);
}

// The cohesion warning, framed on RuntimeFile by the depth and the curve's extent.
void cohesion_warning(const Curve& c, double x, const LogSink& log) {
  // This record shows the requested depth beside the limit it was tested against, tolerance
  // included. The one after the warning gives the point count and the bare deepest depth.
  log.list(kRuntimeFile, {x, c.D(c.n) + kBelowTol});
  warning_both(log, x, kBeyondLead, "THE INPUT FOR COHESION");
  log.list(kRuntimeFile, {static_cast<int32_t>(c.n), c.D(c.n)});
}

// Shared by COHAT and by AVGCOH at the surface, so both report the same way. On success the status
// is left untouched, and an earlier failure is therefore not cleared.
double cohesion(const SoilCurves& s, double x, Status& status, const LogSink& log) {
  const Curve c = main_curve(s, s.cohesion);
  double v = 0.0;
  if (!rule_b(c, x, kBelowTol, v)) {
    cohesion_warning(c, x, log);
    status = status::kBeyondCohesionCurve;
    return 0.0;
  }
  return v;
}

double rule_c_lookup(const SoilCurves& s, const SoilColumn& column, double x, double tol, Status& status,
                     const LogSink& log, Status code, std::string_view text, std::string_view curve) {
  double v = 0.0;
  if (!rule_c(main_curve(s, column), x, tol, v)) {
    warning_both(log, x, text, curve);
    status = code;
    return 0.0;
  }
  return v;
}

// The ground surface of the profile, the top of its first layer.
double surface(const SoilCurves& s) { return s.top(1); }

// Sum of the trapezoids of the curve from the surface down to x, over h = x - surface. Sets `inside` to false when
// x lies below the deepest point.
double trapezoid_sum(const Curve& c, double x, double h, bool& inside) {
  // Each term is already divided by h, so the sum is the average itself. The caller must keep h
  // away from zero.
  double sum = 0.0;
  inside = false;
  for (int i = 2; i <= c.n; ++i) {
    if (c.D(i) <= x) {
      sum += 0.5 * (c.V(i - 1) + c.V(i)) * (c.D(i) - c.D(i - 1)) / h;
      continue;
    }
    const double dd = c.D(i) - c.D(i - 1);
    if (!(dd < kThinSegment)) {
      const double dx = x - c.D(i - 1);
      // The area of the part segment from its top down to x. For values 100 at depth 0 and 300 at
      // depth 10, x = h = 5 gives 0.5 * 5 * (200 + 5 * 200 / 10) / 5 = 150, the mean of 100 and
      // 200.
      sum += 0.5 * dx * (2.0 * c.V(i - 1) + dx * (c.V(i) - c.V(i - 1)) / dd) / h;
    }
    inside = true;
    return sum;
  }
  // Also reached when x equals the deepest depth: the sum is then complete although `inside` is
  // false, so callers compare x with that depth before they treat it as a failure.
  return sum;
}

double table_value(double z, std::span<const double> zs, std::span<const double> vs) {
  const std::size_t n = zs.size();
  std::size_t i = 1;
  while (i < n - 1 && !(zs[i] > z)) ++i;
  const double dz = zs[i] - zs[i - 1];
  if (dz == 0.0) return vs[i];
  return vs[i - 1] + (vs[i] - vs[i - 1]) * (z - zs[i - 1]) / dz;
}

double normalized_depth(const LayerNodeRange& nodes, int row, double x, double b) {
  QUORL_ASSERT(b != 0.0);
  return (x - nodes.ground_below_head(row)) / b;
}

}  // namespace

double KAT(const SoilCurves& s, double x) { return rule_a(main_curve(s, s.k), x); }
double ERAT(const SoilCurves& s, double x) { return rule_a(main_curve(s, s.Er), x); }
double E50AT(const SoilCurves& s, double x) { return rule_a(main_curve(s, s.e50), x); }
double RQDAT(const SoilCurves& s, double x) { return rule_a(main_curve(s, s.rqd), x); }
double JFAT(const SoilCurves& s, double x) { return rule_a(main_curve(s, s.rqd), x); }

double COHAT(const SoilCurves& s, double x, Status& status, const LogSink& log) {
  return cohesion(s, x, status, log);
}

// The tolerance is so large that the last segment in effect runs on without end: 30 at depth 10
// and 32 at depth 20 give 34 at depth 30. A sloping last segment therefore changes the angle well
// below the input.
double PHIAT(const SoilCurves& s, double x, Status& status, const LogSink& log) {
  double v = 0.0;
  if (!rule_b(main_curve(s, s.friction), x, kPhiTol, v)) {
    warning_both(log, x, kBeyondLead, "THE INPUT PHI CURVE");
    status = status::kBeyondFrictionCurve;
    return 0.0;
  }
  return v;
}

double SKFAT(const SoilCurves& s, double x, Status& status, const LogSink& log) {
  return rule_c_lookup(s, s.side, x, kBelowTol, status, log, status::kBeyondSideFrictionCurve, kBeyondLead,
                       "THE INPUT MAXIMUM SKIN FRICTION");
}

double TIPAT(const SoilCurves& s, double x, Status& status, const LogSink& log) {
  return rule_c_lookup(s, s.tip, x, kBelowTol, status, log, status::kBeyondSideResistanceCurve, kBeyond,
                       "THE INPUT MAXIMUM TIP RESISTANCE");
}

// Reads the same friction column as PHIAT but differs at both edges: a boundary takes the lower
// segment's value even when that is zero, and nothing below the deepest point is accepted.
double BPHIAT(const SoilCurves& s, double x, Status& status, const LogSink& log) {
  return rule_c_lookup(s, s.friction, x, 0.0, status, log, status::kBeyondAxialFrictionCurve, kBeyond,
                       "THE INPUT STRENGTH CURVE, BPHI");
}

double AVGUWT(const SoilCurves& s, double x, Status& status, const LogSink& log) {
  QUORL_ASSERT(s.weight_points >= 0 && s.weight_points <= kMaxSoilCurvePoints);
  const Curve c{s.weight_depth, s.weight, s.weight_points};
  // The layer count is tested before surface() reads the top of layer 1.
  if (s.layers < 1 || c.n < 2) return 0.0;
  if (x < surface(s)) return 0.0;
  const double h = x - surface(s);
  // At the surface the average would divide by almost zero, so the first positive weight of the
  // curve stands in for it, or the last value when none is positive.
  if (h < kThinSegment) {
    for (int i = 1; i <= c.n; ++i)
      if (c.V(i) > 0.0) return c.V(i);
    return c.V(c.n);
  }
  bool inside = false;
  const double sum = trapezoid_sum(c, x, h, inside);
  if (inside || x <= c.D(c.n) + kBelowTol) return sum;
  warning_both(log, x, kBeyond, "THE INPUT CURVE FOR UNIT WEIGHT");
  status = status::kBeyondUnitWeightCurve;
  return 0.0;
}

double AVGCOH(const SoilCurves& s, double x, Status& status, const LogSink& log) {
  const Curve c = main_curve(s, s.cohesion);
  if (s.layers < 1 || c.n < 2) return 0.0;
  if (x < surface(s)) return 0.0;
  const double h = x - surface(s);
  // This is the one path on which AVGCOH can set the status, so callers must test it even though
  // depths below the curve give no failure here.
  if (h < kThinSegment) return cohesion(s, x, status, log);
  bool inside = false;
  double sum = trapezoid_sum(c, x, h, inside);
  if (inside || x <= c.D(c.n)) return sum;
  warning(log, kResultsFile, x, "IS BEYOND THE EXTENT OF THE", "INPUT FOR AVERAGE COHESION");
  // Below the deepest point the cohesion goes on along the last segment (level when that segment has no length);
  // only the stretch from the deepest point down to x is added to the full sum.
  const double dd = c.D(c.n) - c.D(c.n - 1);
  // For a last segment from 100 at depth 10 to 200 at depth 20 the slope is 10. With x = h = 25
  // the stretch below then adds 0.5 * 5 * (400 + 50) / 25 = 45 to the sum.
  const double slope = dd < kThinSegment ? 0.0 : (c.V(c.n) - c.V(c.n - 1)) / dd;
  const double dx = x - c.D(c.n);
  sum += 0.5 * dx * (2.0 * c.V(c.n) + dx * slope) / h;
  return sum;
}

int32_t CRVSEG(const SoilCurves& s, double x) {
  QUORL_ASSERT(s.layers >= 0 && s.layers <= kMaxSoilLayers);
  if (s.layers < 1) return 0;
  // Rejects depths outside the whole profile first. A depth in a gap between two layers passes
  // this test and falls through the loop to 0.
  if (x < s.top(1) || x > s.bottom(s.layers)) return 0;
  for (int m = 1; m <= s.layers; ++m)
    if (s.top(m) <= x && x <= s.bottom(m)) return s.code(m);
  return 0;
}

double COHAT2(const SoilCurves& s, double x, int32_t unit_system, const LogSink& log) {
  const Curve kc = main_curve(s, s.k);
  if (kc.n < 2) return 0.0;
  // Unlike KAT, which extends the first segment upward, this gives 0 above the first point.
  if (x < kc.D(1)) return 0.0;
  const double k = rule_a(kc, x);
  // Below the deepest point rule A returns 0, so such a depth goes on to the cohesion classes as
  // well.
  if (std::fabs(k) > kAnyK) return k;

  const Curve cc = main_curve(s, s.cohesion);
  double c = 0.0;
  if (!rule_b(cc, x, kBelowTol, c)) {
    cohesion_warning(cc, x, log);
    // With no cohesion the lowest class applies, and the result is 50 before the unit factor.
    c = 0.0;
  }
  const bool si = unit_system == 2;
  // In SI units a cohesion of 50 becomes 7.25 psi, which falls in the 500 class and returns 500 *
  // 271.5 = 135750.
  if (si) c /= static_cast<double>(6.895f);  // the class limits are in psi
  double k_default = 2000.0;                    // pci
  if (c <= static_cast<double>(3.47f)) {
    k_default = 50.0;
  } else if (c <= static_cast<double>(6.94f)) {
    k_default = 100.0;
  } else if (c <= static_cast<double>(13.9f)) {
    k_default = 500.0;
  } else if (c <= static_cast<double>(27.8f)) {
    k_default = 1000.0;
  }
  return si ? k_default * 271.5 : k_default;
}

double CFTAB3(const LayerNodeRange& nodes, int row, double x, double b) {
  static const std::array<double, 6> kZ = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
  // The last two values are equal, so the extension beyond the deepest entry stays level at 0.6.
  static const std::array<double, 6> kV = {static_cast<double>(0.223f), static_cast<double>(0.46f),
                                           static_cast<double>(0.55f),  static_cast<double>(0.59f),
                                           static_cast<double>(0.6f),   static_cast<double>(0.6f)};
  return table_value(normalized_depth(nodes, row, x, b), kZ, kV);
}

double CFTAB4(const LayerNodeRange& nodes, int row, double x, double b) {
  static const std::array<double, 4> kZ = {0.0, 1.0, 2.0, 3.0};
  static const std::array<double, 4> kV = {static_cast<double>(0.2f), static_cast<double>(0.29f),
                                           static_cast<double>(0.3f), static_cast<double>(0.3f)};
  return table_value(normalized_depth(nodes, row, x, b), kZ, kV);
}

double CFTABV(const LayerNodeRange& nodes, int row, double x, double b, std::span<const double, 10> values,
              std::span<const double, 10> depths) {
  return table_value(normalized_depth(nodes, row, x, b), depths, values);
}

double CFTAB1(const RunContext& ctx, int32_t row, int32_t type, double x) {
  return CFTAB3(ctx.arrays.layer_nodes, row, x, PSDIAM(ctx, row, type, x));
}

double CFTAB2(const RunContext& ctx, int32_t row, int32_t type, double x) {
  return CFTAB4(ctx.arrays.layer_nodes, row, x, PSDIAM(ctx, row, type, x));
}

double CFTABU(const RunContext& ctx, int32_t row, int32_t type, double x, std::span<const double, 10> values,
              std::span<const double, 10> depths) {
  return CFTABV(ctx.arrays.layer_nodes, row, x, PSDIAM(ctx, row, type, x), values, depths);
}

// Works out the depth to report before passing on to the overload below. With the head at 0, a 30
// long pile and its ground at 35, the text names the ground at 35 and not the tip at 30.
void describe_beyond_curve(RunContext& ctx, Status status, int32_t row) {
  if (status < status::kBeyondUnitWeightCurve || status > status::kBeyondAxialFrictionCurve) return;
  const PileRow& rows = ctx.arrays.row;
  const double head = rows.head_level(row);
  const double tip = head + ctx.sections.type(rows.pile_property(row)).length;
  // The deepest point a row's steps look the soil up at: its tip, or its ground surface where that lies deeper
  // (the load-transfer curves start at the ground whatever the pile's length).
  const double ground = head + rows.ground(row);
  if (ground > tip) {
    describe_beyond_curve(ctx, status, row, ground, "the ground");
  } else {
    describe_beyond_curve(ctx, status, row, tip, "the pile tip");
  }
}

void describe_beyond_curve(RunContext& ctx, Status status, int32_t row, double depth, std::string_view what) {
  if (status < status::kBeyondUnitWeightCurve || status > status::kBeyondAxialFrictionCurve) return;
  const SoilCurves& s = ctx.soil_curves;
  const bool weight = status == status::kBeyondUnitWeightCurve;
  // The lower limit of 1 keeps the index valid for an empty profile, and the upper one keeps it
  // inside the columns.
  const int n = std::clamp<int>(weight ? s.weight_points : s.points, 1, kMaxSoilCurvePoints);
  const double deepest = weight ? s.weight_depth(n) : s.depth(n);
  auto length = [&ctx](double x) {
    char buf[40];
    // std::to_chars does not depend on the locale and writes no terminating zero, so the string is
    // cut at the returned end. Seven significant digits with sign and exponent fit easily in the
    // buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, CNVL01(ctx.options, x), std::chars_format::general, 7);
    return std::string(buf, r.ptr);
  };
  std::string detail = "PILE ROW " + std::to_string(row) + ", DEPTH " + length(depth) + " (";
  detail += what;
  detail += "): below the deepest point of the soil profile, " + length(deepest);
  // Replaces any detail set earlier, so the last failure described is the one kept.
  ctx.status_detail = std::move(detail);
}

double HYPOT2(double a, double b) {
  // Each component is tested by itself, so 1e-30 with -2 gives exactly 2.
  if (std::fabs(a) < 1e-24) a = 0.0;
  if (std::fabs(b) < 1e-24) b = 0.0;
  return std::sqrt(a * a + b * b);
}

}  // namespace quorl
