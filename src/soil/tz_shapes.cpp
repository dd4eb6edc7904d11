/*
 * Fills ten-point load-transfer curves into the caller's tables and estimates unit side friction
 * and tip resistance where the soil input gives none. tz_shape picks a curve from pile kind, soil
 * code and friction angle, and apply_tz_shape runs it. Four shapes scale fixed tables through
 * fill, while TZCRV5 computes a hyperbola and may raise tmax in the caller's table. UNITSF works
 * separately on one depth: it handles the side first, then the tip, and the tip part reuses the
 * depth and any unit weight the side part obtained.
 */
#include "soil/tz_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frame/check.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

// Widens a single-precision constant without restoring its decimal digits, so 0.1f stays about
// 0.1000000015. Dropping the f changes results and thresholds slightly.
constexpr double f32(float x) { return static_cast<double>(x); }

using Points = std::array<double, 9>;  // points 2..10

void check_curve(int I, const Table2<double>& transfer, const Table2<double>& movement) {
  QUORL_ASSERT(transfer.extent2() >= 10 && movement.extent2() >= 10);
  QUORL_ASSERT(I >= 1 && I <= transfer.extent1() && I <= movement.extent1());
  (void)I;
  (void)transfer;
  (void)movement;
}

// Tables are 1-based and Points starts at point 2, hence p - 2. With z_scale 24 and kZ12, point 2
// lies at 0.024 and point 10 at 2.4.
void fill(int I, Table2<double>& transfer, Table2<double>& movement, double z_scale, const Points& z,
          double t_scale, const Points& t) {
  check_curve(I, transfer, movement);
  movement(I, 1) = 0.0;
  transfer(I, 1) = 0.0;
  for (int p = 2; p <= 10; ++p) {
    movement(I, p) = z_scale * z[static_cast<std::size_t>(p - 2)];
    transfer(I, p) = t_scale * t[static_cast<std::size_t>(p - 2)];
  }
}

constexpr Points kZ12 = {f32(0.001f), f32(0.002f), f32(0.003f), f32(0.005f), f32(0.006f),
                         f32(0.008f), f32(0.012f), f32(0.016f), f32(0.1f)};
constexpr Points kZ3 = {f32(0.0016f), f32(0.0031f), f32(0.0057f), f32(0.008f), f32(0.01f),
                        f32(0.02f),   f32(0.03f),   f32(0.05f),   f32(0.1f)};
// Inches; the metre values are constants of their own, not products.
constexpr Points kZ4Inch = {f32(0.01f), f32(0.02f), f32(0.04f), f32(0.06f), f32(0.08f),
                            f32(0.12f), f32(0.16f), 0.5,        10.0};
constexpr Points kZ4Metre = {f32(0.000254f), f32(0.000508f), f32(0.001016f), f32(0.001524f), f32(0.002032f),
                             f32(0.003048f), f32(0.004064f), f32(0.0127f),   f32(0.254f)};
// Matches kZ4Inch up to 0.5 but ends at 2.5. It has no metre twin because TZCRV5 converts each
// point itself.
constexpr Points kZ5Inch = {f32(0.01f), f32(0.02f), f32(0.04f), f32(0.06f), f32(0.08f),
                            f32(0.12f), f32(0.16f), 0.5,        2.5};

}  // namespace

void TZCRV1(int I, double D, Table2<double>& transfer, Table2<double>& movement, const Table1<double>& tmax) {
  static constexpr Points kT = {f32(0.51f),  f32(0.72f),  f32(0.90f),  f32(0.925f), f32(0.945f),
                                f32(0.955f), f32(0.925f), f32(0.90f),  f32(0.835f)};
  fill(I, transfer, movement, D, kZ12, tmax(I), kT);
}

void TZCRV2(int I, double D, Table2<double>& transfer, Table2<double>& movement, const Table1<double>& tmax) {
  static constexpr Points kT = {f32(0.335f), f32(0.58f),  f32(0.72f), f32(0.86f), f32(0.91f),
                                f32(0.95f),  f32(0.965f), f32(0.96f), f32(0.95f)};
  fill(I, transfer, movement, D, kZ12, tmax(I), kT);
}

