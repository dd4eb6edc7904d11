// The stiffness term that follows the direction dependence of the p- and y-multipliers of closely spaced piles:
// the multipliers in use depend on the direction in which the cap moves laterally, so the group force vector
// changes with that direction as well as with the displacement. CAPSTD differentiates the force vector with the
// multipliers set afresh (PDIREC) for every displaced state; the cap iteration adds it to the group stiffness
// once ten iterations have not converged.
//
// Concurrency: PDIREC writes the shared ReductionFactors of every row. It runs on the calling thread only,
// between the parallel group evaluations, so no pile analysis reads the multipliers while they change.
#pragma once

#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/group_kernels.h"

namespace quorl {

// True when the cap iteration adds CAPSTD's term in global iteration `iteration` (from 1): a reduction-factor
// option is set, and the iteration is 11 to 20, or later and the applied load X is not a pure torsion.
bool direction_stiffness_due(int32_t reduction_option, int iteration, const CapVector& X);

// Sets the multipliers in use of every pile row for the cap displacement U (the direction of movement) under
// the applied load X. Option 1 recomputes the factors along Y and Z for the signs of U2 and U3 (a zero counts
// as positive), option 3 for the signs of the defined direction of movement, and both keep those along Y as
// the pair along Y; options 2, 4 and above use the stored pairs. The pair in use is then the pairs along Y and
// Z weighted by the direction cosines of (|U2|, |U3|), or of (|X2|, |X3|) when the cap does not move laterally;
// options 3 and 4 weigh by the defined direction instead (both axes alike when it is zero). A load with no
// lateral component (X2 = X3 = 0) follows no movement: options 1, 2 and above 4 weigh purely along Y, option 1
// with each row's mean of its factors for movement along -Y and +Y. Without an option (0 or below) nothing is
// changed. A lateral component of U within `resolution` (the piles' closure, a length) counts as zero.
void PDIREC(RunContext& ctx, const CapVector& U, const CapVector& X, double resolution);

// Kd (6 x 6 by columns) = dF/dU at U by central differences, each displaced state's force vector evaluated with
// the multipliers of its own direction: components moved by +h in turn, then by -h (the others at U), with the
// steps of FDSTEP; all 36 entries, not made symmetric. Kd carries the sign of F. When any of the twelve group
// evaluations fails, Kd is zero and the status is that of the first failure (the difference of a force vector
// that lost a row would be a stiffness off by orders of magnitude). The multipliers are left as the last
// displaced state set them, which has the lateral displacements of U. Allocates nothing beyond what PDIREC's
// factor recomputation needs under options 1 and 3.
void CAPSTD(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, Matrix6& Kd, const CapVector& U,
            const CapVector& dU_prev, const CapVector& X, int iteration, int fixed_step, Status& status);

}  // namespace quorl
