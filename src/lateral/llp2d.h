// The laterally loaded pile row of the two-dimensional group: one pile of the row as a beam-column on nonlinear
// soil springs in the plane of the model, driven by the pile-top deflection and rotation of that plane, with the
// soil modulus taken at the deflection itself. The cap force of the two-dimensional model multiplies what it
// returns by the number of piles in the row.
//
// Concurrency: runs inside the parallel loop over pile rows, one row per call, on the calling thread's work
// record (plane 1 only); it allocates nothing. It writes the row's own slots (p-y ranges, soil-movement profile,
// results), the row's warning word and the row's log.
#pragma once

#include <array>
#include <cstdint>

#include "frame/status.h"
#include "lateral/llp3d.h"

namespace quorl {

// Row `row` for the head deflection v and rotation value s (a fixed head imposes the head slope
// (y(5) - y(3)) / (2h) = +s), and the factored head axial force N (compression positive). On closure writes the
// head shear V and moment M and, outside the cap iterations, runs the results the request's mode asks for; on
// non-closure writes the warning, sets the row's warning word to 1 and leaves the outputs as they were. The
// solution closes to the request's pile tolerance. d is the pile-top displacement in pile axes (axial, lateral,
// rotation) and C the row's 3 x 3 rotation from pile axes to global axes by columns (both read by the results
// only); w and q the axial movement and force at the nodes from the axial solution.
void LLP2D(const RunContext& ctx, const ForceRequest& request, LateralPileWrites& out, LateralPileWork& work,
           int32_t row, double v, double s, double N, double& V, double& M, Status& status,
           const std::array<double, 3>& d, const std::array<double, 9>& C, const NodeValues& w, const NodeValues& q);

}  // namespace quorl
