// The p-y generator: the lateral soil springs of one pile row at its nodes.
//
// PYGEN walks the soil layers that hold nodes of the row and calls, for each, the criterion routine of the
// layer's soil-type code; the criterion evaluates its p-y curve at every node of the row inside the layer. Then
// PYGEN takes the springs off the nodes above the ground surface. The same call serves three modes, fixed by
// the curve-report option (RunOptions), the curve-at-depth flag (CaseControl) and the curve-file flag
// (PyGeneration):
//   analysis      0 / 0 / 0  one point per node, at the node's deflection relative to the soil movement;
//   curve report  n / 1 / 0  a whole curve at the node a report placed, written to the echo and plot files;
//   curve file    1 / 1 / 1  a whole curve into the curve buffer.
//
// What a p-y routine may write. In the analysis PYGEN and the criteria run concurrently for different rows
// inside the parallel pile loops, so besides the caller's node arrays they write only
//   - the slots of their own row in LayerNodeRange (ground depth below the head, layered-soil tables, cap
//     resistance),
//   - the lateral warning code of RunState, by an atomic store,
//   - lines into their own row's log (PyWrites::log),
//   - the calling thread's record of a pile solve's prepared springs (PyWrites::prepared, soil/py_prepared.h),
// and read everything else, CaseControl included. The curve buffer and the report files are written only in the
// curve modes, which run outside the loops.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "frame/py_records.h"
#include "frame/row_log.h"
#include "frame/run_context.h"
#include "frame/status.h"

