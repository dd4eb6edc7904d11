#include "lateral/eipile.h"

#include <algorithm>
#include <cmath>

#include "frame/check.h"
#include "input/section_lookup.h"

namespace quorl {

namespace {

constexpr double f32(float x) { return static_cast<double>(x); }

// Curvatures smaller than this count as a straight pile (1/length).
constexpr double kStraight = f32(1e-15f);

// Secant stiffness of curve `level` of set `s` at curvature phi; `EI` is left as it is for a curve without points.
void curve_secant(const MomentCurvatureSets& m, int s, int level, double phi, double& EI) {
  const int n = m.points(s, level);
  if (n <= 0) return;
  const auto P = [&](int j) { return m.curvature(s, level, j); };
  const auto M = [&](int j) { return m.moment(s, level, j); };
  if (phi <= P(1)) {
    if (P(1) != 0.0) {
      EI = M(1) / P(1);
    } else if (n >= 2) {
      EI = M(2) / P(2);
    }
    return;
  }
  for (int j = 1; j < n; ++j) {
    if (phi <= P(j + 1)) {
      if (phi != 0.0) {
        EI = (M(j) + (phi - P(j)) * (M(j + 1) - M(j)) / (P(j + 1) - P(j))) / phi;
      } else {
        EI = P(j + 1) != 0.0 ? M(j + 1) / P(j + 1) : M(j) / P(j);
      }
      return;
    }
  }
  EI = M(n) / P(n);
}

// The level of set s whose curve a node follows at head axial force N: the first at or below the first level's
// load, the last at or above the last's, else the one whose load is at or below N and the next's above it
// (`previous` when none is).
int curve_level(const MomentCurvatureSets& m, int s, double N, int previous) {
  const int levels = m.curves(s);
  const auto P = [&](int l) { return m.axial_load(s, l); };
  if (levels <= 1 || N <= P(1)) return 1;
  if (N >= P(levels)) return levels;
  for (int k = 1; k < levels; ++k) {
    if (P(k) <= N && N < P(k + 1)) return k;
  }
  return previous;
}

// Whether curvature phi is past an end of curve `level` of set s, the stiffness then the secant of that end: past
// the last point, or below a negative first curvature (a non-symmetric section).
bool past_level_end(const MomentCurvatureSets& m, int s, int level, double phi) {
  const int n = m.points(s, level);
  if (n <= 0) return false;
  return phi > m.curvature(s, level, n) || (phi < m.curvature(s, level, 1) && m.curvature(s, level, 1) < 0.0);
}

}  // namespace

bool past_curve_end(const RunContext& ctx, int32_t pile, int axis, double N, double z, double phi,
                    double& end_moment) {
  const int32_t type = ctx.arrays.row.pile_property(pile);
  const int32_t s = axis == 0 ? PSMCZ(ctx, pile, type, z) : PSMCY(ctx, pile, type, z);
  const MomentCurvatureSets& m = ctx.moment_sets;
  if (s < 1 || s > m.set_count || m.bilinear(s) == 1 || m.curves(s) < 1) return false;
  const int l = curve_level(m, s, N, 1);
  const bool between = l < m.curves(s) && N > m.axial_load(s, l);
  if (!past_level_end(m, s, l, phi) && !(between && past_level_end(m, s, l + 1, phi))) return false;
  // The end on phi's side, interpolated between the levels as the stiffness is.
  const auto end = [&](int level) {
    const int n = std::max(m.points(s, level), 1);
    return phi > 0.0 ? m.moment(s, level, n) : m.moment(s, level, 1);
  };
  end_moment = end(l);
  if (between) {
    const double upper = end(l + 1);
    const double P1 = m.axial_load(s, l), P2 = m.axial_load(s, l + 1);
    end_moment = upper - (P2 - N) * (upper - end_moment) / (P2 - P1);
  }
  return true;
}

void EINLS(const RunContext& ctx, int32_t set, double phi, double& EI, int32_t& mark) {
  const MomentCurvatureSets& m = ctx.moment_sets;
  const int levels = m.curves(set);
  QUORL_ASSERT(levels >= 1);
  const auto P = [&](int l) { return m.axial_load(set, l); };
  int d = 1, e = 1;
  if (levels > 1 && P(1) < 0.0) {
    if (P(levels) <= 0.0) {
      d = e = levels;
    } else {
      for (int l = 1; l < levels; ++l) {
        if (P(l) <= 0.0 && 0.0 < P(l + 1)) {
          d = l;
          e = l + 1;
        }
      }
    }
  }
  // The yield point of a bilinear entry: its second point (negative bending of a non-symmetric section, or both
  // senses), its fourth (positive bending of a non-symmetric section).
  const auto at_zero_load = [&](const Table3<double>& t, int point) {
    const double vd = t(set, d, point);
    if (d == e) return vd;
    return vd + (0.0 - P(d)) * (t(set, e, point) - vd) / (P(e) - P(d));
  };
  const bool nonsymmetric = ctx.options.nonsymmetric_switch == 1;
  const int point = nonsymmetric && phi >= 0.0 ? 4 : 2;
  const double phi_y = at_zero_load(m.bilinear_curvature, point);
  const double M_y = at_zero_load(m.bilinear_moment, point);
  const bool elastic = nonsymmetric && phi < 0.0 ? phi > phi_y : phi_y > phi;
  if (elastic) {
    EI = M_y / phi_y;
    mark = 0;
  } else {
    EI = M_y / phi;
    mark = 1;
  }
}

void EIPILE(const RunContext& ctx, int32_t pile, int axis, double N, NodeValues& EI, const NodeValues& y,
            HingeMarks& hinge) {
  const int32_t type = ctx.arrays.row.pile_property(pile);
  const int n = ctx.sections.type(type).increments;
  const double h = ctx.py.increment(type);
  QUORL_ASSERT(n >= 1 && n + 7 <= kMaxNodes && h > 0.0);
  const MomentCurvatureSets& m = ctx.moment_sets;
  const bool nonsymmetric = ctx.options.nonsymmetric_switch == 1;

  // The stiffness of the last node that took the plastic-moment rule, and the level of the last curve-set node;
  // a node with nothing before it keeps its own stiffness and starts from the first level.
  bool have_previous = false;
  double previous_EI = 0.0;
  int previous_level = 1;

  for (int i = 4; i <= n + 4; ++i) {
    double phi = (y(i + 1) - 2.0 * y(i) + y(i - 1)) / (h * h);
    if (!nonsymmetric) phi = std::abs(phi);
    if (std::abs(phi) < kStraight) phi = 0.0;
    const double z = ctx.arrays.nodes.coordinate(pile, i - 3);
    const int32_t set = axis == 0 ? PSMCZ(ctx, pile, type, z) : PSMCY(ctx, pile, type, z);

    if (set == 0) {
      if (PSMPFL(ctx, pile, type, z) == 0) {
        hinge(i) = 0;
        continue;
      }
      const double phi_y = axis == 0 ? PSCURZ(ctx, pile, type, z) : PSCURY(ctx, pile, type, z);
      const double Mp = axis == 0 ? PSMPLZ(ctx, pile, type, z) : PSMPLY(ctx, pile, type, z);
      const double keep = have_previous ? previous_EI : EI(i);
      if (phi_y > phi) {
        hinge(i) = 0;
        EI(i) = phi_y > 0.0 ? Mp / phi_y : keep;
      } else {
        hinge(i) = 1;
        EI(i) = phi > 0.0 ? Mp / phi : keep;
      }
      have_previous = true;
      previous_EI = EI(i);
      continue;
    }

    QUORL_ASSERT(set >= 1 && set <= m.set_count);
    if (m.bilinear(set) == 1) {
      EINLS(ctx, set, phi, EI(i), hinge(i));
      continue;
    }

    const int levels = m.curves(set);
    const auto P = [&](int l) { return m.axial_load(set, l); };
    const int l = curve_level(m, set, N, previous_level);
    previous_level = l;
    double ei = EI(i);
    curve_secant(m, set, l, phi, ei);
    if (l < levels && N > P(l)) {
      double upper = EI(i);
      curve_secant(m, set, l + 1, phi, upper);
      ei = upper - (P(l + 1) - N) * (upper - ei) / (P(l + 1) - P(l));
    }
    EI(i) = ei;
  }
}

}  // namespace quorl
