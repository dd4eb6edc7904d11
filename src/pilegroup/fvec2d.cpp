#include "pilegroup/fvec2d.h"

#include <omp.h>

#include <cmath>

#include "lateral/axresp.h"
#include "lateral/group_loop.h"
#include "lateral/llp2d.h"
#include "lateral/node.h"

namespace quorl {

void row_transform_2d(const PileRow& rows, int32_t row, Matrix3& T, Matrix3& Tt) {
  const double c = std::cos(rows.batter_angle(row)), s = std::sin(rows.batter_angle(row));
  const double x = rows.head_x(row), y = rows.head_lateral(row);
  const double a = x * s - y * c, b = x * c + y * s;
  T = {c, -s, 0.0, s, c, 0.0, a, b, 1.0};
  Tt = {c, s, a, -s, c, b, 0.0, 0.0, 1.0};
}

void row_response_2d(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out,
                     PileResponseWork& work, int32_t row, CapVector3& R, const CapVector3& u, const Matrix3& Tt,
                     Status& status) {
  const PileRow& rows = ctx.arrays.row;
  R.fill(0.0);
  double Q = 0.0;
  out.axial.records = request.records_failures;
  AXIAL2D(ctx, out.axial, row, Q, u[0], work.w, work.q, status, work.axial);
  Q *= rows.axial_load_factor(row);
  NODE2D(ctx, out.nodes, row, status);
  // A row whose nodes are only partly laid out is not solved; its reactions are not added anyway.
  if (status != status::kOk) return;
  // Zero until the solution closes: a row that does not close contributes its axial force only.
  double V = 0.0, M = 0.0;
  LLP2D(ctx, request, out.lateral, work.lateral, row, u[1], u[2], Q, V, M, status, u, Tt, work.w, work.q);
  if (status != status::kOk) return;
  const double n = rows.pile_count(row);
  R = {n * Q, n * V, n * M};
}

void FVEC2D(RunContext& ctx, const ForceRequest& request, GroupKernelWork& work, CapVector3& F, const CapVector3& D,
            Status& status, RowResponseFn response) {
  const double start = omp_get_wtime();
  const CapVector3 d = D;  // read by every row
  const Status entry = status;
  CapVector3 sum;
  group_loop(
      ctx, work, 3, sum.data(), status, request.writes_lines,
      [&](int r, PileResponseWork& w, PileResponseWrites& out, double* c) {
        Matrix3 T, Tt;
        row_transform_2d(ctx.arrays.row, r, T, Tt);
        CapVector3 u, R;
        MXV3(u.data(), T.data(), d.data(), 1);
        Status s = entry;
        response(ctx, request, out, w, r, R, u, Tt, s);
        MXV3(c, Tt.data(), R.data(), 1);  // to the cap origin
        return s;
      },
      FailedRows::kEndTheSum);
  // F starts at zero and receives the rows' sum, as a one-thread loop leaves it (a -0 sum becomes +0).
  for (std::size_t j = 0; j < 3; ++j) F[j] = 0.0 + sum[j];
  (request.mode == ForceEvaluation::kIteration ? ctx.timers.parallel_time : ctx.timers.print_time) +=
      omp_get_wtime() - start;
}

}  // namespace quorl
