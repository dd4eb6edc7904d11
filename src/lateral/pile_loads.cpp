#include "lateral/pile_loads.h"

#include <algorithm>
#include <cmath>

#include "frame/check.h"
#include "frame/numeric.h"

namespace quorl {

namespace {

constexpr double kPi = 3.141592653589793;
// A distance along the pile this close to a set's first or last depth takes that point's value (length).
constexpr double kSetEnd = static_cast<double>(1.0e-8f);

// Value of set `s` of one family (distributed load or soil movement) at distance z along the pile: linear
// between the set's points, the end values within kSetEnd of the ends, 0 beyond them and for a set of fewer
// than two points or a set number below 1.
double set_value(const Table3<double>& points, const Table1<int32_t>& counts, int32_t s, double z) {
  if (s < 1) return 0.0;
  QUORL_ASSERT(s <= counts.extent());
  if (s > counts.extent()) return 0.0;
  const int n = std::min<int>(counts(s), kMaxDepthCurvePoints);
  if (n < 2) return 0.0;
  auto d = [&](int i) { return points(s, i, 1); };
  auto v = [&](int i) { return points(s, i, 2); };
  if (std::fabs(z - d(1)) < kSetEnd) return v(1);
  if (std::fabs(z - d(n)) < kSetEnd) return v(n);
  if (z < d(1) || z > d(n)) return 0.0;
  int i = 2;
  while (i < n && !(d(i) > z)) ++i;
  return v(i - 1) + (v(i) - v(i - 1)) * (z - d(i - 1)) / (d(i) - d(i - 1));
}

// The pile rows an input row names: from the smaller to the larger of its first and last row (the last being
// the first when given as 0) by its step; a step of 0 touches the two ends only. The walk ends at a row below 1
// or beyond the run's rows.
template <class F>
void walk_rows(const LoadSetRow& in, int32_t rows, F&& process) {
  const int64_t first = in.first_pile;
  const int64_t last = in.last_pile == 0 ? first : in.last_pile;
  const int64_t lo = std::min(first, last), hi = std::max(first, last);
  int64_t step = in.pile_increment;
  if (step == 0) step = hi > lo ? hi - lo : 1;
  for (int64_t r = lo; r <= hi; r += step) {
    if (r < 1 || r > rows) break;
    process(static_cast<int32_t>(r));
  }
}

// Sines and cosines of a row's angles: ALPHA, BETA, THETA in the three-dimensional model, the batter b in the
// two-dimensional one.
struct RowAngles {
  double sa, ca, sb, cb, st, ct;
  double s_batter, c_batter;
  explicit RowAngles(const PileRow& p, int32_t r)
      : sa(std::sin(p.angle1(r))), ca(std::cos(p.angle1(r))), sb(std::sin(p.angle2(r))), cb(std::cos(p.angle2(r))),
        st(std::sin(p.angle3(r))), ct(std::cos(p.angle3(r))), s_batter(std::sin(p.batter_angle(r))),
        c_batter(std::cos(p.batter_angle(r))) {}
  // Components along the pile's y and z axes of the global horizontal vector (0, qY, qZ).
  void lateral(double qY, double qZ, double& y, double& z) const {
    const double u = sb * (ca * qY + sa * qZ);
    const double w = ca * qZ - sa * qY;
    y = ct * u + st * w;
    z = ct * w - st * u;
  }
};

// One family's curve columns in RowLoadProfile and its input sets.
struct Family {
  Table2<double>& depth;
  Table2<double>& first;   // along the first lateral axis
  Table2<double>& second;  // along the second lateral axis
  Table1<int32_t>& count;
  const Table3<double>& set_points;
  const Table1<int32_t>& set_counts;
};

Family load_family(RunContext& ctx) {
  RowLoadProfile& lp = ctx.arrays.row_load;
  const CurveSets& sets = ctx.arrays.curve_sets;
  return {lp.load_depth, lp.load_y, lp.load_z, lp.load_points, sets.load, sets.load_points};
}

Family movement_family(RunContext& ctx) {
  RowLoadProfile& lp = ctx.arrays.row_load;
  const CurveSets& sets = ctx.arrays.curve_sets;
  return {lp.movement_depth, lp.movement_y, lp.movement_z, lp.movement_points, sets.movement, sets.movement_points};
}

// Values and point count of every row cleared; the depths are left, the next curve overwrites them.
void clear_family(const RunContext& ctx, const Family& fam) {
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    for (int k = 1; k <= kMaxDepthCurvePoints; ++k) fam.first(r, k) = fam.second(r, k) = 0.0;
    fam.count(r) = 0;
  }
}

// For every input row of a case (distributed-load or soil-movement rows) and every pile row it walks: the curve's
// point count and node depths set, and `add`(row angles, r, k, h, qY, qZ) called per node k = 1..m + 1 with the
// set values at the node's distance along the pile times the row's factors and f (qZ is 0 in the
// two-dimensional model).
template <class Add>
void lay_rows(RunContext& ctx, const Array1<LoadSetRow, kMaxCaseLoads>& in_rows, int32_t count, double f,
              const Family& fam, Add&& add) {
  const bool three_d = ctx.options.dimension == 3;
  const PileRow& p = ctx.arrays.row;
  QUORL_ASSERT(count <= kMaxCaseLoads);
  const int32_t n = std::min<int32_t>(count, kMaxCaseLoads);
  for (int32_t j = 1; j <= n; ++j) {
    const LoadSetRow& in = in_rows(j);
    walk_rows(in, ctx.options.pile_rows, [&](int32_t r) {
      const PileTypeSections& type = ctx.sections.type(p.pile_property(r));
      const int32_t m = type.increments;
      QUORL_ASSERT(m >= 1 && m <= kMaxIncrements);
      if (m < 1 || m > kMaxIncrements) return;
      const double h = type.length / m;
      const RowAngles a(p, r);
      fam.count(r) = m + 1;
      for (int k = 1; k <= m + 1; ++k) {
        const double z = node_offset(type.length, m, k);
        fam.depth(r, k) = z;
        const double qY = in.factor_y * f * set_value(fam.set_points, fam.set_counts, in.set_y, z);
        const double qZ = three_d ? in.factor_z * f * set_value(fam.set_points, fam.set_counts, in.set_z, z) : 0.0;
        add(in, a, r, k, h, qY, qZ);
      }
    });
  }
}

void clear_loads(RunContext& ctx) {
  clear_family(ctx, load_family(ctx));
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) ctx.arrays.row_load.axial_resultant(r) = 0.0;
}

