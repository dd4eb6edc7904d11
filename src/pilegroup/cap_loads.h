// The load vector at the cap origin of a load combination, the axial resultants of the distributed loads added to
// it as concentrated loads at the pile heads, a case given at a point of definition, and the scaling of the
// distributed loads and soil movement of a pushover step. The resultant of one case's concentrated loads is
// SUMLDC (input/case_loads.h).
//
// Load vectors at the origin: force along X, Y, Z, then moment about X, Y, Z (X vertical), internal units. The
// two-dimensional model (dimension other than 3) uses places 1, 2 and 6 (vertical, horizontal, moment).
// None of these routines fails or reports anything; all run on the driver's thread.
#pragma once

#include <array>
#include <cstdint>

#include "frame/run_context.h"

namespace quorl {

// Load vector of load combination `k` (1..100): per entry, in order, the entry's factor times its case's
// resultant (SUMLDC: concentrated loads at the case's scale factor, nothing from a case given at a point).
void SUMCMB(const CaseTables& tables, int32_t dimension, int k, std::array<double, 6>& R);

// Adds to R the axial resultant of the distributed loads of every pile row as a force along the row's pile axis
// at its pile top, when any resultant was accumulated since the loads were last set up; R is left as it is
// otherwise or without pile rows.
void SUMROW(RunContext& ctx, std::array<double, 6>& R);

// A case given at a point of definition. Every array is in the order X, Y, Z, rotation X, Y, Z; the
// two-dimensional model fills places 1, 2 and 6 of the origin load, the displacements and the flags, places 1 to
// 3 (vertical, horizontal, moment) of the point loads and places 1 and 2 of the point.
struct PointDefinition {
  std::array<double, 6> origin_load{};   // the point loads carried to the cap origin
  std::array<double, 6> point_load{};    // forces and moments at the point
  std::array<double, 6> displacement{};  // prescribed displacements and rotations of the point
  std::array<double, 3> point{};         // its coordinates
  std::array<int32_t, 6> flags{};        // per degree of freedom: 0 displacement given, 1 force given
};

// The point-of-definition data of load case `c`, times its scale factor (the point's coordinates unscaled): per
// degree of freedom a flag of 0 keeps the displacement only, 1 the force only, any other value both. Everything
// is 0 when the case's point-of-definition switch is 0.
void LDVECT(const CaseTables& tables, int32_t dimension, int c, PointDefinition& out);

// The three-dimensional part of LDVECT: the same outputs before the scale factor.
void LDVEC3(const LoadCase& lc, PointDefinition& out);

// The distributed loads (SCLDLA), resp. the soil movement (SCLDLB), of every pile row times `factor`: all points
// of both lateral axes; point counts and depths unchanged.
void SCLDLA(RunContext& ctx, double factor);
void SCLDLB(RunContext& ctx, double factor);

}  // namespace quorl
