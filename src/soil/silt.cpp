/*
 * Builds the p-y curve of silt at the nodes of one row within one layer, from a frictional and a
 * cohesive resistance, and either applies it to the analysis or reports its points. PYSILT reads
 * the soil at each node, works out the resistances, picks one of three curve shapes by where the
 * initial line meets the rest, and evaluates the result through SiltCurve. The curve, the last p
 * and the previous frictional resistance live outside the node loop, so a node can depend on those
 * handled before it and the nodes have to be taken in order. Missing friction or a failed soil
 * lookup ends the call with an error status.
 */
#include "soil/silt.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/units.h"
#include "soil/api_sand.h"
#include "soil/equivalent_depth.h"
#include "soil/soil_defaults.h"
#include "soil/py_common.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

constexpr double f32(float x) { return static_cast<double>(x); }

constexpr double kK0 = f32(0.4f);              // at-rest earth pressure coefficient
constexpr double kNoFriction = 1e-10;          // a friction angle (radians) below this is missing
constexpr double kFlatSlope = f32(1e-10f);     // 1 - cos^2(phi) below this: no friction to carry a slope
constexpr double kTinyDeflection = 1e-14;      // below this the initial modulus kx stands for p/y
constexpr double kDeepN = 9.0;                 // bearing factor of the flow-around cohesive resistance

// Sand factors against ze/b: A and B, static and cyclic.
constexpr std::array<double, 10> kDepths = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
constexpr std::array<double, 10> kAs = {f32(2.83f), f32(2.48f), f32(2.11f), f32(1.76f), f32(1.48f),
                                        f32(1.23f), f32(1.06f), f32(0.90f), f32(0.88f), f32(0.88f)};
// The plain 0.5 entries, like the 0.75 in the cyclic A, need no f32 because they are exact in
// single precision.
constexpr std::array<double, 10> kBs = {f32(2.14f), f32(1.83f), f32(1.54f), f32(1.27f), f32(1.05f),
                                        f32(0.86f), f32(0.71f), f32(0.53f), 0.5,        0.5};
constexpr std::array<double, 10> kAc = {0.75,       f32(0.93f), f32(1.07f), f32(1.11f), f32(1.03f),
                                        f32(0.98f), f32(0.94f), f32(0.90f), f32(0.88f), f32(0.88f)};
constexpr std::array<double, 10> kBc = {f32(0.53f), f32(0.72f), f32(0.83f), f32(0.86f), f32(0.82f),
                                        f32(0.77f), f32(0.70f), f32(0.55f), f32(0.55f), f32(0.55f)};

// Multiples of yu or y3 that place the last generated points on the plateau.
constexpr double k105 = f32(1.05f), k110 = f32(1.1f), k115 = f32(1.15f), k120 = f32(1.2f);

double tan2(double x) {
  const double t = std::tan(x);
  return t * t;
}

// The criterion's own 17 deflections for the shape of the curve.
double own_deflection(const SiltCurve& c, int k) {
  // The curve starts at the origin whatever its shape.
  if (k == 1) return 0.0;
  const double yk = c.yk, ym = c.ym, yu = c.yu, y2 = c.y2, y3 = c.y3;
  switch (c.shape) {
    case 1: {
      // Points 13 to 17 cover the straight line and the plateau: ym, the two third points up to
      // yu, yu itself and 1.2 yu.
      if (k >= 13) {
        switch (k) {
          case 13: return ym;
          case 14: return (yu + 2.0 * ym) / 3.0;
          case 15: return (2.0 * yu + ym) / 3.0;
          case 16: return yu;
          default: return k120 * yu;
        }
      }
      // A long initial line gets more of the points. With ym = 0.01 and yk = 0.008, points 2 to 7
      // divide the line into sixths and points 8 to 12 step by 0.00033 from 0.00833 to 0.00967;
      // point 13 then lands on ym.
      if (yk > 0.75 * ym) {
        if (k <= 7) return (k - 1) * yk / 6.0;
        return yk + (k - 7) * (ym - yk) / 6.0;
      }
      // A short initial line needs only its middle and its end, which leaves points 4 to 12 for
      // nine steps of a tenth of the way from yk to ym.
      if (k == 2) return yk / 2.0;
      if (k == 3) return yk;
      return yk + (k - 3) * (ym - yk) / 10.0;
    }
    // Points 2 to 6 step by y2/8 up to 5/8 of y2, point 7 is at 7/8, and points 8 and 9 both sit
    // at y2. Points 10 to 14 divide the way to yu into sixths.
    case 2:
      if (k <= 6) return (k - 1) * y2 / 8.0;
      if (k == 7) return 7.0 * y2 / 8.0;
      if (k <= 9) return y2;
      if (k <= 14) return y2 + (k - 9) * (yu - y2) / 6.0;
      if (k == 15) return yu;
      if (k == 16) return k110 * yu;
      return k120 * yu;
    // Twelve equal steps reach the corner y3 at point 13; the other four lie on the plateau.
    case 3:
      if (k <= 13) return (k - 1) * y3 / 12.0;
      if (k == 14) return k105 * y3;
      if (k == 15) return k110 * y3;
      if (k == 16) return k115 * y3;
      return k120 * y3;
    default: return 0.0;  // not reached: without a shape the node's own deflection is used
  }
}

