#include "loadtransfer/spring_blocks.h"

#include <algorithm>
#include <cmath>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "input/section_lookup.h"
#include "loadtransfer/unit_resistance.h"
#include "soil/curve_file.h"
#include "soil/soil_defaults.h"
#include "soil/soil_lookup.h"
#include "soil/tz_shapes.h"

namespace quorl {

namespace {

constexpr double f32(float x) { return static_cast<double>(x); }

constexpr double kSinglePi = static_cast<double>(3.14159265358979f);  // 3.1415927410125732
constexpr int kHalfPoints = 10;  // points of a half-segment spring

// A failure of the block's own: it keeps a failure the caller already holds.
void fail(Status& status, Status code) {
  if (status == status::kOk) status = code;
}

// Soil code at a segment's mid: the first layer whose bottom lies below it, layer 1 when none does.
int32_t mid_code(const SoilCurves& soil, double z) {
  for (int32_t L = 1; L <= soil.layers; ++L) {
    if (soil.bottom(L) > z) return soil.code(L);
  }
  return soil.code(1);
}

void tip_warning(const LogSink& log, bool e50) {
  static const Layout kE50(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE')");
  static const Layout kCohesion(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE')");
  log.record(kResultsFile, e50 ? kE50 : kCohesion);
  log.record(kRuntimeFile, e50 ? kE50 : kCohesion);
}

// The q-w curve of the tip of the axial block: the load-transfer rules at the tip depth R + L along the pile
// (no batter), with the soil code and the friction angle (degrees) of the mid of the last segment, the last
// section's bottom area and diameter, and the sand rule for the elastic subgrade and unknown codes when no tip
// resistance is given. False with the status on a failure.
bool block_tip_curve(const SoilCurves& soil, const TransferSite& site, double tip_diameter, int32_t code,
                     double phi_mid_deg, SpringCurve& tip, Status& status, const LogSink& log) {
  const double zt = site.head + site.length;
  const double Le = site.length - site.ground_offset;
  const double A = site.tip_area;
  const bool english = site.unit_system != 2;  // inches and pounds unless SI
  Status st = status::kOk;
  const auto failed = [&] {
    if (st == status::kOk) return false;
    fail(status, st);
    return true;
  };

  double e50 = E50AT(soil, zt);
  const double c = COHAT(soil, zt, st, log);
  if (failed()) return false;
  if (e50 <= 0.0) E50DEF(c, e50, code, site.unit_system);
  (void)TIPAT(soil, zt, st, log);
  if (failed()) return false;
  const double Q0 = TIPAT(soil, zt, st, log) * A;
  if (failed()) return false;
  const double phi_t = PHIAT(soil, zt, st, log);
  if (failed()) return false;
  if (c > stiff_clay_tip_strength(site.unit_system) && phi_t < f32(1e-4f)) code = 3;

  double Q = Q0;
  if (code == 4 || code == 7 || code == 8 || code == 12 || code > 14) {
    const double Nq = bearing_factor(f32(57.296f) * PHIAT(soil, zt, st, log));
    if (failed()) return false;
    const double gamma = AVGUWT(soil, zt, st, log);
    if (failed()) return false;
    if (Q0 < f32(1e-10f)) {
      if (site.kind == 1) {
        Q = gamma * Le * A * Nq;
      } else if (phi_t < f32(0.5236f)) {
        Q = pounds_in_run_unit(site.unit_system, kDrilledLooseSandTip);  // whatever the area
      } else {
        Q = drilled_sand_tip_stress(phi_t, !english) * A;
      }
    }
  } else if (code >= 1 && code <= 14 && Q0 < f32(1e-10f)) {
    Q = 9.0 * c * A;
  }

  using namespace tip_shapes;  // the q-w shapes of a pile tip
  tip.points = kHalfPoints;
  const double inch = english ? 1.0 : f32(0.0254f);
  for (int j = 1; j <= kHalfPoints; ++j) {
    tip.x(j) = kDefaultW[j - 1] * inch;
    tip.y(j) = 0.0;
  }
  const double D = site.width;
  const auto by_width = [&](const double* w, const double* q) {
    for (int j = 1; j <= kHalfPoints; ++j) {
      tip.x(j) = D * w[j - 1];
      tip.y(j) = Q * q[j - 1];
    }
  };
  const bool sand_like = code == 4 || code == 7 || code == 8 || code == 9 || code == 11 || code == 12 || code > 14;
  if (sand_like) {
    if (site.kind == 1) {
      const double e = phi_mid_deg <= 31.0 ? 0.5 : phi_mid_deg <= 38.0 ? f32(0.333f) : 0.25;
      for (int j = 2; j <= kHalfPoints; ++j) tip.y(j) = Q * std::pow(tip.x(j) / (f32(0.05f) * D), e);
    } else {
      by_width(kDrilledW, kDrilledSand);
    }
  } else if (site.kind == 2) {
    by_width(kDrilledW, kDrilledClay);
  } else if (code == 5) {
    by_width(kUserW, kUserQ);
  } else {
    if (std::abs(e50) < f32(1e-14f)) {
      tip_warning(log, true);
      fail(status, status::kAxialE50Zero);
      return false;
    }
    if (std::abs(Q) < f32(1e-14f)) {
      tip_warning(log, false);
      fail(status, status::kAxialCohesionZero);
      return false;
    }
    const double k = 0.5 * Q / std::sqrt(2.0 * tip_diameter * e50);
    const double wf = (Q / k) * (Q / k);
    for (int j = 2; j <= 9; ++j) tip.x(j) = (j - 1) * wf / 8.0;
    tip.x(10) = 10.0 * wf;
    for (int j = 2; j <= 8; ++j) tip.y(j) = k * std::sqrt(tip.x(j));
    tip.y(9) = tip.y(10) = Q;
  }
  return true;
}

void spring_block(RunContext& ctx, int32_t row, Status& status, bool axial) {
  ctx.constants.pi = kSinglePi;
  const int32_t type = ctx.arrays.row.pile_property(row);
  const PileTypeSections& pt = ctx.sections.type(type);
  const int32_t N = ctx.curve_file.increments;
  QUORL_ASSERT(N >= 1);
  const double L = pt.length;
  const double h = L / N;
  TransferSite site = transfer_site(ctx, row, type);
  const double R = site.head, U = site.ground_offset;
  const SoilCurves& soil = ctx.soil_curves;
  const LogSink log(ctx.files);
  const int last_section = std::clamp<int>(pt.sections, 1, kMaxTypeSections);
  const double tip_diameter = pt.diameter.bottom(last_section);

  Table2<double> movement, resistance;
  Table1<double> side_friction, friction_angle;
  if (!movement.allocate(1, kTransferCurvePoints) || !resistance.allocate(1, kTransferCurvePoints) ||
      !side_friction.allocate(1) || !friction_angle.allocate(1)) {
    fail(status, status::kWorkArrays);
    return;
  }
  const TzCurves tz{movement, resistance, side_friction, friction_angle};

  curve_block_header(ctx, row, N + 1, axial ? 2 : 3);
  SpringCurve upper;             // the half spring of the segment above the point
  bool upper_exists = false;
  SpringCurve tip;               // the axial tip curve, built with the segment above the tip
  bool tip_built = false;
  for (int32_t i = 1; i <= N + 1; ++i) {
    curve_node_record(ctx, i, R + (i - 1) * h);
    const double d = (i - 0.5) * h - U;  // depth below the ground of the mid below (the tip: half a segment on)
    const int32_t flag = d >= f32(1e-6f) ? 1 : 0;
    PYPLTH(ctx, flag, flag == 1 ? 19 : 0, -1);
    if (flag == 0) {
      upper_exists = false;
      continue;
    }
    if (i == N + 1) {
      // Flagged without a segment above in the soil: a spring of zeros.
      SpringCurve spring;
      spring.points = kHalfPoints;
      if (upper_exists) spring = upper;
      SpringCurve positive = spring;
      if (axial && tip_built) {
        for (int k = 1; k <= kHalfPoints; ++k) positive.y(k) += spring_force_at(tip, positive.x(k));
      }
      PYPLTC(ctx, spring, positive);
      break;
    }
    const double mid = R + (i - 0.5) * h;
    int32_t code = mid_code(soil, mid);
    Status st = status::kOk;
    point_tz_curve(soil, site, mid, code, 1, NearZeroFriction::kNone, tz, st, log);
    if (st != status::kOk) {
      fail(status, st);
      return;
    }
    const double Dm = PSDIAM(ctx, row, type, mid);
    const double force = 0.5 * kSinglePi * Dm * h;
    SpringCurve half;
    half.points = kHalfPoints;
    for (int k = 1; k <= kHalfPoints; ++k) {
      half.x(k) = axial ? movement(1, k) : movement(1, k) / (Dm / 2.0);
      half.y(k) = axial ? resistance(1, k) * force : resistance(1, k) * force * (Dm / 2.0);
    }
    const SpringCurve spring = upper_exists ? add_half_springs(upper, half) : half;
    upper = half;
    upper_exists = true;
    if (axial && i == N) {
      if (!block_tip_curve(soil, site, tip_diameter, code, friction_angle(1), tip, status, log)) return;
      tip_built = true;
    }
    PYPLTC(ctx, spring);
  }
}

}  // namespace

void TZFILE(RunContext& ctx, int32_t row, Status& status) { spring_block(ctx, row, status, true); }

void TQFILE(RunContext& ctx, int32_t row, Status& status) { spring_block(ctx, row, status, false); }

}  // namespace quorl
