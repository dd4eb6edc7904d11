#include "loadtransfer/axsolv.h"

#include <algorithm>
#include <cmath>

#include "frame/check.h"
#include "loadtransfer/transfer_walk.h"

namespace quorl {

namespace {

constexpr double f32(float x) { return static_cast<double>(x); }

constexpr int kMaxSearchPasses = 25;  // the search gives up after pass 26

// Relative head-movement error the search accepts: 1e-4, and from the twelfth pass on ten times that (ten times
// the single-precision 1e-4, not the single-precision 1e-3).
constexpr double kCloseRatio = f32(1e-4f);
constexpr double kLateCloseRatio = 0.0009999999747378752;
constexpr int kLatePass = 10;  // passes after this many take the relaxed ratio

struct Point {
  double head = 0.0;  // head movement
  double tip = 0.0;   // tip movement
};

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

void AXSOLV(const RunContext& ctx, RunState& state, int32_t row, int32_t type, double head_movement,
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
  Point lo, hi;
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
    w = hi.head != lo.head ? lo.tip + (target - lo.head) * (hi.tip - lo.tip) / (hi.head - lo.head)
                           : 0.5 * (lo.tip + hi.tip);
  }

  bool converged = true;
  for (int i = 0;;) {
    // A pass: the central difference of the head movement around |w|, then the walk at |w| itself.
    const double a = std::abs(w);
    const double d = a >= f32(1e-6f) ? f32(1e-6f) : a / 2.0;
    const double s = w > 0.0 ? 1.0 : -1.0;
    const double K = walk(work, setup, a - d, s, converged, nullptr, nullptr);
    const double J = walk(work, setup, a + d, s, converged, nullptr, nullptr);
    const double Wc = walk(work, setup, a, s, converged, &node_movement, &node_force);
    const double diff = target - Wc;
    if (single) break;

    bool closed = false;
    if (std::abs(target) < f32(1e-14f)) {
      closed = std::abs(diff) <= f32(1e-4f);
    } else {
      const double ratio = std::abs(diff / target);
      closed = ratio <= kCloseRatio || (i > kLatePass && ratio <= kLateCloseRatio);
    }
    if (closed) break;
    if (++i > kMaxSearchPasses) {
      converged = false;
      break;
    }

    if (Wc > target) {
      hi = {Wc, w};
    } else {
      lo = {Wc, w};
    }
    w = hi.head != lo.head ? lo.tip + (target - lo.head) * (hi.tip - lo.tip) / (hi.head - lo.head)
                           : 0.5 * (lo.tip + hi.tip);
    if (J != K) {
      const double sign = target < 0.0 ? -1.0 : 1.0;
      const double wN = sign * (a + 2.0 * d * diff / (J - K));
      if (lo.tip <= wN && wN <= hi.tip) w = wN;
    }
  }
  if (!converged) state.lateral_warning.store(4);
}

}  // namespace quorl
