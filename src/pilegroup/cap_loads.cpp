/*
 * Builds six-component load vectors at the cap origin and rescales the pile rows' lateral profiles
 * in place. SUMCMB overwrites its vector while SUMROW adds to it, so a caller wanting both in one
 * vector runs SUMCMB first. LDVECT resolves a case given at a point, hands three dimensions to
 * LDVEC3 and applies the case's scale last. SCLDLA and SCLDLB change tables held in the run
 * context, so their effect outlasts the call.
 */
#include "pilegroup/cap_loads.h"

#include <algorithm>
#include <cmath>

#include "frame/check.h"
#include "input/case_loads.h"

namespace quorl {

namespace {

constexpr double kPi = 3.141592653589793;

// Storage order of the point-of-definition pairs: X, Y, rotation Z, Z, rotation Y, rotation X.
enum Stored { kX = 1, kY = 2, kRZ = 3, kZ = 4, kRY = 5, kRX = 6 };

// A pair after the flag rule: flag 0 prescribes the displacement, 1 the force; other flags keep both.
struct Pair {
  double displacement, force;
  int32_t flag;
};

Pair pair(const LoadCase& lc, int i) {
  Pair p{lc.specified_displacement(i), lc.specified_load(i), lc.specified_flags(i)};
  // Zeroed here, the force also drops out of the moments later carried to the origin.
  if (p.flag == 0) p.force = 0.0;
  if (p.flag == 1) p.displacement = 0.0;
  return p;
}

// Factors compound over calls: 0.5 twice leaves 0.25 of the original, and a factor of 0 cannot be
// undone by a later call.
void scale_columns(RunContext& ctx, Table2<double>& first, Table2<double>& second, double factor) {
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    for (int k = 1; k <= kMaxDepthCurvePoints; ++k) {
      first(r, k) *= factor;
      second(r, k) *= factor;
    }
  }
}

}  // namespace

void SUMCMB(const CaseTables& tables, int32_t dimension, int k, std::array<double, 6>& R) {
  R.fill(0.0);
  QUORL_ASSERT(k >= 1 && k <= kMaxCombinations);
  if (k < 1 || k > kMaxCombinations) return;
  const LoadCombination& comb = tables.combinations(k);
  // Keeps the loop within the entries a combination can hold; a negative count gives a zero load.
  const int n = std::clamp<int>(comb.load_count, 0, kMaxCombinationLoads);
  for (int i = 1; i <= n; ++i) {
    std::array<double, 6> C{};
    SUMLDC(tables, dimension, comb.case_number(i), C);
    const double g = comb.factor(i);
    // Factors 1.2 and 1.6 on vertical resultants 100 and 50 give 120 + 80 = 200.
    for (std::size_t p = 0; p < 6; ++p) R[p] += g * C[p];
  }
}

void SUMROW(RunContext& ctx, std::array<double, 6>& R) {
  // Set before the early return, so it happens even when there is no axial load to add.
  ctx.constants.pi = kPi;
  const RowLoadProfile& lp = ctx.arrays.row_load;
  const int32_t rows = ctx.options.pile_rows;
  if (lp.axial_accumulated == 0 || rows < 1) return;
  QUORL_ASSERT(rows <= kMaxPileRows);
  const PileRow& p = ctx.arrays.row;
  const bool three_d = ctx.options.dimension == 3;
  for (int32_t r = 1; r <= std::min(rows, kMaxPileRows); ++r) {
    const double A = lp.axial_resultant(r);
    const double X = p.head_x(r), Y = p.head_y(r);
    if (three_d) {
      const double Z = p.head_z(r);
      const double sa = std::sin(p.angle1(r)), ca = std::cos(p.angle1(r));
      const double sb = std::sin(p.angle2(r)), cb = std::cos(p.angle2(r));
      // The squares of the three direction factors sum to 1, so the force keeps the magnitude A;
      // with both angles 0 it lies wholly along Y.
      const double fx = A * sb, fy = A * cb * ca, fz = A * cb * sa;
      R[0] += fx;
      R[1] += fy;
      R[2] += fz;
      R[3] += Y * fz - Z * fy;
      R[4] += Z * fx - X * fz;
      R[5] += X * fy - Y * fx;
    } else {
      const double b = p.batter_angle(r);
      const double fx = A * std::cos(b), fy = A * std::sin(b);
      R[0] += fx;
      R[1] += fy;
      // A vertical 100 at a head with Y = 2 adds -200 to the moment.
      R[5] += X * fy - Y * fx;
    }
  }
}

void LDVEC3(const LoadCase& lc, PointDefinition& out) {
  const Pair X = pair(lc, kX), Y = pair(lc, kY), Z = pair(lc, kZ);
  const Pair RX = pair(lc, kRX), RY = pair(lc, kRY), RZ = pair(lc, kRZ);
  const double x = lc.point_x, y = lc.point_y, z = lc.point_z;
  const double FX = X.force, FY = Y.force, FZ = Z.force, MX = RX.force, MY = RY.force, MZ = RZ.force;
  // Moments are the given ones plus arm times force: FY = 10 at x = 3 adds 30 about Z.
  out.origin_load = {FX, FY, FZ, MX + y * FZ - z * FY, MY + z * FX - x * FZ, MZ + x * FY - y * FX};
  out.point_load = {FX, FY, FZ, MX, MY, MZ};
  out.displacement = {X.displacement, Y.displacement, Z.displacement, RX.displacement, RY.displacement,
                      RZ.displacement};
  out.point = {x, y, z};
  out.flags = {X.flag, Y.flag, Z.flag, RX.flag, RY.flag, RZ.flag};
}

void LDVECT(const CaseTables& tables, int32_t dimension, int c, PointDefinition& out) {
  // Cleared first, so both early returns leave zeros rather than an earlier case's data.
  out = PointDefinition{};
  QUORL_ASSERT(c >= 1 && c <= kMaxLoadCases);
  if (c < 1 || c > kMaxLoadCases) return;
  const LoadCase& lc = tables.cases(c);
  if (lc.specified_switch == 0) return;
  if (dimension == 3) {
    LDVEC3(lc, out);
  } else {
    const Pair X = pair(lc, kX), Y = pair(lc, kY), RZ = pair(lc, kRZ);
    const double x = lc.point_x, y = lc.point_y;
    out.origin_load = {X.force, Y.force, 0.0, 0.0, 0.0, RZ.force + x * Y.force - y * X.force};
    out.point_load = {X.force, Y.force, RZ.force, 0.0, 0.0, 0.0};
    out.displacement = {X.displacement, Y.displacement, 0.0, 0.0, 0.0, RZ.displacement};
    out.point = {x, y, 0.0};
    out.flags = {X.flag, Y.flag, 0, 0, 0, RZ.flag};
  }
  // Scaling after the transfer is sound because moments are linear in the forces. Scaling the
  // point too would count the factor twice: force 10, arm 3, scale 2 must give 60, not 120.
  for (auto* v : {&out.origin_load, &out.point_load, &out.displacement}) {
    for (double& e : *v) e *= lc.scale;
  }
}

// The axial resultants are not touched, so what SUMROW adds does not follow this factor.
void SCLDLA(RunContext& ctx, double factor) {
  RowLoadProfile& lp = ctx.arrays.row_load;
  scale_columns(ctx, lp.load_y, lp.load_z, factor);
}

void SCLDLB(RunContext& ctx, double factor) {
  RowLoadProfile& lp = ctx.arrays.row_load;
  scale_columns(ctx, lp.movement_y, lp.movement_z, factor);
}

}  // namespace quorl
