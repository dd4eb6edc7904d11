/*
 * Builds the liquefied-sand curve at the nodes of one layer and reads it either at the node's
 * deflection, for the analysis, or at a list of deflections, for the curve output. PYLIQ walks the
 * layer downward, fills a LiquefiedCurve from the depth term and the diameter, and adds the node's
 * ultimate resistance to the layer's running sum. In the analysis the curve goes to py_emit, which
 * records it or calls put at once; otherwise PYLIQ loops over the points itself. A, B and C must
 * be set before the caps, because the caps are read from the law.
 */
#include "soil/liquefied_sand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "soil/equivalent_depth.h"
#include "soil/py_common.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

// Rounds to single precision first and then widens, so 0.3f enters the formulas as about
// 0.300000012. A plain double literal would shift the results slightly.
constexpr double f32(float x) { return static_cast<double>(x); }

constexpr double kMetresPerInch = f32(0.0254f);
constexpr double kMmPerInch = f32(25.4f);
constexpr double kStressPerDepth = f32(0.6894f);   // psi per (pci x in), in kPa / 10: the depth term in English units
constexpr double kLbPerInPerKnPerM = f32(5.7143f);
constexpr double kA = f32(3e-7f), kAExp = f32(6.05f);
constexpr double kB = f32(2.80f), kBExp = f32(0.11f);
constexpr double kC = f32(2.85f), kCExp = f32(-0.41f);
constexpr double kSmallPile = f32(0.3f);           // diameter (m) below which the factor is linear
constexpr double kLogSlope = f32(3.81f), kLogBase = f32(5.6f);
constexpr double kCapPressure = 15.0;              // kN/m before the diameter factor
constexpr double kFarDeflection = 150.0;           // mm at which the curve is read for its cap
// The criterion's own deflections, in units of the deflection at which the curve reaches its cap.
constexpr std::array<double, 17> kOwnPoints = {f32(0.0001f), f32(0.02f), f32(0.04f), f32(0.08f), f32(0.1f),
                                               f32(0.15f),   f32(0.2f),  f32(0.25f), f32(0.3f),  f32(0.4f),
                                               0.5,          f32(0.6f),  f32(0.7f),  f32(0.8f),  f32(0.9f),
                                               1.0,          f32(1.1f)};

}  // namespace

// Two caps act here: q_far bounds the law in kN/m, and pu bounds the scaled and converted product.
// The multiplier pm comes last, so it scales the capped value too.
double LiquefiedCurve::p(double y, double pm) const {
  const double x = si ? 1000.0 * y : kMmPerInch * y;
  const double p0 = Pd * std::min(q_far, q(x)) * to_internal;
  return pm * std::min(pu, p0);
}

// pt runs from 1 to 17 and is not checked. With ymax = 0.15 m, point 1 is 0.000015 m, point 16 is
// 0.15 m and point 17 lies past the cap at 0.165 m.
double LiquefiedCurve::own(int pt) const {
  const double y = ymax * kOwnPoints[static_cast<std::size_t>(pt - 1)];
  return si ? y : y * 1000.0 / kMmPerInch;
}

void LiquefiedCurve::put(PyEval& e, const PyNodeFrame& fr) const {
  const int32_t k = fr.node;
  const double sm = fr.movement, pm = fr.pm, ym = fr.ym;
  const PyFactors& f = fr.f;
  const double u = e.nodes.deflection(k);
  double y = fr.moving ? py_relative_deflection(fr, e.nodes) : std::fabs(u) / ym;
  // A node that does not move against the soil takes the secant of the curve's first own point, its initial
  // stiffness.
  if (y == 0.0) y = own(1);
  // r already carries pm, so the modulus and the reaction below add only the depth factors.
  const double r = p(y, pm);
  const double y_secant = y > 0.0 ? y : own(1);
  double Es = (y > 0.0 ? r : p(y_secant, pm)) / (y_secant * ym);
  if (f.apply) Es *= f.p / f.y;
  e.nodes.modulus(k) = Es;
  if (fr.moving) e.nodes.movement_term(k) = Es * sm;
  const double q0 = r * (f.apply ? f.p : 1.0);
  // The reaction opposes the node's motion relative to the soil; without soil movement sm is 0 and
  // the sign follows the deflection alone.
  e.nodes.reaction(k) = u > sm ? -q0 : q0;
}

