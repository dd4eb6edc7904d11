/*
 * Judges whether a solved cap displacement has settled, measuring by how far the pile heads
 * translate, so that cap translations and rotations reduce to one length. Both readings difference
 * two cap states, take the farthest-moving head, and treat the error as falling geometrically with
 * closure. They report a verdict and leave the context unchanged.
 */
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
      // T is stored by columns: places 0, 3 and 6 form its first row, so the rotation D[5] enters
      // through the last column.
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

namespace {

// How far the pile heads move apart between the cap displacements A and B.
double heads_apart(const RunContext& ctx, const CapVector& A, const CapVector& B) {
  CapVector difference{};
  // Subtract before taking lengths: heads moved equally far in opposite directions would otherwise
  // look alike.
  for (std::size_t k = 0; k < difference.size(); ++k) difference[k] = A[k] - B[k];
  return largest_head_movement(ctx, difference);
}

}  // namespace

PairReading read_pair(const RunContext& ctx, const CapVector& Dc, double cc, double coarse_tolerance,
                      const CapVector& Df, double cf, double fine_tolerance, double movement) {
  // The negated comparisons also reject NaN. Equal closures would make the fall 1 and divide by
  // zero below.
  if (cc != cf || !(cf > 0.0) || !(coarse_tolerance > fine_tolerance) ||
      !(fine_tolerance <= kComparableClosure * movement)) {
    return PairReading::kNoEvidence;
  }
  const double moved = heads_apart(ctx, Dc, Df);
  if (moved < kMoved * fine_tolerance) return PairReading::kStuck;
  // Closures 1e-3 and 1e-4 give a fall of 3 and an error of half the difference; two decades give
  // 9 and an eighth.
  const double fall = std::pow(kLeastFall, std::log10(coarse_tolerance / fine_tolerance));
  const double error = moved / (fall - 1.0);
  return error <= kAgreement * movement ? PairReading::kResolved : PairReading::kUnresolved;
}

PairReading read_three(const RunContext& ctx, const CapVector& Da, double ca, const CapVector& Db, double cb,
                       const CapVector& Dc, double cc, double fine_tolerance, double movement) {
  if (ca != cb || cb != cc || !(cc > 0.0) || !(fine_tolerance <= kComparableClosure * movement)) {
    return PairReading::kNoEvidence;
  }
  const double coarse = heads_apart(ctx, Da, Db);
  const double fine = heads_apart(ctx, Db, Dc);
  if (fine < kMoved * fine_tolerance) return PairReading::kStuck;
  // Differences 2 then 1 give a fall of 2 and an error of 1; 8 then 1 is capped at 3, giving 0.5.
  const double fall = std::min(coarse / fine, kLeastFall);
  // Differences that do not shrink leave no finite remainder to estimate.
  if (!(fall > 1.0)) return PairReading::kUnresolved;
  return fine / (fall - 1.0) <= kAgreement * movement ? PairReading::kResolved : PairReading::kUnresolved;
}

double resolving_tolerance(double case_tolerance, double tolerance, double movement) {
  // With both tolerances 1e-5, a movement of 1e-3 gives 1e-7, but 1e-6 stops at the floor, 1e-9.
  return std::min(tolerance, std::max(kResolvingFraction * movement, kClosureFloor * case_tolerance));
}

bool below_floor(double case_tolerance, double movement) {
  return !(kClosureFloor * case_tolerance <= kComparableClosure * movement);
}

}  // namespace quorl
