/*
 * Builds the tanh resistance curve of a sand layer node by node, then either sets node springs
 * from it for the analysis or tabulates it for the report or the curve file. PYAPIS drives the
 * work: it looks up the soil at a node, settles the equivalent depth at the layer's first node,
 * derives the ultimate resistance and fills an ApiSandCurve. Both outlets evaluate that same curve
 * through p(), so springs and printed points agree before multipliers. Along the way a running sum
 * of the layer's resistance is stored after each contributing node.
 */
#include "soil/api_sand.h"

#include <algorithm>
#include <cmath>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/units.h"
#include "soil/equivalent_depth.h"
#include "soil/soil_defaults.h"
#include "soil/py_common.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

// Widens a single-precision constant without restoring lost digits: f32(0.8f) is about
// 0.800000012, not 0.8. Replacing such a constant by a double literal would shift results in the
// late digits.
constexpr double f32(float x) { return static_cast<double>(x); }

constexpr double kPi = 3.141592653589793;
constexpr double kK0 = 0.4;                      // at-rest earth pressure coefficient, exact here
constexpr double kNoFriction = 1e-10;            // a friction angle (radians) below this is missing
constexpr double kNoDepth = f32(1e-10f);         // an effective depth below this has no resistance
constexpr double kStaticA = 3.0;
constexpr double kStaticASlope = f32(0.8f);      // per ze/b
constexpr double kCyclicA = f32(0.9f);           // also the static floor
// Deflections, in units of the tanh scale, at which tanh reaches about 0.95, 0.99 and 0.9999.
constexpr double kA1 = f32(1.8317806720733643f);
constexpr double kA2 = f32(2.646652936935425f);
constexpr double kA3 = f32(4.951635837554932f);
constexpr double kLastPoint = f32(1.2f);

double tan2(double x) {
  const double t = std::tan(x);
  return t * t;
}

// The criterion's own 17 deflections, from the tanh scale y0 (length).
double own_deflection(int k, double y0) {
  // Points 2 to 10 step by a tenth of a1, so the steep start is sampled most densely. With y0 = 1,
  // point 2 is 0.183, point 11 is 1.832, point 12 is 2.239 and point 17 is 5.942.
  const double a1 = kA1 * y0, a2 = kA2 * y0, a3 = kA3 * y0;
  if (k == 1) return 0.0;
  if (k <= 10) return (k - 1) * a1 / 10.0;
  switch (k) {
    case 11: return a1;
    case 12: return (a1 + a2) / 2.0;
    case 13: return a2;
    case 14: return (a3 + 2.0 * a2) / 3.0;
    case 15: return (2.0 * a3 + a2) / 3.0;
    case 16: return a3;
    default: return kLastPoint * a3;
  }
}

void warn_no_friction(const PyWrites& out) {
  static const Layout kWarning(
      "(/,7X,'--------------------WARNING----------------------',/,7X,'THE FRICTION ANGLE IS 0 FOR SAND ACCORING "
      "TO THE INPUT',/,7X,'DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.')");
  out.log.record(kRuntimeFile, kWarning);
  out.log.record(kEchoFile, kWarning);
}

// Values stay in internal units with phi in radians; write_heading converts them as it prints.
struct NodeValues {
  double z, ze, b, phi, gamma, A, pus, pud;
};

void write_heading(const RunContext& ctx, const PyWrites& out, const NodeValues& v) {
  static const Layout kHead(
      "(/,/,5X,'DEPTH',6X,'DIAM',6X,'PHI',2X,'GAMMA AVG',8X,'A',9X,'B',5X,'PCT',7X,'PCD',/,7X,A2,8X,A2,12X,A3,A1,"
      "A2,A2,A1,/,2F10.2,F10.1,E10.3,2F10.2,2E10.3)");
  static const Layout kColumns("(/,37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2)");
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  // The argument order must follow the format: seven text labels, then eight numbers. The B column
  // always receives 0.0, because this curve has one loading factor only.
  out.log.record(kEchoFile, kHead,
                 {u.length_output_short, u.length_small_short, u.force_output_short, u.slash, u.length_output_short,
                  u.power, u.three, CNVL01(o, v.z), CNVS01(o, v.b), v.phi * 180.0 / ctx.constants.pi,
                  CNVF01(o, CNVL03(o, v.gamma)), v.A, 0.0, CNVF01(o, v.pus), CNVF01(o, v.pud)});
  py_report_eq_depth(ctx, out, v.ze);
  out.log.record(kEchoFile, kColumns,
                 {u.length_internal_short, u.force_output_short, u.slash, u.length_internal_short});
}

