// Shapes of the side load-transfer (t-z) curves of the axial and torsional analyses, their choice by pile kind
// and soil type, and the unit side friction and tip resistance estimated from the soil strength (UNITSF).
//
// A shape fills points 1..10 of curve I of the caller's tables, which hold (curve, point 1..50): movement, and unit
// load transfer (stress); point 1 is the origin and points 11..50 are left alone. Internal units: inches and psi
// in unit system 1, metres and kPa otherwise.
#pragma once

#include <cstdint>

#include "frame/row_log.h"
#include "frame/soil_curves.h"
#include "frame/status.h"
#include "frame/table.h"
#include "frame/units.h"

namespace quorl {

// Movements D times fixed fractions; transfers tmax(I) times fixed fractions. TZCRV1 peaks at point 7 (0.955),
// TZCRV2 at point 8 (0.965), TZCRV3 at point 6 (1.0).
void TZCRV1(int I, double D, Table2<double>& transfer, Table2<double>& movement, const Table1<double>& tmax);
void TZCRV2(int I, double D, Table2<double>& transfer, Table2<double>& movement, const Table1<double>& tmax);
void TZCRV3(int I, double D, Table2<double>& transfer, Table2<double>& movement, const Table1<double>& tmax);
// Absolute movements (inches in unit system 1, metres otherwise); peaks at point 6.
void TZCRV4(int I, Table2<double>& transfer, Table2<double>& movement, const Table1<double>& tmax,
            int32_t unit_system);
// Hyperbola of a driven pile in sand-like soil, stiffness by the friction angle phi_deg(I) in degrees. A tmax(I)
// not above 1e-15 is replaced by 0.001 in the caller's table, which the callers rely on.
void TZCRV5(int I, Table2<double>& transfer, Table2<double>& movement, Table1<double>& tmax,
            const Table1<double>& phi_deg, int32_t unit_system);

enum class TzShape : int32_t { kTZCRV1 = 1, kTZCRV2, kTZCRV3, kTZCRV4, kTZCRV5 };

// The shape of a curve: pile kind 1 is a driven pile, any other kind a drilled shaft; phi_deg is the friction
// angle at the curve's depth (read only for drilled shafts in code 5, where 1 degree or more takes TZCRV2).
// Codes outside 1..14 take the soft-clay shapes.
TzShape tz_shape(int32_t kind, int32_t code, double phi_deg);
// Fills curve I with the shape.
void apply_tz_shape(TzShape shape, int I, double D, Table2<double>& transfer, Table2<double>& movement,
                    Table1<double>& tmax, const Table1<double>& phi_deg, int32_t unit_system);

// Pieces of the unit side friction and tip resistance rules that the estimate below and the load-transfer
// analyses share. Stresses in psi in unit system 1 and in kPa in SI; a limit or a stress fixed in psi takes its
// exact conversion in kPa, so that one soil meets the same rule in both unit systems.
//
// Whether the adhesion factor alpha of a driven pile becomes 1: where the formula gives less than 0.5 in clay of
// a cohesion c below 3.47 psi (unit systems 1 and 2 only).
bool full_adhesion(double alpha, double c, int32_t unit_system);
// The frictional part of a driven pile's unit side friction, k_gamma d tan(phi - 0.087) with k_gamma the unit
// weight times its factor (0.8, or 1 in the batter term) and phi in radians. Never below 0: a friction angle
// under 0.087 rad (5 degrees) adds no friction, rather than taking some away.
double driven_sand_friction(double k_gamma, double depth, double phi);
// Unit tip resistance of a drilled shaft in sand at a friction angle phi_t of 0.5236 rad (30 degrees) or more:
// 222.2 psi, and 555.56 psi from 0.628 rad (36 degrees); in kPa when si.
double drilled_sand_tip_stress(double phi_t, bool si);
// Below 30 degrees a drilled shaft in sand bears a token: a capacity of 0.1 lb, estimated as a unit tip
// resistance of 0.1 psi.
inline constexpr double kDrilledLooseSandTip = static_cast<double>(0.1f);

// Unit side friction and unit tip resistance at one depth, for driven piles and for drilled shafts. A flag is 1
// when the values beside it were estimated (the input gives none there), else 0 with the values 0.
struct UnitResistance {
  int32_t side_flag = 0;
  double side_driven = 0.0;
  double side_drilled = 0.0;
  int32_t tip_flag = 0;
  double tip_driven = 0.0;
  double tip_drilled = 0.0;
};

// The status takes the code of a failing soil lookup (22 to 26); a failure while reading the side values or the
// unit weight for the tip stops at once, one while reading the tip resistance, cohesion or friction angle for the
// tip lets the estimate finish.
void UNITSF(const SoilCurves& soil, int32_t unit_system, int32_t code, double depth, UnitResistance& out,
            Status& status, const LogSink& log);

}  // namespace quorl
