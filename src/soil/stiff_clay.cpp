/*
 * Computes the resistance of a stiff-clay layer against pile deflection, node by node down one
 * row. Both entry points run the same routine and differ in whether an initial line caps the
 * curve. At each node the soil values and effective depth give an ultimate resistance, which is
 * added to the layer's running total and then fills a StiffClayCurve. That curve is either
 * evaluated at the node's own deflection for the analysis or tabulated over a set of deflections.
 * A failed soil lookup ends the routine with its status set, leaving the remaining nodes undone.
 */
#include "soil/stiff_clay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/units.h"
#include "soil/equivalent_depth.h"
#include "soil/py_common.h"
#include "soil/soft_clay.h"
#include "soil/soil_defaults.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

// Widening a float literal keeps its single-precision rounding, so the constants differ slightly
// from the same decimals written as double. Replacing them would shift results in the last digits.
constexpr double f32(float v) { return static_cast<double>(v); }

constexpr int32_t kStiffKind = 3;
constexpr int32_t kStiffKKind = 10;
constexpr double kStretch = f32(0.6f);      // cyclic stretch of the deflections: 1 + 0.6 log10 N
constexpr double kScaleStretch = f32(9.6f); // the same on the deflection scale: 16 + 9.6 log10 N

}  // namespace

// The deflection must not be negative, since std::pow with a fractional exponent would give NaN.
// In the static case y = 16 y50 gives 0.5 pu * 2 = pu.
double StiffClayCurve::p(double y) const {
  double r = 0.0;
  if (loading == 0) {
    // With 10 cycles the stretch is 1.6, so pu is reached at 16 * 1.6 = 25.6 y50. The minimum
    // holds the curve level from there on.
    r = std::min(pu, 0.5 * pu * std::pow(y / (stretch * y50), 0.25));
  } else {
    r = y > ymax ? pu : 0.5 * pu * std::pow(y / y50, 0.25);
  }
  // The line governs at small deflections, where the fourth-root curve is steeper than any
  // straight line. At zero effective depth kx is 0 and so is the resistance.
  if (line) r = std::min(r, kx * y);
  return r;
}

void StiffClayCurve::put(PyEval& e, const PyNodeFrame& fr) const {
  const double y = py_cap_or_node(fr, e.nodes, py_relative_deflection(fr, e.nodes));
  const double r = p(y);
  py_put_analysis(e.slots, fr, e.nodes, e.row, r, py_secant(fr, y, r, initial));
}

