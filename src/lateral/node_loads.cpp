#include "lateral/node_loads.h"

#include <algorithm>
#include <cmath>

#include "frame/check.h"

namespace quorl {

namespace {

int node_count(const RunContext& ctx, int32_t row) {
  const int n = ctx.sections.type(ctx.arrays.row.pile_property(row)).increments;
  QUORL_ASSERT(n >= 1 && n <= kMaxIncrements);
  return n + 1;
}

// One column of a row's curve interpolated at the row's nodes. The search index carries over from node to node,
// the nodes running down the pile.
void node_profile(const RunContext& ctx, int32_t row, const Table2<double>& depth, const Table2<double>& value,
                  int32_t points, const NodeArray<double>& out) {
  const int nodes = node_count(ctx, row);
  QUORL_ASSERT(out.size() >= nodes);
  QUORL_ASSERT(points <= kMaxDepthCurvePoints);
  const int N = points;
  const double tol = ctx.constants.tol1;
  const double head = ctx.arrays.row.head_x(row);
  auto d = [&](int i) { return depth(row, i); };
  auto v = [&](int i) { return value(row, i); };
  int i = 2;
  for (int k = 1; k <= nodes; ++k) {
    const double z = ctx.arrays.nodes.coordinate(row, k) - head;
    // A curve is laid with a point per node, two at the least; anything shorter gives nothing.
    if (N < 2 || z < d(1) || z > d(N)) {
      out(k) = 0.0;
      continue;
    }
    while (i < N && z > d(i)) ++i;
    if (std::fabs(d(i) - d(i - 1)) < tol) {
      out(k) = (v(i) + v(i - 1)) / 2.0;
    } else {
      out(k) = v(i - 1) + (z - d(i - 1)) * (v(i) - v(i - 1)) / (d(i) - d(i - 1));
    }
  }
}

// Slope of the first segment that ends at a movement of zero or more (the last segment when none does).
template <class X, class Y>
double initial_slope(int b, X&& x, Y&& y) {
  if (b < 2) return 0.0;
  int j = 2;
  while (j < b && x(j) < 0.0) ++j;
  return (y(j) - y(j - 1)) / (x(j) - x(j - 1));
}

// Curve number c > 0: user curve c; c < 0: generated curve -c; 0: none.
double curve_slope(const UserCurves& user, const Table2<double>& movement, const Table2<double>& force,
                   const Table1<int32_t>& points, int32_t c) {
  if (c > 0) {
    QUORL_ASSERT(c <= kMaxUserCurves);
    if (c > kMaxUserCurves) return 0.0;
    const int b = std::min<int>(user.points(c), kMaxUserCurvePoints);
    return initial_slope(b, [&](int j) { return user.movement(c, j); }, [&](int j) { return user.force(c, j); });
  }
  if (c < 0) {
    const int32_t g = -c;
    QUORL_ASSERT(g <= points.extent());
    if (g > points.extent()) return 0.0;
    const int b = std::min<int>(points(g), kMaxCurvePoints);
    return initial_slope(b, [&](int j) { return movement(g, j); }, [&](int j) { return force(g, j); });
  }
  return 0.0;
}

// The values at a row's nodes times `scale` (none to do at 1).
void scale_nodes(const RunContext& ctx, int32_t row, double scale, const NodeArray<double>& out) {
  if (scale == 1.0) return;
  const int nodes = node_count(ctx, row);
  for (int k = 1; k <= nodes; ++k) out(k) *= scale;
}

}  // namespace

void DLOADY(const RunContext& ctx, int32_t /*type*/, int32_t row, const NodeArray<double>& q) {
  const RowLoadProfile& lp = ctx.arrays.row_load;
  node_profile(ctx, row, lp.load_depth, lp.load_y, lp.load_points(row), q);
}

void DLOADZ(const RunContext& ctx, int32_t /*type*/, int32_t row, const NodeArray<double>& q) {
  const RowLoadProfile& lp = ctx.arrays.row_load;
  node_profile(ctx, row, lp.load_depth, lp.load_z, lp.load_points(row), q);
}

void SMOVEY(const RunContext& ctx, int32_t /*type*/, int32_t row, const NodeArray<double>& s) {
  const RowLoadProfile& lp = ctx.arrays.row_load;
  node_profile(ctx, row, lp.movement_depth, lp.movement_y, lp.movement_points(row), s);
  scale_nodes(ctx, row, lp.movement_scale, s);
}

void SMOVEZ(const RunContext& ctx, int32_t /*type*/, int32_t row, const NodeArray<double>& s) {
  const RowLoadProfile& lp = ctx.arrays.row_load;
  node_profile(ctx, row, lp.movement_depth, lp.movement_z, lp.movement_points(row), s);
  scale_nodes(ctx, row, lp.movement_scale, s);
}

double SLOPEA(const RunContext& ctx, int32_t pile) {
  const AxialCurveTable& t = ctx.arrays.axial_curves;
  return curve_slope(ctx.transfer_curves.user_axial, t.displacement, t.load, t.points, ctx.arrays.row.axial_curve(pile));
}

double SLOPEB(const RunContext& ctx, int32_t pile) {
  const TorqueCurveTable& t = ctx.arrays.torque_curves;
  return curve_slope(ctx.transfer_curves.user_torque, t.rotation, t.moment, t.points, ctx.arrays.row.torque_curve(pile));
}

void ROTVEC(const RunContext& ctx, int32_t pile, double u, double v, double w, double& X, double& Y, double& Z) {
  const PileRow& p = ctx.arrays.row;
  const double sa = std::sin(p.angle1(pile)), ca = std::cos(p.angle1(pile));
  const double sb = std::sin(p.angle2(pile)), cb = std::cos(p.angle2(pile));
  const double st = std::sin(p.angle3(pile)), ct = std::cos(p.angle3(pile));
  const double t1 = v * ct - w * st;
  const double t2 = v * st + w * ct;
  X = u * sb - t1 * cb;
  const double r = u * cb + t1 * sb;
  Y = r * ca - t2 * sa;
  Z = r * sa + t2 * ca;
}

void PCOLUM(const RunContext& ctx, int32_t row, const NodeArray<double>& e) {
  const int nodes = node_count(ctx, row);
  QUORL_ASSERT(e.size() >= nodes);
  for (int k = 1; k <= nodes; ++k) e(k) = ctx.arrays.equiv.node_read(row, k);
}

}  // namespace quorl