void write_point(const RunContext& ctx, const PyWrites& out, double y, double p) {
  static const Layout kPlot("(1P,2(2X,G15.8))");
  py_report_row(ctx, out, y, p, kPlot);
}

}  // namespace

// The flat test comes first so that y / y0 is never formed when y0 is 0. For small y the result
// tends to Apu y / y0, which is k ze y; at y = y0 it is about 0.76 Apu.
double ApiSandCurve::p(double y) const { return flat ? 0.0 : Apu * std::tanh(y / y0); }

void ApiSandCurve::put(PyEval& e, const PyNodeFrame& fr) const {
  put_at(e, fr, py_cap_or_node(fr, e.nodes, py_relative_deflection(fr, e.nodes)));
}

// Stores the resistance together with its secant modulus; kx goes along because p / y has no
// usable value at zero deflection.
void ApiSandCurve::put_at(PyEval& e, const PyNodeFrame& fr, double y) const {
  const double r = p(y);
  py_put_analysis(e.slots, fr, e.nodes, e.row, r, py_secant(fr, y, r, kx));
}

// A null constants pointer means the caller allows no write, and pi is then left as it is.
void restore_double_pi(PyWrites& out) {
  if (out.constants != nullptr) out.constants->pi = kPi;
}

void PYAPIS(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
            int32_t multiplier_row, const PyNodes& nodes) {
  // Has to run before pi is copied from the context below, since the angles of every node are
  // built from that copy.
  restore_double_pi(out);
  const int32_t first = out.slots.first_node(row, layer), last = out.slots.last_node(row, layer);
  // An empty layer returns with the status and the stored layer resistance untouched.
  if (last < first) return;
  const SoilCurves& soil = ctx.soil_curves;
  const int32_t option = ctx.options.curve_report_option;
  const bool curve_file = ctx.py.curve_file != 0;
  const bool at_depth = ctx.case_control.curve_at_depth != 0;
  const bool statik = ctx.case_control.loading == 1;
  const double g = py_ground_level(ctx, row);
  const double zt = soil.top(layer), zb = soil.bottom(layer);
  const double h = py_node_spacing(ctx, row, type, first);  // node spacing of the layer
  const double pi = ctx.constants.pi;
  const int points = py_point_count(ctx);
  PyEval ev{ctx, out.slots, nodes, row};
  double R = 0.0;  // running resistance of the layer

  for (int number = py_first_pass(ctx); number <= 2; ++number) {
    const PyPass pass = py_pass(ctx, number);
    for (int32_t k = first; k <= last; ++k) {
      if (!py_pass_visits(pass, k)) break;
      const double d = CRVXA(ctx.arrays.nodes, row, k), s = CRVXB(ctx.arrays.nodes, row, k);
      const PyFactors f = py_depth_factors(ctx, row, d);
      // Restarting the sum at the first node of each pass keeps a second pass from counting the
      // layer twice.
      if (k == first) {
        R = 0.0;
        layer_resistance(out.slots, row, layer) = R;
      }
      const double b = py_diameter(ctx, pass, row, type, s);

      const double gamma = AVGUWT(soil, d, status, out.log);
      if (status != status::kOk) return;
      // Cohesion does not enter the sand resistance; it is passed on to the equivalent-depth
      // calculation only.
      const double c = COHAT(soil, d, status, out.log);
      if (status != status::kOk) return;
      const double phi = PHIAT(soil, d, status, out.log);
      if (status != status::kOk) return;
      // Zero friction stops the run only below the layer's first node. At the first node it is let
      // through and ends as a flat curve.
      if (k > first && phi < kNoFriction) {
        warn_no_friction(out);
        status = status::kSandFrictionZero;
        return;
      }
      // For phi = 30 degrees, alpha is 15 and beta 60 degrees, which gives Ka = 1/3 and T = 3.
      const double alpha = phi / 2.0, beta = pi / 4.0 + phi / 2.0;
      const double Ka = tan2(pi / 4.0 - phi / 2.0), T = tan2(beta);

      py_keep_ground(ctx, out, row);
      const double z = d - g;
      py_buffer_node(ctx, out, 8, z);
      if (z < kPyBelowGround) continue;
      const PyCapTest cap = py_cap_test(ctx, pass, row, d, PyCapSkip::kAlsoReportOption);
      if (cap == PyCapTest::kEndPass) break;
      if (cap == PyCapTest::kSkip) continue;

      if (k == first && equivalent_depth_due(ctx, out, row, layer)) {
        EqDepthSoil e;
        e.b = b;
        e.c = c;
        e.gamma = gamma;
        e.phi = phi;
        e.alpha = alpha;
        e.beta = beta;
        e.K0 = kK0;
        e.Ka = Ka;
        e.T = T;
        e.z0 = z;
        EQDEPTH(ctx, out, row, layer, type, e);
      }
      const double ze = effective_depth(ctx, out, row, layer, d);
      double ks = KAT(soil, d);
      // A modulus of zero or less from the soil data counts as not given, and KSAND supplies one
      // from friction angle and unit weight.
      if (ks <= 0.0) KSAND(phi, gamma, ks, ctx.options.unit_system);

      const double tb = std::tan(beta), ta = std::tan(alpha), tp = std::tan(phi);
      const double C1 = tb * (T * ta + kK0 * (tp * std::sin(beta) * (1.0 / std::cos(alpha) + 1.0) - ta));
      const double C2 = T - Ka;
      const double C3 = T * T * (T + kK0 * tp) - Ka;
      // The wedge term grows with the effective depth ze, while the overburden gamma z keeps the
      // true depth below ground. At phi = 30 degrees C1 is about 1.91, C2 2.67 and C3 28.7, so the
      // shallow value governs down to ze of about 13.6 b, where both values are equal.
      const double pus = (C1 * ze + C2 * b) * gamma * z;
      const double pud = C3 * b * gamma * z;
      // Without friction C1 is 0 and the deep value (then 0) governs.
      const double pu = C1 > 0.0 && ze <= (C3 - C2) * b / C1 ? pus : pud;
      // Static example: ze / b = 2 gives 3 - 1.6 = 1.4; from ze / b = 2.625 on, the floor of 0.9
      // holds.
      const double A = statik ? std::max(kStaticA - kStaticASlope * ze / b, kCyclicA) : kCyclicA;
      const double Apu = A * pu;
      const bool resists = ze >= kNoDepth;
      ApiSandCurve cv;
      cv.Apu = Apu;
      // This scale makes the initial slope Apu / y0 equal ks ze. The depth test avoids a division
      // by zero at the surface.
      cv.y0 = resists ? Apu / (ks * ze) : 0.0;
      const double y0 = cv.y0;
      // A curve without resistance (no unit weight, no friction at the layer's first node) or without a scale
      // gives p = 0 throughout rather than 0 tanh(0/0).
      cv.flat = !resists || !(Apu > 0.0) || !(y0 > 0.0);
      cv.kx = ks * ze;

      // The sum takes Apu before the row multipliers and depth factors, which are applied to curve
      // points later.
      R += layer_weight(d, zt, zb, h) * Apu;
      layer_resistance(out.slots, row, layer) = R;
      if (k < 1) continue;  // a node above the head adds to the layer's resistance only

      nodes.modulus(k) = 0.0;
      if (option != 0 && !curve_file) write_heading(ctx, out, NodeValues{z, ze, b, phi, gamma, A, pus, pud});
      if (option == 1) py_report_plot_depth(out, d);

      const PyNodeFrame fr = py_node_frame(ctx, pass, row, multiplier_row, k, f, nodes);
      if (option == 0) {
        if (!at_depth) {
          py_emit(out, ev, fr, cv);
          continue;
        }
        // A curve at depth without the report option leaves the springs of its last point.
        for (int pt = 1; pt <= points; ++pt) {
          // Each point overwrites the springs set by the one before.
          cv.put_at(ev, fr, ctx.py.requested_points == 0 ? own_deflection(pt, y0) : py_listed_deflection(ctx, pt));
        }
        continue;
      }
      const double ymr = fr.ym, pmr = fr.pm;
      for (int pt = 1; pt <= points; ++pt) {
        double y = 0.0;
        if (!at_depth) {
          y = py_relative_deflection(fr, nodes);
        } else {
          y = ctx.py.requested_points == 0 ? own_deflection(pt, y0) : py_listed_deflection(ctx, pt);
        }
        const double p = cv.p(y);
        if (curve_file) {
          // The curve file gets the bare curve, without multipliers or depth factors.
          py_buffer_point(out, pt, y, p);
        } else if (fr.keep_cap) {
          write_point(ctx, out, y, p);
        } else {
          // Both factors multiply: y = 0.1 with ymr = 1.5 and f.y = 2 prints as 0.3.
          write_point(ctx, out, y * ymr * f.y, pmr * p * f.p);
        }
      }
    }
  }
}

}  // namespace quorl
