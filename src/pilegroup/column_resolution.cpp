#include "pilegroup/column_resolution.h"

#include <algorithm>
#include <cmath>

#include "lateral/group_kernels.h"
#include "pilegroup/fvec2d.h"

namespace quorl {

double largest_head_movement(const RunContext& ctx, const CapVector& D) {
  const PileRow& rows = ctx.arrays.row;
  double largest = 0.0;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    double movement = 0.0;
    if (ctx.options.dimension == 2) {
      Matrix3 T{}, Tt{};
      row_transform_2d(rows, r, T, Tt);
      const CapVector3 d{D[0], D[1], D[5]};
      const double axial = T[0] * d[0] + T[3] * d[1] + T[6] * d[2];
      const double lateral = T[1] * d[0] + T[4] * d[1] + T[7] * d[2];
      movement = std::hypot(axial, lateral);
    } else {
      PileMatrices m;
      const CapVector h = head_displacement(ctx, r, D, m);
      movement = std::hypot(h[0], h[1], h[2]);
    }
    largest = std::max(largest, movement);
  }
  return largest;
}

bool level_resolved(double tolerance, double movement) { return tolerance <= kResolvedFraction * movement; }

bool columns_agree(const RunContext& ctx, const CapVector& D1, double c1, const CapVector& D2, double c2,
                   double closure) {
  if (c1 != c2 || !(c1 > 0.0)) return false;
  const double movement = largest_head_movement(ctx, D2);
  if (!(closure <= kComparableClosure * movement)) return false;
  CapVector difference{};
  for (std::size_t k = 0; k < difference.size(); ++k) difference[k] = D1[k] - D2[k];
  return largest_head_movement(ctx, difference) <= kAgreement * movement;
}

double resolving_tolerance(double case_tolerance, double tolerance, double movement) {
  return std::min(tolerance, std::max(kResolvingFraction * movement, kClosureFloor * case_tolerance));
}

}  // namespace quorl
