#include "loadtransfer/axsolv.h"

#include <algorithm>
#include <cmath>

#include "frame/check.h"
#include "loadtransfer/transfer_walk.h"

namespace quorl {

namespace {

// One walk from tip movement magnitude u; every value it reports carries the sign s. emit(slot, movement, force)
// receives the node values: segment j's bottom is node n + 5 - j, the head node 4.
template <class Emit>
double walk(const AxialTransferWork& work, const WalkSetup& setup, double u, double s, bool& converged, Emit&& emit) {
  const double Q = tip_load(work.tip_movement, work.tip_load, u);
  const int n = setup.n;
  const WalkEnd end = transfer_walk(work, setup, Q, u,
                                    [&](int j, double Qbot, double wbot) { emit(n + 5 - j, s * wbot, s * Qbot); });
  if (!end.converged) converged = false;
  emit(4, s * end.movement, s * end.force);
  return s * end.movement;
}

}  // namespace

TipSearchEnd AXSOLV(const RunContext& ctx, std::atomic<int32_t>& pile_warning, int32_t row, int32_t type,
                    double head_movement, Status status, NodeValues& node_movement, NodeValues& node_force,
                    const AxialTransferWork& work) {
  if (status != status::kOk) return {};
  const PileTypeSections& p = ctx.sections.type(type);
  const PileRow& r = ctx.arrays.row;
  const AxialCurveTable& table = ctx.arrays.axial_curves;
  const int curve = -r.axial_curve(row);
  const int N = ctx.transfer_curves.generated_axial_points;
  QUORL_ASSERT(curve >= 1 && curve <= table.load.extent1());
  QUORL_ASSERT(N >= 2 && N <= kMaxCurvePoints);
  QUORL_ASSERT(p.increments >= 1 && p.increments <= kMaxIncrements);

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

  // Start and bracket from the companion rows: head movement and tip movement of every point of the curve.
  const auto H = [&](int k) { return table.companion[0](curve, k); };
  const auto T = [&](int k) { return table.companion[2](curve, k); };
  const double target = head_movement;
  double w = 0.0;
  bool single = false;
  HeadTipPoint lo, hi;
  if (target < H(1)) {
    w = T(1);
    single = true;
  } else if (target > H(N)) {
    w = T(N);
    single = true;
  } else {
    int k = N;
    for (int i = 2; i <= N; ++i) {
      if (H(i) > target) {
        k = i;
        break;
      }
    }
    lo = {H(k - 1), T(k - 1)};
    hi = {H(k), T(k)};
  }

  // The node values of the pass's outer walks, J minus K, by slot.
  NodeValues dm, dq;
  bool converged = true;
  const SearchLengths lengths = search_lengths(ctx.options.unit_system);
  const TipSearchEnd end = search_tip_movement(target, w, single, lo, hi, lengths, [&](double a, double d, double tip) {
    const double s = tip > 0.0 ? 1.0 : -1.0;
    PassHeads heads;
    heads.K = walk(work, setup, a - d, s, converged, [&](int k, double m, double q) {
      dm(k) = m;
      dq(k) = q;
    });
    heads.J = walk(work, setup, a + d, s, converged, [&](int k, double m, double q) {
      dm(k) = m - dm(k);
      dq(k) = q - dq(k);
    });
    heads.Wc = walk(work, setup, a, s, converged, [&](int k, double m, double q) {
      node_movement(k) = m;
      node_force(k) = q;
    });
    return heads;
  });
  if (!single && !end.closed) converged = false;
  if (!converged) {
    pile_warning.store(4, std::memory_order_relaxed);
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
  return end;
}

}  // namespace quorl
