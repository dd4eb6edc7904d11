// The laterally loaded pile of the three-dimensional group: a beam-column on nonlinear soil springs in the pile's
// two bending planes, driven by the pile-top deflection and rotation of each plane, with one secant soil modulus
// per node taken at the resultant of the two deflections.
//
// Concurrency: runs inside the parallel pile loops, one pile per call, on the calling thread's work record; it
// allocates nothing. It writes the pile's own row slots (p-y ranges, soil-movement profile, results), the pile's
// warning word and the pile's log.
#pragma once

#include <array>
#include <cstdint>

#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/force_request.h"
#include "lateral/lateral_solve.h"
#include "lateral/lateral_work.h"

namespace quorl {

// Pile `pile` for the head deflections v1, v2 and rotation values s1, s2 of its planes (a fixed head imposes
// the head slope (y(5) - y(3)) / (2h) = -s), the factored head axial force N (compression positive) and the
// torque T. On closure writes the head shears V1, V2 and moments M1, M2 and, outside the cap iterations, runs the
// results the request's mode asks for; on non-closure writes the warning, sets the pile's warning word to 1 and
// leaves the outputs as they were. The solution closes to the request's pile tolerance. d is the pile-top
// displacement in pile axes and C the pile's rotation to global axes (both read by the results only); w and q
// the axial movement and force at the nodes from the axial solution.
void LLP3D(const RunContext& ctx, const ForceRequest& request, LateralPileWrites& out, LateralPileWork& work,
           int32_t pile, double v1, double s1, double v2, double s2, double N, double T, double& V1, double& V2,
           double& M1, double& M2, Status& status, const std::array<double, 6>& d, const std::array<double, 36>& C,
           const NodeValues& w, const NodeValues& q);

}  // namespace quorl
