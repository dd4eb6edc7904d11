// Estimates of the p-y subgrade modulus k and of the strain at 50 percent stress e50 from the soil's strength,
// friction angle and unit weight, for layers that give none (0 or less).
//
// Internal units: unit system 1 psi and pci, unit system 2 kPa and kN/m3; friction angles in radians. Any other
// unit system has no tables: the outputs are then left as they were (the soft-clay e50 excepted, which is 0.001).
// "Left as it was" is why the outputs are in-out references rather than return values.
#pragma once

#include <cstdint>

namespace quorl {

// k of clay by strength class; loading 1 static, 0 cyclic (any other value leaves k alone).
void KCLAY(double c, double& k, int32_t unit_system, int32_t loading);
// k of sand by friction angle, above or below the water table (told by the unit weight).
void KSAND(double phi, double gamma, double& k, int32_t unit_system);
void KSAND2(double phi, double gamma, double& k, int32_t unit_system);
// k of silt: the clay k plus a sand-like increment.
void KSILT(double gamma, double c, double phi, double& k, int32_t unit_system, int32_t loading);
// e50 of soft clay and of stiff clay by strength class.
void E50SC(double c, double& e50, int32_t unit_system);
void E50SC2(double c, double& e50, int32_t unit_system);
void E50ST(double c, double& e50, int32_t unit_system);
// e50 by soil-type code: soft-clay rule for codes 1, 7, 13, 14, stiff-clay rule for 2, 3, 10, none otherwise.
void E50DEF(double c, double& e50, int32_t code, int32_t unit_system);
// e50_given when above 0 (flag 0); otherwise flag 1 and the estimate of E50DEF (e50_given where none applies).
void E50DEF2(double c, double e50_given, double& e50, int32_t unit_system, int32_t code, int32_t& flag);
// k for static and cyclic loading: k_given when above 0 (flag 0); otherwise flag 1 and the estimates by code
// (clay for 2, 10, 14 and silt for 7, both with a cyclic value, two_value 1; sand for 4 and 8, static only).
void KDEFSC(double c, double phi, double gamma, double k_given, double& k_static, double& k_cyclic,
            int32_t unit_system, int32_t code, int32_t& flag, int32_t& two_value);

}  // namespace quorl
