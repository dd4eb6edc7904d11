// What the p-y criteria share beyond the frame's steps (pygen.h): the two passes of the embedded cap, the points
// of a node (the deflection of each point, the secant modulus, the outputs into the node arrays, the report rows
// and the curve buffer) and the unit texts of the report blocks.
//
// Everything here runs inside the parallel pile loops in the analysis: it writes only the caller's node arrays,
// the slots of the routine's own row and, in the curve modes (outside the loops), the report files through the
// routine's sink and the curve buffer.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "frame/format.h"
#include "frame/py_records.h"
#include "frame/run_context.h"
#include "soil/pygen.h"

namespace quorl {

// Below this deflection (length) a criterion uses its initial modulus instead of p/y.
inline constexpr double kPyTinyDeflection = 1e-14;

// ---- The embedded cap ----
//
// With a cap option above 0 a criterion walks its nodes twice. Pass 1 visits the head node only, with the cap
// width as diameter; with the cap option 1 it stores the head node's unmultiplied resistance as the row's cap
// resistance. Pass 2 is the ordinary walk over every node of the layer. While the cap member runs the generator,
// the cap width is the diameter in both passes.
struct PyPass {
  int number = 2;           // 1 the cap's pass, 2 the ordinary one
  bool cap_width = false;   // b is the cap width
  bool cap_tables = false;  // the factor tables are normalised by b (pass 1 with a cap), not by the pile's diameter
  bool keep_cap = false;    // pass 1 with cap option 1: p stored as the cap resistance, the point unmultiplied
};

// The first pass of a walk: 1 with a cap option above 0, else 2.
int py_first_pass(const RunContext& ctx);
PyPass py_pass(const RunContext& ctx, int number);

// True when the pass visits node k at all (pass 1 only the head node).
inline bool py_pass_visits(const PyPass& pass, int32_t k) { return pass.number == 2 || k <= 1; }

// The cap test after the ground test, in the curve modes with a cap: a node whose depth d lies within the cap
// (head level less the cap thickness up to the head level) is the cap's, evaluated in pass 1 only. kEndPass: pass 1
// finds its head node outside the cap and evaluates nothing.
// With kAlsoReportOption pass 2 skips the cap's nodes also outside the curve modes whenever the curve-report
// option is set (the API-sand criterion).
enum class PyCapTest { kEvaluate, kSkip, kEndPass };
enum class PyCapSkip { kCurveModes, kAlsoReportOption };
PyCapTest py_cap_test(const RunContext& ctx, const PyPass& pass, int32_t row, double d,
                      PyCapSkip skip = PyCapSkip::kCurveModes);

// Diameter b of node coordinate s: the pile's, or the cap width in the passes that take it.
double py_diameter(const RunContext& ctx, const PyPass& pass, int32_t row, int32_t type, double s);

// Node spacing at the first node of a layer: depth of the next node less its own (at the tip, of the tip less the
// node above).
double py_node_spacing(const RunContext& ctx, int32_t row, int32_t type, int32_t first);

// The average cohesion of a layer's nodes, from the layer's first node down to the node (the stiff clays below the
// first layer): the trapezoids of the node cohesions over the node depths, divided by the depth walked.
struct PyLayerCohesion {
  double area = 0.0;      // (force/length^2) x length
  double previous = 0.0;  // cohesion of the node before
  // The average at node k of the layer starting at node `first`, with cohesion c at depth d.
  double next(const RunContext& ctx, int32_t row, int32_t first, int32_t k, double d, double c);
};

// The first steps at node k, in the criteria that look nothing up before them: the node's depth d and
// coordinate s, its depth factors, the row's ground slot, its depth z below the ground and the curve buffer's
// node fields; the node's modulus is cleared. A node with z below kPyBelowGround is then skipped.
struct PyNodeStart {
  double d = 0.0, s = 0.0, z = 0.0;
  PyFactors f;
};
PyNodeStart py_node_start(const RunContext& ctx, PyWrites& out, int32_t row, int32_t kind, int32_t k,
                          const PyNodes& nodes);

// ---- The points of a node ----

// What every point of a node shares.
struct PyNodeFrame {
  int32_t node = 0;
  double pm = 1.0, ym = 1.0;  // p- and y-multipliers of the multiplier row
  PyFactors f;                // depth factors at the node
  double movement = 0.0;      // resultant soil movement at the node (length)
  bool moving = false;        // soil movement is taken into account
  bool analysis = true;
  bool report = false;        // rows go to the echo and plot files (curve report, not the curve file)
  bool keep_cap = false;      // the cap's pass: the unmultiplied point, p kept as the cap resistance
};

PyNodeFrame py_node_frame(const RunContext& ctx, const PyPass& pass, int32_t row, int32_t multiplier_row,
                          int32_t node, const PyFactors& f, const PyNodes& nodes);

// The deflection a node's curve is read at in the analysis, `node_y` as the criterion takes it, save in the embedded
// cap's pass: the cap's passive resistance acts against the cap's own horizontal movement, so its curve is read at
// that movement. A battered row's head also deflects across its axis as the cap only settles: its cap's curve is read
// at the cap's horizontal displacement at the head (`nodes.cap_move`); a vertical row's head deflection is that
// displacement. So also under a soil movement: read at the head's deflection relative to the soil, the resistance
// would fall as the cap moves on towards the soil's position while still pushing against the cap's move: a force
// that jumps where the cap starts to move and softens as it goes with the soil, whose balance with the piles lies
// where the curves of both are steepest, closer to the soil's position than the piles' closure resolves.
inline double py_cap_or_node(const PyNodeFrame& fr, const PyNodes& nodes, double node_y) {
  if (!fr.keep_cap) return node_y;
  if (nodes.cap_move >= 0.0) return nodes.cap_move;
  return fr.moving ? std::fabs(nodes.deflection(fr.node)) : node_y;
}

// The deflection a node's curve is read at in the analysis: the node's deflection relative to the soil under a soil
// movement (py_node_relative), else the node's deflection, in magnitude.
inline double py_relative_deflection(const PyNodeFrame& fr, const PyNodes& nodes) {
  return fr.moving ? py_node_relative(nodes, fr.node, fr.movement) : std::fabs(nodes.deflection(fr.node));
}

// Deflection of point j: in the analysis the node's deflection relative to the soil; in the curve modes the
// criterion's own list (`own`, 17 values) when no count is requested, else the listed one.
double py_point_deflection(const RunContext& ctx, const PyNodeFrame& fr, const PyNodes& nodes, int j,
                           std::span<const double> own);

// True when the curve modes want the criterion's own deflections (the own list must then be built).
inline bool py_own_deflections(const RunContext& ctx) {
  return !py_analysis(ctx) && ctx.py.requested_points == 0;
}

// The secant modulus of a point: `initial`, unmultiplied, below the tiny deflection; else pm p / (y ym), times
// fp/fy when the depth factors apply.
inline double py_secant(const PyNodeFrame& fr, double y, double p, double initial) {
  if (y < kPyTinyDeflection) return initial;
  double Es = fr.pm * p / (y * fr.ym);
  if (fr.f.apply) Es *= fr.f.p / fr.f.y;
  return Es;
}

// What the analysis point of a node writes besides the caller's node arrays, and what it reads that may change
// between two calls of one pile solve (the user curves' cap deflection, the previous point of a silt layer).
struct PyEval {
  const RunContext& ctx;
  LayerNodeRange& slots;
  const PyNodes& nodes;
  int32_t row = 0;
  double last_p = 0.0;  // p of the point before, which a silt curve without a shape keeps
};

// The analysis point of a node: the modulus, the movement term (with soil movement), the soil reaction, and the
// cap resistance in the cap's pass.
inline void py_put_analysis(LayerNodeRange& slots, const PyNodeFrame& fr, const PyNodes& nodes, int32_t row,
                            double p, double Es) {
  const int32_t k = fr.node;
  nodes.modulus(k) = Es;
  if (fr.moving) nodes.movement_term(k) = Es * fr.movement;
  const double r = fr.pm * p * (fr.f.apply ? fr.f.p : 1.0);
  nodes.reaction(k) = nodes.deflection(k) > fr.movement ? -r : r;
  if (fr.keep_cap) slots.cap_resistance(row) = p;
}

// Stores point j of the node: the modulus, the movement term (analysis with soil movement), the soil reaction,
// the cap resistance in the cap's pass; in the curve modes the output point into the buffer, or as a report row
// and a plot line. Returns the output deflection (what the report prints).
double py_put_point(const RunContext& ctx, PyWrites& out, const PyNodeFrame& fr, const PyNodes& nodes, int32_t row,
                    int j, double y, double p, double Es);

// ---- The points of a prepared solve ----
//
// While a pile solve prepares its springs (PyWrites::prepared), a criterion hands the analysis point of a node to
// the solve's record (soil/py_prepared.h) instead of reading it at once. The record holds every curve type and so
// stands above the criteria; they reach it through py_record alone.

// A node a criterion clears before it tests whether the node lies below the ground.
struct PyClearNode {
  void put(PyEval& e, const PyNodeFrame& fr) const { e.nodes.modulus(fr.node) = 0.0; }
};

// The start of a silt layer: its first point keeps no p from another layer.
struct PyCarryReset {
  void put(PyEval& e, const PyNodeFrame&) const { e.last_p = 0.0; }
};

// Adds the point `c` of node fr.node to the record. Defined in py_prepared.cpp for each point type the record
// holds (PyPointCurve); any other type fails to link.
template <class Curve>
void py_record(PyPrepared& prepared, const PyNodeFrame& fr, const Curve& c);

// A node's analysis point: recorded while a solve prepares, read at once otherwise.
template <class Curve>
void py_emit(PyWrites& out, PyEval& e, const PyNodeFrame& fr, const Curve& c) {
  if (out.prepared != nullptr) {
    py_record(*out.prepared, fr, c);
    return;
  }
  c.put(e, fr);
}

// The start of a silt layer's points.
inline void py_emit_carry_reset(PyWrites& out, PyEval& e) { py_emit(out, e, PyNodeFrame{}, PyCarryReset{}); }

// ---- Report blocks ----

// One row of a curve report: 21 blanks, the deflection and the resistance (converted) in fields of 20 with 5
// decimals on the echo file; the two values unconverted on the plot file in the criterion's layout.
void py_report_row(const RunContext& ctx, const PyWrites& out, double y, double p, const Layout& plot);

// The unit texts of the criteria's report blocks.
struct PyUnitTexts {
  std::string depth;       // printed depths (2 characters)
  std::string section;     // printed diameters (2)
  std::string force;       // printed forces (3)
  std::string deflection;  // deflections, printed in internal units (2)
  std::string slash, power, two, three;
};
PyUnitTexts py_unit_texts(const RunContext& ctx);

// "(13X,'EQ. DEPTH =',F8.2,1X,A2)" with the effective depth.
void py_report_eq_depth(const RunContext& ctx, const PyWrites& out, double ze);
// The node depth, list-directed, on the plot file.
void py_report_plot_depth(const PyWrites& out, double d);

}  // namespace quorl
