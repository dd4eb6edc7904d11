#include "soil/weak_rock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"
#include "input/section_lookup.h"
#include "soil/equivalent_depth.h"
#include "soil/py_common.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

constexpr double f32(float x) { return static_cast<double>(x); }

constexpr double kTinyDeflection = 1e-14;

// ---- Weak rock ----

constexpr double kRqdLoss = f32(0.006666666828095913f);  // strength lost per percent of RQD
constexpr double kNoStrength = 1e-10;                     // a half strength below this is missing
constexpr double kDepthOffset = f32(1e-8f);               // keeps the shallow form off a zero depth
constexpr double kShallowSlope = f32(1.4f);               // growth of the shallow resistance per diameter
constexpr double kDeepFactor = f32(10.4f);                // 2 x 5.2: the deep resistance per average half strength
constexpr double kYield = 4.0 / 3.0;                      // the quarter-power curve meets the line at yA
// The criterion's own deflections, in units of yrm.
constexpr std::array<double, 17> kRockPoints = {
    f32(0.0005f), f32(0.001f), f32(0.003f), f32(0.006f), f32(0.009f), f32(0.02f), f32(0.04f), f32(0.06f), f32(0.08f),
    f32(0.1f),    0.25,        0.5,         0.75,        1.0,         4.0,        8.0,        12.0};

void write_rock_heading(const RunContext& ctx, const PyWrites& out, double z, double b, double qh, double pur,
                        double gamma, double krm) {
  static const Layout kHead(
      "(/,/,14X,'DEPTH',5X,'DIAM',7X,'C',8X,' PU ',3X,'GAMMA AVG',6X,'KRM',/,16X,A2,7X,A2,4X,3(A3,A1,A2,A2,A1,1X),"
      "/,10X,F10.2,F10.3,3E10.2,E12.3,/,37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2)");
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  const std::string& fo = u.force_output_short;
  const std::string& li = u.length_internal_short;
  // The resistance is a force per length: its unit is padded to the width of the other two.
  out.log.record(kEchoFile, kHead,
                 {u.length_output_short, u.length_small_short, fo, u.slash, li, u.power, u.two, fo, u.slash, li, "  ",
                  " ", fo, u.slash, u.length_output_short, u.power, u.three, CNVL01(o, z), CNVS01(o, b),
                  CNVF01(o, qh), CNVF01(o, pur), CNVF01(o, CNVL03(o, gamma)), krm, li, fo, u.slash, li});
}

// ---- Vuggy limestone ----

constexpr double kVuggyInitial = 2000.0;                     // initial modulus per half strength
constexpr double kVuggyYield = f32(0.00039999998989515007f);  // end of the initial line, per diameter
constexpr double kVuggySecond = 100.0;                       // slope of the second line per half strength
constexpr double kVuggySteps = 15.0;                         // own deflections: yB in 15 steps

void write_vuggy_heading(const RunContext& ctx, const PyWrites& out, double z, double b, double c) {
  static const Layout kHead(
      "(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'C',7X,/,16X,A2,12X,A2,5X,A3,A1,A2,A2,A1,1X,/,10X,F10.2,5X,F10.3,E10.1,"
      "/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  out.log.record(kEchoFile, kHead,
                 {u.length_output_short, u.length_small_short, u.force_output_short, u.slash,
                  u.length_internal_short, u.power, u.two, CNVL01(o, z), CNVS01(o, b), CNVF01(o, c),
                  u.length_internal_short, u.force_output_short, u.slash, u.length_internal_short});
}

}  // namespace

double RockCurve::p(double y) const {
  if (!resists) return 0.0;
  if (y < yA) return Kir * y;
  return std::min(pur, 0.5 * pur * std::pow(y / yrm, 0.25));
}

void RockCurve::put(PyEval& e, const PyNodeFrame& fr) const {
  const double pmr = fr.pm, ymr = fr.ym;
  const PyFactors& f = fr.f;
  const double y = py_relative_deflection(fr, e.nodes);
  const double r = p(y);
  // The initial line keeps its modulus whatever the multipliers.
  double Es = 0.0;
  if (resists && y < yA) {
    Es = Kir;
  } else if (y > 0.0) {
    Es = pmr * r / (y * ymr);
    if (f.apply) Es *= f.p / f.y;
  }
  py_put_analysis(e.slots, fr, e.nodes, e.row, r, Es);
}

