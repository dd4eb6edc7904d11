#include "pilegroup/cap_passive.h"

#include <cmath>

#include "pilegroup/cap_differences.h"

namespace quorl {

void CAPPAS(RunContext& ctx, GroupKernelWork& work, CapVector& Fp, const CapVector& U, Status& status) {
  CapVector F;
  FVEC(ctx, work, F, U, status);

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
  PileCap& cap = ctx.cap;
  cap.depth_origin_mean = a;
  cap.cap_resistance_mean = b;

  double H = 0.0, M = 0.0;  // resultant (force) and its moment about the level of the last row's heads
  if (a < kCapEmbedded && n >= 1) {
    const double T = cap.thickness;
    const double r = ctx.arrays.row.head_x(n);
    double e = std::fabs(a);
    double f = 0.0;  // reaction at the top of the embedded height
    if (e > T) {
      f = (e - T) * b / e;
      e = T;
    }
    H = (b + f) * 0.5 * e;
    M = ((0.5 * e - r) * f + 0.5 * (b - f) * (e / 3.0 - r)) * e;
  }

  const double rho = std::sqrt(U[1] * U[1] + U[2] * U[2]);
  ctx.py.cap_deflection = rho;

  Fp.fill(0.0);
  if (rho > kCapLateralMove) {
    // A linear split by the components, not by the angle of the move.
    const double w = std::fabs(U[1]) / (std::fabs(U[1]) + std::fabs(U[2]));
    const double s2 = U[1] >= 0.0 ? -1.0 : 1.0;
    const double s3 = U[2] >= 0.0 ? -1.0 : 1.0;
    Fp[1] = H * w * s2;
    Fp[2] = H * (1.0 - w) * s3;
    Fp[4] = M * (1.0 - w) * s3;
    Fp[5] = -M * w * s2;
  }
}

void CAPSTP(RunContext& ctx, GroupKernelWork& work, Matrix6& Kc, const CapVector& U, const CapVector& dU_prev,
            int iteration, int fixed_step, Status& status) {
  double h_t = 0.0, h_r = 0.0;
  difference_steps(ctx, dU_prev, fixed_step, iteration, h_t, h_r);

  CapVector moved = U;
  cap_central_differences(Kc, moved, h_t, h_r,
                          [&](const CapVector& V, CapVector& Fc) { CAPPAS(ctx, work, Fc, V, status); });
}

}  // namespace quorl
