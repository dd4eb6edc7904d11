/*
 * Supplies p-y moduli k and strains e50 from stepped tables and, for sand, fitted curves. E50DEF2
 * and KDEFSC let a given value above 0 win and otherwise choose an estimator by soil-type code.
 * The clay estimators place the strength in a class, while sand and silt go by friction angle and
 * side of the water table. No state is held, so what a caller's variable contains matters wherever
 * no rule applies.
 */
#include "soil/soil_defaults.h"

#include "frame/units.h"

namespace quorl {

namespace {

constexpr double kPi = 3.141592653589793;

constexpr double f32(float x) { return static_cast<double>(x); }

constexpr bool english(int32_t u) { return u == 1; }
constexpr bool si(int32_t u) { return u == 2; }

double degrees(double phi) { return phi * 180.0 / kPi; }

// Strength step of the k and stiff-clay e50 classes (1000/144 psi), and of the soft-clay e50 classes (half).
double step1(int32_t u) { return english(u) ? f32(6.94444465637207f) : si(u) ? f32(47.8802604675293f) : 0.0; }
double step2(int32_t u) { return english(u) ? f32(3.472222328186035f) : si(u) ? f32(23.94013023376465f) : 0.0; }

// A unit weight above this is soil above the water table: 0.045 pci, in SI its exact conversion in kN/m3
// (12.2151), so that one soil lies on the same side in both unit systems.
double water_table_weight(int32_t u) {
  const double pci = f32(0.04500000178813934f);
  return si(u) ? pci * kKilonewtonsPerPound / 0.0254 / 0.0254 / 0.0254 : pci;
}

// 1 below c1, 2 up to 2 c1, 3 up to 4 c1, 4 above.
int clay_class(double c, int32_t u) {
  // A strength equal to a limit belongs to the class above it. In psi c1 is about 6.94, so 10
  // falls in class 2.
  const double c1 = step1(u);
  if (c < c1) return 1;
  if (c < 2.0 * c1) return 2;
  if (c < 4.0 * c1) return 3;
  return 4;
}

}  // namespace

void KCLAY(double c, double& k, int32_t unit_system, int32_t loading) {
  static constexpr double kEnglishStatic[4] = {250.0, 500.0, 1000.0, 2000.0};
  static constexpr double kEnglishCyclic[4] = {100.0, 200.0, 400.0, 800.0};
  static constexpr double kSiStatic[4] = {67861.78125, 135723.5625, 271447.125, 542894.25};
  static constexpr double kSiCyclic[4] = {27144.7109375, 54289.421875, 108578.84375, 217157.6875};
  if (!english(unit_system) && !si(unit_system)) return;
  if (loading != 0 && loading != 1) return;
  // With c = 10 psi the index is 1, giving 500 pci static and 200 cyclic; the SI tables are the
  // English ones times 271.447.
  const int i = clay_class(c, unit_system) - 1;
  if (english(unit_system)) {
    k = loading == 1 ? kEnglishStatic[i] : kEnglishCyclic[i];
  } else {
    k = loading == 1 ? kSiStatic[i] : kSiCyclic[i];
  }
}

void KSAND(double phi, double gamma, double& k, int32_t unit_system) {
  if (!english(unit_system) && !si(unit_system)) return;
  const double p = degrees(phi);
  // The branches meet here, in degrees, at about 10.21, and at 45 degrees the curves reach the
  // constants used beyond it, 394.71 above the water table and 228.77 below. Changing one
  // coefficient alone opens a jump.
  const double p1 = f32(27.64229965209961f);
  const bool above = gamma > water_table_weight(unit_system);
  const double scale = si(unit_system) ? f32(271.4471435546875f) : 1.0;
  if (p < p1) {
    k = (above ? f32(10.206787109375f) : f32(10.20672607421875f)) * p / p1 * scale;
  } else if (p <= 45.0) {
    if (above) {
      k = ((f32(0.41679999232292175f) * p - f32(8.125399589538574f)) * p - f32(83.66400146484375f)) * scale;
    } else {
      k = (((f32(0.016599999740719795f) * p - f32(1.5526200532913208f)) * p + f32(58.42955017089844f)) * p -
           f32(769.1835327148438f)) *
          scale;
    }
  } else if (si(unit_system)) {
    // Already multiplied by 271.447, so scale must not be applied again.
    k = above ? 107143.7109375 : 62097.7578125;
  } else {
    k = above ? f32(394.7129821777344f) : f32(228.76556396484375f);
  }
}

void KSAND2(double phi, double gamma, double& k, int32_t unit_system) { KSAND(phi, gamma, k, unit_system); }

void KSILT(double gamma, double c, double phi, double& k, int32_t unit_system, int32_t loading) {
  // KCLAY comes first because it assigns k and the increment is added to it. Static loading with c
  // = 10 psi and phi = 33 degrees above the water table gives 500 + 90 = 590 pci.
  KCLAY(c, k, unit_system, loading);
  if (!english(unit_system) && !si(unit_system)) return;
  const double p = degrees(phi);
  const bool above = gamma > water_table_weight(unit_system);
  const int band = p <= 30.0 ? 0 : p <= 36.0 ? 1 : 2;
  static constexpr double kEnglishAbove[3] = {25.0, 90.0, 225.0};
  static constexpr double kEnglishBelow[3] = {20.0, 60.0, 125.0};
  static constexpr double kSiAbove[3] = {f32(6786.18017578125f), f32(24430.240234375f), f32(61075.6015625f)};
  static constexpr double kSiBelow[3] = {f32(5428.93994140625f), f32(16286.830078125f), f32(33930.8984375f)};
  if (english(unit_system)) {
    k += above ? kEnglishAbove[band] : kEnglishBelow[band];
  } else {
    k += above ? kSiAbove[band] : kSiBelow[band];
  }
}

void E50SC(double c, double& e50, int32_t unit_system) {
  if (!english(unit_system) && !si(unit_system)) {
    e50 = f32(0.001f);
    return;
  }
  const double c2 = step2(unit_system);
  if (c < c2) {
    e50 = f32(0.02f);
  } else if (c < 2.0 * c2) {
    e50 = f32(0.01f);
  } else if (c < 4.0 * c2) {
    e50 = f32(0.005f);
  } else if (c < 8.0 * c2) {
    e50 = f32(0.005f);
  } else {
    e50 = f32(0.004f);
  }
}

void E50SC2(double c, double& e50, int32_t unit_system) { E50SC(c, e50, unit_system); }

void E50ST(double c, double& e50, int32_t unit_system) {
  if (!english(unit_system) && !si(unit_system)) return;
  static constexpr double kE50[4] = {f32(0.011f), f32(0.007f), f32(0.005f), f32(0.004f)};
  e50 = kE50[clay_class(c, unit_system) - 1];
}

void E50DEF(double c, double& e50, int32_t code, int32_t unit_system) {
  switch (code) {
    case 1: case 7: case 13: case 14:
      E50SC(c, e50, unit_system);
      break;
    case 2: case 3: case 10:
      E50ST(c, e50, unit_system);
      break;
    default:
      break;
  }
}

void E50DEF2(double c, double e50_given, double& e50, int32_t unit_system, int32_t code, int32_t& flag) {
  // Assigned first so that a code without a rule, such as 4, returns the given value. The flag is
  // 1 even then: it tells that nothing was given, not that an estimate was found.
  e50 = e50_given;
  if (e50_given > 0.0) {
    flag = 0;
    return;
  }
  flag = 1;
  E50DEF(c, e50, code, unit_system);
}

void KDEFSC(double c, double phi, double gamma, double k_given, double& k_static, double& k_cyclic,
            int32_t unit_system, int32_t code, int32_t& flag, int32_t& two_value) {
  // Both outputs start from the given value, which stays in place when the unit system has no
  // table.
  k_static = k_given;
  k_cyclic = k_given;
  two_value = 0;
  if (k_given > 0.0) {
    flag = 0;
    return;
  }
  flag = 1;
  switch (code) {
    case 2: case 10: case 14:
      KCLAY(c, k_static, unit_system, 1);
      KCLAY(c, k_cyclic, unit_system, 0);
      two_value = 1;
      break;
    case 7:
      KSILT(gamma, c, phi, k_static, unit_system, 1);
      KSILT(gamma, c, phi, k_cyclic, unit_system, 0);
      two_value = 1;
      break;
    case 4: case 8:
      KSAND2(phi, gamma, k_static, unit_system);
      // k_cyclic keeps the given value, which is not above 0 here; two_value stays 0 to tell that
      // it is no estimate.
      break;
    default:
      break;
  }
}

}  // namespace quorl