const LoadCase& load_case(const RunContext& ctx, int c) {
  QUORL_ASSERT(c >= 1 && c <= kMaxLoadCases);
  return ctx.cases.cases(std::clamp(c, 1, kMaxLoadCases));
}

// The entries of combination k: (case, factor) pairs in order.
template <class F>
void each_entry(const RunContext& ctx, int k, F&& f) {
  QUORL_ASSERT(k >= 1 && k <= kMaxCombinations);
  if (k < 1 || k > kMaxCombinations) return;
  const LoadCombination& comb = ctx.cases.combinations(k);
  const int n = std::clamp<int>(comb.load_count, 0, kMaxCombinationLoads);
  for (int i = 1; i <= n; ++i) {
    const int j = comb.case_number(i);
    QUORL_ASSERT(j >= 1 && j <= kMaxLoadCases);
    if (j < 1 || j > kMaxLoadCases) continue;
    f(j, comb.factor(i));
  }
}

}  // namespace

void DSTLOD(RunContext& ctx, int c, double f) {
  ctx.constants.pi = kPi;
  const LoadCase& lc = load_case(ctx, c);
  const bool three_d = ctx.options.dimension == 3;
  const bool axial = lc.axial_as_concentrated == 1;
  RowLoadProfile& lp = ctx.arrays.row_load;
  // The previous node's values of the pile row being walked, for the trapezoid rule of the axial resultant.
  double qY_prev = 0.0, qZ_prev = 0.0;
  lay_rows(ctx, lc.distributed, lc.distributed_count, f, load_family(ctx),
           [&](const LoadSetRow& in, const RowAngles& a, int32_t r, int k, double h, double qY, double qZ) {
             const bool local = in.axis == 0;
             if (local) {
               lp.load_y(r, k) += qY;
               if (three_d) lp.load_z(r, k) += qZ;
             } else if (!three_d) {
               lp.load_y(r, k) += qY * a.c_batter;
               if (axial && k >= 2) {
                 lp.axial_resultant(r) += (qY_prev + qY) * h / 2.0 * a.s_batter;
                 lp.axial_accumulated = 1;
               }
             } else {
               double y = 0.0, z = 0.0;
               a.lateral(qY, qZ, y, z);
               lp.load_y(r, k) += y;
               lp.load_z(r, k) += z;
               if (axial && k >= 2) {
                 lp.axial_resultant(r) += a.cb * (a.ca * (qY_prev + qY) + a.sa * (qZ_prev + qZ)) * h / 2.0;
                 lp.axial_accumulated = 1;
               }
             }
             qY_prev = qY;
             qZ_prev = qZ;
           });
}

