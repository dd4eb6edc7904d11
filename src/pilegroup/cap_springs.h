// The embedded cap on equivalent lateral springs: the cap seen as one more member after the last pile row (the
// cap's pseudo-row n + 1 and pseudo pile type), rigid, standing from its top through its thickness T, with nc
// increments of hc = T / nc and p-y springs at its nc + 1 nodes. CAPFOR gives the springs' force at the cap
// origin for a cap displacement and CAPSTFD their tangent stiffness by central differences (three-dimensional
// model); CAPFOR2D the force of the two-dimensional model. Forces carry the sign of the group kernels: the
// reactions of the soil on the cap.
//
// Everything here runs on the calling thread of the cap iteration, outside the pile loops; it writes the cap's
// pseudo-row of the node tables and of LayerNodeRange and raises PyGeneration::cap_member only around the p-y
// generator. The node arrays live in CapSpringWork, set up once by the caller: no evaluation allocates.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "frame/capacities.h"
#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/group_kernels.h"

namespace quorl {

// Node arrays of the cap member, node 1 at its top; the slots array carries the input-curve routine's numbering
// (head at node 4).
struct CapSpringWork {
  using Nodes = std::array<double, kMaxNodes>;
  Nodes deflection{}, modulus{}, still{}, term{}, reaction{};
  Nodes deflection_slots{}, modulus_slots{}, term_slots{}, reaction_slots{};
  // The member's warning word (5: its p-y curves too short), raised by its springs' generation until the caller
  // takes it with the evaluation.
  std::atomic<int32_t> warning = 0;
  int32_t take_warning() { return warning.exchange(0, std::memory_order_relaxed); }
};

// Lays out the cap member's nodes on row n + 1 (top at the pseudo-row's vertical head coordinate, then one hc
// apart) and, unless the run uses input p-y curves, the first and last node of every soil layer. The status is
// set to 0, or 3 with the fatal message (naming the cap thickness) when a node lies below the deepest layer.
void CAPNODE(RunContext& ctx, Status& status);
// The same layout for the two-dimensional model.
inline void CAPNOD2D(RunContext& ctx, Status& status) { CAPNODE(ctx, status); }

// Soil resistance of the rigid member for a top deflection v, w and rotations thz, thy (member axes): at node j,
// x_j = (j - 1) hc below the top, v_j = v + x_j thz and w_j = w - x_j thy, the springs taken at the resultant
// deflection. Vv, Vw are the shears and Mz, My the moments about the top (trapezoid weights over the strips of
// the nodes). On a failing p-y generation the outputs are left untouched and the status returned.
void CAPPY(RunContext& ctx, CapSpringWork& work, double v, double thz, double w, double thy, double& Vv, double& Vw,
           double& Mz, double& My, Status& status);
// One plane: v_j = v + x_j th, the springs taken at the signed deflection.
void CAPPY2D(RunContext& ctx, CapSpringWork& work, double v, double th, double& V, double& M, Status& status);

// Reactions f (global axes at the member's top) for the displacement `top` of the member's top (global axes).
// f is zero when the layout or the springs fail.
void CAPMBR(RunContext& ctx, CapSpringWork& work, CapVector& f, const CapVector& top, Status& status);

// The springs' force F at the cap origin for the cap displacement U; zero on a failure (status set).
void CAPFOR(RunContext& ctx, CapSpringWork& work, CapVector& F, const CapVector& U, Status& status);

// K = dF/dU (by columns) of CAPFOR by central differences with the steps of the group stiffness; the group force
// vector is evaluated at each of the twelve states before the springs (its vector dropped), so the pile records
// are those of the last state on return. U comes back as it went in. The status is the last evaluation's.
void CAPSTFD(RunContext& ctx, const ForceRequest& request, GroupKernelWork& group, CapSpringWork& work, Matrix6& K,
             CapVector& U, const CapVector& dU_prev, int iteration, int fixed_step, Status& status);

// Two-dimensional model: F (vertical, horizontal, moment) at the cap origin for U (vertical, horizontal,
// rotation). F is cleared first and receives the springs' force only when the status is 0.
void CAPFOR2D(RunContext& ctx, CapSpringWork& work, std::array<double, 3>& F, const std::array<double, 3>& U,
              Status& status);

}  // namespace quorl
