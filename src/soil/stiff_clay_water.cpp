/*
 * Computes resistance curves that rise to a peak and then soften, for stiff clay under water, node
 * by node along one pile row. Two depth-dependent factors, As and Ac, shape the curve: As the
 * static branch, Ac the cyclic one. PYSTFW gathers the soil values, derives the ultimate
 * resistance pc and adds a weighted share of it to the layer's running resistance. It then fills a
 * StiffWaterCurve, which gives one analysis point or a table of points. The pc of the previous
 * node is carried along, so nodes must be visited in order from the top.
 */
#include "soil/stiff_clay_water.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/units.h"
#include "soil/equivalent_depth.h"
#include "soil/py_common.h"
#include "soil/soil_defaults.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

constexpr double f32(float v) { return static_cast<double>(v); }

constexpr int32_t kStiffWaterKind = 2;
constexpr double kWedge = f32(2.83f);        // of the average cohesion in the wedge resistance
constexpr double kStaticRoot = f32(1.225f);  // static weight: 1.225 sqrt(As) - 0.411 - 0.75 As
constexpr double kResidual = f32(0.411f);
constexpr double kSoftening = f32(0.055f);   // of the softening branch
constexpr double kCyclicAc = f32(0.936f);    // cyclic weight: 0.936 Ac - 0.418 As
constexpr double kCyclicAs = f32(0.418f);
constexpr double kYp = f32(4.1f);            // yp = 4.1 Ac y50
constexpr double kPeak = f32(0.45f);         // the cyclic peak at 0.45 yp
constexpr double kFirstDrop = f32(0.6f);     // the cyclic decay from 0.6 yp ...
constexpr double kSecondDrop = f32(1.8f);    // ... to 1.8 yp
constexpr double kDecay = f32(0.085f);
constexpr double kLevel = f32(0.102f);
constexpr double kCyclicStep = f32(0.05f);   // steps of the generated cyclic deflections, shares of yp
constexpr double kCyclicWideStep = f32(0.4f);

}  // namespace

// The deflection scale of the cyclic branches. With Ac = 0.3 and y50 = 0.2 it is 4.1 * 0.3 * 0.2 =
// 0.246.
double StiffWaterCurve::yp() const { return kYp * Ac * y50; }

// The static and cyclic curves are each built of pieces that meet, within the rounding of their
// constants, at the limits tested here. Changing one constant alone opens a step in the curve. The
// deflection must not be negative, because the square root would give NaN.
double StiffWaterCurve::p(double y) const {
  double r = 0.0;
  if (statik) {
    const double yA = As * y50;
    if (y <= yA) {
      r = 0.5 * pc * std::sqrt(y / y50);
    } else if (y <= 6.0 * yA) {
      // At y = 6 yA the softening term is 0.055 * 5^1.25 = 0.411 of pc, which is the amount the
      // next branch starts from.
      r = 0.5 * pc * std::sqrt(y / y50) - kSoftening * pc * std::pow((y - yA) / yA, 1.25);
    } else if (y <= 18.0 * yA) {
      r = 0.5 * pc * std::sqrt(6.0 * As) - kResidual * pc - 0.0625 * pc * (y - 6.0 * yA) / y50;
    } else {
      // At y = 18 yA the straight drop has taken 0.0625 * 12 As = 0.75 As of pc, and the
      // resistance stays level from there.
      r = 0.5 * pc * std::sqrt(6.0 * As) - 0.75 * As * pc - kResidual * pc;
    }
  } else {
    const double yp_ = yp();
    if (y <= kFirstDrop * yp_) {
      // The absolute value is needed beyond the peak, where a negative base with exponent 2.5
      // would give NaN. At y = 0 v is 1 and the resistance 0; at 0.45 yp it peaks at Ac pc; at 0.6
      // yp v is 1/3 and about 0.936 Ac pc is left.
      const double v = std::fabs(y - kPeak * yp_) / (kPeak * yp_);
      r = Ac * pc * (1.0 - std::pow(v, 2.5));
    } else if (y <= kSecondDrop * yp_) {
      r = kCyclicAc * Ac * pc - kDecay * pc * (y - kFirstDrop * yp_) / y50;
    } else {
      // The level part continues the decay at 1.8 yp, since 0.085 * (1.8 - 0.6) = 0.102.
      r = kCyclicAc * Ac * pc - kLevel * pc * yp_ / y50;
    }
  }
  // The initial line kx y limits every branch, static or cyclic. At the ground kx is 0, so the
  // curve vanishes there.
  return std::min(r, kx * y);
}

