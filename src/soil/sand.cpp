/*
 * Builds the p-y curve of sand at the nodes of one row within one layer and turns it into an
 * analysis point or a list of report points. PYSAND walks the nodes in rising order, takes the
 * ultimate resistance from wedge and flow-around formulas, and fills one SandCurve that is either
 * handed to py_emit or evaluated deflection by deflection. The equivalent depth is set up at the
 * first node before the effective depth is read, and the layer's resistance is a running sum, so
 * the order of the nodes matters. A failed soil lookup ends the call with its status.
 */
#include "soil/sand.h"

#include <algorithm>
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

// Widening keeps the single-precision rounding: f32(0.4f) is about 0.400000006, so a plain double
// literal in its place would shift the results slightly.
constexpr double f32(float v) { return static_cast<double>(v); }

constexpr int32_t kSandKind = 4;
constexpr double kK0 = f32(0.4f);        // earth pressure at rest
constexpr double kPastYu = f32(1.2f);    // the last generated deflection, a share past yu

// Factors against ze/b: static A and B, cyclic A and B.
constexpr std::array<double, 10> kDepths = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
// Each entry belongs to the ze/b at the same index of kDepths. A exceeds B at every tabulated
// depth, static and cyclic, which keeps pu above pm and the slope m positive there.
constexpr std::array<double, 10> kAs = {f32(2.83f), f32(2.48f), f32(2.11f), f32(1.76f), f32(1.48f),
                                        f32(1.23f), f32(1.06f), f32(0.90f), f32(0.88f), f32(0.88f)};
constexpr std::array<double, 10> kBs = {f32(2.14f), f32(1.83f), f32(1.54f), f32(1.27f), f32(1.05f),
                                        f32(0.86f), f32(0.71f), f32(0.53f), f32(0.50f), f32(0.50f)};
constexpr std::array<double, 10> kAc = {f32(0.75f), f32(0.93f), f32(1.07f), f32(1.11f), f32(1.03f),
                                        f32(0.98f), f32(0.94f), f32(0.90f), f32(0.88f), f32(0.88f)};
constexpr std::array<double, 10> kBc = {f32(0.53f), f32(0.72f), f32(0.83f), f32(0.86f), f32(0.82f),
                                        f32(0.77f), f32(0.70f), f32(0.55f), f32(0.55f), f32(0.55f)};

void report_block(const RunContext& ctx, const PyWrites& out, double d, double z, double ze, double b, double phi,
                  double gamma, double A, double B, double pst, double psd) {
  static const Layout kHead(
      "(/,11X,'DEPTH BELOW GS',6X,'DIAM',6X,'PHI',5X,'GAMMA',10X,'A',9X,'B',15X,'PCT',7X,'PCD',/,17X,A2,13X,A2,13X,"
      "A3,A1,A2,A2,A1,/,10X,F10.2,5X,2F10.2,E10.2,2F10.2,10X,2E10.2)");
  static const Layout kColumns("(/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
  const RunOptions& o = ctx.options;
  const PyUnitTexts u = py_unit_texts(ctx);
  out.log.record(kEchoFile, kHead,
                 {u.depth, u.section, u.force, u.slash, u.depth, u.power, u.three, CNVL01(o, z), CNVS01(o, b),
                  phi * 180.0 / ctx.constants.pi, CNVF01(o, CNVL03(o, gamma)), A, B, CNVF01(o, pst), CNVF01(o, psd)});
  py_report_eq_depth(ctx, out, ze);
  out.log.record(kEchoFile, kColumns, {u.deflection, u.force, u.slash, u.deflection});
  py_report_plot_depth(out, d);
}

}  // namespace

// Where yk lies past ym, the first branch stays on the initial line up to ym and the parabola is
// not used at all.
double SandCurve::p(double y) const {
  if (!resists) return 0.0;
  double r = 0.0;
  if (y < ym) {
    r = y <= yk ? kx * y : C * std::pow(y, 1.0 / n);
  } else {
    r = y < yu ? pm + m * (y - ym) : pu;
  }
  // The initial line bounds the later branches too. At effective depth 0 kx is 0, so p is 0
  // although m, n and C come from another node.
  return std::min(r, kx * y);
}

