// Distributed lateral loads and soil movement of the load case or combination being analysed, laid on the nodes
// of every pile row, and the input's soil-movement profile scaled for the case and resolved into the lateral axes
// of a row.
//
// A case's distributed-load rows and soil-movement rows each name a walk over pile rows (first, last, step) and
// one set of value against distance along the pile from the head for each lateral direction. Every row walked
// gets a curve with one point per pile node (m + 1 points for m increments), and the values are added, so that
// several input rows, the cases of a combination, or a case listed twice sum up. The lateral solvers interpolate
// these curves at their own nodes.
//
// Distributed-load rows act along the pile's lateral axes as given when their axis code is 0 and along the global
// horizontal axes Y and Z otherwise; soil-movement rows are local when coded 1 and global otherwise. A global load
// is resolved into the pile's axes; its component along the pile is not put on the pile: with the case's axial
// switch at 1 it is integrated along the pile (trapezoid rule) into one resultant per row, which the cap load
// takes as a concentrated load at the pile head, otherwise it is dropped.
//
// A walk ends at a row number below 1 or above the run's row count: the tables of rows that do not exist (the
// cap's pseudo-row among them) are never written.
//
// Concurrency: everything but SMVPRF runs on the driver's thread between analyses. SMVPRF runs inside the
// parallel pile loops and writes only the row it is given; the profile's shared point count is set before the
// loops by set_soil_movement_points.
#pragma once

#include <cstdint>

#include "frame/run_context.h"

namespace quorl {

// The distributed-load curves of load case `c` (1..100): the axial resultants and their flag reset, the curves of
// every row cleared, then the case's rows at its scale factor.
void DSTLDC(RunContext& ctx, int c);
// The soil-movement curves of load case `c`: every row cleared, then the case's rows at its scale factor.
void SOILMC(RunContext& ctx, int c);
// The same for load combination `k`: each entry's case at its scale factor times the entry's factor, in order.
void DSTLDM(RunContext& ctx, int k);
void SOILMM(RunContext& ctx, int k);

// Add the distributed-load (soil-movement) rows of case `c`, times `f`, to what the curves hold.
void DSTLOD(RunContext& ctx, int c, double f);
void SOILMV(RunContext& ctx, int c, double f);

// Clear the distributed-load curves and the axial resultants of every row (the resultant flag keeps its value),
// resp. the soil-movement curves.
void CLRDSL(RunContext& ctx);
void CLRSMV(RunContext& ctx);

// The case pair of the input's soil-movement profile: the input pair times the scale factor of load case `c`,
// or times 1 for `c` below 1 (a combination).
void SCLSMV(RunContext& ctx, int c);

// The point count of SoilMovementProfile, the same for every row: the input profile's count. Call it on the
// driver's thread before the pile loops.
void set_soil_movement_points(RunContext& ctx);

// Row `row` of `profile` (the run's SoilMovementProfile): the depths of the input profile and its step pair
// resolved into the row's lateral axes, at points 1 to n of the input profile; other points and rows untouched.
void SMVPRF(const RunContext& ctx, SoilMovementProfile& profile, int32_t row);

}  // namespace quorl
