// The group kernels of the three-dimensional cap iteration: the force vector F that the pile rows exert on the cap
// at its origin (FVEC), the group tangent stiffness K = dF/dU (STIFF) from each row's stiffness by central
// differences (PSTIFF), and the step rule of every numerical stiffness of the group (FDSTEP). The thread rule of
// the group's parallel loops (NTHRD) is the frame's, beside the two-dimensional one.
//
// Sign: F holds the reactions of the piles on the cap, so P + F = 0 at equilibrium and K carries the same sign
// (a stiff pile gives negative diagonal terms); the cap iteration solves K dU = -(P + F).
//
// Concurrency: one parallel loop over the pile rows per call (group_loop.h). Each row writes its contribution
// and its status into its own slot and its lines into its own buffer; after the loop the calling thread adds the
// slots in row order, merges the statuses, codes and counts in row order and flushes the buffers in row order,
// so that F, K, the findings and the files are the same bytes whatever the number of threads.
#pragma once

#include <array>
#include <cstdint>

#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/force_request.h"
#include "lateral/group_loop.h"
#include "lateral/piletrn.h"
#include "lateral/presp.h"

namespace quorl {

// Base difference steps: a translation of 1e-7 in (in inches, or its length in metres) and a rotation of 1e-11
// rad, at the single-precision values they have always had.
inline constexpr double kTranslationStepEnglish = static_cast<double>(1e-7f);  // in
inline constexpr double kTranslationStepSI = static_cast<double>(1e-7f) * static_cast<double>(0.0254f);  // m
inline constexpr double kRotationStep = static_cast<double>(1e-7f) * static_cast<double>(1e-4f);  // rad
inline constexpr double kStepReductionTranslation = static_cast<double>(1e-4f);
inline constexpr double kStepReductionRotation = static_cast<double>(0.01f);

// The base translation step of unit system 1 (English) or 2 (SI).
double base_translation_step(int unit_system);

// The difference steps for the iteration's state: h_t (translations) and h_r (rotations) come in as the base
// steps and go out as the steps to use. With fixed_step 1 they are kept. Otherwise the first two iterations
// use the translation step reduced by 1e-4; later ones reduce a step only while the previous cap increment
// dU_prev (its translation or its rotation length) is below 100 times its base step.
void FDSTEP(const CapVector& dU_prev, double& h_t, double& h_r, int fixed_step, int iteration);

// The steps of a numerical stiffness of the group: the run's base steps through FDSTEP.
void difference_steps(const RunContext& ctx, const CapVector& dU_prev, int fixed_step, int iteration, double& h_t,
                      double& h_r);

// The matrices of row r and the displacement T U of its head (cap axes) for the cap displacement U.
CapVector head_displacement(const RunContext& ctx, int r, const CapVector& U, PileMatrices& m);

// Group force vector F at the cap origin for the cap displacement U, the piles evaluated as `request` asks. A row
// that fails adds nothing; the other rows are still evaluated, and the status is that of the lowest-numbered
// failing row (0 when none failed). With no pile rows F is zero and the status is left as it is. Adds the wall
// time to the parallel-processing time.
void FVEC(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, CapVector& F, const CapVector& U,
          Status& status);

// Tangent stiffness Kp (6 x 6 by columns, cap axes at the pile head, all piles of the row) of row `row` at
// head displacement d: twelve responses, each component moved by +h and then each by -h (in that order, the
// others at d), Kp(r, c) = (R+c(r) - R-c(r)) 0.5 / hc. When any of the twelve fails Kp is zero and the status
// is that of the first failure; the row's records are left as the last evaluation wrote them.
void PSTIFF(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& work,
            int32_t row, Matrix6& Kp, const CapVector& d, const CapVector& dU_prev, int iteration, int fixed_step,
            Status& status, PileResponseFn response = PRESP);

// Group tangent stiffness K (by columns) at the cap origin for U: the sum over the rows of T'Kp T. Statuses as
// FVEC; a failing row adds nothing. The wall time goes to the parallel-processing time in the iterations, else
// to the print-processing time.
void STIFF(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, Matrix6& K, const CapVector& U,
           const CapVector& dU_prev, int iteration, int fixed_step, Status& status);

}  // namespace quorl
