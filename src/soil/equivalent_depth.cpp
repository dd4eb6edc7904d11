#include "soil/equivalent_depth.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "soil/soil_lookup.h"

namespace quorl {

namespace {

constexpr double kCyclic = static_cast<double>(0.72f);
constexpr double kNotComputed = static_cast<double>(1e-6f);  // a stored equivalent depth below this is not yet computed

// Sand A factors against z/b, static and cyclic (the decimals as they stand).
constexpr std::array<double, 10> kSandStatic = {2.83, 2.48, 2.11, 1.76, 1.48, 1.23, 1.06, 0.90, 0.88, 0.88};
constexpr std::array<double, 10> kSandCyclic = {0.75, 0.93, 1.07, 1.11, 1.03, 0.98, 0.94, 0.90, 0.88, 0.88};

// Root of a*he^2 + 3cb*he = Y.
double shallow_root(double a, double three_cb, double Y) {
  return (std::sqrt(three_cb * three_cb + 4.0 * a * Y) - three_cb) / (2.0 * a);
}

// Soft clay with J (0.5 for plain soft clay). Under cyclic loading the resistance is f times the static one
// throughout, so the shallow part solves f*(a*he^2 + 3cb*he) = X, which meets the deep part at X = I.
double soft_clay(double X, const EqDepthSoil& s, double J, double f) {
  const double cb = s.c * s.b;
  const double xr = 6.0 * cb / (J * s.c + s.b * s.gamma);
  const double a = 0.5 * s.b * s.gamma + 0.5 * J * s.c;
  const double pd = 9.0 * cb * f;
  const double I = f * (a * xr + 3.0 * cb) * xr;
  if (X > I) return xr + (X - I) / pd;
  return shallow_root(a, 3.0 * cb, X / f);
}

double stiff_clay(double X, const EqDepthSoil& s) {
  const double cb = s.c * s.b;
  const double xr = (9.0 * s.c - 3.0 * s.ca) * s.b / (0.5 * s.c + s.b * s.gamma);
  const double a = 0.25 * s.c + 0.5 * s.b * s.gamma;
  const double I = (a * xr + 3.0 * cb) * xr;
  if (X > I) return xr + (X - I) / (9.0 * cb);
  return shallow_root(a, 3.0 * cb, X);
}

// The depth inside step k where the running sum passes X.
double passed_at(double z, double dz, double sum, double previous, double X) {
  return z - dz * (sum - X) / (sum - previous);
}

double stiff_clay_water(const RunContext& ctx, int32_t row, int32_t type, double ground, double X, const EqDepthSoil& s,
                        bool statik) {
  constexpr double k283 = static_cast<double>(2.83f);
  const double xr = (11.0 * s.c - 2.0 * s.ca) * s.b / (s.b * s.gamma + k283 * s.ca);
  const double dz = xr / 40.0;
  double sum = 0.0, F = 0.0;
  for (int k = 1; k <= 40; ++k) {
    const double z = k * dz;
    const double As = CFTAB1(ctx, row, type, ground + z);
    const double Ac = CFTAB2(ctx, row, type, ground + z);
    F = statik ? static_cast<double>(1.225f) * std::sqrt(As) - static_cast<double>(0.411f) - 0.75 * As
               : static_cast<double>(0.936f) * Ac - static_cast<double>(0.418f) * As;
    const double previous = sum;
    sum += dz * F * (2.0 * s.ca * s.b + (s.b * s.gamma + k283 * s.ca) * z);
    if (sum > X) return passed_at(z, dz, sum, previous, X);
  }
  return xr + (X - sum) / (11.0 * s.c * F * s.b);
}

struct SandTerms {
  double C1, C2, S, E;
};

SandTerms sand_terms(const EqDepthSoil& s) {
  const double tphi = std::tan(s.phi), tbeta = std::tan(s.beta), talpha = std::tan(s.alpha);
  const double sbeta = std::sin(s.beta), calpha = std::cos(s.alpha);
  SandTerms t{};
  t.C1 = s.K0 * tphi * sbeta / (std::tan(s.beta - s.phi) * calpha);
  t.C2 = s.K0 * tbeta * (tphi * sbeta - talpha);
  t.S = tbeta * (s.T * talpha + s.K0 * (tphi * sbeta * (1.0 + 1.0 / calpha) - talpha));
  t.E = s.T * s.T * (s.T + s.K0 * tphi) - s.Ka;
  return t;
}

constexpr double k088 = static_cast<double>(0.88f);

double sand(const RunContext& ctx, int32_t row, int32_t type, double ground, double X, const EqDepthSoil& s,
            bool statik) {
  const SandTerms t = sand_terms(s);
  const double zt = s.b * (t.E - s.T + s.Ka) / t.S;
  const double dz = zt / 50.0;
  const double tbeta = std::tan(s.beta), talpha = std::tan(s.alpha);
  const double wedge = tbeta / std::tan(s.beta - s.phi);
  const std::array<double, 10>& table = statik ? kSandStatic : kSandCyclic;
  double sum = 0.0;
  for (int k = 1; k <= 50; ++k) {
    const double z = k * dz;
    const double A = CFTABU(ctx, row, type, ground + z, table, s.a_depths);
    const double previous = sum;
    sum += A * dz * s.gamma * z * (t.C1 * z + wedge * (s.b + z * tbeta * talpha) + t.C2 * z - s.Ka * s.b);
    if (sum > X) return passed_at(z, dz, sum, previous, X);
  }
  return zt + (X - sum) / (k088 * s.b * s.gamma * t.E * s.z0);
}

double api_sand(double X, const EqDepthSoil& s, bool statik) {
  const SandTerms t = sand_terms(s);
  const double C1 = t.S, C2 = s.T - s.Ka, C3 = t.E;
  const double zt = (C3 - C2) * s.b / C1;
  const double dz = zt / 50.0;
  constexpr double k09 = static_cast<double>(0.9f);
  double sum = 0.0;
  for (int k = 1; k <= 50; ++k) {
    const double z = k * dz;
    const double A = statik ? std::max(3.0 - static_cast<double>(0.8f) * z / s.b, k09) : k09;
    const double previous = sum;
    sum += A * s.gamma * dz * (C1 * z * z + C2 * s.b * z);
    if (sum > X) return passed_at(z, dz, sum, previous, X);
  }
  return zt + (X - sum) / (k088 * s.z0 * C3 * s.gamma * s.b);
}

double silt(const RunContext& ctx, int32_t row, int32_t type, double ground, double X, const EqDepthSoil& s,
            bool statik) {
  const SandTerms t = sand_terms(s);
  const double C1 = t.S, C2 = s.T - s.Ka, C3 = t.E;
  const double zt = (C3 - C2) * s.b / C1;
  const double dz = zt / 50.0;
  const std::array<double, 10>& table = statik ? kSandStatic : kSandCyclic;
  double sum = 0.0;
  for (int k = 1; k <= 50; ++k) {
    const double z = k * dz;
    const double A = CFTABU(ctx, row, type, ground + z, table, s.a_depths);
    const double previous = sum;
    sum += dz * (s.c * (3.0 * s.b + 0.5 * z) + s.gamma * s.b * z + A * s.gamma * (C1 * z * z + C2 * s.b * z));
    if (sum > X) return passed_at(z, dz, sum, previous, X);
  }
  return zt + (X - sum) / (k088 * s.z0 * C3 * s.gamma * s.b + 9.0 * s.c * s.b);
}

double weak_rock(double X, const EqDepthSoil& s) {
  constexpr double k07 = static_cast<double>(0.7f);
  const double q = s.c, b = s.b;
  const double I = (k07 * 3.0 * b + b) * q * 3.0 * b;
  if (X > I) return 3.0 * b + (X - I) / (static_cast<double>(5.2f) * q * b);
  return (std::sqrt(q * b * q * b + 4.0 * k07 * q * X) - q * b) / (2.0 * k07 * q);
}

}  // namespace

double layer_weight(double d, double zt, double zb, double h) {
  double w = d - h < zt ? d - zt : h;
  if (d + h > zb) w += zb - d;
  return w;
}

bool equivalent_depth_due(const RunContext& ctx, PyWrites& out, int32_t row, int32_t layer) {
  if (layer < 2 || ctx.options.curve_report_option != 0) return false;
  double& he = equivalent_top(out.slots, row, layer);
  if (he >= kNotComputed) return false;
  const SoilCurves& soil = ctx.soil_curves;
  const RunOptions& o = ctx.options;
  if (o.layered_soil_option == 0 || (o.type_change_rule == 1 && soil.code(layer - 1) == soil.code(layer))) {
    he = soil.top(layer) - py_ground_level(ctx, row);
    return false;
  }
  return true;
}

double effective_depth(const RunContext& ctx, const PyWrites& out, int32_t row, int32_t layer, double d) {
  if (layer == 1) return d - py_ground_level(ctx, row);
  // A point above its layer's top lies in a gap between two layers (the curve file places such points in the
  // layer below): it is taken at the top, the shallowest the layer's soil stands, not above the equivalent top,
  // where the rules would give springs that push the pile instead of resisting it.
  const double top = ctx.soil_curves.top(layer);
  return std::max(d, top) - top + equivalent_top(out.slots, row, layer);
}

void EQDEPTH(const RunContext& ctx, PyWrites& out, int32_t row, int32_t layer, int32_t type, const EqDepthSoil& soil) {
  double X = 0.0;
  for (int32_t L = 1; L < layer; ++L) X += layer_resistance(out.slots, row, L);
  const bool statik = ctx.case_control.loading == 1;
  const double f = statik ? 1.0 : kCyclic;
  // The coefficient tables are read at depths below the ground level the slot holds while the criteria run.
  const double ground = out.slots.ground_below_head(row);
  double he = 0.0;
  switch (ctx.soil_curves.code(layer)) {
    case 2: he = stiff_clay_water(ctx, row, type, ground, X, soil, statik); break;
    case 3: case 10: he = stiff_clay(X, soil); break;
    case 4: he = sand(ctx, row, type, ground, X, soil, statik); break;
    case 7: he = silt(ctx, row, type, ground, X, soil, statik); break;
    case 8: he = api_sand(X, soil, statik); break;
    case 9: he = weak_rock(X, soil); break;
    case 13: case 14: he = soft_clay(X, soil, soil.J, f); break;
    default: he = soft_clay(X, soil, 0.5, f); break;
  }
  // Soil values that leave the rule without a solution (a zero strength, weight or diameter) give the actual
  // depth of the layer top rather than a value that would poison every later case.
  if (!std::isfinite(he)) he = ctx.soil_curves.top(layer) - py_ground_level(ctx, row);
  equivalent_top(out.slots, row, layer) = he;
}

}  // namespace quorl
