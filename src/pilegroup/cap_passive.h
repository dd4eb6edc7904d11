// Passive resistance of the soil in front of an embedded cap: the force vector Fp that opposes the cap's lateral
// movement (CAPPAS) and its stiffness by central differences (CAPSTP), both at the cap origin with the sign of
// the group kernels (reactions on the cap, P + F + Fp = 0 at equilibrium).
//
// The resultant comes from the pile rows' soil reaction at the cap's level, averaged over the rows and spread
// over the embedded height of the cap as a triangle (growing from zero at the ground surface) or, when the ground
// lies deeper than the cap's thickness below the cap's top, as a trapezoid over the thickness. It acts against
// the horizontal moves of the rows' heads: each row takes the share of its own reaction in the rows' sum, split
// between Y and Z linearly in the head's |d2| : |d3| and against the sign of the head's move in each direction (a
// head whose move is 1e-14 or less takes no share, one whose move is below the piles' closure that fraction of its
// share). Under a soil movement (a profile, or a row's own) the whole resultant is split so by the cap origin's
// |U2| : |U3| and acts against the signs of U2 and U3.
//
// Both run on the calling thread between the parallel group evaluations. The cap's means at a state (CapMeans: the
// two means of PileCap and the lateral cap displacement) are what the p-y routines read in the next evaluation
// (PyGeneration::cap_deflection, the cap's pass of the curves): CAPPAS returns them, and its caller puts in the run
// those of the state the iteration goes on from (commit_means); CAPSTP puts in those of each state it evaluates.
#pragma once

#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/group_kernels.h"

namespace quorl {

// Single-precision thresholds, widened.
inline constexpr double kCapEmbedded = static_cast<double>(-1e-6f);     // mean ground level below this: embedded
inline constexpr double kCapLateralMove = static_cast<double>(1e-14f);  // smaller lateral moves push nothing

// The cap's means at a state: the rows' mean ground level below their heads and mean reaction at the cap's level
// (the pile analyses of the state leave both per row; 0 without rows), and the cap's lateral displacement there.
struct CapMeans {
  double depth_origin = 0.0, resistance = 0.0, deflection = 0.0;
};
CapMeans passive_means(const RunContext& ctx, double deflection);
// The means put in the run (PileCap's and PyGeneration::cap_deflection), for the next evaluation to read.
void commit_means(RunContext& ctx, const CapMeans& means);

// The passive resultant of the embedded height of the cap (its thickness), for the means `m`: the embedded height w
// (the embedment, at most the thickness), the reaction t at its top (0 unless the cap is buried deeper than its
// thickness), the force H and its moment M about the level r (the last row's vertical head coordinate).
struct PassiveResultant {
  double w = 0.0, t = 0.0, H = 0.0, M = 0.0;
};
PassiveResultant passive_resultant(const PileCap& cap, const CapMeans& m, double r);

// Fp for the cap displacement U, and the cap's means there. Evaluates the group force vector at U first (its vector
// is dropped) so that every row's ground level and cap-level reaction belong to U; the status is that evaluation's.
// With no pile rows both means are 0 and Fp is 0. Components 1 and 4 are always 0.
// `closure`: the load's pile tolerance (a length; 0: every head's move pushes its whole share).
void CAPPAS(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, CapVector& Fp, const CapVector& U,
            double closure, Status& status, CapMeans& means);

// Kc = dFp/dU (by columns) by twelve CAPPAS evaluations: each component moved by +h, then each by -h, with the
// steps of the group stiffness. Rows 1 and 4 are 0. On return the means and the lateral cap displacement are
// those of the last state (rotation about Z decreased), which has the lateral displacements of U.
void CAPSTP(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, Matrix6& Kc, const CapVector& U,
            const CapVector& dU_prev, int iteration, int fixed_step, double closure, Status& status);

}  // namespace quorl
