#include "soil/elastic_user.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/units.h"
#include "input/section_lookup.h"
#include "soil/equivalent_depth.h"
#include "soil/py_common.h"
#include "soil/py_multipliers.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

constexpr double f32(float x) { return static_cast<double>(x); }

constexpr double kTinyDeflection = 1e-14;          // a user curve is read at no less than this
constexpr double kOwnStep = f32(0.003125f);        // own deflection step of an unlimited subgrade, per diameter
constexpr double kLimitSteps = 10.0;               // own deflection steps up to the limit deflection
constexpr double kCapLevel = f32(0.99f);           // the cap's curve depth, as a share of the head level

void write_elastic_heading(const RunContext& ctx, const PyWrites& out, double z, double b, double ST, double k) {
  static const Layout kHead(
      "(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'ST',11X,'ES',/,16X,A2,12X,A2,6X,A3,A1,A2,A2,A1,5X,A3,A1,A2,A2,A1,1X,/,"
      "10X,F10.2,5X,F10.3,E11.2,3X,E11.2,/,/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  const std::string& fo = u.force_output_short;
  const std::string& li = u.length_internal_short;
  out.log.record(kEchoFile, kHead,
                 {u.length_output_short, u.length_small_short, fo, u.slash, li, u.power, u.two, fo, u.slash, li,
                  u.power, u.three, CNVL01(o, z), CNVS01(o, b), CNVF01(o, ST), CNVF01(o, k), li, fo, u.slash, li});
}

// Soil resistance of user curve c of set s at deflection y: linear between its points (the first segment
// extended below its first point), its last value beyond them.
double curve_p(const InputPyCurves& in, int s, int c, double y) {
  const int m = in.points(s, c);
  QUORL_ASSERT(m >= 1 && m <= kMaxPyCurvePoints);
  for (int i = 2; i <= m; ++i) {
    const double yi = in.y(s, c, i);
    if (yi < y) continue;
    const double y0 = in.y(s, c, i - 1);
    if (yi == y || yi == y0) return in.p(s, c, i);
    return in.p(s, c, i - 1) + (y - y0) * (in.p(s, c, i) - in.p(s, c, i - 1)) / (yi - y0);
  }
  return in.p(s, c, m);
}

}  // namespace

double ElasticCurve::p(double y) const {
  if (!limited) return Es0 * y;
  if (!reaches) return 0.0;
  return y < yult ? Es0 * y : pu;
}

void ElasticCurve::put(PyEval& e, const PyNodeFrame& fr) const {
  const double pmr = fr.pm, ymr = fr.ym;
  const PyFactors& f = fr.f;
  const double y = py_relative_deflection(fr, e.nodes);
  const double p0 = p(y);
  double Es = y == 0.0 ? Es0 / ymr : pmr * p0 / (y * ymr);
  if (f.apply) Es *= f.p / f.y;
  py_put_analysis(e.slots, fr, e.nodes, e.row, p0, Es);
}

void UserCurvePoint::put(PyEval& e, const PyNodeFrame& fr) const {
  const InputPyCurves& in = e.ctx.input_py;
  const int32_t k = fr.node;
  const PyFactors& f = fr.f;
  const double pmr = fr.pm, ymr = fr.ym;
  const double u = e.nodes.deflection(k);
  const double w = fr.movement;
  // The cap's pass reads the curves at the cap's lateral displacement, as PYMOD does.
  double y = fr.keep_cap ? e.ctx.py.cap_deflection : py_relative_deflection(fr, e.nodes);
  if (y < kTinyDeflection) y = kTinyDeflection;

  const double factor = f.apply ? f.p / f.y : 1.0;
  const double p_hi = curve_p(in, s, hi, y);
  const double M_hi = pmr * p_hi / (y * ymr) * factor;
  double M = M_hi, p = p_hi;
  if (lo != hi) {
    const double p_lo = curve_p(in, s, lo, y);
    const double M_lo = pmr * p_lo / (y * ymr) * factor;
    M = M_hi - (M_hi - M_lo) * t;
    p = p_hi - (p_hi - p_lo) * t;
  }
  e.nodes.modulus(k) = M;
  if (fr.keep_cap) e.slots.cap_resistance(e.row) = p;
  if (fr.moving) e.nodes.movement_term(k) = M * w;
  const double r = pmr * p_hi * (f.apply ? f.p : 1.0);
  e.nodes.reaction(k) = u > w ? -r : r;
}