double VuggyCurve::p(double y) const {
  if (y < yA) return Ki * y;
  if (y < yB) return pA + kVuggySecond * c * (y - yA);
  return b * c;
}

void VuggyCurve::put(PyEval& e, const PyNodeFrame& fr) const {
  const double pmr = fr.pm, ymr = fr.ym;
  const PyFactors& f = fr.f;
  const double y = py_relative_deflection(fr, e.nodes);
  const double r = p(y);
  double Es = y < kTinyDeflection ? Ki / ymr : pmr * r / (y * ymr);
  if (f.apply) Es *= f.p / f.y;
  py_put_analysis(e.slots, fr, e.nodes, e.row, r, Es);
}

void PYWROCK(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
             int32_t multiplier_row, const PyNodes& nodes) {
  static const Layout kNoStrengthWarning(
      "(/,7X,'--------------------WARNING----------------------',/,7X,'THE UNIAXIAL COMPRESION STRENGTH IS 0 FOR "
      "WEAK ROCK ',/,7X,'ACCORDING TO THE INPUT DATA.',/,7X,'PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.')");
  static const Layout kPlot("(1P,2(2X,G15.8))");
  static const Layout kEchoRow("(21X,2E20.3)");
  const LayerNodeRange& slots = out.slots;
  const int32_t first = slots.first_node(row, layer), last = slots.last_node(row, layer);
  if (last < first) return;
  const SoilCurves& soil = ctx.soil_curves;
  const RunOptions& o = ctx.options;
  const bool curve_file = ctx.py.curve_file != 0;
  const bool at_depth = ctx.case_control.curve_at_depth != 0;
  const PyPass pass = py_pass(ctx, 2);  // no pass of the embedded cap
  const double zt = soil.top(layer), zb = soil.bottom(layer);
  const double h = py_node_spacing(ctx, row, type, first);  // node spacing of the layer
  const int points = py_point_count(ctx);

  double R = 0.0;         // resistance of the layer down to the node: one integral of pur over the layer
  bool started = false;   // the average strength has its first node
  double integral = 0.0;  // integral of the half strength from the first node evaluated
  double d1 = 0.0;        // depth of that node
  double qh_prev = 0.0, d_prev = 0.0;
  PyEval ev{ctx, out.slots, nodes, row};

  for (int32_t k = first; k <= last; ++k) {
    if (k == first) {
      R = 0.0;
      layer_resistance(out.slots, row, layer) = R;
    }
    const auto [d, s, z, f] = py_node_start(ctx, out, row, 9, k, nodes);
    if (z < kPyBelowGround) continue;

    const double b = PSDIAM(ctx, row, type, s);
    const double qu = COHAT(soil, d, status, out.log);
    if (status != status::kOk) return;
    const double qh = qu / 2.0;
    const double alpha_r = 1.0 - kRqdLoss * RQDAT(soil, d);
    if (k > first && qh < kNoStrength) {
      out.log.record(kEchoFile, kNoStrengthWarning);
      out.log.record(kRuntimeFile, kNoStrengthWarning);
      status = status::kWeakRockCohesionZero;
      return;
    }

    // Average half strength of the layer down to the node (trapezoids between the nodes).
    double qa = qh;
    if (!started) {
      started = true;
      integral = 0.0;
      d1 = d;
    } else {
      integral += (qh_prev + qh) / 2.0 * (d - d_prev);
      qa = integral / (d - d1);
    }
    qh_prev = qh;
    d_prev = d;
    if (at_depth) {
      const double qt = COHAT(soil, zt, status, out.log) / 2.0;
      if (status != status::kOk) return;
      qa = (qh + qt) / 2.0;
    }
    const double qavg = AVGCOH(soil, d, status, out.log) / 2.0;
    if (layer == 1) qa = qavg;
    const double gamma = AVGUWT(soil, d, status, out.log);
    if (status != status::kOk) return;
    const double krm = E50AT(soil, d);

    const double xr = z + kDepthOffset;
    const double Er = ERAT(soil, d);
    double pur = 0.0, Kir = 0.0;
    if (xr > 3.0 * b) {
      pur = kDeepFactor * alpha_r * qa * b;
      Kir = 500.0 * Er;
    } else {
      pur = 2.0 * alpha_r * qa * (kShallowSlope * xr + b);
      Kir = (100.0 + 400.0 * xr / (3.0 * b)) * Er;
    }
    R += layer_weight(d, zt, zb, h) * pur;
    layer_resistance(out.slots, row, layer) = R;
    if (k < 1) continue;  // a node above the head adds to the layer's resistance only

    if (at_depth && !curve_file) {
      py_report_plot_depth(out, d);
      write_rock_heading(ctx, out, z, b, qh, pur, gamma, krm);
    }

    RockCurve cv;
    cv.yrm = b * krm;
    cv.Kir = Kir;
    cv.pur = pur;
    // Without resistance (no strength at the layer's first node) the curve is p = 0 and has no initial line.
    cv.resists = pur > 0.0;
    cv.yA = cv.resists ? std::pow(0.5 * pur / (std::pow(cv.yrm, 0.25) * Kir), kYield) : 0.0;

    const PyNodeFrame fr = py_node_frame(ctx, pass, row, multiplier_row, k, f, nodes);
    if (!at_depth) {
      py_emit(out, ev, fr, cv);
      continue;
    }
    const double pmr = fr.pm, ymr = fr.ym;
    for (int pt = 1; pt <= points; ++pt) {
      const double y = ctx.py.requested_points == 0 ? kRockPoints[static_cast<std::size_t>(pt - 1)] * cv.yrm
                                                    : py_listed_deflection(ctx, pt);
      const double p = cv.p(y);
      const double yo = y * ymr * f.y, po = pmr * p * f.p;
      if (curve_file) {
        py_buffer_point(out, pt, yo, po);
      } else {
        out.log.record(kEchoFile, kEchoRow, {yo, CNVF01(o, po)});
        out.log.record(kPlotFile, kPlot, {yo, po});
      }
    }
  }
}