// The caller chooses which channel gets the text first.
void warn(const PyWrites& out, const Layout& layout, int first, int second) {
  out.log.record(first, layout);
  out.log.record(second, layout);
}

// Holds internal units and phi in radians; write_heading converts them on output.
struct NodeValues {
  double z, ze, b, phi, gamma, A, B, pc, pf;
};

void write_heading(const RunContext& ctx, const PyWrites& out, const NodeValues& v) {
  static const Layout kHead(
      "(/,/,5X,'DEPTH',6X,'DIAM',6X,'PHI',2X,'GAMMA AVG',8X,'A',9X,'B',5X,'Puc',7X,'Puf',/,7X,A2,8X,A2,12X,A3,A1,"
      "A2,A2,A1,22X,A3,A1,A2,4X,A3,A1,A2,/,2F10.2,F10.1,E10.3,2F10.2,2E10.3)");
  static const Layout kColumns("(/,37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2)");
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  out.log.record(kEchoFile, kHead,
                 {u.length_output_short, u.length_small_short, u.force_output_short, u.slash, u.length_output_short,
                  u.power, u.three, u.force_output_short, u.slash, u.length_small_short, u.force_output_short,
                  u.slash, u.length_small_short, CNVL01(o, v.z), CNVS01(o, v.b), v.phi * 180.0 / ctx.constants.pi,
                  CNVF01(o, CNVL03(o, v.gamma)), v.A, v.B, CNVF01(o, v.pc), CNVF01(o, v.pf)});
  py_report_eq_depth(ctx, out, v.ze);
  out.log.record(kEchoFile, kColumns,
                 {u.length_internal_short, u.force_output_short, u.slash, u.length_internal_short});
}

// Writes y and p as given, so the caller applies the multipliers first.
void write_point(const RunContext& ctx, const PyWrites& out, double y, double p) {
  static const Layout kPlot("(1P,2(2X,G15.8))");
  py_report_row(ctx, out, y, p, kPlot);
}

}  // namespace

// Chooses the formula by shape alone. The parameters of the other shapes may be zero or left from
// an earlier node and are not read.
double SiltCurve::p(double y, double last) const {
  const SiltCurve& c = *this;
  double r = 0.0;
  switch (c.shape) {
    case 1:
      if (y <= c.yk) return c.kx * y;
      if (y <= c.ym) {
        r = c.C * std::pow(y, 1.0 / c.n);
      } else if (y <= c.yu) {
        r = c.pm + c.m * (y - c.ym);
      } else {
        r = c.pu;
      }
      // Keeps the parabola, the line and the plateau from rising above the initial line.
      return std::min(r, c.kx * y);
    case 2:
      if (y <= c.y2) {
        r = c.kx * y;
      } else if (y <= c.yu) {
        // y2 lies on both lines, so starting from kx y2 with slope m brings p to pu at yu, without
        // a jump.
        r = c.kx * c.y2 + c.m * (y - c.y2);
      } else {
        r = c.pu;
      }
      return std::min(r, c.kx * y);
    case 3: return std::min(c.kx * y, c.pu);
    default: return last;
  }
}