void TZCRV3(int I, double D, Table2<double>& transfer, Table2<double>& movement, const Table1<double>& tmax) {
  // The full tmax is reached at a movement of 0.01 D; from 0.02 D on, the transfer stays at 0.8
  // tmax.
  static constexpr Points kT = {f32(0.3f), f32(0.5f), 0.75, f32(0.9f), 1.0, f32(0.8f), f32(0.8f), f32(0.8f),
                                f32(0.8f)};
  fill(I, transfer, movement, D, kZ3, tmax(I), kT);
}

void TZCRV4(int I, Table2<double>& transfer, Table2<double>& movement, const Table1<double>& tmax,
            int32_t unit_system) {
  static constexpr Points kT = {f32(0.18f), f32(0.38f), f32(0.79f), f32(0.97f), 1.0,
                                f32(0.97f), f32(0.93f), f32(0.93f), f32(0.93f)};
  // The scale is 1.0 because these movements don't depend on the diameter.
  fill(I, transfer, movement, 1.0, unit_system == 1 ? kZ4Inch : kZ4Metre, tmax(I), kT);
}

void TZCRV5(int I, Table2<double>& transfer, Table2<double>& movement, Table1<double>& tmax,
            const Table1<double>& phi_deg, int32_t unit_system) {
  check_curve(I, transfer, movement);
  // A zero maximum would make the hyperbola 0/0; the floor stays visible to the caller.
  if (!(tmax(I) > f32(1e-15f))) tmax(I) = f32(0.001f);
  // Must be read after the floor above; its negated comparison also replaces a negative or NaN
  // maximum.
  const double t_max = tmax(I);

  // Initial stiffness, pounds per square foot per inch.
  const double phi = phi_deg(I);
  const double slope = f32(1333.3f);
  // Holds for angles above 38 degrees. Below that, plateaus alternate with ramps: 30 degrees gives
  // 6000 + 1333.3 * 2 = 8666.6.
  double K = 18000.0;
  if (phi <= 28.0) {
    K = 6000.0;
  } else if (phi <= 31.0) {
    K = 6000.0 + slope * (phi - 28.0);
  } else if (phi <= 32.0) {
    K = 10000.0;
  } else if (phi <= 34.0) {
    K = 10000.0 + slope * (phi - 32.0);
  } else if (phi <= 35.0) {
    K = 14000.0;
  } else if (phi <= 38.0) {
    K = 14000.0 + slope * (phi - 35.0);
  }

  movement(I, 1) = 0.0;
  transfer(I, 1) = 0.0;
  for (int p = 2; p <= 10; ++p) {
    const double z = kZ5Inch[static_cast<std::size_t>(p - 2)];  // inches
    if (unit_system == 1) {
      movement(I, p) = z;
      // 144 / K turns the stiffness from pounds per square foot into psi. With t_max = 10 psi and
      // K = 18000, z = 0.5 gives 0.5 / (0.05 + 0.008) = 8.62 psi; larger movements approach t_max
      // without reaching it.
      transfer(I, p) = z / (z / t_max + 144.0 / K);
    } else {
      // The hyperbola works in inches and psi: the maximum and the transfer in kPa through the exact factor.
      const double t_max_psi = t_max / kKilopascalsPerPsi;
      movement(I, p) = z * f32(0.0254f);
      transfer(I, p) = z / (z / t_max_psi + 144.0 / K) * kKilopascalsPerPsi;
    }
  }
}

TzShape tz_shape(int32_t kind, int32_t code, double phi_deg) {
  const bool driven = kind == 1;
  switch (code) {
    case 4: case 7: case 8:
      return driven ? TzShape::kTZCRV5 : TzShape::kTZCRV2;
    case 5:
      if (driven) return TzShape::kTZCRV3;
      // Exactly 1 degree goes with the frictional shape: a curve must get a shape.
      return phi_deg >= 1.0 ? TzShape::kTZCRV2 : TzShape::kTZCRV1;
    case 12:
      return driven ? TzShape::kTZCRV3 : TzShape::kTZCRV1;
    default:
      // Also serves codes 6 and 9, not just the clays and unknown codes.
      return driven ? TzShape::kTZCRV4 : TzShape::kTZCRV1;
  }
}