void PYLIQ(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
           int32_t multiplier_row, const PyNodes& nodes) {
  static const Layout kHead(
      "(/,9X,'Depth below ground surface       = ',F12.3,1X,A2,/,9X,'Diameter                         = ',F12.3,"
      "1X,A2,/,9X,'Gamma Avg                        = ',F12.5,1X,A3,A1,2A2,A1,/,9X,"
      "'Pu                               = ',F12.3,1X,A3,A1,A2,/,26X,'         y, ',A2,'            p, ',A3,A1,A2,"
      "/,30X,'------------       -------------')");
  static const Layout kPlot("(7X,1P,2G20.8)");
  const LayerNodeRange& slots = out.slots;
  const int32_t first = slots.first_node(row, layer), last = slots.last_node(row, layer);
  if (last < first) return;
  const SoilCurves& soil = ctx.soil_curves;
  const PileNodeTable& table = ctx.arrays.nodes;
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  const bool si = o.unit_system == 2;
  const int32_t option = o.curve_report_option;
  const bool curve_file = ctx.py.curve_file != 0;
  const bool at_depth = ctx.case_control.curve_at_depth != 0;
  const double zb = soil.bottom(layer);
  // The spacing of nodes 1 and 2 stands for the whole row, so the trapezoids below rely on evenly
  // spaced nodes.
  const double h = table.depth(row, 2) - table.depth(row, 1);
  const int points = py_point_count(ctx);
  double R = 0.0;        // running resistance of the layer
  double pu_prev = 0.0;  // ultimate resistance of the node before
  PyEval ev{ctx, out.slots, nodes, row};

  for (int number = py_first_pass(ctx); number <= 2; ++number) {
    const PyPass pass = py_pass(ctx, number);
    for (int32_t k = first; k <= last; ++k) {
      if (!py_pass_visits(pass, k)) break;
      // The sum restarts at the first node, so the walk of a cap pass is not counted again in the
      // ordinary pass.
      if (k == first) R = 0.0;
      layer_resistance(out.slots, row, layer) = R;
      const auto [d, s, z, f] = py_node_start(ctx, out, row, 11, k, nodes);
      // A node skipped here keeps the modulus cleared by py_node_start, and the layer slot keeps
      // the sum reached so far.
      if (z < kPyBelowGround) continue;
      const PyCapTest cap = py_cap_test(ctx, pass, row, d);
      // This leaves only the cap's pass; the ordinary pass still follows.
      if (cap == PyCapTest::kEndPass) break;
      if (cap == PyCapTest::kSkip) continue;

      const double D = py_diameter(ctx, pass, row, type, s);
      // The strength values are not used; their lookups still warn, and stop the curves, below their curves.
      COHAT(soil, d, status, out.log);
      AVGCOH(soil, d, status, out.log);
      const double gamma = AVGUWT(soil, d, status, out.log);
      // A failed lookup ends the routine at this node, with the layer slot holding the sum of the
      // nodes above.
      if (status != status::kOk) return;
      E50AT(soil, d);

      // Depth term in metres: the depth itself in the first layer, the vertical effective stress (kPa) over 10
      // below it.
      double ze = 0.0;
      if (si) {
        ze = layer == 1 ? z : gamma * z / 10.0;
      } else {
        ze = layer == 1 ? kMetresPerInch * z : kStressPerDepth * gamma * z;
      }
      // The added 1 keeps the negative power in C finite at the ground surface: at ze = 0, t is 1
      // and A, B and C equal their base constants.
      const double t = ze + 1.0;
      LiquefiedCurve cv;
      cv.si = si;
      cv.A = kA * std::pow(t, kAExp);
      cv.B = kB * std::pow(t, kBExp);
      cv.C = kC * std::pow(t, kCExp);
      const double Dm = si ? D : kMetresPerInch * D;
      // A 0.15 m pile gets 0.5 and a 1 m pile 5.6. The branches nearly meet at 0.3 m, where the
      // linear one gives 1 and the logarithmic one about 1.013.
      cv.Pd = Dm < kSmallPile ? Dm / kSmallPile : kLogSlope * std::log(Dm) + kLogBase;
      cv.to_internal = si ? 1.0 : kLbPerInPerKnPerM;
      cv.q_far = std::min(cv.q(kFarDeflection), kCapPressure);
      // 500 Dm is half the diameter in millimetres. For a 0.2 m pile the law is read at 100 mm,
      // short of the 150 mm of q_far, so the ultimate resistance can be lower; from 0.3 m up q_far
      // governs.
      cv.pu = cv.Pd * std::min(cv.q_far, cv.q(500.0 * Dm)) * cv.to_internal;
      const double pu = cv.pu;

      if (k != first) {
        // Trapezoid between two nodes: with h = 0.5 and resistances 10 and 14 it adds 6. The last
        // node also carries its own resistance down to the layer bottom.
        R += h * (pu_prev + pu) / 2.0;
        if (k == last) R += (zb - d) * pu;
      }
      layer_resistance(out.slots, row, layer) = R;
      pu_prev = pu;
      if (k < 1) continue;  // a node above the head adds to the layer's resistance only

      // Deflection (m) at which the curve reaches 15 kN/m, at most 150 mm.
      cv.ymax = std::min(kFarDeflection, std::pow(kCapPressure / cv.A, 1.0 / cv.C) / cv.B) / 1000.0;
      if (option != 0 && !curve_file) {
        out.log.record(kEchoFile, kHead,
                       {CNVL01(o, z), u.length_output_short, CNVS01(o, D), u.length_small_short,
                        CNVF01(o, CNVL03(o, gamma)), u.force_output_short, u.slash, u.length_output_short, u.power,
                        u.three, CNVF01(o, pu), u.force_output_short, u.slash, u.length_internal_short,
                        u.length_internal_short, u.force_output_short, u.slash, u.length_internal_short});
        py_report_plot_depth(out, d);
      }

      const PyNodeFrame fr = py_node_frame(ctx, pass, row, multiplier_row, k, f, nodes);
      if (!at_depth) {
        py_emit(out, ev, fr, cv);
        continue;
      }
      const double sm = fr.movement, pm = fr.pm, ym = fr.ym;
      for (int pt = 1; pt <= points; ++pt) {
        const double y = ctx.py.requested_points == 0 ? cv.own(pt) : py_listed_deflection(ctx, pt);
        const double p = cv.p(y, pm);
        // A listed deflection of 0 has no secant, so the modulus is taken at the first own point
        // while the printed p stays that of y.
        const double y_secant = y > 0.0 ? y : cv.own(1);
        double Es = (y > 0.0 ? p : cv.p(y_secant, pm)) / (y_secant * ym);
        if (f.apply) Es *= f.p / f.y;
        // Each point overwrites the modulus and the reaction, so the node is left with those of
        // the last point.
        nodes.modulus(k) = Es;
        const double r = p * (f.apply ? f.p : 1.0);
        nodes.reaction(k) = nodes.deflection(k) > sm ? -r : r;
        const double yo = y * ym * f.y, po = p * f.p;
        if (curve_file) {
          py_buffer_point(out, pt, yo, po);
        } else {
          std::string line(27, ' ');
          line += real_field(14, 5, yo);
          // The resistance is converted for the echo file only; the plot file gets the internal
          // value.
          line += real_field(20, 5, CNVF01(o, po));
          line += " \n";
          out.log.put(kEchoFile, line);
          out.log.record(kPlotFile, kPlot, {yo, po});
        }
      }
    }
  }
}

}  // namespace quorl