void PYVUGGY(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status, int32_t row,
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
    // A vuggy-limestone layer adds nothing to the resistance the layers below it are matched against.
    layer_resistance(out.slots, row, layer) = 0.0;
    const auto [d, s, z, f] = py_node_start(ctx, out, row, 6, k, nodes);
    if (z < kPyBelowGround || k < 1) continue;  // a node above the head has no spring

    const double b = PSDIAM(ctx, row, type, s);
    const double qu = COHAT(soil, d, status, out.log);
    if (status != status::kOk) return;
    const double c = qu / 2.0;
    // Looked up for their warnings and status only.
    AVGCOH(soil, d, status, out.log);
    AVGUWT(soil, d, status, out.log);
    if (status != status::kOk) return;
    if (option != 0) {
      write_vuggy_heading(ctx, out, z, b, c);
      py_report_plot_depth(out, d);
    }

    VuggyCurve cv;
    cv.b = b;
    cv.c = c;
    cv.Ki = kVuggyInitial * c;
    cv.yA = kVuggyYield * b;
    cv.pA = cv.Ki * cv.yA;
    // Without strength every line is p = 0; the plateau then starts where the initial line ends.
    cv.yB = c > 0.0 ? cv.yA + (b * c - cv.pA) / (kVuggySecond * c) : cv.yA;

    const PyNodeFrame fr = py_node_frame(ctx, pass, row, multiplier_row, k, f, nodes);
    if (option == 0) {
      py_emit(out, ev, fr, cv);
      continue;
    }
    const double pmr = fr.pm, ymr = fr.ym;
    double y_out = 0.0;  // output deflection of the previous point: the own deflections step on from it
    for (int pt = 1; pt <= points; ++pt) {
      double y = 0.0;
      if (ctx.py.requested_points != 0) {
        y = py_listed_deflection(ctx, pt);
      } else {
        y = pt == 1 ? 0.0 : y_out + cv.yB / kVuggySteps;
      }
      const double p = cv.p(y);
      y_out = y * ymr * f.y;
      const double po = pmr * p * f.p;
      if (curve_file) {
        py_buffer_point(out, pt, y_out, po);
      } else {
        py_report_row(ctx, out, y_out, po, kPlot);
      }
    }
  }
}

}  // namespace quorl
