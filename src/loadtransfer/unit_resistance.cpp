/*
 * Turns the soil at a depth into side friction and end bearing, and these into t-z and q-w curves.
 * transfer_site gathers a row's geometry first, and the other routines work from that record and
 * the soil tables. Side curves take the input friction, or an estimate by pile kind and soil code,
 * and then a shape; the tip takes a capacity first and a shape after it. Lookups can log and fail,
 * so their order matters, and some are made although their value is dropped. Failures travel in a
 * local status that is copied to the caller.
 */
#include "loadtransfer/unit_resistance.h"

#include <algorithm>
#include <cmath>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "soil/node_depth.h"
#include "soil/soil_defaults.h"
#include "soil/soil_lookup.h"
#include "soil/tz_shapes.h"

namespace quorl {

namespace {

constexpr double f32(float x) { return static_cast<double>(x); }

// Not converted between unit systems: the same number stands for either stress unit.
constexpr double kNearZeroFriction = f32(1e-6f);  // stress
// At and above the ground a driven pile's friction rule takes the depth of 1 in below it (in the run's length
// unit), so that the ratio of cohesion to overburden and the sand friction stay finite.
constexpr double kShallowDepthInches = f32(1e-10f);
constexpr double kSurfaceDepthInches = 1.0;

// Code 11 is listed here and in sand_like_tip: its side friction comes from cohesion while its tip
// follows the sand shape.
bool cohesive(int32_t code) {
  return code == 1 || code == 2 || code == 3 || code == 10 || code == 11 || code == 13 || code == 14;
}

// Chooses the shape of the q-w curve, not the capacity. Codes 9 and 11 are in this list, yet
// without an input tip resistance their capacity is 9 x cohesion x area.
bool sand_like_tip(int32_t code) {
  return code == 4 || code == 7 || code == 8 || code == 9 || code == 11 || code == 12 || code > 14;
}

// Rule of the pile kind where the input gives no side friction; the lookups in the order the rule makes them.
double estimated_side_friction(const SoilCurves& soil, const TransferSite& site, double z, double d, int32_t code,
                               double f, Status& st, const LogSink& log) {
  // The three lookups are made whatever the code, so a depth where one fails ends the call even
  // for a code that uses none of the values.
  if (site.kind == 1) {
    const double gamma = AVGUWT(soil, z, st, log);
    if (st != status::kOk) return 0.0;
    const double phi = PHIAT(soil, z, st, log);
    if (st != status::kOk) return 0.0;
    const double dd = d < inches_in_run_unit(site.unit_system, kShallowDepthInches)
                          ? inches_in_run_unit(site.unit_system, kSurfaceDepthInches)
                          : d;
    const double c = COHAT(soil, z, st, log);
    if (st != status::kOk) return 0.0;
    const double alpha = adhesion_factor(c, dd, gamma, site.unit_system);
    const double sand = driven_sand_friction(f32(0.8f) * gamma, dd, phi);
    if (cohesive(code)) return alpha * c;
    if (code == 6 || code == 9) return f32(0.1f) * c;
    if (code == 4 || code == 8) {
      if (!site.batter_depth) return sand;
      // The part along the batter uses the full unit weight, the other 0.8 of it. At a batter of 0
      // the cosine is 1 and the sine 0, which gives the plain sand value again.
      return sand * std::cos(site.batter) + driven_sand_friction(gamma, dd, phi) * std::sin(site.batter);
    }
    if (code == 7) return alpha * c + sand;
    return f;  // 5, 12: only the input value
  }
  if (site.kind == 2) {
    // Looked up on demand, unlike the first kind. The returns that use it directly need no status
    // test, because point_tz_curve tests the status before it uses the result.
    const auto cohesion = [&] { return COHAT(soil, z, st, log); };
    if (cohesive(code)) return f32(0.55f) * cohesion();
    if (code == 6 || code == 9) return f32(0.1f) * cohesion();
    if (code == 4 || code == 7 || code == 8) {
      const double gamma = AVGUWT(soil, z, st, log);
      if (st != status::kOk) return 0.0;
      (void)PHIAT(soil, z, st, log);
      if (st != status::kOk) return 0.0;
      const double feet = site.unit_system == 1 ? d / 12.0 : d / f32(0.3048f);
      // The depth is in feet for this factor alone; the friction below uses run units. At 25 ft it
      // is 1.5 - 0.135 x 5 = 0.825. The cap of 1.2 holds down to about 4.9 ft and the floor of
      // 0.25 from about 86 ft.
      const double beta = std::clamp(1.5 - f32(0.135f) * std::sqrt(std::max(f32(1e-7f), feet)), 0.25, f32(1.2f));
      const double sand = gamma * d * beta;
      if (code == 7) {
        const double c = cohesion();
        if (st != status::kOk) return 0.0;
        return f32(0.55f) * c + sand;
      }
      return sand;
    }
    return f;
  }
  return 0.0;  // no rule for another kind
}

void tip_warning(const LogSink& log, bool e50, bool torque) {
  static const Layout kE50Axial(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE')");
  static const Layout kCohesionAxial(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE')");
  static const Layout kE50Torque(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE')");
  static const Layout kCohesionTorque(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE')");
  const Layout& layout = e50 ? (torque ? kE50Torque : kE50Axial) : (torque ? kCohesionTorque : kCohesionAxial);
  log.record(kResultsFile, layout);
  log.record(kRuntimeFile, layout);
}

// Tip depth on the soil depth scale: the depth of the tip node.
double tip_depth(const SoilCurves& soil, const TransferSite& site) {
  // The same clamp as in the walk's setup, so both take node n + 1 as the tip.
  const int n = std::clamp<int>(site.increments, 1, kMaxIncrements);
  return node_depth(soil, site.head, site.length_vertical, n, n + 1);
}

}  // namespace

TransferSite transfer_site(const RunContext& ctx, int32_t row, int32_t type) {
  QUORL_ASSERT(type >= 1 && type <= ctx.sections.type_count);
  const PileTypeSections& p = ctx.sections.type(type);
  const PileRow& r = ctx.arrays.row;
  TransferSite s;
  s.kind = p.kind;
  s.unit_system = ctx.options.unit_system;
  s.batter_depth = ctx.options.batter_depth_switch == 1;
  s.batter = r.batter_angle(row);
  s.head = r.head_level(row);
  s.ground_offset = r.ground(row);
  // With the head at 10 and a ground offset of 24 the ground lies at 34, and a node at depth 40 is
  // 6 below it.
  s.ground = s.head + s.ground_offset;
  s.length = p.length;
  // Without the batter switch the full length counts as vertical, whatever the row's batter angle.
  // With it, a length of 100 at 0.1 rad gives about 99.5.
  s.length_vertical = s.batter_depth ? p.length * std::cos(s.batter) : p.length;
  s.increments = p.increments;
  // Keeps the index within the section tables, also for a type with no sections.
  const int last = std::clamp<int>(p.sections, 1, kMaxTypeSections);
  s.width = p.diameter.top(1);
  s.tip_width = p.diameter.top(last);
  s.tip_area = p.area.bottom(last);
  return s;
}

double adhesion_factor(double c, double depth, double gamma, int32_t unit_system) {
  // c / (d' gamma) has no finite value without a positive unit weight; its limit gives no adhesion.
  if (!(gamma > 0.0)) return 0.0;
  // The ratio of cohesion to overburden. The two formulas meet at 0.5 where it is 1; a ratio of 16
  // gives 0.25 and one of 0.25 gives 1. The floor keeps the division defined for zero cohesion,
  // where the friction alpha x c is 0 anyway. The depth must not be 0.
  const double psi = std::max(f32(1e-10f), c / depth / gamma);
  double alpha = psi > 1.0 ? 0.5 / std::pow(psi, 0.25) : 0.5 / std::sqrt(psi);
  if (full_adhesion(alpha, c, unit_system)) alpha = 1.0;
  return alpha;
}

// Linear between 8 at 20 degrees, 12 at 25, 20 at 30, 40 at 35 and 50 at 40, flat outside, with no
// jump at the joins. At 32 degrees it gives 20 + 4 x 2 = 28.
double bearing_factor(double phi_deg) {
  if (phi_deg <= 20.0) return 8.0;
  if (phi_deg <= 25.0) return 8.0 + 0.8 * (phi_deg - 20.0);
  if (phi_deg <= 30.0) return 12.0 + 1.6 * (phi_deg - 25.0);
  if (phi_deg <= 35.0) return 20.0 + 4.0 * (phi_deg - 30.0);
  if (phi_deg <= 40.0) return 40.0 + 2.0 * (phi_deg - 35.0);
  return 50.0;
}

void point_tz_curve(const SoilCurves& soil, const TransferSite& site, double z, int32_t& code, int I,
                    NearZeroFriction near_zero, TzCurves curves, Status& status, const LogSink& log) {
  Status st = status::kOk;
  const double f = SKFAT(soil, z, st, log);
  if (st != status::kOk) {
    status = st;
    return;
  }
  const double d = z - site.ground;
  double fmax = 0.0;
  double phi_deg = 0.0;  // the tip rule reads the slot: never leave another pile's angle in it
  if (d < 0.0) code = 0;
  if (code != 0) {
    fmax = f;
    // An input friction below 1e-10 counts as not given, and the estimate takes its place.
    if (f < f32(1e-10f)) {
      fmax = estimated_side_friction(soil, site, z, d, code, f, st, log);
      if (st != status::kOk) {
        status = st;
        return;
      }
    }
    phi_deg = BPHIAT(soil, z, st, log) * 180.0 / f32(3.1416f);
    if (st != status::kOk) {
      status = st;
      return;
    }
    // Set after the lookups, so a failing depth still fails. Here the curve itself is built from
    // the near-zero value; with kAfter the curve keeps the soil's friction and the stored friction
    // is lowered at the end.
    if (near_zero == NearZeroFriction::kShaped) fmax = kNearZeroFriction;
  }
  curves.side_friction(I) = fmax;
  curves.friction_angle(I) = phi_deg;
  // The shape works on the friction and angle slots, so both have to be stored before this call.
  apply_tz_shape(tz_shape(site.kind, code, phi_deg), I, site.width, curves.resistance, curves.movement,
                 curves.side_friction, curves.friction_angle, site.unit_system);
  if (code != 0 && near_zero == NearZeroFriction::kAfter) curves.side_friction(I) = kNearZeroFriction;
}

// Relies on layer bottoms that increase with depth. With bottoms at 120 and 240, a tip at exactly
// 120 takes the second layer, and one at 300 takes the last layer as well.
int32_t tip_code(const SoilCurves& soil, double zt) {
  if (soil.layers < 1) return 0;
  for (int m = 1; m <= soil.layers; ++m) {
    if (soil.bottom(m) > zt) return soil.code(m);
  }
  return soil.code(soil.layers);
}

// Capacity comes first, then ten points of movement and load. A failed lookup leaves the output as
// it was; a zero e50 or capacity is found later, when code, capacity and default movements are
// already stored.
void tip_curve(const SoilCurves& soil, const TransferSite& site, double area, double tip_phi_deg, TipRule rule,
               TipCurve& out, Status& status, const LogSink& log) {
  const double zt = tip_depth(soil, site);
  // Vertical length below the ground, which times the unit weight gives the overburden at the tip.
  const double Le = site.length_vertical - site.ground_offset;
  int32_t code = tip_code(soil, zt);
  Status st = status::kOk;
  const auto failed = [&] {
    if (st == status::kOk) return false;
    status = st;
    return true;
  };

  // Capacity.
  double e50 = E50AT(soil, zt);
  const double c = COHAT(soil, zt, st, log);
  if (failed()) return;
  // Needs the cohesion just read, and uses the layer's own code, before that may be changed to 3.
  if (e50 <= 0.0) E50DEF(c, e50, code, site.unit_system);
  (void)TIPAT(soil, zt, st, log);
  if (failed()) return;
  const double Q0 = TIPAT(soil, zt, st, log) * area;
  if (failed()) return;
  const double phi_t = PHIAT(soil, zt, st, log);
  if (failed()) return;
  // Strong cohesion with almost no friction angle overrides the layer's code: a code 4 layer of
  // this sort then gets 9 x cohesion x area and the shape that goes with code 3.
  if (c > stiff_clay_tip_strength(site.unit_system) && phi_t < f32(1e-4f)) code = 3;

  const bool nodes = rule == TipRule::kNodes;
  // Code 12 and codes above 14 join the sand rule for kNodes alone. Under kCurve they match
  // neither branch and keep the input tip resistance times area.
  const bool sand_rule = code == 4 || code == 7 || code == 8 || (nodes && (code == 12 || code > 14));
  double Q = Q0;
  if (sand_rule) {
    const double phi_d = f32(57.296f) * PHIAT(soil, zt, st, log);
    if (failed()) return;
    const double Nq = bearing_factor(phi_d);
    const double gamma = AVGUWT(soil, zt, st, log);
    if (failed()) return;
    if (Q0 < f32(1e-10f)) {
      if (site.kind == 1) {
        // Overburden times bearing factor times area: a unit weight of 0.06, 600 of embedment, an
        // area of 100 and a factor of 20 give 72000.
        Q = gamma * Le * area * Nq;
      } else if (phi_t < f32(0.5236f)) {
        Q = pounds_in_run_unit(site.unit_system, kDrilledLooseSandTip);  // whatever the area
      } else {
        Q = drilled_sand_tip_stress(phi_t, site.unit_system != 1) * area;
      }
      if (code == 7 && !nodes) Q += 9.0 * c * area;
    }
  } else if (code >= 1 && code <= 14 && code != 12 && Q0 < f32(1e-10f)) {
    Q = 9.0 * c * area;
  }
  out.code = code;
  out.capacity = Q;

  // q-w curve: the default movements, replaced where the tip's shape has its own.
  using namespace tip_shapes;  // the q-w shapes of a pile tip
  const double unit = site.unit_system == 1 ? 1.0 : f32(0.0254f);
  for (int j = 1; j <= 10; ++j) {
    out.movement(j) = j == 1 ? 0.0 : kDefaultW[j - 1] * unit;
    out.load(j) = 0.0;
  }
  const double D = site.width;
  const auto by_width = [&](const double* w, const double* q) {
    for (int j = 1; j <= 10; ++j) {
      out.movement(j) = D * w[j - 1];
      out.load(j) = Q * q[j - 1];
    }
  };
  if (site.kind != 1 && site.kind != 2) return;  // no curve for another kind: the tip carries nothing
  if (sand_like_tip(code)) {
    if (site.kind == 1) {
      // The load reaches Q at a movement of 5 percent of the width; with an exponent of 0.5 it is
      // half of Q at 1.25 percent. The angle is the tip node's, passed in by the caller.
      const double e = tip_phi_deg <= 31.0 ? 0.5 : tip_phi_deg <= 38.0 ? f32(0.333f) : 0.25;
      for (int j = 2; j <= 10; ++j) out.load(j) = Q * std::pow(out.movement(j) / (f32(0.05f) * D), e);
    } else {
      by_width(kDrilledW, kDrilledSand);
    }
  } else if (site.kind == 2) {
    by_width(kDrilledW, kDrilledClay);
  } else if (code == 5) {
    by_width(kUserW, kUserQ);
  } else {
    // Both tests protect the formulas below: k is divided by the root of e50, and a zero Q would
    // make k zero and Q / k undefined.
    if (std::abs(e50) < f32(1e-14f)) {
      tip_warning(log, true, false);
      status = status::kAxialE50Zero;
      return;
    }
    if (std::abs(Q) < f32(1e-14f)) {
      tip_warning(log, false, false);
      status = status::kAxialCohesionZero;
      return;
    }
    // A square-root curve that reaches Q at wf, which works out as 8 x tip width x e50. A width of
    // 20 and an e50 of 0.01 give wf = 1.6, so the points lie 0.2 apart and the one at 0.4 carries
    // half of Q.
    const double k = 0.5 * Q / std::sqrt(2.0 * site.tip_width * e50);
    const double wf = (Q / k) * (Q / k);
    for (int j = 2; j <= 9; ++j) out.movement(j) = (j - 1) * wf / 8.0;
    out.movement(10) = 10.0 * wf;
    for (int j = 2; j <= 8; ++j) out.load(j) = k * std::sqrt(out.movement(j));
    // Two equal loads make the last stretch flat, so a reader that extends it beyond the tenth
    // point stays at Q.
    out.load(9) = out.load(10) = Q;
  }
}

// Repeats the tip's e50 and capacity tests for the torque curve and returns nothing but a status.
void torque_tip_check(const SoilCurves& soil, const TransferSite& site, double area, Status& status,
                      const LogSink& log) {
  const double zt = tip_depth(soil, site);
  const int32_t code = tip_code(soil, zt);
  Status st = status::kOk;
  double e50 = E50AT(soil, zt);
  const double c = COHAT(soil, zt, st, log);
  if (st != status::kOk) {
    status = st;
    return;
  }
  if (e50 <= 0.0) E50DEF(c, e50, code, site.unit_system);
  const bool clay = code == 1 || code == 2 || code == 3 || code == 10 || code == 13 || code == 14;
  double tip = 0.0;
  // These lookups are made for their status; of their values, just the tip resistance for code 6
  // is used below.
  if (!clay) {
    (void)PHIAT(soil, zt, st, log);
    if (st == status::kOk) (void)AVGUWT(soil, zt, st, log);
    if (st == status::kOk && (code == 6 || code == 9)) tip = TIPAT(soil, zt, st, log);
    if (st != status::kOk) {
      status = st;
      return;
    }
  }
  // Other pile kinds and soil codes pass once their lookups have succeeded.
  if (site.kind != 1 || !(clay || code == 6)) return;
  if (std::abs(e50) < f32(1e-14f)) {
    tip_warning(log, true, true);
    status = status::kTorqueE50Zero;
    return;
  }
  double Qt = 9.0 * c * area;
  // Code 6 prefers the input tip resistance and falls back on 9 x cohesion x area where that gives
  // almost nothing.
  if (code == 6) {
    Qt = tip * area;
    if (Qt < f32(1e-10f)) Qt = 9.0 * c * area;
  }
  if (std::abs(Qt) < f32(1e-14f)) {
    tip_warning(log, false, true);
    status = status::kTorqueCohesionZero;
  }
}

}  // namespace quorl