std::array<double, 17> StiffWaterCurve::own_deflections() const {
  std::array<double, 17> y{};
  if (statik) {
    const double step = As * y50;
    for (std::size_t j = 1; j < 16; ++j) y[j] = y[j - 1] + (j < 13 ? 0.5 : 4.0) * step;
    y[16] = y[15] + 2.0 * 4.0 * step;
  } else {
    const double yp_ = yp();
    for (std::size_t j = 1; j < 16; ++j) y[j] = y[j - 1] + (j < 13 ? kCyclicStep : kCyclicWideStep) * yp_;
    y[16] = 10.0 * yp_;
  }
  return y;
}

// The initial slope kx goes to the secant routine together with the deflection and the resistance.
void StiffWaterCurve::put(PyEval& e, const PyNodeFrame& fr) const {
  const double y = py_cap_or_node(fr, e.nodes, py_relative_deflection(fr, e.nodes));
  const double r = p(y);
  py_put_analysis(e.slots, fr, e.nodes, e.row, r, py_secant(fr, y, r, kx));
}

namespace {

// Lengths, cohesions and unit weight are converted for output, while e50, As and Ac are pure
// numbers and are printed as they are.
void report_block(const RunContext& ctx, const PyWrites& out, double d, double z, double ze, double b, double c,
                  double ca, double gamma, double e50, double As, double Ac) {
  static const Layout kHead(
      "(/,9X,'DEPTH BELOW GS',6X,'DIAM',8X,'C',9X,'CAVG',6X,'GAMMA',8X,'E50',/,15X,A2,13X,A2,5X,2(A3,A1,2A2,A1,2X),"
      "A3,A1,2A2,A1,/,9X,F10.2,5X,F10.3,3(1X,E10.2),E12.4)");
  static const Layout kFactors("(9X,'AS =',F5.2,',',4X,'AC =',F5.2,',',4X,'EQ. DEPTH =',F8.2,1X,A2)");
  static const Layout kColumns("(/,37X,'Y,',A2,13X,'P,',A3,A1,A2)");
  const RunOptions& o = ctx.options;
  const PyUnitTexts u = py_unit_texts(ctx);
  out.log.record(kEchoFile, kHead,
                 {u.depth, u.section, u.force, u.slash, u.depth, u.power, u.two, u.force, u.slash, u.depth, u.power,
                  u.two, u.force, u.slash, u.depth, u.power, u.three, CNVL01(o, z), CNVS01(o, b),
                  CNVF01(o, CNVL02(o, c)), CNVF01(o, CNVL02(o, ca)), CNVF01(o, CNVL03(o, gamma)), e50});
  out.log.record(kEchoFile, kFactors, {As, Ac, CNVL01(o, ze), u.depth});
  out.log.record(kEchoFile, kColumns, {u.deflection, u.force, u.slash, u.deflection});
  py_report_plot_depth(out, d);
}

}  // namespace