namespace {

void report_block(const RunContext& ctx, const PyWrites& out, double d, double z, double ze, double b, double c,
                  double ca, double gamma, double e50) {
  static const Layout kHead(
      "(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'C',7X,'CAVG',6X,'GAMMA',7X,'E50',/,16X,A2,12X,A2,5X,3(A3,A1,A2,A2,A1,"
      "1X),/,10X,F10.2,5X,F10.3,3E10.2,E12.4)");
  static const Layout kColumns("(/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
  const RunOptions& o = ctx.options;
  const PyUnitTexts u = py_unit_texts(ctx);
  py_report_plot_depth(out, d);
  out.log.record(kEchoFile, kHead,
                 {u.depth, u.section, u.force, u.slash, u.depth, u.power, u.two, u.force, u.slash, u.depth, u.power,
                  u.two, u.force, u.slash, u.depth, u.power, u.three, CNVL01(o, z), CNVS01(o, b),
                  CNVF01(o, CNVL02(o, c)), CNVF01(o, CNVL02(o, ca)), CNVF01(o, CNVL03(o, gamma)), e50});
  py_report_eq_depth(ctx, out, ze);
  out.log.record(kEchoFile, kColumns, {u.deflection, u.force, u.slash, u.deflection});
}

// Runs the passes over the nodes from first to last. Nodes that are skipped still leave the
// layer's running resistance stored, and nodes above the pile head count toward it without getting
// a curve.
void stiff_clay(bool initial_k, const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status,
                int32_t row, int32_t multiplier_row, const PyNodes& nodes) {
  const int32_t first = out.slots.first_node(row, layer), last = out.slots.last_node(row, layer);
  if (last < first) return;
  const SoilCurves& soil = ctx.soil_curves;
  const double zt = soil.top(layer), zb = soil.bottom(layer);
  const double g = py_ground_level(ctx, row);
  const double h = py_node_spacing(ctx, row, type, 1);
  const int32_t loading = ctx.case_control.loading;
  const int32_t unit = ctx.options.unit_system;
  const bool at_depth = ctx.case_control.curve_at_depth != 0;
  const bool block = at_depth && ctx.py.curve_file == 0;
  const int points = py_point_count(ctx);
  // The number of cycles is read, never written (the criteria run concurrently for many rows). The stretch is
  // meant for one cycle or more: fewer count as one, where the logarithm would make the curve meaningless.
  const double log_n = loading == 0 ? std::log10(std::max(ctx.case_control.cycles, 1.0)) : 0.0;

  PyEval ev{ctx, out.slots, nodes, row};
  PyLayerCohesion average;
  for (int number = py_first_pass(ctx); number <= 2; ++number) {
    const PyPass pass = py_pass(ctx, number);
    double R = 0.0;  // running resistance of the layer
    for (int32_t k = first; k <= last; ++k) {
      if (!py_pass_visits(pass, k)) continue;
      if (k == first) R = 0.0;
      // Stored before the tests that may skip the node or end the pass, so the table holds the
      // resistance down to this node in those cases too.
      layer_resistance(out.slots, row, layer) = R;
      const double d = CRVXA(ctx.arrays.nodes, row, k);
      const double s = CRVXB(ctx.arrays.nodes, row, k);
      const PyFactors f = py_depth_factors(ctx, row, d);
      py_keep_ground(ctx, out, row);
      const double z = d - g;
      py_buffer_node(ctx, out, initial_k ? kStiffKKind : kStiffKind, z);
      if (z < kPyBelowGround) continue;
      const PyCapTest cap = py_cap_test(ctx, pass, row, d);
      // Leaves the node loop alone; the outer loop still goes on to the next pass.
      if (cap == PyCapTest::kEndPass) break;
      if (cap == PyCapTest::kSkip) continue;
      const double b = py_diameter(ctx, pass, row, type, s);

      const double c = COHAT(soil, d, status, out.log);
      if (status != status::kOk) return;
      const double profile_average = AVGCOH(soil, d, status, out.log);
      const double gamma = AVGUWT(soil, d, status, out.log);
      // One test covers both averages, because AVGCOH can also set the status at the ground
      // surface.
      if (status != status::kOk) return;
      double e50 = E50AT(soil, d);
      // A column value of zero or less means none was given, and E50ST then supplies one from the
      // cohesion.
      if (e50 <= 0.0) E50ST(c, e50, unit);
      double ca = profile_average;
      if (layer != 1) {
        ca = average.next(ctx, row, first, k, d, c);
        if (at_depth) {
          // For a curve at a given depth the average is taken from the layer top and this depth:
          // 600 at the top and 800 here give 700. At a boundary COHAT reads the top value of this
          // layer, not the bottom value of the one above.
          ca = (c + COHAT(soil, zt, status, out.log)) / 2.0;
          if (status != status::kOk) return;
        }
      }

      // Has to come before effective_depth below, and is tried at the first node, where the soil
      // values just found describe the top of the layer.
      if (k == first && equivalent_depth_due(ctx, out, row, layer)) {
        EqDepthSoil e;
        e.b = b;
        e.c = c;
        e.ca = ca;
        e.gamma = gamma;
        EQDEPTH(ctx, out, row, layer, type, e);
      }
      const double ze = effective_depth(ctx, out, row, layer, d);
      if (block) report_block(ctx, out, d, z, ze, b, c, ca, gamma, e50);

      StiffClayCurve cv;
      cv.loading = loading;
      // With c = ca = 1000, b = 2 and gamma = 100, an effective depth of 4 gives the wedge 6000 +
      // 800 + 2000 = 8800. At 20 the wedge reaches 20000, and the limit 9 * 1000 * 2 = 18000 takes
      // over.
      cv.pu = std::min(3.0 * ca * b + gamma * b * ze + 0.5 * ca * ze, 9.0 * c * b);
      R += layer_weight(d, zt, zb, h) * cv.pu;
      layer_resistance(out.slots, row, layer) = R;
      if (k < 1) continue;  // a node above the head adds to the layer's resistance only

      cv.y50 = 2.5 * e50 * b;
      nodes.modulus(k) = 0.0;
      // Equals 16 y50 times the stretch, the deflection at which the curve reaches pu. It also
      // scales the generated deflections further down.
      cv.ymax = (loading == 0 ? 16.0 + kScaleStretch * log_n : 16.0) * cv.y50;
      cv.stretch = 1.0 + kStretch * log_n;
      if (initial_k) {
        double kk = KAT(soil, d);
        if (kk <= 0.0) KCLAY(c, kk, unit, loading);
        cv.line = true;
        cv.kx = kk * ze;
        cv.initial = cv.kx;
      } else {
        // This is p/y of the unstretched fourth-root curve at the tiny deflection t: 0.5 pu
        // (t/y50)^0.25 / t, rearranged. The curve is infinitely steep at zero, so a finite modulus
        // is needed there.
        cv.initial = std::pow(cv.y50 / kPyTinyDeflection, 0.75) * 0.5 * cv.pu / cv.y50;
      }

      const PyNodeFrame fr = py_node_frame(ctx, pass, row, multiplier_row, k, f, nodes);
      // In an analysis one point per node is enough, so the tabulation below is skipped.
      if (fr.analysis) {
        py_emit(out, ev, fr, cv);
        continue;
      }
      std::array<double, 17> own{};
      if (py_own_deflections(ctx)) {
        // The ratios are shares of ymax, so the 17 points follow the cyclic stretch without a
        // separate table.
        for (std::size_t j = 0; j < own.size(); ++j) own[j] = kClayDeflectionRatios[j] * cv.ymax;
      }
      for (int j = 1; j <= points; ++j) {
        const double y = py_point_deflection(ctx, fr, nodes, j, own);
        const double p = cv.p(y);
        py_put_point(ctx, out, fr, nodes, row, j, y, p, py_secant(fr, y, p, cv.initial));
      }
    }
  }
}

}  // namespace

void PYSTIFF(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
             int32_t multiplier_row, const PyNodes& nodes) {
  stiff_clay(false, ctx, out, type, layer, status, row, multiplier_row, nodes);
}

void PYSTFK(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
            int32_t multiplier_row, const PyNodes& nodes) {
  stiff_clay(true, ctx, out, type, layer, status, row, multiplier_row, nodes);
}

}  // namespace quorl
