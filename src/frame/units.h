// Conversions between the engine's internal units (inches and pounds, or metres and kilonewtons) and the units
// of the input and of printed values (feet, kips, millimetres, kilopascals). Each function applies one power of
// a length or force factor when the run's unit system asks for it and returns the value unchanged otherwise.
//
// A power of a factor is applied as that many multiplications or divisions by the factor, never as one
// operation by the power (x*12*12 and x*144 can differ in the last bit, and printed values depend on it).
#pragma once

#include <cstdint>

#include "frame/run_records.h"

namespace quorl {

// Printed values.
double CNVF01(const RunOptions& o, double x);  // English, force flag 1: pounds to kips (/1000)
double CNVF02(const RunOptions& o, double x);  // English, force flag 1: kips to pounds (*1000)
double CNVL01(const RunOptions& o, double x);  // not SI: /12
double CNVL02(const RunOptions& o, double x);  // not SI: *12 twice
double CNVL03(const RunOptions& o, double x);  // not SI: *12 three times
double CNVS01(const RunOptions& o, double x);  // SI: *1000
double CNVS02(const RunOptions& o, double x);  // SI: *1000 twice
double CNVS03(const RunOptions& o, double x);  // SI: *1000 four times

// Input values to internal units: each undoes its printed-value counterpart above.
double CNVL04(const RunOptions& o, double x);  // not SI: *12
double CNVL05(const RunOptions& o, double x);  // not SI: /12 twice
double CNVL06(const RunOptions& o, double x);  // not SI: /12 three times
double CNVS04(const RunOptions& o, double x);  // SI: /1000
double CNVS05(const RunOptions& o, double x);  // SI: /1000 twice
double CNVS06(const RunOptions& o, double x);  // SI: /1000 four times

// A length or an area that the engine fixes in inches (a tolerance, a floor, a token size), in the run's internal
// unit: unchanged in inch-based runs, in metres in SI runs (unit system 2) through the single-precision 0.0254
// the engine uses for its other fixed lengths, once per power. The inch value keeps its own rounding, so
// inch-based runs see the very value they always had.
constexpr double inches_in_run_unit(int32_t unit_system, double inches) {
  return unit_system == 2 ? inches * static_cast<double>(0.0254f) : inches;
}
constexpr double square_inches_in_run_unit(int32_t unit_system, double square_inches) {
  return unit_system == 2 ? square_inches * static_cast<double>(0.0254f) * static_cast<double>(0.0254f)
                          : square_inches;
}

// A force or a stress that the engine fixes in pounds or psi (a limit of a rule, a resistance, a token force), in
// kN or kPa: the exact conversion (1 lb = 4.4482216152605 N, 1 in = 0.0254 m) of the value the inch-pound runs
// use, so that both unit systems meet the same physical value. The pound value keeps its own rounding.
inline constexpr double kKilonewtonsPerPound = 4.4482216152605e-3;
inline constexpr double kKilopascalsPerPsi = kKilonewtonsPerPound / 0.0254 / 0.0254;  // 6.894757...
// In the run's internal unit: unchanged in inch-pound runs, converted in SI runs (unit system 2).
constexpr double pounds_in_run_unit(int32_t unit_system, double pounds) {
  return unit_system == 2 ? pounds * kKilonewtonsPerPound : pounds;
}
constexpr double psi_in_run_unit(int32_t unit_system, double psi) {
  return unit_system == 2 ? psi * kKilopascalsPerPsi : psi;
}

// The strength above which a tip layer without a friction angle bears as stiff clay: 0.1 psi (single precision,
// widened), in SI runs the same strength in kPa (0.689476), not 0.1 kPa.
constexpr double stiff_clay_tip_strength(int32_t unit_system) {
  return psi_in_run_unit(unit_system, static_cast<double>(0.1f));
}

}  // namespace quorl
