/*
 * Turns tabulated soil curves into lateral springs for a pile row and interpolates a soil movement
 * profile at its nodes. For each node PYMOD has py_user_curves pick the one or two curves around
 * its depth and curve_p read them at the node's deflection, then blends the results by depth. The
 * walks go down the pile with an index that only moves forward, so nodes, curves and profile
 * points must come in order of increasing depth. PYMOD counts nodes from 4 at the head, the soil
 * movement routines and ZNODE from 1.
 */
#include "soil/py_multipliers.h"

#include <cmath>

#include "frame/channels.h"
#include "frame/format.h"

namespace quorl {

namespace {

constexpr double kTinyDeflection = 1e-14;                      // a user curve is read at no less than this
constexpr double kCapLevel = static_cast<double>(0.99f);       // the cap's curve depth, as a share of the head level
constexpr double kSameDepth = static_cast<double>(1e-5f);      // soil-movement points closer than this coincide

// Soil resistance of user curve c of set s at deflection E: linear between its points, its last value beyond
// them.
double curve_p(const InputPyCurves& in, int s, int c, double E) {
  const int m = in.points(s, c);
  QUORL_ASSERT(m >= 1 && m <= kMaxPyCurvePoints);
  // The first point at or beyond E closes the segment. With points (0, 0), (1, 10) and (2, 14), E
  // = 1.5 stops at j = 3 and gives 10 + 0.5 * 4 / 1 = 12. A curve of one point skips the loop.
  for (int j = 2; j <= m; ++j) {
    const double yj = in.y(s, c, j);
    if (yj < E) continue;
    const double yi = in.y(s, c, j - 1);
    if (yj == E || yj == yi) return in.p(s, c, j);
    return in.p(s, c, j - 1) + (E - yi) * (in.p(s, c, j) - in.p(s, c, j - 1)) / (yj - yi);
  }
  return in.p(s, c, m);
}

void soil_movement(const RunContext& ctx, int32_t row, const Table2<double>& along, const NodeArray<double>& out) {
  const SoilMovementProfile& prof = ctx.arrays.soil_movement;
  const int count = prof.points;
  QUORL_ASSERT(count <= kMaxSoilMovementPoints);
  const double f = prof.movement_factor;
  const double ground = py_ground_level(ctx, row);
  const int nodes = ctx.sections.type(ctx.arrays.row.pile_property(row)).increments + 1;
  int k = 2;
  for (int i = 1; i <= nodes; ++i) {
    const double A = ctx.arrays.nodes.depth(row, i);
    if (count < 1 || A < ground || A < prof.depth(row, 1) || A > prof.depth(row, count)) {
      out(i) = 0.0;
      continue;
    }
    if (count == 1) {  // a single point, and the node at its depth
      out(i) = f * along(row, 1);
      continue;
    }
    // The nodes descend, so the segment only moves down; it never passes the last point.
    while (k < count && prof.depth(row, k) < A) ++k;
    const double S0 = prof.depth(row, k - 1), S1 = prof.depth(row, k);
    const double M0 = along(row, k - 1), M1 = along(row, k);
    // Across two points at nearly one depth the slope would divide by almost zero, so their mean
    // is taken.
    if (std::fabs(S1 - S0) < kSameDepth) {
      out(i) = 0.5 * f * (M1 + M0);
    } else {
      out(i) = f * (M0 + (A - S0) * (M1 - M0) / (S1 - S0));
    }
  }
}

}  // namespace

bool py_user_curves(const InputPyCurves& in, int s, int count, double h, int& next, int& lo, int& hi) {
  auto D = [&](int c) { return in.depth(s, c); };
  while (next <= count && D(next) < h) ++next;
  // With a single curve `next` starts at 2, already past the end, and that curve serves down to
  // its own depth. With several curves, passing the end means h lies below the last.
  if (next > count) {
    if (!(count == 1 && h <= D(1))) return false;
    lo = hi = 1;
  } else if (D(next) == h) {
    lo = hi = next;
  } else if (h <= D(next - 1)) {
    // `next` only passes curves above h, so this happens while it still stands at its start, with
    // h at or above the shallowest curve.
    lo = hi = next - 1;
  } else {
    lo = next - 1;
    hi = next;
  }
  return true;
}

void PYMOD(const RunContext& ctx, PyWrites& out, int32_t row, const PyNodes& nodes) {
  static const Layout kShort("(/,/,'  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE',', PILE GROUP = ',I5)");
  py_keep_ground(ctx, out, row);

  const PileTypeSections& type = ctx.sections.type(ctx.arrays.row.pile_property(row));
  const int n = type.increments;
  QUORL_ASSERT(n >= 1 && n + 4 <= nodes.modulus.size());
  const double dx = type.length / n;
  const double pm = ctx.arrays.reduction.p_y(row);
  const double ym = ctx.arrays.reduction.y_y(row);
  const double X = ctx.arrays.row.head_level(row);
  const InputPyCurves& in = ctx.input_py;
  const int s = std::abs(ctx.arrays.row.py_set(row));
  const int count = in.curves(s);
  QUORL_ASSERT(count >= 1 && count <= kMaxPySetCurves);
  const bool factors = ctx.options.depth_factor_switch == 1;
  const bool movement = py_soil_movement(ctx, row);
  const int32_t cap_option = ctx.cap.cap_option;
  auto D = [&](int c) { return in.depth(s, c); };

  for (int pass = cap_option > 0 ? 1 : 2; pass <= 2; ++pass) {
    const bool cap_pass = pass == 1 && cap_option == 1;
    // The curve index starts afresh in each pass: carried over from the cap's pass it could leave the head node
    // between two deeper curves.
    int c = 2;
    // The second pass visits the top two nodes again and overwrites their springs, so what lasts
    // of the cap's pass is cap_resistance.
    const int last = pass == 1 ? 5 : n + 4;
    for (int j = 4; j <= last; ++j) {
      const double sj = (j - 4) * dx;
      PyFactors f;
      if (factors) {
        int32_t set = 0;
        PYMULT(ctx, row, set, sj, f.p, f.y);
        f.apply = set > 0;
      }
      double h = X + sj;
      if (h < 0.0) {
        nodes.modulus(j) = 0.0;
        continue;
      }
      // Both nodes of this pass read the same depth, 99 for X = 100, and so store the same cap
      // resistance.
      if (cap_pass) h = kCapLevel * X;

      int lo = 0, hi = 0;  // the curves the node uses
      if (!py_user_curves(in, s, count, h, c, lo, hi)) {
        out.log.record(kResultsFile, kShort, {row});
        out.log.record(kRuntimeFile, kShort, {row});
        out.lateral_warning.store(5, std::memory_order_relaxed);
        return;
      }

      const double u = nodes.deflection(j);
      const double w = movement ? py_node_movement(ctx, nodes, j) : 0.0;
      double E = movement ? py_node_relative(nodes, j, w) : std::fabs(u);
      if (E < kTinyDeflection) E = kTinyDeflection;
      if (cap_pass) E = ctx.py.cap_deflection;

      const double factor = f.apply ? f.p / f.y : 1.0;
      const double p_hi = curve_p(in, s, hi, E);
      // The secant modulus is scaled resistance over scaled deflection: p_hi = 100, E = 2, pm =
      // 0.8 and ym = 1 without depth factors give 80 / 2 = 40.
      const double M_hi = pm * p_hi / (E * ym) * factor;
      double Es = M_hi;
      double p_cap = p_hi;
      if (lo != hi) {
        const double p_lo = curve_p(in, s, lo, E);
        const double M_lo = pm * p_lo / (E * ym) * factor;
        // t is 0 at the deeper curve and 1 at the shallower. Curves at 10 and 20 with h = 12 give
        // t = 0.8, so moduli of 40 and 50 blend to 50 - 10 * 0.8 = 42.
        const double t = (D(hi) - h) / (D(hi) - D(lo));
        Es = M_hi - (M_hi - M_lo) * t;
        p_cap = p_hi - (p_hi - p_lo) * t;
      }
      nodes.modulus(j) = Es;
      if (cap_pass) out.slots.cap_resistance(row) = p_cap;
      if (ctx.options.curve_report_option == 0 && movement) nodes.movement_term(j) = Es * w;
      const double r = pm * p_hi * (f.apply ? f.p : 1.0);
      // The reaction opposes the pile's displacement relative to the soil. Without soil movement w
      // is 0 and the sign follows u alone.
      nodes.reaction(j) = u > w ? -r : r;
    }
  }
}

void SMOVY(const RunContext& ctx, int32_t row, const NodeArray<double>& movement) {
  soil_movement(ctx, row, ctx.arrays.soil_movement.movement1, movement);
}

void SMOVZ(const RunContext& ctx, int32_t row, const NodeArray<double>& movement) {
  soil_movement(ctx, row, ctx.arrays.soil_movement.movement2, movement);
}

void ZNODE(const RunContext& ctx, int32_t row, const NodeArray<double>& values) {
  const int nodes = ctx.sections.type(ctx.arrays.row.pile_property(row)).increments + 1;
  for (int i = 1; i <= nodes; ++i) values(i) = 0.0;
}

}  // namespace quorl