void SandCurve::put(PyEval& e, const PyNodeFrame& fr) const {
  const double y = py_cap_or_node(fr, e.nodes, py_relative_deflection(fr, e.nodes));
  const double r = p(y);
  py_put_analysis(e.slots, fr, e.nodes, e.row, r, py_secant(fr, y, r, kx));
}

// Entry 0 stays 0, the origin. With ym = 0.01, yu = 0.0225 and yk = 0.002 the entries run 0,
// 0.001, 0.002, then in steps of 0.0008 to 0.0092, then 0.01, 0.0142, 0.0183, 0.0225 and 0.027.
std::array<double, 17> SandCurve::own_deflections() const {
  // A yk past ym would make the steps towards ym run backwards, so a tenth of ym takes its place.
  const double y0 = yk <= ym ? yk : ym / 10.0;
  std::array<double, 17> y{};
  y[1] = y0 / 2.0;
  y[2] = y0;
  for (int j = 1; j <= 9; ++j) y[static_cast<std::size_t>(2 + j)] = y0 + j * (ym - y0) / 10.0;
  y[12] = ym;
  y[13] = (yu + 2.0 * ym) / 3.0;
  y[14] = (2.0 * yu + ym) / 3.0;
  y[15] = yu;
  y[16] = kPastYu * yu;
  return y;
}