// Visits the nodes of one layer in one or more passes, and returns early with the status set when
// a soil lookup fails. A layer without nodes returns before anything is written.
void PYSTFW(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
            int32_t multiplier_row, const PyNodes& nodes) {
  const int32_t first = out.slots.first_node(row, layer), last = out.slots.last_node(row, layer);
  if (last < first) return;
  const SoilCurves& soil = ctx.soil_curves;
  const double zt = soil.top(layer), zb = soil.bottom(layer);
  const double g = py_ground_level(ctx, row);
  const double h = py_node_spacing(ctx, row, type, first);
  const int32_t loading = ctx.case_control.loading;
  const int32_t unit = ctx.options.unit_system;
  const bool at_depth = ctx.case_control.curve_at_depth != 0;
  const bool block = at_depth && ctx.py.curve_file == 0;
  const int points = py_point_count(ctx);

  // Carried from node to node, and from the cap's pass into the ordinary one.
  double pc_before = 0.0;  // pc of the last node evaluated
  // Set for loading 0 and 1; with another value it keeps what it had, which at the start is 0.
  double F = 0.0;          // weight of the layer resistance
  PyEval ev{ctx, out.slots, nodes, row};
  PyLayerCohesion average;
  for (int number = py_first_pass(ctx); number <= 2; ++number) {
    const PyPass pass = py_pass(ctx, number);
    double R = 0.0;  // running resistance of the layer
    for (int32_t k = first; k <= last; ++k) {
      if (!py_pass_visits(pass, k)) continue;
      if (k == first) R = 0.0;
      layer_resistance(out.slots, row, layer) = R;
      const double d = CRVXA(ctx.arrays.nodes, row, k);
      const double s = CRVXB(ctx.arrays.nodes, row, k);
      const PyFactors f = py_depth_factors(ctx, row, d);
      const double b = py_diameter(ctx, pass, row, type, s);

      const double c = COHAT(soil, d, status, out.log);
      if (status != status::kOk) return;
      // Called ahead of the ground and cap tests, so the average is also asked for at nodes that
      // are then skipped.
      double ca = average.next(ctx, row, first, k, d, c);
      if (at_depth) {
        ca = (c + COHAT(soil, zt, status, out.log)) / 2.0;
        if (status != status::kOk) return;
      }
      // Layer 1 replaces either average by the one from the ground surface. Its status is tested
      // together with that of the unit weight below.
      if (layer == 1) ca = AVGCOH(soil, d, status, out.log);
      const double gamma = AVGUWT(soil, d, status, out.log);
      if (status != status::kOk) return;
      double e50 = E50AT(soil, d);
      if (e50 <= 0.0) E50ST(c, e50, unit);

      py_keep_ground(ctx, out, row);
      const double z = d - g;
      py_buffer_node(ctx, out, kStiffWaterKind, z);
      if (z < kPyBelowGround) continue;
      const PyCapTest cap = py_cap_test(ctx, pass, row, d);
      if (cap == PyCapTest::kEndPass) break;
      if (cap == PyCapTest::kSkip) continue;

      if (k == first && equivalent_depth_due(ctx, out, row, layer)) {
        EqDepthSoil e;
        e.b = b;
        e.c = c;
        e.ca = ca;
        e.gamma = gamma;
        EQDEPTH(ctx, out, row, layer, type, e);
      }
      double ze = effective_depth(ctx, out, row, layer, d);
      StiffWaterCurve cv;
      cv.statik = loading == 1;
      // The factor tables extended above the ground turn negative (table 1 below -0.94 diameters) and their
      // square roots NaN, so a point above the ground reads them at the ground, where its effective depth is
      // taken as 0 in any case.
      const double x = out.slots.ground_below_head(row) + std::max(ze, 0.0);
      // The cap's tables take the diameter b found above, while the ordinary ones look up the
      // diameter of the pile type at x themselves.
      cv.As = pass.cap_tables ? CFTAB3(out.slots, row, x, b) : CFTAB1(ctx, row, type, x);
      cv.Ac = pass.cap_tables ? CFTAB4(out.slots, row, x, b) : CFTAB2(ctx, row, type, x);
      // Must follow the table reads and precede the report and the resistance, both of which use
      // the corrected depth.
      if (ze < kPyBelowGround) ze = 0.0;
      if (block) report_block(ctx, out, d, z, ze, b, c, ca, gamma, e50, cv.As, cv.Ac);

      double kk = KAT(soil, d);
      if (kk <= 0.0) KCLAY(c, kk, unit, loading);
      cv.kx = kk * ze;
      // With c = ca = 1000, b = 2, gamma = 100 and ze = 4 the wedge gives (2000 + 400) * 2 + 2.83
      // * 1000 * 4 = 16120. That is below the deep value 11 * 1000 * 2 = 22000, so pc is 16120.
      const double pct = (2.0 * ca + gamma * ze) * b + kWedge * ca * ze;
      const double pcd = 11.0 * c * b;
      cv.pc = std::min(pct, pcd);

      if (loading == 1) {
        // The share of pc left on the level end of the static curve, as 0.5 sqrt(6 As) is 1.225
        // sqrt(As). For As = 0.6 it is 0.949 - 0.411 - 0.45 = 0.088.
        F = kStaticRoot * std::sqrt(cv.As) - kResidual - 0.75 * cv.As;
      } else if (loading == 0) {
        F = kCyclicAc * cv.Ac - kCyclicAs * cv.As;
      }
      // The mean of the pc at this node and at the one before makes a trapezoid over the interval,
      // scaled by the node's weight in the layer.
      R += layer_weight(d, zt, zb, h) * F * (pc_before + cv.pc) / 2.0;
      layer_resistance(out.slots, row, layer) = R;
      if (k < 1) continue;  // a node above the head adds to the layer's resistance only (the pressure
      // carried to the next node stays that of the last real node)

      pc_before = cv.pc;
      nodes.modulus(k) = 0.0;
      // Here y50 is e50 times the diameter with no further factor, and the breakpoints of the
      // curve are multiples of it.
      cv.y50 = e50 * b;
      const PyNodeFrame fr = py_node_frame(ctx, pass, row, multiplier_row, k, f, nodes);
      if (fr.analysis) {
        py_emit(out, ev, fr, cv);
        continue;
      }
      std::array<double, 17> own{};
      // Otherwise the array stays zero, and it is handed to py_point_deflection either way.
      if (py_own_deflections(ctx)) own = cv.own_deflections();
      for (int j = 1; j <= points; ++j) {
        const double y = py_point_deflection(ctx, fr, nodes, j, own);
        const double p = cv.p(y);
        py_put_point(ctx, out, fr, nodes, row, j, y, p, py_secant(fr, y, p, cv.kx));
      }
    }
  }
}

}  // namespace quorl
