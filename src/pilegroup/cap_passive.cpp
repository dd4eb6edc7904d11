#include "pilegroup/cap_passive.h"

#include <algorithm>
#include <cmath>

#include "lateral/cap_differences.h"
#include "pilegroup/cap_iteration_common.h"

namespace quorl {

CapMeans passive_means(const RunContext& ctx, double deflection) {
  const int n = ctx.options.pile_rows;
  const LayerNodeRange& rows = ctx.arrays.layer_nodes;
  double a = 0.0, b = 0.0;
  if (n >= 1) {
    for (int i = 1; i <= n; ++i) {
      a += rows.ground_below_head(i);
      b += rows.cap_resistance(i);
    }
    a /= n;
    b /= n;
  }
  return {a, b, deflection};
}

void commit_means(RunContext& ctx, const CapMeans& means) {
  ctx.cap.depth_origin_mean = means.depth_origin;
  ctx.cap.cap_resistance_mean = means.resistance;
  ctx.py.cap_deflection = means.deflection;
}

PassiveResultant passive_resultant(const PileCap& cap, const CapMeans& m, double r) {
  const double a = m.depth_origin;
  const double b = m.resistance;
  const double T = cap.thickness;
  double e = std::fabs(a);
  double f = 0.0;  // reaction at the top of the embedded height
  if (e > T) {
    f = (e - T) * b / e;
    e = T;
  }
  PassiveResultant p;
  p.w = e;
  p.t = f;
  p.H = (b + f) * 0.5 * e;
  p.M = ((0.5 * e - r) * f + 0.5 * (b - f) * (e / 3.0 - r)) * e;
  return p;
}

namespace {

// The share of the resultant along Y and along Z, with the sign of the soil's push.
struct PushShare {
  double y = 0.0, z = 0.0;
};

// Against a horizontal move (a, b): split linearly by the components, not by the angle of the move; nothing for
// a move too small to push.
PushShare against(double a, double b) {
  if (!(std::sqrt(a * a + b * b) > kCapLateralMove)) return {};
  const double w = std::fabs(a) / (std::fabs(a) + std::fabs(b));
  return {w * (a >= 0.0 ? -1.0 : 1.0), (1.0 - w) * (b >= 0.0 ? -1.0 : 1.0)};
}

// In soil at rest each row pushes against the horizontal move of its own head, in the measure of its reaction at
// the cap's level among the rows': the reaction was read at that move, so a row whose head stands pushes nothing,
// and a cap that turns is pushed against its heads, whatever the sign of its origin's move. A head that moves less
// than the piles' closure `closure` (a length) pushes the fraction move / closure of its share: the pile analyses do
// not resolve a move below it, and a clay's curve rises from zero with no finite slope, so that a push of the
// curve's full force there balances the cap only where its heads stand within round-off of still (a moment that
// turns the cap about its heads), a state no Newton increment reaches.
PushShare rows_against(const RunContext& ctx, const CapVector& U, double closure) {
  const LayerNodeRange& rows = ctx.arrays.layer_nodes;
  PushShare sum;
  double reactions = 0.0;
  for (int i = 1; i <= ctx.options.pile_rows; ++i) {
    PileMatrices m;
    const CapVector d = head_displacement(ctx, i, U, m);
    const double b = rows.cap_resistance(i);
    const PushShare row = against(d[1], d[2]);
    const double move = std::sqrt(d[1] * d[1] + d[2] * d[2]);
    const double part = closure > 0.0 && move < closure ? move / closure : 1.0;
    sum.y += b * part * row.y;
    sum.z += b * part * row.z;
    reactions += b;
  }
  if (!(reactions > 0.0)) return {};
  return {sum.y / reactions, sum.z / reactions};
}

}  // namespace

void CAPPAS(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, CapVector& Fp, const CapVector& U,
            double closure, Status& status, CapMeans& means) {
  CapVector F;
  FVEC(ctx, request, work, F, U, status);

  means = passive_means(ctx, std::sqrt(U[1] * U[1] + U[2] * U[2]));
  const int n = ctx.options.pile_rows;
  double H = 0.0, M = 0.0;  // resultant (force) and its moment about the level of the last row's heads
  if (means.depth_origin < kCapEmbedded && n >= 1) {
    const PassiveResultant p = passive_resultant(ctx.cap, means, ctx.arrays.row.head_x(n));
    H = p.H;
    M = p.M;
  }

  const PushShare share = moving_soil(ctx) ? against(U[1], U[2]) : rows_against(ctx, U, closure);
  Fp.fill(0.0);
  if (share.y == 0.0 && share.z == 0.0) return;
  Fp[1] = H * share.y;
  Fp[2] = H * share.z;
  Fp[4] = M * share.z;
  Fp[5] = -M * share.y;
}

namespace {

// The steps of the push's differences: each rotation's moves the head it moves farthest sideways by the translation
// step h_t, as a translation's moves every head (a rotation that moves no head sideways keeps h_r). The push is a
// function of the heads' sideways moves, and where it rises from a still head with no finite slope (a clay's
// curve) a difference over another move reads another slope: a tangent whose rotations are read over smaller head
// moves than its translations resists a turn about the heads, which moves none of them, many times beyond the
// push, and Newton's increments along that turn creep. Under a soil movement the push reads the origin's move,
// which no rotation moves: the steps stay.
CapVector push_steps(const RunContext& ctx, double h_t, double h_r) {
  CapVector h{h_t, h_t, h_t, h_r, h_r, h_r};
  if (moving_soil(ctx)) return h;
  for (std::size_t j = 3; j < 6; ++j) {
    double farthest = 0.0;  // the largest sideways head move of a unit rotation
    for (int i = 1; i <= ctx.options.pile_rows; ++i) {
      PileMatrices m;
      PILETRN(ctx.arrays.row, i, m);
      farthest = std::max(farthest, std::hypot(m.carry[1 + 6 * j], m.carry[2 + 6 * j]));
    }
    if (farthest > 0.0) h[j] = h_t / farthest;
  }
  return h;
}

}  // namespace

void CAPSTP(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, Matrix6& Kc, const CapVector& U,
            const CapVector& dU_prev, int iteration, int fixed_step, double closure, Status& status) {
  double h_t = 0.0, h_r = 0.0;
  difference_steps(ctx, dU_prev, fixed_step, iteration, h_t, h_r);

  CapVector moved = U;
  central_differences<6>(Kc, moved, push_steps(ctx, h_t, h_r), false, [&](const CapVector& V, CapVector& Fc) {
    CapMeans means;
    CAPPAS(ctx, request, work, Fc, V, closure, status, means);
    commit_means(ctx, means);
  });
}

}  // namespace quorl