namespace quorl {

class PyPrepared;

// The writable part of a p-y call. Build it with py_writes() on the caller's thread.
struct PyWrites {
  LayerNodeRange& slots;                   // entries of the routine's own row only
  std::atomic<int32_t>& lateral_warning;   // RunState: atomic stores only
  LogSink log;                             // warnings inside the loops; the report files in the curve modes
  CurveBuffer* buffer = nullptr;           // the curve buffer, only while the curve file is written
  NumericConstants* constants = nullptr;   // the run constants, only in the curve modes (calling thread)
  // While a pile solve prepares its springs (soil/py_prepared.h): the criteria record their analysis points here
  // instead of evaluating them.
  PyPrepared* prepared = nullptr;
};

PyWrites py_writes(RunContext& ctx, const LogSink& log);

// A criterion routine: evaluates the p-y curve of soil layer `layer` at the nodes of row `row` inside it.
// `type` is the pile type for the section lookups; `multiplier_row` the row whose p- and y-multipliers apply in
// the curve reports (in the analysis the row itself). On a failing soil lookup it leaves the status non-zero and
// returns; it returns at its first lookup when the status is already non-zero on entry.
using PyCriterion = void (*)(const RunContext& ctx, PyWrites& out, int32_t type, int32_t layer, Status& status,
                             int32_t row, int32_t multiplier_row, const PyNodes& nodes);

// The criterion of each soil-type code 1..14; any other code is soft clay.
struct PyCriteria {
  std::array<PyCriterion, 15> by_code{};  // [0] unused
  PyCriterion operator()(int32_t code) const { return by_code[code >= 1 && code <= 14 ? code : 1]; }
};

// The engine's criteria, one routine per code.
const PyCriteria& standard_py_criteria();

// Curve-kind code of each soil-type code for the curve buffer (0: the criterion stores none).
int32_t py_curve_kind(int32_t code);

// The criteria, one per soil-type code. Each criterion is defined in its own file.
void PYSOFT(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYSTFW(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYSTIFF(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYSAND(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
// The user curves set no status; the argument is there for the common signature.
void PYUSER(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYVUGGY(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYSILT(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYAPIS(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYWROCK(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYSTFK(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYLIQ(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYELAS(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYSOFTJ(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);
void PYSCK(const RunContext&, PyWrites&, int32_t type, int32_t layer, Status&, int32_t row, int32_t mrow, const PyNodes&);

// The springs of row `row` at its nodes 1..n+1 (node 1 the head; n the increments of pile type `type`). With a
// non-zero status on return nothing has been cleared and the caller returns. `criteria` replaces the engine's
// routines (tests, benchmarks).
void PYGEN(const RunContext& ctx, PyWrites& out, int32_t type, Status& status, int32_t row, int32_t multiplier_row,
           const PyNodes& nodes, const PyCriteria& criteria = standard_py_criteria());

// The two halves of PYGEN: the walk over the layers (the criteria), and the clearing of the springs above the
// ground with the ground slot as the call leaves it. PYGEN runs the second only when the first leaves the status 0.
void py_walk(const RunContext& ctx, PyWrites& out, int32_t type, Status& status, int32_t row, int32_t multiplier_row,
             const PyNodes& nodes, const PyCriteria& criteria);
void py_finish(const RunContext& ctx, PyWrites& out, int32_t type, int32_t row, const PyNodes& nodes);

// ---- The steps every criterion shares (see the criterion frame) ----

// Ground level of the row on the node-depth scale: head level plus ground.
inline double py_ground_level(const RunContext& ctx, int32_t row) {
  return ctx.arrays.row.head_level(row) + ctx.arrays.row.ground(row);
}

// True in the analysis (the curve-at-depth flag is 0).
inline bool py_analysis(const RunContext& ctx) { return ctx.case_control.curve_at_depth == 0; }

// The row whose p- and y-multipliers apply: the row itself in the analysis.
inline int32_t py_multiplier_row(const RunContext& ctx, int32_t row, int32_t multiplier_row) {
  return ctx.options.curve_report_option == 0 ? row : multiplier_row;
}

// Step 4 of the frame at every node: with the curve-report option 0 or 1 the row's ground-depth slot holds the
// ground level while the criteria run (the coefficient tables normalise with it).
inline void py_keep_ground(const RunContext& ctx, PyWrites& out, int32_t row) {
  const int32_t option = ctx.options.curve_report_option;
  if (option == 0 || option == 1) out.slots.ground_below_head(row) = py_ground_level(ctx, row);
}

// The p-factor fp and y-factor fy of row `row` at depth x from its depth-factor set (`set` returns the set
// number); 1 and 1 outside the set's depths, or when the row has no set. The depth-factor switch is the caller's.
void PYMULT(const RunContext& ctx, int32_t row, int32_t& set, double x, double& fp, double& fy);

// Depth-wise p- and y-factors of the row at node depth d: 1 and 1 unless the depth-factor switch is on and the
// row has a set.
struct PyFactors {
  double p = 1.0;
  double y = 1.0;
  bool apply = false;
};
PyFactors py_set_factors(const RunContext& ctx, int32_t row, double depth);
inline PyFactors py_depth_factors(const RunContext& ctx, int32_t row, double depth) {
  if (ctx.options.depth_factor_switch != 1) return PyFactors{};
  return py_set_factors(ctx, row, depth);
}

// Soil movement is taken into account for the row in the current case.
bool py_soil_movement(const RunContext& ctx, int32_t row);

// The soil movement at node k that the node's deflection is read against. The two-dimensional row bends in one
// plane with a signed deflection: its movement along that plane keeps its sign, so that a problem and its mirror
// image (loads and movement negated) read the same curves. The three-dimensional pile hands the resultant of its
// two planes: the movement is the resultant of the two as well.
inline double py_node_movement(const RunContext& ctx, const PyNodes& nodes, int32_t k) {
  const double m1 = nodes.movement1(k);
  if (ctx.options.dimension == 2) return m1;
  const double m2 = nodes.movement2(k);
  return std::sqrt(m1 * m1 + m2 * m2);
}

// The deflection of node k relative to soil that moves by `movement` (its resultant at the node): the solver's
// relative deflection where it gives one (PyNodes::relative), else |deflection - movement|.
inline double py_node_relative(const PyNodes& nodes, int32_t k, double movement) {
  return nodes.relative.size() > 0 ? nodes.relative(k) : std::fabs(nodes.deflection(k) - movement);
}

// Points a criterion evaluates at a node: 1 in the analysis; in the curve modes the requested count, the
// criterion's own 17 when that is 0, none when it is negative.
int py_point_count(const RunContext& ctx);
// With a count requested: the k-th deflection of the print request, or of the curve-file list.
double py_listed_deflection(const RunContext& ctx, int k);

// Step 6: the curve-file fields of a node.
void py_buffer_node(const RunContext& ctx, PyWrites& out, int32_t kind, double z);
// Point k of a curve into the curve buffer.
void py_buffer_point(PyWrites& out, int k, double y, double p);

inline constexpr double kPyBelowGround = static_cast<double>(1e-6f);  // a node this far below ground is evaluated

}  // namespace quorl