void SOILMV(RunContext& ctx, int c, double f) {
  ctx.constants.pi = kPi;
  const LoadCase& lc = load_case(ctx, c);
  const bool three_d = ctx.options.dimension == 3;
  RowLoadProfile& lp = ctx.arrays.row_load;
  lay_rows(ctx, lc.movement, lc.movement_count, f, movement_family(ctx),
           [&](const LoadSetRow& in, const RowAngles& a, int32_t r, int k, double /*h*/, double qY, double qZ) {
             const bool local = in.axis == 1;
             if (local) {
               lp.movement_y(r, k) += qY;
               if (three_d) lp.movement_z(r, k) += qZ;
             } else if (!three_d) {
               lp.movement_y(r, k) += qY * a.c_batter;
             } else {
               double y = 0.0, z = 0.0;
               a.lateral(qY, qZ, y, z);
               lp.movement_y(r, k) += y;
               lp.movement_z(r, k) += z;
             }
           });
}

void CLRDSL(RunContext& ctx) { clear_loads(ctx); }

void CLRSMV(RunContext& ctx) { clear_family(ctx, movement_family(ctx)); }

void DSTLDC(RunContext& ctx, int c) {
  ctx.arrays.row_load.axial_accumulated = 0;
  clear_loads(ctx);
  DSTLOD(ctx, c, load_case(ctx, c).scale);
}

void SOILMC(RunContext& ctx, int c) {
  CLRSMV(ctx);
  SOILMV(ctx, c, load_case(ctx, c).scale);
}

void DSTLDM(RunContext& ctx, int k) {
  ctx.arrays.row_load.axial_accumulated = 0;
  clear_loads(ctx);
  each_entry(ctx, k, [&](int j, double g) { DSTLOD(ctx, j, ctx.cases.cases(j).scale * g); });
}

void SOILMM(RunContext& ctx, int k) {
  CLRSMV(ctx);
  each_entry(ctx, k, [&](int j, double g) { SOILMV(ctx, j, ctx.cases.cases(j).scale * g); });
}

void SCLSMV(RunContext& ctx, int c) {
  const double f = c >= 1 ? load_case(ctx, c).scale : 1.0;
  SoilMovementTable& sm = ctx.soil_movement;
  QUORL_ASSERT(sm.points <= kMaxSoilMovementPoints);
  const int n = std::min<int>(sm.points, kMaxSoilMovementPoints);
  for (int i = 1; i <= n; ++i) {
    sm.case_y(i) = sm.input_y(i) * f;
    sm.case_z(i) = sm.input_z(i) * f;
  }
}

void set_soil_movement_points(RunContext& ctx) {
  const int32_t n = ctx.soil_movement.points;
  // The reader refuses a longer profile; a row of the resolved profile holds no more.
  QUORL_ASSERT(n <= kMaxSoilMovementPoints);
  ctx.arrays.soil_movement.points = std::clamp<int32_t>(n, 0, kMaxSoilMovementPoints);
}

void SMVPRF(const RunContext& ctx, SoilMovementProfile& profile, int32_t row) {
  const SoilMovementTable& sm = ctx.soil_movement;
  QUORL_ASSERT(sm.points <= kMaxSoilMovementPoints);
  const int n = std::min<int>(sm.points, kMaxSoilMovementPoints);
  const RowAngles a(ctx.arrays.row, row);
  const bool three_d = ctx.options.dimension == 3;
  for (int i = 1; i <= n; ++i) {
    profile.depth(row, i) = sm.depth(i);
    if (three_d) {
      a.lateral(sm.step_y(i), sm.step_z(i), profile.movement1(row, i), profile.movement2(row, i));
    } else {
      profile.movement1(row, i) = sm.step_y(i) * a.c_batter;
      profile.movement2(row, i) = 0.0;
    }
  }
}

}  // namespace quorl
