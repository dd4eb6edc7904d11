#include "lateral/group_kernels.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

#include "frame/numeric.h"
#include "lateral/cap_differences.h"
#include "lateral/group_loop.h"

namespace quorl {

double base_translation_step(int unit_system) {
  return unit_system == 2 ? kTranslationStepSI : kTranslationStepEnglish;
}

void FDSTEP(const CapVector& dU_prev, double& h_t, double& h_r, int fixed_step, int iteration) {
  if (fixed_step == 1) return;
  if (iteration <= 2) {
    h_t *= kStepReductionTranslation;
    return;
  }
  const double dt = std::sqrt(dU_prev[0] * dU_prev[0] + dU_prev[1] * dU_prev[1] + dU_prev[2] * dU_prev[2]);
  const double dr = std::sqrt(dU_prev[3] * dU_prev[3] + dU_prev[4] * dU_prev[4] + dU_prev[5] * dU_prev[5]);
  // A step must stay well below the cap's last move, or the difference spans the nonlinearity it measures.
  if (100.0 * h_t > dt) h_t *= kStepReductionTranslation;
  if (100.0 * h_r > dr) h_r *= kStepReductionRotation;
}

void difference_steps(const RunContext& ctx, const CapVector& dU_prev, int fixed_step, int iteration, double& h_t,
                      double& h_r) {
  h_t = base_translation_step(ctx.options.unit_system);
  h_r = kRotationStep;
  FDSTEP(dU_prev, h_t, h_r, fixed_step, iteration);
}

CapVector head_displacement(const RunContext& ctx, int r, const CapVector& U, PileMatrices& m) {
  PILETRN(ctx.arrays.row, r, m);
  CapVector d;
  MATVEC6(d.data(), m.carry.data(), U.data(), 1);
  return d;
}

void FVEC(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, CapVector& F, const CapVector& U,
          Status& status) {
  const double start = omp_get_wtime();
  CapVector sum;
  const PileResponseFn response = work.response;
  group_loop(ctx, work, 6, sum.data(), status, request.writes_lines,
                      [&](int r, PileResponseWork& w, PileResponseWrites& out, double* c) {
                        PileMatrices m;
                        const CapVector d = head_displacement(ctx, r, U, m);
                        CapVector R;
                        Status s = status::kOk;
                        response(ctx, request, out, w, r, R, d, s);
                        MATVEC6(c, m.force.data(), R.data(), 1);  // to the cap origin
                        return s;
                      });
  // F starts at zero and receives the rows' sum, as a one-thread loop leaves it (a -0 sum becomes +0).
  for (int j = 0; j < 6; ++j) F[static_cast<std::size_t>(j)] = 0.0 + sum[static_cast<std::size_t>(j)];
  ctx.timers.parallel_time += omp_get_wtime() - start;
}

void PSTIFF(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& work,
            int32_t row, Matrix6& Kp, const CapVector& d, const CapVector& dU_prev, int iteration, int fixed_step,
            Status& status, PileResponseFn response) {
  double h_t = 0.0, h_r = 0.0;
  difference_steps(ctx, dU_prev, fixed_step, iteration, h_t, h_r);

  status = status::kOk;
  CapVector moved = d;
  // The twelve responses differ in the head displacement alone: the springs and the axial node curves read the
  // run's values, constant during the call, and the row's own tables, which every response writes again to the
  // same values. The first response prepares the pile's springs and node curves and the other eleven keep them.
  const PyPreparedHold hold(work.lateral.py, row);
  const AxialPreparedHold axial_hold(work.axial, row);
  cap_central_differences(Kp, moved, h_t, h_r, [&](const CapVector& V, CapVector& R) {
    Status s = status::kOk;
    response(ctx, request, out, work, row, R, V, s);
    if (s != status::kOk && status == status::kOk) status = s;
  });
  // A failed response returns no reactions: its difference would be a stiffness off by orders of magnitude, so
  // the row adds nothing, as it adds nothing to the force vector.
  if (status != status::kOk) Kp.fill(0.0);
}

void STIFF(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, Matrix6& K, const CapVector& U,
           const CapVector& dU_prev, int iteration, int fixed_step, Status& status) {
  const double start = omp_get_wtime();
  Matrix6 sum;
  const PileResponseFn response = work.response;
  group_loop(ctx, work, 36, sum.data(), status, request.writes_lines,
                      [&](int r, PileResponseWork& w, PileResponseWrites& out, double* c) {
                        PileMatrices m;
                        const CapVector d = head_displacement(ctx, r, U, m);
                        Matrix6 Kp, KpT;
                        Status s = status::kOk;
                        PSTIFF(ctx, request, out, w, r, Kp, d, dU_prev, iteration, fixed_step, s, response);
                        // T' Kp T: a 6 x 6 product is the matrix times six column vectors.
                        MATVEC6(KpT.data(), Kp.data(), m.carry.data(), 6);
                        MATVEC6(c, m.force.data(), KpT.data(), 6);
                        return s;
                      });
  for (std::size_t j = 0; j < 36; ++j) K[j] = 0.0 + sum[j];
  (request.mode == ForceEvaluation::kIteration ? ctx.timers.parallel_time : ctx.timers.print_time) +=
      omp_get_wtime() - start;
}

}  // namespace quorl