// D has no effect on TZCRV4 and TZCRV5. tmax is writable here only for the sake of TZCRV5.
void apply_tz_shape(TzShape shape, int I, double D, Table2<double>& transfer, Table2<double>& movement,
                    Table1<double>& tmax, const Table1<double>& phi_deg, int32_t unit_system) {
  switch (shape) {
    case TzShape::kTZCRV1: TZCRV1(I, D, transfer, movement, tmax); break;
    case TzShape::kTZCRV2: TZCRV2(I, D, transfer, movement, tmax); break;
    case TzShape::kTZCRV3: TZCRV3(I, D, transfer, movement, tmax); break;
    case TzShape::kTZCRV4: TZCRV4(I, transfer, movement, tmax, unit_system); break;
    case TzShape::kTZCRV5: TZCRV5(I, transfer, movement, tmax, phi_deg, unit_system); break;
  }
}

bool full_adhesion(double alpha, double c, int32_t unit_system) {
  if (!(alpha < 0.5) || (unit_system != 1 && unit_system != 2)) return false;
  return c < psi_in_run_unit(unit_system, f32(3.47f));
}

double driven_sand_friction(double k_gamma, double depth, double phi) {
  return std::max(0.0, k_gamma * depth * std::tan(phi - f32(0.087f)));
}

double drilled_sand_tip_stress(double phi_t, bool si) {
  const double psi = phi_t < f32(0.628f) ? f32(222.2f) : f32(555.56f);
  return si ? psi * kKilopascalsPerPsi : psi;
}

namespace {

bool clay_like(int32_t code) {
  return code == 1 || code == 2 || code == 3 || code == 10 || code == 11 || code == 13 || code == 14;
}

// Bearing factor Nq of sand against the friction angle in degrees.
double bearing_factor(double phi_deg) {
  static constexpr std::array<double, 5> kPhi = {20.0, 25.0, 30.0, 35.0, 40.0};
  static constexpr std::array<double, 5> kNq = {8.0, 12.0, 20.0, 40.0, 50.0};
  // Clamping both ends also keeps the search below from running past the last entry.
  if (phi_deg <= kPhi[0]) return kNq[0];
  if (phi_deg >= kPhi[4]) return kNq[4];
  std::size_t i = 1;
  while (phi_deg > kPhi[i]) ++i;
  // Linear between the table angles: 32 degrees gives 20 + 20 * 2 / 5 = 28.
  return kNq[i - 1] + (kNq[i] - kNq[i - 1]) * (phi_deg - kPhi[i - 1]) / (kPhi[i] - kPhi[i - 1]);
}

}  // namespace