void PYSAND(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
            int32_t multiplier_row, const PyNodes& nodes) {
  const int32_t first = out.slots.first_node(row, layer), last = out.slots.last_node(row, layer);
  if (last < first) return;
  const SoilCurves& soil = ctx.soil_curves;
  const double zt = soil.top(layer), zb = soil.bottom(layer);
  const double g = py_ground_level(ctx, row);
  const double h = py_node_spacing(ctx, row, type, first);
  const double pi = ctx.constants.pi;
  const bool statik = ctx.case_control.loading == 1;
  const bool block = ctx.case_control.curve_at_depth != 0 && ctx.py.curve_file == 0;
  const int points = py_point_count(ctx);
  const std::array<double, 10>& table_a = statik ? kAs : kAc;
  const std::array<double, 10>& table_b = statik ? kBs : kBc;

  PyEval ev{ctx, out.slots, nodes, row};
  SandCurve cv;  // m, n and C carry over to a node at the effective depth 0
  for (int number = py_first_pass(ctx); number <= 2; ++number) {
    const PyPass pass = py_pass(ctx, number);
    double R = 0.0;  // running resistance of the layer
    for (int32_t k = first; k <= last; ++k) {
      if (!py_pass_visits(pass, k)) continue;
      const double d = CRVXA(ctx.arrays.nodes, row, k);
      const double s = CRVXB(ctx.arrays.nodes, row, k);
      const PyFactors f = py_depth_factors(ctx, row, d);
      // Cleared before the node can be skipped, so a layer whose nodes all lie above ground ends
      // with 0 and not with an earlier value.
      if (k == first) {
        R = 0.0;
        layer_resistance(out.slots, row, layer) = R;
      }
      const double b = py_diameter(ctx, pass, row, type, s);
      const double gamma = AVGUWT(soil, d, status, out.log);
      if (status != status::kOk) return;
      const double phi = PHIAT(soil, d, status, out.log);
      if (status != status::kOk) return;
      const double alpha = phi / 2.0;
      const double beta = pi / 4.0 + phi / 2.0;
      const double ta4 = std::tan(pi / 4.0 - phi / 2.0);
      const double Ka = ta4 * ta4;

      py_keep_ground(ctx, out, row);
      const double z = d - g;
      py_buffer_node(ctx, out, kSandKind, z);
      if (z < kPyBelowGround) continue;
      const PyCapTest cap = py_cap_test(ctx, pass, row, d);
      // This leaves only the node loop; a following pass still runs.
      if (cap == PyCapTest::kEndPass) break;
      if (cap == PyCapTest::kSkip) continue;

      const double tb = std::tan(beta);
      // Done with the soil values of the first node, ahead of the effective_depth call that
      // follows for this and the later nodes.
      if (k == first && equivalent_depth_due(ctx, out, row, layer)) {
        EqDepthSoil e;
        e.b = b;
        e.gamma = gamma;
        e.phi = phi;
        e.alpha = alpha;
        e.beta = beta;
        e.K0 = kK0;
        e.Ka = Ka;
        e.T = tb * tb;
        e.z0 = z;
        e.a_depths = kDepths;
        EQDEPTH(ctx, out, row, layer, type, e);
      }
      const double ze = effective_depth(ctx, out, row, layer, d);
      double kk = KAT(soil, d);
      // A modulus of 0 or less counts as not given, and KSAND supplies one from the friction angle
      // and unit weight.
      if (kk <= 0.0) KSAND(phi, gamma, kk, ctx.options.unit_system);
      cv.kx = kk * ze;

      // Wedge at the effective depth, flow around the pile at the actual depth.
      const double tphi = std::tan(phi), sb = std::sin(beta), ca = std::cos(alpha), ta = std::tan(alpha);
      const double tbp = std::tan(beta - phi);
      const double pst = gamma * ze *
                         (kK0 * ze * tphi * sb / (tbp * ca) + tb / tbp * (b + ze * tb * ta) +
                          kK0 * ze * tb * (tphi * sb - ta) - Ka * b);
      const double tb4 = tb * tb * tb * tb;
      // For a friction angle of 30 degrees tb4 is 9 and Ka is 1/3, so psd = (80/3 + 0.4 * 0.577 *
      // 9) b gamma z, about 28.7 b gamma z.
      const double psd = Ka * b * gamma * z * (tb4 * tb4 - 1.0) + kK0 * b * gamma * z * tphi * tb4;
      // Without friction or weight the wedge terms cancel to rounding noise: no resistance at all.
      cv.resists = phi > 0.0 && gamma > 0.0;
      const double ps = cv.resists ? std::min(pst, psd) : 0.0;

      // The tables are entered with a distance from the head, so the depth of the ground below the
      // head is added to ze.
      const double x = out.slots.ground_below_head(row) + ze;
      const double A = pass.cap_tables ? CFTABV(out.slots, row, x, b, table_a, kDepths)
                                       : CFTABU(ctx, row, type, x, table_a, kDepths);
      const double B = pass.cap_tables ? CFTABV(out.slots, row, x, b, table_b, kDepths)
                                       : CFTABU(ctx, row, type, x, table_b, kDepths);
      cv.pu = A * ps;
      cv.pm = B * ps;
      cv.yu = 3.0 * b / 80.0;
      cv.ym = b / 60.0;
      R += layer_weight(d, zt, zb, h) * cv.pu;
      layer_resistance(out.slots, row, layer) = R;
      if (k < 1) continue;  // a node above the head adds to the layer's resistance only

      // At ze = 0 both pu and pm are 0, and n would be 0/0.
      if (ze > 0.0 && cv.resists) {
        // The line's slope fixes the parabola, which meets it at ym with equal slope. For b = 0.6,
        // pm = 50 and pu = 88, m is 38 / 0.0125 = 3040, n is 50 / 30.4 = 1.645 and C is about 822.
        cv.m = (cv.pu - cv.pm) / (cv.yu - cv.ym);
        cv.n = cv.pm / (cv.m * cv.ym);
        cv.C = cv.pm / std::pow(cv.ym, 1.0 / cv.n);
        // Solves kx y = C y^(1/n) for y. With the n and C of that example and kx = 10000, yk is
        // about 0.0017, well below ym = 0.01.
        cv.yk = std::pow(cv.C / cv.kx, cv.n / (cv.n - 1.0));
      } else {
        // Lies far beyond ym = b/60, so p() keeps to the initial line below ym and does not touch
        // the carried n and C.
        cv.yk = 2.0 * b;
      }

      nodes.modulus(k) = 0.0;
      if (block) report_block(ctx, out, d, z, ze, b, phi, gamma, A, B, pst, psd);

      const PyNodeFrame fr = py_node_frame(ctx, pass, row, multiplier_row, k, f, nodes);
      if (fr.analysis) {
        py_emit(out, ev, fr, cv);
        continue;
      }
      std::array<double, 17> own{};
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
