/*
 * Carries out the steps the p-y criteria share at a node: choosing the pass, testing for the cap,
 * preparing the node, picking a deflection and storing the resulting point. A criterion takes its
 * pass from py_pass, starts a node with py_node_start, gathers the multipliers and the soil
 * movement in a PyNodeFrame, and hands that frame on to the point functions. The frame decides
 * where a point goes: node arrays, cap slot, curve buffer or report files.
 */
#include "soil/py_common.h"

#include <cmath>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/numeric.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "input/section_lookup.h"

namespace quorl {

int py_first_pass(const RunContext& ctx) { return ctx.cap.cap_option > 0 ? 1 : 2; }

// Only cap option 1 sets keep_cap. Another option above 0 still gives pass 1 the cap width and the
// cap's tables, but stores no cap resistance.
PyPass py_pass(const RunContext& ctx, int number) {
  PyPass p;
  p.number = number;
  const bool cap_pass = number == 1 && ctx.cap.cap_option > 0;
  p.cap_width = cap_pass || ctx.py.cap_member == 1;
  p.cap_tables = cap_pass;
  p.keep_cap = number == 1 && ctx.cap.cap_option == 1;
  return p;
}

PyCapTest py_cap_test(const RunContext& ctx, const PyPass& pass, int32_t row, double d, PyCapSkip skip) {
  if (ctx.cap.cap_option <= 0) return PyCapTest::kEvaluate;
  const bool wide = skip == PyCapSkip::kAlsoReportOption && pass.number == 2 && ctx.options.curve_report_option != 0;
  if (py_analysis(ctx) && !wide) return PyCapTest::kEvaluate;
  const double head = ctx.arrays.row.head_level(row);
  const bool inside = head - ctx.cap.thickness <= d && d <= head;
  if (pass.number == 1) return inside ? PyCapTest::kEvaluate : PyCapTest::kEndPass;
  return inside ? PyCapTest::kSkip : PyCapTest::kEvaluate;
}

double py_diameter(const RunContext& ctx, const PyPass& pass, int32_t row, int32_t type, double s) {
  return pass.cap_width ? ctx.cap.width : PSDIAM(ctx, row, type, s);
}

double py_node_spacing(const RunContext& ctx, int32_t row, int32_t type, int32_t first) {
  const PileNodeTable& t = ctx.arrays.nodes;
  // A layer that holds only the tip node has no node below it: the spacing above the tip serves. A layer may
  // start above the head, at an imaginary node.
  const int32_t tip = ctx.sections.type(type).increments + 1;
  // With 10 increments the tip is node 11, so a layer starting there takes depth 11 less depth 10.
  // The test first >= 2 keeps node first - 1 from lying above the head.
  if (first >= tip && first >= 2) return CRVXA(t, row, first) - CRVXA(t, row, first - 1);
  return CRVXA(t, row, first + 1) - CRVXA(t, row, first);
}

// Must be called for consecutive nodes from `first` on, since each trapezoid pairs the stored
// cohesion with the depth of node k - 1. Cohesions 20, 30 and 40 at depths 3, 4 and 5 give
// averages 20, 25 and 30. At the first node the average is c itself, which avoids dividing by a
// zero depth.
double PyLayerCohesion::next(const RunContext& ctx, int32_t row, int32_t first, int32_t k, double d, double c) {
  double ca = c;
  if (k == first) {
    area = 0.0;
  } else {
    area += (c + previous) / 2.0 * (d - CRVXA(ctx.arrays.nodes, row, k - 1));
    ca = area / (d - CRVXA(ctx.arrays.nodes, row, first));
  }
  previous = c;
  return ca;
}

PyNodeStart py_node_start(const RunContext& ctx, PyWrites& out, int32_t row, int32_t kind, int32_t k,
                          const PyNodes& nodes) {
  PyNodeStart n;
  n.d = CRVXA(ctx.arrays.nodes, row, k);
  n.s = CRVXB(ctx.arrays.nodes, row, k);
  n.f = py_depth_factors(ctx, row, n.d);
  py_keep_ground(ctx, out, row);
  n.z = n.d - py_ground_level(ctx, row);
  // Nodes above the head are neither cleared nor recorded, though their depths and factors are
  // still returned.
  if (k >= 1) {
    nodes.modulus(k) = 0.0;
    // A node skipped below keeps the cleared modulus at every call of a prepared solve.
    if (out.prepared != nullptr) {
      PyNodeFrame fr;
      fr.node = k;
      py_record(*out.prepared, fr, PyClearNode{});
    }
  }
  py_buffer_node(ctx, out, kind, n.z);
  return n;
}

PyNodeFrame py_node_frame(const RunContext& ctx, const PyPass& pass, int32_t row,
                          int32_t multiplier_row, int32_t node, const PyFactors& f, const PyNodes& nodes) {
  PyNodeFrame fr;
  fr.node = node;
  const int32_t m = py_multiplier_row(ctx, row, multiplier_row);
  fr.pm = ctx.arrays.reduction.p_y(m);
  fr.ym = ctx.arrays.reduction.y_y(m);
  fr.f = f;
  fr.moving = py_soil_movement(ctx, row);
  // Without soil movement the field stays 0, so the sign test of the reaction compares the
  // deflection with zero.
  if (fr.moving) fr.movement = py_node_movement(ctx, nodes, node);
  fr.analysis = py_analysis(ctx);
  fr.report = !fr.analysis && ctx.py.curve_file == 0;
  fr.keep_cap = pass.keep_cap;
  return fr;
}

double py_point_deflection(const RunContext& ctx, const PyNodeFrame& fr, const PyNodes& nodes, int j,
                           std::span<const double> own) {
  // The analysis ignores j and `own`, so the own list may be empty there.
  if (fr.analysis) return py_cap_or_node(fr, nodes, py_relative_deflection(fr, nodes));
  if (ctx.py.requested_points == 0) {
    QUORL_ASSERT(j >= 1 && static_cast<std::size_t>(j) <= own.size());
    return own[static_cast<std::size_t>(j - 1)];
  }
  return py_listed_deflection(ctx, j);
}

// Takes p without multipliers but Es with them already applied. With pm = 0.8, a depth factor of
// 0.5 and p = 50 the reaction is 20 in size, while a kept cap point is output as 50. In the
// analysis y comes back unscaled.
double py_put_point(const RunContext& ctx, PyWrites& out, const PyNodeFrame& fr, const PyNodes& nodes, int32_t row,
                    int j, double y, double p, double Es) {
  static const Layout kPlotPoint("(1P,2(1X,G15.8))");
  if (fr.analysis) {
    py_put_analysis(out.slots, fr, nodes, row, p, Es);
    return y;
  }
  const int32_t k = fr.node;
  nodes.modulus(k) = Es;
  const double r = fr.pm * p * (fr.f.apply ? fr.f.p : 1.0);
  nodes.reaction(k) = nodes.deflection(k) > fr.movement ? -r : r;
  if (fr.keep_cap) out.slots.cap_resistance(row) = p;

  const double yo = fr.keep_cap ? y : y * fr.ym * (fr.f.apply ? fr.f.y : 1.0);
  const double po = fr.keep_cap ? p : r;
  if (ctx.py.curve_file != 0) {
    py_buffer_point(out, j, yo, po);
  } else if (fr.report) {
    py_report_row(ctx, out, yo, po, kPlotPoint);
  }
  return yo;
}

void py_report_row(const RunContext& ctx, const PyWrites& out, double y, double p, const Layout& plot) {
  std::string line(21, ' ');
  line += real_field(20, 5, y);
  line += real_field(20, 5, CNVF01(ctx.options, p));
  line += " \n";
  out.log.put(kEchoFile, line);
  out.log.record(kPlotFile, plot, {y, p});
}

PyUnitTexts py_unit_texts(const RunContext& ctx) {
  const UnitLabels& l = ctx.labels;
  // The values are matched by position, so their order must follow the members of PyUnitTexts.
  return PyUnitTexts{l.length_output_short, l.length_small_short, l.force_output_short, l.length_internal_short,
                     l.slash, l.power, l.two, l.three};
}

void py_report_eq_depth(const RunContext& ctx, const PyWrites& out, double ze) {
  static const Layout kEqDepth("(13X,'EQ. DEPTH =',F8.2,1X,A2)");
  out.log.record(kEchoFile, kEqDepth, {CNVL01(ctx.options, ze), ctx.labels.length_output_short});
}

void py_report_plot_depth(const PyWrites& out, double d) { out.log.list(kPlotFile, {d}); }

}  // namespace quorl
