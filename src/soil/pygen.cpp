#include "soil/pygen.h"

namespace quorl {

PyWrites py_writes(RunContext& ctx, const LogSink& log) {
  // The curve report and the curve file run on the thread that owns the run, outside the pile loops: only there
  // may a criterion touch the run constants.
  return PyWrites{ctx.arrays.layer_nodes, ctx.state.lateral_warning, log,
                  ctx.py.curve_file != 0 ? &ctx.py.buffer : nullptr,
                  ctx.options.curve_report_option != 0 ? &ctx.constants : nullptr};
}

const PyCriteria& standard_py_criteria() {
  static const PyCriteria kCriteria{{nullptr, PYSOFT, PYSTFW, PYSTIFF, PYSAND, PYUSER, PYVUGGY, PYSILT, PYAPIS,
                                     PYWROCK, PYSTFK, PYLIQ, PYELAS, PYSOFTJ, PYSCK}};
  return kCriteria;
}

int32_t py_curve_kind(int32_t code) {
  switch (code) {
    case 2: case 3: case 4: case 6: case 7: case 8: case 9: case 10: case 11: return code;
    case 5: return 0;
    case 12: return 6;
    default: return 1;  // the soft clays, and every code without a criterion of its own
  }
}

void PYMULT(const RunContext& ctx, int32_t row, int32_t& set, double x, double& fp, double& fy) {
  set = ctx.arrays.row.depth_factor_set(row);
  fp = fy = 1.0;
  const DepthFactorSets& sets = ctx.depth_factors;
  // A set the input does not hold (or one without points) means no factors.
  if (set < 1 || set > sets.count) return;
  const int n = sets.points(set);
  if (n < 1) return;
  QUORL_ASSERT(n <= kMaxDepthFactorPoints);
  const auto& P = sets.point(set);  // (point, depth | p | y)
  if (x < P(1, 1) || x > P(n, 1)) return;
  if (x == P(1, 1)) {
    fp = P(1, 2);
    fy = P(1, 3);
    return;
  }
  if (x == P(n, 1)) {
    fp = P(n, 2);
    fy = P(n, 3);
    return;
  }
  int k = 2;
  while (k < n && P(k, 1) < x) ++k;
  const double t = (x - P(k - 1, 1)) / (P(k, 1) - P(k - 1, 1));
  fp = P(k - 1, 2) + t * (P(k, 2) - P(k - 1, 2));
  fy = P(k - 1, 3) + t * (P(k, 3) - P(k - 1, 3));
}

PyFactors py_set_factors(const RunContext& ctx, int32_t row, double depth) {
  PyFactors f;
  int32_t set = 0;
  PYMULT(ctx, row, set, depth, f.p, f.y);
  f.apply = set > 0;
  return f;
}

bool py_soil_movement(const RunContext& ctx, int32_t row) {
  if (ctx.arrays.soil_movement.points > 0) return true;
  const Table1<int32_t>& own = ctx.arrays.row_load.movement_points;
  return own.allocated() && own(row) > 0;
}

int py_point_count(const RunContext& ctx) {
  if (py_analysis(ctx)) return 1;
  const int32_t n = ctx.py.requested_points;
  if (n == 0) return kOwnCurvePoints;
  if (n < 0) return 0;
  // Longer lists are refused with the input; a curve-file list fills at most the buffer.
  QUORL_ASSERT(n <= kMaxPyRequestPoints && n <= kCurveBufferPoints);
  return n;
}

double py_listed_deflection(const RunContext& ctx, int k) {
  if (ctx.py.curve_file != 0) return ctx.curve_file.deflection(k);
  QUORL_ASSERT(ctx.py.request >= 1 && ctx.py.request <= ctx.py_requests.count);
  return ctx.py_requests.request(ctx.py.request).deflection(k);
}

void py_buffer_node(const RunContext& ctx, PyWrites& out, int32_t kind, double z) {
  if (ctx.py.curve_file == 0 || out.buffer == nullptr) return;
  out.buffer->kind = kind;
  out.buffer->below_ground = z < kPyBelowGround ? 0 : 1;
  out.buffer->z = z;
}

void py_buffer_point(PyWrites& out, int k, double y, double p) {
  if (out.buffer == nullptr) return;
  out.buffer->deflection(k) = y;
  out.buffer->resistance(k) = p;
}

void py_walk(const RunContext& ctx, PyWrites& out, int32_t type, Status& status, int32_t row, int32_t multiplier_row,
             const PyNodes& nodes, const PyCriteria& criteria) {
  const int32_t option = ctx.options.curve_report_option;
  const bool ground_known = option == 0 || option == 1;
  LayerNodeRange& slots = out.slots;
  // The ground level stands in the slot while the criteria run; the depth of the head node is taken off below.
  if (ground_known) slots.ground_below_head(row) = py_ground_level(ctx, row);

  const SoilCurves& soil = ctx.soil_curves;
  for (int32_t L = 1; L <= soil.layers; ++L) {
    const int32_t first = slots.first_node(row, L), last = slots.last_node(row, L);
    // In the analysis a layer is walked when it holds nodes of the row: its range may start at an imaginary node
    // above the head (0, -1, ...), whose resistance the layers below it are matched against, and a layer that
    // starts above the head may end there too. A curve report leaves the layers other than the one it placed its
    // node in with a first node of 0 and a last node of 1: such a layer is no walk from node 0.
    const bool holds_nodes = option == 0 ? first != 0 || last != 0 : first >= 1;
    if (!holds_nodes) continue;
    // The status is not tested between layers: a criterion returns at its first lookup once it is set.
    criteria(soil.code(L))(ctx, out, type, L, status, row, multiplier_row, nodes);
  }
}

void py_finish(const RunContext& ctx, PyWrites& out, int32_t type, int32_t row, const PyNodes& nodes) {
  const int32_t option = ctx.options.curve_report_option;
  const bool ground_known = option == 0 || option == 1;
  LayerNodeRange& slots = out.slots;
  const int nodes_in_row = ctx.sections.type(type).increments + 1;
  QUORL_ASSERT(nodes_in_row <= nodes.modulus.size());
  const double g = ground_known ? py_ground_level(ctx, row) : slots.ground_below_head(row);
  const double* depth = &ctx.arrays.nodes.depth(row, 1);
  double* modulus = &nodes.modulus(1);
  // Written as a select over every node so that the loop vectorises; a node at or below g keeps its value.
  for (int k = 0; k < nodes_in_row; ++k) modulus[k] = depth[k] < g ? 0.0 : modulus[k];
  slots.ground_below_head(row) = g - depth[0];
}

void PYGEN(const RunContext& ctx, PyWrites& out, int32_t type, Status& status, int32_t row, int32_t multiplier_row,
           const PyNodes& nodes, const PyCriteria& criteria) {
  py_walk(ctx, out, type, status, row, multiplier_row, nodes, criteria);
  if (status != status::kOk) return;
  py_finish(ctx, out, type, row, nodes);
}

}  // namespace quorl