// Reads and then replaces e.last_p, so the analysis points have to be put in node order for a
// curve without a shape to get the right p.
void SiltCurve::put(PyEval& e, const PyNodeFrame& fr) const {
  const double y = py_cap_or_node(fr, e.nodes, py_relative_deflection(fr, e.nodes));
  const double r = p(y, e.last_p);
  e.last_p = r;
  py_put_analysis(e.slots, fr, e.nodes, e.row, r, py_secant(fr, y, r, kx));
}

// Handles the nodes first..last of the layer. An error return leaves what was already stored for
// earlier nodes in place.
void PYSILT(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
            int32_t multiplier_row, const PyNodes& nodes) {
  static const Layout kNoFrictionWarning(
      "(/,7X,'--------------------WARNING----------------------',/,7X,'THE FRICTION ANGLE IS 0 FOR SILT ACCORING "
      "TO THE INPUT',/,7X,'DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.')");
  static const Layout kSlopeWarning(
      "(/,/,7X,'WARNING-------The Angle of the slope can not',/,7X,'              be greater than the internal  ',"
      "/,7X,'              friction angle of the silt.   ',/)");
  restore_double_pi(out);
  const LayerNodeRange& slots = out.slots;
  const int32_t first = slots.first_node(row, layer), last = slots.last_node(row, layer);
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
  const std::array<double, 10>& As = statik ? kAs : kAc;
  const std::array<double, 10>& Bs = statik ? kBs : kBc;
  double R = 0.0;          // running resistance of the layer
  double Apf_prev = 0.0;   // frictional resistance A pf of the node handled before
  // Declared outside both loops so that a node with ze = 0 finds the shape of an earlier one.
  SiltCurve curve;
  double p = 0.0;          // p of the last point, which a curve without a shape keeps
  PyEval ev{ctx, out.slots, nodes, row};
  py_emit_carry_reset(out, ev);

  for (int number = py_first_pass(ctx); number <= 2; ++number) {
    const PyPass pass = py_pass(ctx, number);
    for (int32_t k = first; k <= last; ++k) {
      // The first node that the pass does not visit ends it, so the nodes after it are not looked
      // at.
      if (!py_pass_visits(pass, k)) break;
      const double d = CRVXA(ctx.arrays.nodes, row, k), s = CRVXB(ctx.arrays.nodes, row, k);
      const PyFactors f = py_depth_factors(ctx, row, d);
      // Cleared ahead of the lookups and skips below, so no earlier sum stays behind for this
      // layer.
      if (k == first) {
        R = 0.0;
        layer_resistance(out.slots, row, layer) = R;
      }
      const double b = py_diameter(ctx, pass, row, type, s);

      const double gamma = AVGUWT(soil, d, status, out.log);
      if (status != status::kOk) return;
      const double c = COHAT(soil, d, status, out.log);
      if (status != status::kOk) return;
      const double phi = PHIAT(soil, d, status, out.log);
      if (status != status::kOk) return;
      // The first node is exempt from this test, but a zero angle there is still stopped by the
      // slope test below.
      if (k > first && phi < kNoFriction) {
        warn(out, kNoFrictionWarning, kEchoFile, kRuntimeFile);
        status = status::kSiltFrictionZero;
        return;
      }
      const double alpha = phi / 2.0, beta = pi / 4.0 + phi / 2.0;
      const double cphi = std::cos(phi);
      // The left side is sin^2(phi), so the limit stops angles below about 1e-5 radians (0.0006
      // degrees), where the wedge and flow-around terms lose their friction.
      if (1.0 - cphi * cphi < kFlatSlope) {
        warn(out, kSlopeWarning, kRuntimeFile, kEchoFile);
        status = status::kSiltSlopeAboveFriction;
        return;
      }
      // The two are reciprocal: for 30 degrees Ka is 1/3 and T is 3.
      const double Ka = tan2(pi / 4.0 - alpha), T = tan2(beta);

      py_keep_ground(ctx, out, row);
      const double z = d - g;
      // 7 is the soil-type code of silt. The node is buffered before the ground test, so nodes
      // above ground are passed on as well.
      py_buffer_node(ctx, out, 7, z);
      if (z < kPyBelowGround) continue;
      const PyCapTest cap = py_cap_test(ctx, pass, row, d);
      if (cap == PyCapTest::kEndPass) break;
      if (cap == PyCapTest::kSkip) continue;

      // Only the first node can start this, and it has to happen before effective_depth is called
      // just below.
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
        e.a_depths = kDepths;
        EQDEPTH(ctx, out, row, layer, type, e);
      }
      const double ze = effective_depth(ctx, out, row, layer, d);
      double ks = KAT(soil, d);
      // A modulus of 0 or less counts as not given; the substitute depends on the strength and on
      // the kind of loading.
      if (ks <= 0.0) KSILT(gamma, c, phi, ks, ctx.options.unit_system, ctx.case_control.loading);
      const double kx = ks * ze;

      // Frictional part: the wedge with ze inside the bracket and z outside, the flow-around value at z.
      const double tb = std::tan(beta), ta = std::tan(alpha), tp = std::tan(phi), sb = std::sin(beta);
      const double tbp = std::tan(beta - phi);
      // Because z stands outside the bracket, pst does not vanish at ze = 0 under a positive z:
      // for 30 degrees gamma z b (3 - 1/3) remains.
      const double pst = gamma * z *
                         (kK0 * ze * tp * sb / (tbp * std::cos(alpha)) + tb / tbp * (b + ze * tb * ta) +
                          kK0 * ze * tb * (tp * sb - ta) - Ka * b);
      const double tb4 = tb * tb * tb * tb;
      const double psd = Ka * b * gamma * z * (tb4 * tb4 - 1.0) + kK0 * b * gamma * z * tp * tb4;
      const double pf = std::min(pst, psd);
      // Cohesive part; without cohesion there is none.
      double pc = 0.0;
      // The test also guards the division by c. With gamma = 8, c = 20 and b = 0.5, ze = 2 gives N
      // = 3 + 0.8 + 2 = 5.8 and pc = 58; ze = 5 gives N = 10, held at 9, and pc = 90.
      if (c > 0.0) {
        const double N = 3.0 + gamma * ze / c + 0.5 * ze / b;
        pc = N < kDeepN ? N * c * b : kDeepN * c * b;
      }
      const double x = slots.ground_below_head(row) + ze;
      const double A = pass.cap_tables ? CFTABV(slots, row, x, b, As, kDepths) : CFTABU(ctx, row, type, x, As, kDepths);
      const double B = pass.cap_tables ? CFTABV(slots, row, x, b, Bs, kDepths) : CFTABU(ctx, row, type, x, Bs, kDepths);
      const double yu = 3.0 * b / 80.0, ym = b / 60.0;
      const double pu = A * pf, pm = 1.5 * pf + pc;

      // Takes the mean of A pf at the previous handled node and at this one: values of 40 and 60
      // enter as 50. Apf_prev must therefore be replaced only after this sum.
      R += layer_weight(d, zt, zb, h) * (Apf_prev + A * pf) / 2.0;
      layer_resistance(out.slots, row, layer) = R;
      Apf_prev = A * pf;
      if (k < 1) continue;  // a node above the head adds to the layer's resistance only
      nodes.modulus(k) = 0.0;

      // The node's own line, resistances and deflections; the shape and its parameters come from the last node at
      // which ze > 0 when this one has none.
      SiltCurve& cv = curve;
      cv.kx = kx;
      cv.pu = pu;
      cv.pm = pm;
      cv.yu = yu;
      cv.ym = ym;
      // A positive ze also makes kx positive where ks is, which the divisions by kx below rely on.
      if (ze > 0.0) {
        // Written as a negation so that a pm that is not a number lands here too and does not
        // reach the powers below.
        if (!(pm > 0.0)) {
          // Neither friction nor cohesion (no unit weight and no strength): no resistance at any deflection.
          cv.shape = 3;
          cv.pu = 0.0;
          cv.m = cv.n = cv.C = cv.yk = cv.y2 = cv.y3 = 0.0;
        } else {
          cv.m = (pu - pm) / (yu - ym);
          // The absolute value keeps n positive where pu is below pm and the middle line falls.
          cv.n = pm / (std::fabs(cv.m) * ym);
          cv.C = pm / std::pow(ym, 1.0 / cv.n);
          cv.yk = std::pow(cv.C / kx, cv.n / (cv.n - 1.0));
          cv.y2 = cv.y3 = 0.0;
          // A yk that is not a number fails this test and goes on to the other shapes.
          if (cv.yk >= 0.0 && cv.yk < ym) {
            cv.shape = 1;
          } else {
            // Intersects the initial line with the middle line. With b = 0.6, pm = 50, pu = 88 and
            // kx = 4347, yk is about 0.0143, past ym = 0.01; y2 = 19.6 / 1307 = 0.015 lies below
            // yu = 0.0225, so the shape is 2.
            cv.y2 = (pm - cv.m * ym) / (kx - cv.m);
            if (ym <= cv.y2 && cv.y2 < yu) {
              cv.shape = 2;
            } else {
              cv.y3 = pu / kx;
              // y3 is where the initial line reaches pu. With the same resistances and kx = 3500,
              // y2 is 0.043, past yu, and y3 = 0.0251 is not below yu, so the line runs straight
              // to the plateau.
              cv.shape = yu <= cv.y3 ? 3 : 1;
            }
          }
        }
      } else {
        // Only yk changes; shape, m, n and C stay as they were. At ze = 0 kx is 0, so a curve of
        // any of the three shapes gives p = 0.
        cv.yk = 2.0 * b;
      }

      if (option != 0 && !curve_file) write_heading(ctx, out, NodeValues{z, ze, b, phi, gamma, A, B, pc, pf});
      if (option == 1) py_report_plot_depth(out, d);

      const PyNodeFrame fr = py_node_frame(ctx, pass, row, multiplier_row, k, f, nodes);
      if (option == 0 && !at_depth) {
        py_emit(out, ev, fr, curve);
        continue;
      }
      const double sm = fr.movement, pmr = fr.pm, ymr = fr.ym;
      for (int pt = 1; pt <= points; ++pt) {
        double y = 0.0;
        if (option == 0) {
          y = py_relative_deflection(fr, nodes);
        } else if (ctx.py.requested_points != 0) {
          y = py_listed_deflection(ctx, pt);
        } else {
          // A curve without a shape has no deflections of its own to offer, so the node's
          // deflection stands in for each point.
          y = curve.shape == 0 ? std::fabs(nodes.deflection(k)) : own_deflection(curve, pt);
        }
        // The previous p goes in and the new one comes out, so the points must be evaluated in
        // sequence.
        p = curve.p(y, p);
        if (option == 0) {
          double Es = kx;
          if (y >= kTinyDeflection) {
            // Secant of the curve after the row multipliers. With p = 50, y = 0.01, pmr = 0.8 and
            // ymr = 1 it is 4000; depth factors f.p = 0.5 and f.y = 1 halve it to 2000.
            Es = pmr * p / (y * ymr);
            if (f.apply) Es *= f.p / f.y;
          }
          nodes.modulus(k) = Es;
          // The cap resistance is kept without the multipliers.
          if (fr.keep_cap) out.slots.cap_resistance(row) = p;
          if (fr.moving) nodes.movement_term(k) = Es * sm;
          const double r = pmr * p * (f.apply ? f.p : 1.0);
          // The reaction opposes the pile's movement relative to the soil: negative where the pile
          // has moved further than the soil, positive otherwise.
          nodes.reaction(k) = nodes.deflection(k) > sm ? -r : r;
        }
        if (!at_depth) break;
        // The curve file takes y and p as the bare curve gives them; the echo gets them with the
        // multipliers, except for a kept cap resistance.
        if (curve_file) {
          py_buffer_point(out, pt, y, p);
        } else if (fr.keep_cap) {
          write_point(ctx, out, y, p);
        } else {
          write_point(ctx, out, y * ymr * f.y, pmr * p * f.p);
        }
      }
    }
  }
}

}  // namespace quorl