void PYELAS(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
            int32_t multiplier_row, const PyNodes& nodes) {
  static const Layout kPlot("(1P,1X,2(G15.8,2X))");
  const LayerNodeRange& slots = out.slots;
  const int32_t first = slots.first_node(row, layer), last = slots.last_node(row, layer);
  const SoilCurves& soil = ctx.soil_curves;
  const int32_t option = ctx.options.curve_report_option;
  const bool curve_file = ctx.py.curve_file != 0;
  const PyPass pass = py_pass(ctx, 2);  // no pass of the embedded cap
  const int points = py_point_count(ctx);
  PyEval ev{ctx, out.slots, nodes, row};

  for (int32_t k = first; k <= last; ++k) {
    // An elastic layer adds nothing to the resistance the layers below it are matched against.
    layer_resistance(out.slots, row, layer) = 0.0;
    const auto [d, s, z, f] = py_node_start(ctx, out, row, 6, k, nodes);
    if (z < kPyBelowGround || k < 1) continue;  // a node above the head has no spring

    const double b = PSDIAM(ctx, row, type, s);
    const double ST = COHAT(soil, d, status, out.log);
    const double ks = KAT(soil, d);
    if (status != status::kOk) return;
    AVGUWT(soil, d, status, out.log);  // for its warning and status only
    if (status != status::kOk) return;
    if (option != 0) {
      write_elastic_heading(ctx, out, z, b, ST, ks);
      py_report_plot_depth(out, d);
    }

    ElasticCurve cv;
    cv.Es0 = b * ks;
    cv.limited = ST > 0.0;
    // Without a modulus the line never reaches the limit: p = 0 at every finite deflection.
    cv.reaches = cv.limited && ks > 0.0;
    cv.yult = cv.reaches ? ST / ks : 0.0;
    cv.pu = b * ST;
    const double step = cv.reaches ? cv.yult / kLimitSteps : b * kOwnStep;
    const double Es0 = cv.Es0;

    const PyNodeFrame fr = py_node_frame(ctx, pass, row, multiplier_row, k, f, nodes);
    if (option == 0 && py_analysis(ctx)) {
      py_emit(out, ev, fr, cv);
      continue;
    }
    const double sm = fr.movement, pmr = fr.pm, ymr = fr.ym;
    double y_out = 0.0;  // output deflection of the previous point: the own deflections step on from it
    for (int pt = 1; pt <= points; ++pt) {
      double y = 0.0;
      if (py_analysis(ctx)) {
        y = py_relative_deflection(fr, nodes);
      } else if (ctx.py.requested_points != 0) {
        y = py_listed_deflection(ctx, pt);
      } else {
        y = pt == 1 ? 0.0 : y_out + step;
      }
      const double p0 = cv.p(y);
      double Es = y == 0.0 ? Es0 / ymr : pmr * p0 / (y * ymr);
      if (f.apply) Es *= f.p / f.y;
      nodes.modulus(k) = Es;
      if (option == 0 && fr.moving) nodes.movement_term(k) = Es * sm;
      const double r = pmr * p0 * (f.apply ? f.p : 1.0);
      nodes.reaction(k) = nodes.deflection(k) > sm ? -r : r;
      if (option == 0) break;
      y_out = y * ymr * f.y;
      const double po = pmr * p0 * f.p;
      if (curve_file) {
        py_buffer_point(out, pt, y_out, po);
      } else {
        py_report_row(ctx, out, y_out, po, kPlot);
      }
    }
  }
}

void PYUSER(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status&, int32_t row,
            int32_t multiplier_row, const PyNodes& nodes) {
  static const Layout kShort("(/,/,'  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE',', PILE GROUP = ',I5)");
  const LayerNodeRange& slots = out.slots;
  const int32_t first = slots.first_node(row, layer), last = slots.last_node(row, layer);
  if (last < first) return;
  const InputPyCurves& in = ctx.input_py;
  const int s = std::abs(ctx.arrays.row.py_set(row));
  // A code-5 layer on a row without a set is refused with the input.
  QUORL_ASSERT(s >= 1 && s <= kMaxPySets);
  const int n = in.curves(s);
  QUORL_ASSERT(n >= 1 && n <= kMaxPySetCurves);
  auto D = [&](int c) { return in.depth(s, c); };

  py_keep_ground(ctx, out, row);
  const PileNodeTable& table = ctx.arrays.nodes;
  const bool movement = ctx.options.curve_report_option == 0 && py_soil_movement(ctx, row);
  const int32_t mrow = py_multiplier_row(ctx, row, multiplier_row);
  const double pmr = ctx.arrays.reduction.p_y(mrow), ymr = ctx.arrays.reduction.y_y(mrow);
  const double head = ctx.arrays.row.head_level(row);
  const double dx = ctx.py.increment(type);
  double R = 0.0;  // running resistance of the layer
  PyEval ev{ctx, out.slots, nodes, row};

  for (int number = py_first_pass(ctx); number <= 2; ++number) {
    const PyPass pass = py_pass(ctx, number);
    const bool cap_pass = pass.keep_cap;
    // The curve index starts afresh in each pass, as in PYMOD: carried over from the cap's pass it could leave
    // the head node between two deeper curves.
    int j = 2;
    for (int32_t k = first; k <= last; ++k) {
      if (!py_pass_visits(pass, k)) break;
      double d = CRVXA(table, row, k);
      const PyFactors f = py_depth_factors(ctx, row, d);
      if (cap_pass) d = kCapLevel * head;
      if (k == first) R = 0.0;

      int lo = 0, hi = 0;  // the curves the node uses
      if (!py_user_curves(in, s, n, d, j, lo, hi)) {
        layer_resistance(out.slots, row, layer) = R;
        out.log.record(kResultsFile, kShort, {row});
        out.log.record(kRuntimeFile, kShort, {row});
        out.lateral_warning.store(5, std::memory_order_relaxed);
        return;
      }

      // The layer's resistance weighs the last point of the curves, whatever the deflection.
      const double R_hi = in.p(s, hi, in.points(s, hi));
      const double t = lo != hi ? (D(hi) - d) / (D(hi) - D(lo)) : 0.0;
      const double end = lo != hi ? R_hi - (R_hi - in.p(s, lo, in.points(s, lo))) * t : R_hi;
      if (k < 1) {  // a node above the head adds to the layer's resistance only
        R += end * dx;
        layer_resistance(out.slots, row, layer) = R;
        continue;
      }

      PyNodeFrame fr;
      fr.node = k;
      fr.pm = pmr;
      fr.ym = ymr;
      fr.f = f;
      fr.moving = movement;
      fr.movement = movement ? py_node_movement(ctx, nodes, k) : 0.0;
      fr.keep_cap = cap_pass;
      py_emit(out, ev, fr, UserCurvePoint{s, lo, hi, t});
      R += end * dx;
      layer_resistance(out.slots, row, layer) = R;
    }
  }
}

}  // namespace quorl
