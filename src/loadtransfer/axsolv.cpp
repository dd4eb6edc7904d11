#include "loadtransfer/axsolv.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "frame/check.h"
#include "loadtransfer/transfer_walk.h"

namespace quorl {

namespace {

// The three walks of a pass: tip movements a - d (K), a + d (J) and a (Wc).
constexpr int kLanes = 3;

// The walk's view of node curves 1..nodes: the same points, with each stretch's rises and slope computed as the
// walk computes them, so that reading the view gives the walk's values to the bit.
void build_walk_curves(AxialTransferWork& w) {
  for (int k = 1; k <= w.nodes; ++k) {
    WalkCurve& c = w.walk_curves(k);
    QUORL_ASSERT(w.points(k) >= 1 && w.points(k) <= kNodeCurvePoints);
    const int n = std::clamp<int>(w.points(k), 1, kNodeCurvePoints);
    c.points = n;
    c.ascending = n == kNodeCurvePoints;
    for (int p = 1; p <= n; ++p) {
      const std::size_t i = static_cast<std::size_t>(p - 1);
      c.w[i] = w.movement(k, p);
      c.t[i] = w.resistance(k, p);
      if (p == 1) continue;
      c.dw[i] = c.w[i] - c.w[i - 1];
      c.dt[i] = c.t[i] - c.t[i - 1];
      c.slope[i] = c.dt[i] / c.dw[i];
      if (!(c.w[i] >= c.w[i - 1])) c.ascending = false;
    }
  }
}

// Segments 1 (tip) to n of the walk: the depth entries its mid reads and its section values, found as the walk
// finds them at every pass.
void build_walk_segments(AxialTransferWork& w, const WalkSetup& s) {
  for (int j = 1; j <= s.n; ++j) {
    WalkSegment& g = w.walk_segments(j);
    const double x = s.length - (j - 0.5) * s.h;
    const double zm = s.tip_depth - (j - 0.5) * s.h_vertical;
    double P = 0.0, K = 0.0;
    section_values(w, x, P, K);
    if (!(K > 0.0)) K = s.stiffness_floor;
    g = WalkSegment{};
    g.perimeter = P;
    g.stiffness = K;
    const DepthCurves d = depth_curves(w, zm);
    g.first = d.first;
    g.second = d.second;
    g.share = d.share;
  }
}

// The stretch of a curve that holds movement v: the index of the first point beyond v (1 .. points - 1), or
// points when no point lies beyond it (the curve is flat there). `hint`, the stretch found last, is tried first.
inline int find_stretch(const WalkCurve& c, double v, int32_t& hint) {
  const int n = c.points;
  if (c.ascending) {
    // Where the movements ascend, the stretch is p exactly when v lies below its end and not below its start.
    const int p = hint;
    if (p < n ? c.w[p] > v && (p == 1 || c.w[p - 1] <= v) : c.w[n - 1] <= v) return p;
    int q = 1;
    for (int i = 1; i < kNodeCurvePoints; ++i) q += c.w[i] <= v ? 1 : 0;
    hint = q < n && c.w[q] > v ? q : n;
    return hint;
  }
  for (int i = 1; i < n; ++i) {
    if (c.w[i] > v) return i;
  }
  return n;
}

inline double stretch_value(const WalkCurve& c, int p, double v) {
  return p == c.points ? c.t[p - 1] : c.t[p - 1] + c.dt[p] * (v - c.w[p - 1]) / c.dw[p];
}

inline double stretch_slope(const WalkCurve& c, int p) { return p == c.points ? 0.0 : c.slope[p]; }

// The unit side resistance at a segment's mid for movement v, and the stretches it was read on (0 for a curve
// not read).
struct SegmentRead {
  double value;
  int first, second;
};

inline SegmentRead read_segment(const AxialTransferWork& w, WalkSegment& g, double v) {
  if (g.first == 0) return {0.0, 0, 0};
  const WalkCurve& c0 = w.walk_curves(g.first);
  const int p0 = find_stretch(c0, v, g.hint_first);
  const double t0 = stretch_value(c0, p0, v);
  if (g.second == 0) return {t0, p0, 0};
  const WalkCurve& c1 = w.walk_curves(g.second);
  const int p1 = find_stretch(c1, v, g.hint_second);
  const double t1 = stretch_value(c1, p1, v);
  return {t0 + (t1 - t0) * g.share, p0, p1};
}

// The settling terms of a segment whose pass read the stretches of `r`: the slope of S in the mid movement, and
// from it the slopes of the mid and top movements.
inline void settle_terms(const AxialTransferWork& w, WalkSegment& g, const SegmentRead& r, double h, double h4) {
  if (r.first == g.settle_first && r.second == g.settle_second) return;
  double slope = 0.0;
  if (g.first != 0) {
    slope = stretch_slope(w.walk_curves(g.first), r.first);
    if (g.second != 0) {
      const double s1 = stretch_slope(w.walk_curves(g.second), r.second);
      slope = slope + (s1 - slope) * g.share;
    }
  }
  const double P = g.perimeter, K = g.stiffness;
  g.settle_dS = slope * P * h;
  g.settle_dwmid = g.settle_dS / 2.0 * h4 / K;
  g.settle_dwtop = g.settle_dS / 2.0 * h / K;
  g.settle_first = r.first;
  g.settle_second = r.second;
}

// The three walks of a pass side by side, from tip movement magnitudes u; every value carries the sign s. Each
// walk is the load-transfer walk of a settling segment iteration that goes on at its pass bound, segment by
// segment; the three are independent and interleaved so that their iterations overlap. The node values of walk
// K and J go to dm and dq as J minus K, those of walk Wc to the outputs. Returns the three head movements.
PassHeads walk_pass(AxialTransferWork& w, const WalkSetup& s, const double (&u)[kLanes], double sign,
                    bool& converged, NodeValues& dm, NodeValues& dq, NodeValues& movement, NodeValues& force) {
  QUORL_ASSERT(s.settle && !s.stop_at_bound && s.radius == 1.0);
  const int n = s.n;
  const double h = s.h;
  const double h4 = s.h / 4.0;
  const double tol = s.tolerance;
  double Qbot[kLanes], wbot[kLanes], Qtop[kLanes], wtop[kLanes];
  for (int l = 0; l < kLanes; ++l) {
    Qbot[l] = tip_load(w.tip_movement, w.tip_load, u[l]);
    wbot[l] = u[l];
    Qtop[l] = Qbot[l];
    wtop[l] = wbot[l];
  }
  for (int j = 1; j <= n; ++j) {
    const int slot = n + 5 - j;
    dm(slot) = sign * wbot[1] - sign * wbot[0];
    dq(slot) = sign * Qbot[1] - sign * Qbot[0];
    movement(slot) = sign * wbot[2];
    force(slot) = sign * Qbot[2];

    WalkSegment& g = w.walk_segments(j);
    const double P = g.perimeter, K = g.stiffness;
    double v[kLanes] = {wbot[0], wbot[1], wbot[2]};
    unsigned open = (1u << kLanes) - 1;
    for (int pass = 1; open != 0 && pass <= kMaxSegmentPasses; ++pass) {
      for (int l = 0; l < kLanes; ++l) {
        if ((open & (1u << l)) == 0) continue;
        const SegmentRead t = read_segment(w, g, v[l]);
        const double S = t.value * P * h;
        const double Qt = Qbot[l] + S;
        const double wmid = wbot[l] + (Qbot[l] + (Qbot[l] + Qt) / 2.0) * h4 / K;
        const double f = wmid - v[l];
        if (!(std::abs(f) > tol)) {
          Qtop[l] = Qt;
          wtop[l] = wbot[l] + (Qbot[l] + S / 2.0) * h / K;
          // Everything a pass computes is affine in v on the straight stretches of the curves that hold v: one
          // Newton step along them reaches the segment's fixed point.
          settle_terms(w, g, t, h, h4);
          if (g.settle_dwmid < kMaxSettleSlope) {
            const double dv = f / (1.0 - g.settle_dwmid);
            Qtop[l] += g.settle_dS * dv;
            wtop[l] += g.settle_dwtop * dv;
          }
          open &= ~(1u << l);
        } else {
          if (pass == kMaxSegmentPasses) {
            // Not closed: the walk goes on with the last pass.
            Qtop[l] = Qt;
            wtop[l] = wbot[l] + (Qbot[l] + S / 2.0) * h / K;
            converged = false;
          }
          v[l] = wmid;
        }
      }
    }
    for (int l = 0; l < kLanes; ++l) {
      Qbot[l] = Qtop[l];
      wbot[l] = wtop[l];
    }
  }
  dm(4) = sign * wtop[1] - sign * wtop[0];
  dq(4) = sign * Qtop[1] - sign * Qtop[0];
  movement(4) = sign * wtop[2];
  force(4) = sign * Qtop[2];
  return {sign * wtop[0], sign * wtop[1], sign * wtop[2]};
}

}  // namespace

WalkSetup axial_solution_walk(const RunContext& ctx, int32_t row, int32_t type) {
  const PileTypeSections& p = ctx.sections.type(type);
  const PileRow& r = ctx.arrays.row;
  WalkSetup setup;
  setup.n = p.increments;
  setup.length = p.length;
  const double Lv = ctx.options.batter_depth_switch == 1 ? p.length * std::cos(r.batter_angle(row)) : p.length;
  setup.h = p.length / setup.n;
  setup.h_vertical = Lv / setup.n;
  setup.tip_depth = r.head_level(row) + Lv;
  setup.tolerance = axial_walk_closure(ctx.options.unit_system);
  setup.settle = true;  // the cap iterations difference the head force over steps far below the tolerance
  setup.stop_at_bound = false;
  return setup;
}

SearchStart search_start(const AxialCurveTable& table, int curve, int N, double target) {
  const auto H = [&](int k) { return table.companion[0](curve, k); };
  const auto T = [&](int k) { return table.companion[2](curve, k); };
  SearchStart start;
  if (target < H(1)) {
    start.tip = T(1);
    start.single = true;
  } else if (target > H(N)) {
    start.tip = T(N);
    start.single = true;
  } else {
    int k = N;
    for (int i = 2; i <= N; ++i) {
      if (H(i) > target) {
        k = i;
        break;
      }
    }
    start.lo = {H(k - 1), T(k - 1)};
    start.hi = {H(k), T(k)};
  }
  return start;
}

TipSearchEnd AXSOLV(const RunContext& ctx, std::atomic<int32_t>& pile_warning, int32_t row, int32_t type,
                    double head_movement, Status status, NodeValues& node_movement, NodeValues& node_force,
                    AxialTransferWork& work) {
  if (status != status::kOk) return {};
  const AxialCurveTable& table = ctx.arrays.axial_curves;
  const int curve = -ctx.arrays.row.axial_curve(row);
  const int N = ctx.transfer_curves.generated_axial_points;
  QUORL_ASSERT(curve >= 1 && curve <= table.load.extent1());
  QUORL_ASSERT(N >= 2 && N <= kMaxCurvePoints);
  QUORL_ASSERT(ctx.sections.type(type).increments >= 1 && ctx.sections.type(type).increments <= kMaxIncrements);

  const WalkSetup setup = axial_solution_walk(ctx, row, type);
  QUORL_ASSERT(work.nodes >= 1 && work.nodes <= kTransferNodeSlots && setup.n < kTransferNodeSlots);
  // The solutions of a held row differ in the head movement alone: one of the same bits is the last one again.
  const bool held = work.held_row == row && work.walk_ready && work.walk_row == row && work.walk_type == type;
  if (held && work.solved && std::bit_cast<uint64_t>(work.solved_head) == std::bit_cast<uint64_t>(head_movement)) {
    for (int k = 4; k <= setup.n + 4; ++k) {
      node_movement(k) = work.solved_movement(k);
      node_force(k) = work.solved_force(k);
    }
    if (work.solved_warned) pile_warning.store(4, std::memory_order_relaxed);
    TipSearchEnd end;
    end.passes = work.solved_passes;
    end.closed = work.solved_closed;
    end.last = {work.solved_heads[0], work.solved_heads[1], work.solved_heads[2]};
    return end;
  }
  work.solved = false;
  if (!work.walk_ready || work.walk_row != row || work.walk_type != type) {
    build_walk_curves(work);
    build_walk_segments(work, setup);
    work.walk_ready = true;
    work.walk_row = row;
    work.walk_type = type;
  }

  const double target = head_movement;
  const SearchStart start = search_start(table, curve, N, target);
  const bool single = start.single;

  // The node values of the pass's outer walks, J minus K, by slot.
  NodeValues dm, dq;
  bool converged = true;
  const SearchLengths lengths = search_lengths(ctx.options.unit_system);
  const TipSearchEnd end =
      search_tip_movement(target, start.tip, single, start.lo, start.hi, lengths, [&](double a, double d, double tip) {
        const double u[kLanes] = {a - d, a + d, a};
        return walk_pass(work, setup, u, tip > 0.0 ? 1.0 : -1.0, converged, dm, dq, node_movement, node_force);
      });
  if (!single && !end.closed) converged = false;
  // Kept for the held row's next solution.
  const auto keep = [&] {
    if (work.held_row != row) return;
    work.solved = true;
    work.solved_head = head_movement;
    for (int k = 4; k <= setup.n + 4; ++k) {
      work.solved_movement(k) = node_movement(k);
      work.solved_force(k) = node_force(k);
    }
    work.solved_passes = end.passes;
    work.solved_closed = end.closed;
    work.solved_warned = !converged;
    work.solved_heads = {end.last.K, end.last.J, end.last.Wc};
  };
  if (!converged) {
    pile_warning.store(4, std::memory_order_relaxed);
    keep();
    return end;
  }
  // Carry the closed pass to the prescribed head movement; the outer walks' heads differ at least by their tip
  // movements' difference, the head moving at least as far as the tip. Where the walk itself jumps between the
  // outer walks (the middle head far from their mean) there is no smooth force to carry, and the pass stays.
  const PassHeads& h = end.last;
  if (!single && h.J != h.K && std::abs(h.Wc - 0.5 * (h.J + h.K)) <= 0.05 * std::abs(h.J - h.K)) {
    const double c = (target - h.Wc) / (h.J - h.K);
    for (int k = 4; k <= setup.n + 4; ++k) {
      node_movement(k) += c * dm(k);
      node_force(k) += c * dq(k);
    }
  }
  keep();
  return end;
}

}  // namespace quorl
