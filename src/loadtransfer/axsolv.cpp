#include "loadtransfer/axsolv.h"

#include <algorithm>
#include <cmath>

#include "frame/check.h"
#include "loadtransfer/transfer_walk.h"

namespace quorl {

namespace {

constexpr double f32(float x) { return static_cast<double>(x); }

// One walk from tip movement magnitude u; every value it reports carries the sign s. With outputs it fills the
// node slots: segment j's bottom is node n + 5 - j, the head node 4.
double walk(const AxialTransferWork& work, const WalkSetup& setup, double u, double s, bool& converged,
            NodeValues* movement, NodeValues* force) {
  const double Q = tip_load(work.tip_movement, work.tip_load, u);
  const int n = setup.n;
  const WalkEnd end = transfer_walk(work, setup, Q, u, [&](int j, double Qbot, double wbot) {
    if (movement == nullptr) return;
    (*movement)(n + 5 - j) = s * wbot;
    (*force)(n + 5 - j) = s * Qbot;
  });
  if (!end.converged) converged = false;
  if (movement != nullptr) {
    (*movement)(4) = s * end.movement;
    (*force)(4) = s * end.force;
  }
  return s * end.movement;
}

}  // namespace

void AXSOLV(const RunContext& ctx, std::atomic<int32_t>& pile_warning, int32_t row, int32_t type, double head_movement,
            Status status, NodeValues& node_movement, NodeValues& node_force, const AxialTransferWork& work) {
  if (status != status::kOk) return;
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
  setup.tolerance = f32(1e-4f);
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

  bool converged = true;
  const TipSearchEnd end = search_tip_movement(target, w, single, lo, hi, [&](double a, double d, double tip) {
    const double s = tip > 0.0 ? 1.0 : -1.0;
    PassHeads heads;
    heads.K = walk(work, setup, a - d, s, converged, nullptr, nullptr);
    heads.J = walk(work, setup, a + d, s, converged, nullptr, nullptr);
    heads.Wc = walk(work, setup, a, s, converged, &node_movement, &node_force);
    return heads;
  });
  if (!single && !end.closed) converged = false;
  if (!converged) pile_warning.store(4, std::memory_order_relaxed);
}

}  // namespace quorl
