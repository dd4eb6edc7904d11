/*
 * Builds the p-y curve of soft clay under static or cyclic loading for three criteria that share
 * one routine. PYSOFT, PYSOFTJ and PYSCK only choose the variant; soft_clay then walks the nodes
 * of a row within a layer, derives the ultimate resistance and the reference deflection, and fills
 * a fresh SoftClayCurve for each node. The curve goes to py_emit for the analysis or is evaluated
 * over a list of deflections for a report. The equivalent depth has to be set up at the first node
 * before the effective depth is read, and the layer's resistance is summed along the way.
 */
#include "soil/soft_clay.h"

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

constexpr double f32(float v) { return static_cast<double>(v); }

constexpr int32_t kSoftClayKind = 1;
constexpr double kCyclic = f32(0.72f);          // share of pu held under cyclic loading
// The single-precision third is slightly above 1/3, so the law gives a hair more than pu at 8 y50.
constexpr double kThird = f32(1.0f / 3.0f);     // exponent of the cube-root law
constexpr double kTwoThirds = f32(2.0f / 3.0f); // exponent of its secant modulus
constexpr double kPlainJ = 0.5;
constexpr double kShallowTransition = 1e-6;     // a transition depth below this is taken as b

// kSoft uses the fixed J, kUserJ reads J from the soil data, and kInitialK reads J and also bounds
// the curve by an initial line.
enum class Variant { kSoft, kUserJ, kInitialK };

}  // namespace

// The cube-root law gives half of pu at y50 and 0.721 pu at 3 y50, close to the 0.72 pu at which
// the cyclic curve goes on. The static curve follows the law to 8 y50, where it reaches pu.
double SoftClayCurve::p(double y) const {
  double r = 0.0;
  if (y <= 3.0 * y50) {
    r = 0.5 * pu * std::pow(y / y50, kThird);
  } else if (statik) {
    r = y <= 8.0 * y50 ? 0.5 * pu * std::pow(y / y50, kThird) : pu;
  } else if (!shallow) {
    r = pr;
  } else if (y > 15.0 * y50) {
    r = pe;
  } else {
    // Falls linearly from pr at 3 y50 to pe at 15 y50. With pr = 64.8 and pe = 32.4, p at 9 y50 is
    // 48.6.
    r = pr + (y - 3.0 * y50) * (pe - pr) / (15.0 * y50 - 3.0 * y50);
  }
  if (line) r = std::min(r, kx * y);
  return r;
}

// Passes on the initial modulus because the cube-root law has no finite slope at y = 0.
void SoftClayCurve::put(PyEval& e, const PyNodeFrame& fr) const {
  const double y = py_cap_or_node(fr, e.nodes, py_relative_deflection(fr, e.nodes));
  const double r = point(y);
  py_put_analysis(e.slots, fr, e.nodes, e.row, r, py_secant(fr, y, r, initial));
}

