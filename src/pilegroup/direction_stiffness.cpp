#include "pilegroup/direction_stiffness.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "frame/numeric.h"
#include "lateral/cap_differences.h"
#include "soil/reduction_factors.h"

namespace quorl {

namespace {

double direction_sign(double x) { return x < 0.0 ? -1.0 : 1.0; }

// The distance of the head farthest from the X axis through the origin (a length).
double heads_lever(const RunContext& ctx) {
  double lever = 0.0;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r)
    lever = std::max(lever, std::hypot(ctx.arrays.row.head_y(r), ctx.arrays.row.head_z(r)));
  return lever;
}

// Whether the load's lateral force is smaller than the force its torsion puts on the farthest head: only then can
// the heads' own sideways move under the turn outgrow the cap's translation.
bool torsion_dominates(const CapVector& X, double lever) { return std::hypot(X[1], X[2]) * lever < std::fabs(X[3]); }

// The weight of the plus sense of an axis along which the cap translates by u while its heads turn by up to a:
// 1 (or 0) where the translation dominates, one half where it is nil, continuous between.
double plus_weight(double u, double a) { return 0.5 * (1.0 + u / std::hypot(u, a)); }

}  // namespace

bool direction_stiffness_due(int32_t reduction_option, int iteration, const CapVector& X) {
  // Past twenty iterations a pure torsion moves the cap in no lateral direction worth following.
  return reduction_option > 0 && iteration > 10 && (iteration <= 20 || !ONLYM4(X.data()));
}

void PDIREC(RunContext& ctx, const CapVector& D, const CapVector& X, double resolution) {
  const RunOptions& o = ctx.options;
  const int32_t option = o.reduction_factor_option;
  if (option <= 0) return;
  // A lateral translation the piles' closure cannot tell from zero is zero here: under a load that leaves the cap
  // at rest laterally (a torsion on a symmetric group) it is round-off, and its sign would turn the factors from one
  // evaluation to the next.
  CapVector U = D;
  for (std::size_t i = 1; i <= 2; ++i) {
    if (std::fabs(U[i]) <= resolution) U[i] = 0.0;
  }
  const bool defined = option == 3 || option == 4;  // a defined direction of movement
  // Under a load with no lateral component the cap's lateral movement is round-off, or a swing of the iteration
  // over battered piles: the factors follow no movement then, but the axis along Y both ways alike.
  const bool unloaded = X[1] == 0.0 && X[2] == 0.0;
  // A turn about X moves every head sideways by up to `a` (a length) whatever the cap's translation: where the
  // translation is small beside it the heads move both ways along each axis, and the factors of the two senses
  // are weighed by the translation against it, continuously, so that a small lateral load with a torsion moves
  // them a little instead of switching them with the sign of a translation that crosses zero. Under a lateral
  // force larger than the torsion's on the farthest head the translation decides, as with no turn.
  double a = 0.0;
  if (option == 1 && !unloaded) {
    const double lever = heads_lever(ctx);
    if (torsion_dominates(X, lever)) a = std::fabs(D[3]) * lever;
  }
  if (option == 1 || option == 3) {
    ReductionFactors& rf = ctx.arrays.reduction;
    if (option == 1 && unloaded) {
      // The mean of the factors for movement along -Y and along +Y (the y-multipliers are 1 both ways).
      blend_reduction_factors(ctx, 0.5, 1.0);
    } else if (a > 0.0) {
      blend_reduction_factors(ctx, plus_weight(D[1], a), plus_weight(D[2], a));
    } else {
      REDFACY(ctx, direction_sign(option == 1 ? U[1] : o.movement_direction1));
      REDFACZ(ctx, direction_sign(option == 1 ? U[2] : o.movement_direction2));
    }
    for (int32_t r = 1; r <= o.pile_rows; ++r) {
      rf.p_use(r) = rf.p_y(r);
      rf.y_use(r) = rf.y_y(r);
    }
  }
  double c = 0.0, b = 0.0;  // weights along Y and Z
  if (defined) {
    c = std::fabs(o.movement_direction1);
    b = std::fabs(o.movement_direction2);
    if (c == 0.0 && b == 0.0) c = b = 1.0;
  } else if (unloaded) {
    c = 1.0;
  } else if (a > 0.0) {
    // Turning heads weigh along Y, as under a torsion alone, until the translation along Z outgrows them.
    c = std::hypot(D[1], a);
    b = std::fabs(D[2]);
  } else {
    c = std::fabs(U[1]);
    b = std::fabs(U[2]);
    if (c == 0.0 && b == 0.0) {
      c = std::fabs(X[1]);
      b = std::fabs(X[2]);
    }
  }
  combine_reduction_factors(ctx, c, b);
}

void CAPSTD(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, Matrix6& Kd, const CapVector& U,
            const CapVector& dU_prev, const CapVector& X, int iteration, int fixed_step, Status& status) {
  double h_t = 0.0, h_r = 0.0;
  difference_steps(ctx, dU_prev, fixed_step, iteration, h_t, h_r);

  Status first = status::kOk, last = status;
  CapVector moved = U;
  cap_central_differences(Kd, moved, h_t, h_r, [&](const CapVector& V, CapVector& F) {
    PDIREC(ctx, V, X, request.pile_tolerance);
    Status s = status;
    FVEC(ctx, request, work, F, V, s);
    if (s != status::kOk && first == status::kOk) first = s;
    last = s;
  });
  // A force vector that lost a failed row would difference into a stiffness off by orders of magnitude.
  if (first != status::kOk) {
    Kd.fill(0.0);
    status = first;
    return;
  }
  status = last;
}

}  // namespace quorl