// status is written only on failure, so a caller's earlier code survives a clean run. A failing
// side lookup returns before the tip fields are touched.
void UNITSF(const SoilCurves& soil, int32_t unit_system, int32_t code, double depth, UnitResistance& out,
            Status& status, const LogSink& log) {
  // The shapes and estimates know codes 1 to 14; anything else is taken as soft clay, as the p-y curves do.
  if (code < 1 || code > 14) code = 1;
  double zs = depth - soil.top(1);

  Status st = status::kOk;
  const double side_input = SKFAT(soil, depth, st, log);
  out.side_driven = 0.0;
  out.side_drilled = 0.0;
  if (st != status::kOk) {
    status = st;
    return;
  }

  double g = 0.0;
  bool have_g = false;
  if (side_input >= f32(1e-10f)) {
    out.side_flag = 0;
  } else {
    out.side_flag = 1;
    g = AVGUWT(soil, depth, st, log);
    have_g = true;
    if (st != status::kOk) {
      status = st;
      return;
    }
    const double phi = PHIAT(soil, depth, st, log);
    if (st != status::kOk) {
      status = st;
      return;
    }
    // At or above the top of the first layer the depth becomes one internal length unit, so the
    // ratio below has a usable divisor. The tip rule reads this changed value too.
    if (zs < f32(1e-10f)) zs = 1.0;
    const double c = COHAT(soil, depth, st, log);
    if (st != status::kOk) {
      status = st;
      return;
    }

    // Adhesion factor. Without a positive unit weight the ratio c / (zs g) has no finite value; its limit
    // gives no adhesion.
    double alpha = 0.0;
    if (g > 0.0) {
      // The floor keeps alpha finite at zero cohesion, so alpha * c is 0 and not NaN. Both
      // formulas give 0.5 at a ratio of 1; a ratio of 16 gives 0.25, which full_adhesion raises to
      // 1 in weak enough clay.
      const double psi = std::max(f32(1e-10f), c / (zs * g));
      alpha = psi > 1.0 ? 0.5 / std::pow(psi, 0.25) : 0.5 / std::sqrt(psi);
      if (full_adhesion(alpha, c, unit_system)) alpha = 1.0;
    }

    const double sand = driven_sand_friction(f32(0.8f) * g, zs, phi);
    const double zf = unit_system == 1 ? zs / 12.0 : unit_system == 2 ? zs / f32(0.3048f) : 0.0;  // feet
    // At 25 feet beta is 1.5 - 0.135 * 5 = 0.825. The upper limit governs down to about 4.9 feet,
    // the lower one from about 86 feet.
    const double beta =
        std::clamp(1.5 - f32(0.135f) * std::sqrt(std::max(f32(1e-7f), zf)), 0.25, f32(1.2f));

    // Codes 5 and 12 match no branch below and keep this input, which is under 1e-10 here.
    double driven = side_input;
    double drilled = side_input;
    if (clay_like(code)) {
      driven = alpha * c;
      drilled = f32(0.55f) * c;
    } else if (code == 6 || code == 9) {
      driven = f32(0.1f) * c;
      drilled = f32(0.1f) * c;
    } else if (code == 4 || code == 8) {
      driven = sand;
      drilled = beta * g * zs;
    } else if (code == 7) {
      driven = sand + alpha * c;
      drilled = f32(0.55f) * c + beta * g * zs;
    }
    out.side_driven = driven;
    out.side_drilled = drilled;
  }

  // Tip. Failures of these lookups are reported and the estimate still finishes.
  out.tip_flag = 0;
  out.tip_driven = 0.0;
  out.tip_drilled = 0.0;
  const double tip_input = TIPAT(soil, depth, st, log);
  if (st != status::kOk) status = st;
  if (tip_input >= f32(1e-10f)) return;

  // st is cleared before each lookup so that one failure isn't mistaken for the next; status keeps
  // the code of the last failure.
  st = status::kOk;
  const double c = COHAT(soil, depth, st, log);
  if (st != status::kOk) status = st;
  st = status::kOk;
  const double phi = PHIAT(soil, depth, st, log);
  if (st != status::kOk) status = st;
  // Strong soil without friction takes the 9 c rule whatever its code; even code 12 then gets a
  // tip resistance.
  if (c > stiff_clay_tip_strength(unit_system) && phi < f32(1e-4f)) code = 3;

  double driven = 0.0;
  double drilled = 0.0;
  if (code == 4 || code == 7 || code == 8) {
    // The unit weight is missing only when the input gave the side friction, which skips that
    // lookup.
    if (!have_g) {
      st = status::kOk;
      g = AVGUWT(soil, depth, st, log);
      if (st != status::kOk) {
        status = st;
        return;
      }
    }
    // phi is in radians, while bearing_factor expects degrees.
    driven = g * zs * bearing_factor(phi * f32(57.296f));
    if (phi < f32(0.5236f)) {
      drilled = psi_in_run_unit(unit_system, kDrilledLooseSandTip);
    } else if (unit_system == 1 || unit_system == 2) {
      drilled = drilled_sand_tip_stress(phi, unit_system == 2);
    } else {
      // Copied before the cohesion term is added, so in code 7 each value gets 9 c exactly once.
      drilled = driven;
    }
    if (code == 7) {
      driven += 9.0 * c;
      drilled += 9.0 * c;
    }
  } else if (code == 12) {
    // Zero counts as an estimate here: tip_flag still becomes 1.
    driven = drilled = 0.0;
  } else {
    // Clays, code 5, rock and liquefied sand.
    driven = drilled = 9.0 * c;
  }
  // Stored only at the end, so a failed unit weight lookup leaves the tip values and flag at 0.
  out.tip_driven = driven;
  out.tip_drilled = drilled;
  out.tip_flag = 1;
}

}  // namespace quorl