namespace {

// J appears in the heading only for the variants that read it from the soil data.
void report_block(const RunContext& ctx, const PyWrites& out, Variant v, double d, double z, double ze, double b,
                  double c, double gamma, double e50, double J) {
  static const Layout kHead(
      "(/,9X,'DEPTH BELOW GS',6X,'DIAM',9X,'C',9X,'GAMMA',9X,'E50',/,15X,A2,13X,A2,7X,A3,A1,A2,A2,A1,4X,A3,A1,A2,A2,"
      "A1)");
  static const Layout kHeadJ(
      "(/,9X,'DEPTH BELOW GS',6X,'DIAM',9X,'C',9X,'GAMMA',9X,'E50',11X,'J',/,15X,A2,13X,A2,7X,A3,A1,A2,A2,A1,4X,A3,"
      "A1,A2,A2,A1)");
  static const Layout kValues("(8X,F10.2,6X,F10.3,3X,E11.4,2X,E11.4,1X,E12.4)");
  static const Layout kValuesJ("(8X,F10.2,6X,F10.3,3X,E11.4,2X,E11.4,1X,E12.4,E12.4)");
  static const Layout kColumns("(/,37X,'Y,',A2,13X,'P,',A3,A1,A2)");
  const RunOptions& o = ctx.options;
  const PyUnitTexts u = py_unit_texts(ctx);
  const bool with_j = v != Variant::kSoft;
  out.log.record(kEchoFile, with_j ? kHeadJ : kHead,
                 {u.depth, u.section, u.force, u.slash, u.depth, u.power, u.two, u.force, u.slash, u.depth, u.power,
                  u.three});
  const double zo = CNVL01(o, z), bo = CNVS01(o, b), co = CNVF01(o, CNVL02(o, c)), go = CNVF01(o, CNVL03(o, gamma));
  if (with_j) {
    out.log.record(kEchoFile, kValuesJ, {zo, bo, co, go, e50, J});
  } else {
    out.log.record(kEchoFile, kValues, {zo, bo, co, go, e50});
  }
  py_report_eq_depth(ctx, out, ze);
  out.log.record(kEchoFile, kColumns, {u.deflection, u.force, u.slash, u.deflection});
  py_report_plot_depth(out, d);
}

// The nodes must come in rising order, since the first one clears the sum and starts the
// equivalent depth. A failed lookup returns at once with its status.
void soft_clay(Variant v, const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status,
               int32_t row, int32_t multiplier_row, const PyNodes& nodes) {
  static const Layout kTinyWarning(
      "(/,29X,'**** WARNING ****',/,5X,'DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM',/,5X,'USED A SOIL MODULUS "
      "OF ',E12.4)");
  const int32_t first = out.slots.first_node(row, layer), last = out.slots.last_node(row, layer);
  if (last < first) return;
  const SoilCurves& soil = ctx.soil_curves;
  const double zt = soil.top(layer), zb = soil.bottom(layer);
  const double g = py_ground_level(ctx, row);
  const double h = py_node_spacing(ctx, row, type, first);
  const int32_t loading = ctx.case_control.loading;
  const int32_t unit = ctx.options.unit_system;
  const bool block = ctx.case_control.curve_at_depth != 0 && ctx.py.curve_file == 0;
  const int points = py_point_count(ctx);
  PyEval ev{ctx, out.slots, nodes, row};

  for (int number = py_first_pass(ctx); number <= 2; ++number) {
    const PyPass pass = py_pass(ctx, number);
    double R = 0.0;  // running resistance of the layer
    for (int32_t k = first; k <= last; ++k) {
      if (!py_pass_visits(pass, k)) continue;
      if (k == first) {
        R = 0.0;
        layer_resistance(out.slots, row, layer) = R;
      }
      const double d = CRVXA(ctx.arrays.nodes, row, k);
      const double s = CRVXB(ctx.arrays.nodes, row, k);
      const PyFactors f = py_depth_factors(ctx, row, d);
      py_keep_ground(ctx, out, row);
      const double z = d - g;
      py_buffer_node(ctx, out, kSoftClayKind, z);
      // Nodes above ground are buffered but add nothing to the layer's resistance.
      if (z < kPyBelowGround) continue;
      const PyCapTest cap = py_cap_test(ctx, pass, row, d);
      if (cap == PyCapTest::kEndPass) break;
      if (cap == PyCapTest::kSkip) continue;
      const double b = py_diameter(ctx, pass, row, type, s);

      const double c = COHAT(soil, d, status, out.log);
      if (status != status::kOk) return;
      const double gamma = AVGUWT(soil, d, status, out.log);
      if (status != status::kOk) return;
      double e50 = E50AT(soil, d);
      // A strain of 0 or less counts as not given, and E50SC supplies one from the cohesion.
      if (e50 <= 0.0) E50SC(c, e50, unit);
      const double J = v == Variant::kSoft ? kPlainJ : JFAT(soil, d);

      if (k == first && equivalent_depth_due(ctx, out, row, layer)) {
        EqDepthSoil e;
        e.b = b;
        e.c = c;
        e.gamma = gamma;
        e.J = J;
        EQDEPTH(ctx, out, row, layer, type, e);
      }
      const double ze = effective_depth(ctx, out, row, layer, d);
      // Comes after effective_depth because the heading also reports ze.
      if (block) report_block(ctx, out, v, d, z, ze, b, c, gamma, e50, J);

      SoftClayCurve cv;
      cv.statik = loading == 1;
      // Without cohesion the division by c would fail, so Np and with it pu are 0. With gamma = 9,
      // ze = 3, c = 30, b = 1 and J = 0.5, Np is 3 + 0.9 + 1.5 = 5.4 and pu = 162.
      const double Np = c > 0.0 ? 3.0 + gamma * ze / c + J * ze / b : 0.0;
      cv.pu = Np > 9.0 ? 9.0 * c * b : Np * c * b;
      cv.y50 = 2.5 * e50 * b;
      if (v == Variant::kInitialK) {
        double kk = KAT(soil, d);
        if (kk <= 0.0) KCLAY(c, kk, unit, loading);
        cv.line = true;
        cv.kx = kk * ze;
        cv.initial = cv.kx;
      } else {
        cv.initial = std::pow(cv.y50 / kPyTinyDeflection, kTwoThirds) * 0.5 * cv.pu / cv.y50;
      }
      const double initial = cv.initial;
      // A transition depth that is not positive (no strength) or not finite (no strength and no weight) is b.
      const double zr = 6.0 * c * b / (J * c + gamma * b);
      // zr is the depth at which Np reaches 9: for c = 30, b = 1, J = 0.5 and gamma = 9 it is 180
      // / 24 = 7.5. The comparison is false for 0/0, so that case also falls to b.
      const double zr1 = zr >= kShallowTransition ? zr : b;
      cv.pr = kCyclic * cv.pu;
      // The residual grows in proportion to depth: at ze = 3 and zr1 = 7.5 it is 0.4 pr. At the
      // transition depth it equals pr, so the shallow and deep curves join there.
      cv.pe = cv.pr * ze / zr1;
      cv.shallow = zr1 - ze > 0.0;

      const double w = layer_weight(d, zt, zb, h);
      // The sum takes the resistance the curve can hold at large deflection in deep soil: the full
      // pu for static loading, pr for cyclic.
      if (loading == 1) {
        R += w * cv.pu;
      } else if (loading == 0) {
        R += w * cv.pr;
      }
      layer_resistance(out.slots, row, layer) = R;
      if (k < 1) continue;  // a node above the head adds to the layer's resistance only

      nodes.modulus(k) = 0.0;
      const PyNodeFrame fr = py_node_frame(ctx, pass, row, multiplier_row, k, f, nodes);
      // An analysis node needs just its one point, so the report loop is passed over.
      if (fr.analysis) {
        py_emit(out, ev, fr, cv);
        continue;
      }
      std::array<double, 17> own{};
      if (py_own_deflections(ctx)) {
        // A ratio of 1 stands for 8 y50, the deflection at which the static curve reaches pu.
        for (std::size_t j = 0; j < own.size(); ++j) own[j] = kClayDeflectionRatios[j] * 8.0 * cv.y50;
      }
      for (int j = 1; j <= points; ++j) {
        const double y = py_point_deflection(ctx, fr, nodes, j, own);
        const double p = cv.point(y);
        const double yo = py_put_point(ctx, out, fr, nodes, row, j, y, p, py_secant(fr, y, p, initial));
        // The first point is exempt; from the second on, a deflection this small is reported
        // together with the initial modulus.
        if (fr.report && j >= 2 && yo < kPyTinyDeflection) out.log.record(kEchoFile, kTinyWarning, {initial});
      }
    }
  }
}

}  // namespace

// Soft clay with J fixed at 0.5 and no initial line.
void PYSOFT(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
            int32_t multiplier_row, const PyNodes& nodes) {
  soft_clay(Variant::kSoft, ctx, out, type, layer, status, row, multiplier_row, nodes);
}

// The same curve with J taken from the soil data at each node.
void PYSOFTJ(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
             int32_t multiplier_row, const PyNodes& nodes) {
  soft_clay(Variant::kUserJ, ctx, out, type, layer, status, row, multiplier_row, nodes);
}

// J comes from the soil data, and p cannot exceed kx y, whose slope grows with the effective depth
// and is 0 at ze = 0.
void PYSCK(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
           int32_t multiplier_row, const PyNodes& nodes) {
  soft_clay(Variant::kInitialK, ctx, out, type, layer, status, row, multiplier_row, nodes);
}

}  // namespace quorl
