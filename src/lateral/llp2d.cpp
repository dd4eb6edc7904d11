#include "lateral/llp2d.h"

#include "lateral/lateral_solve.h"
#include "lateral/piletrn.h"

namespace quorl {

void LLP2D(const RunContext& ctx, const ForceRequest& request, LateralPileWrites& out, LateralPileWork& work,
           int32_t row, double v, double s, double N, double& V, double& M, Status& status,
           const std::array<double, 3>& d, const std::array<double, 9>& C, const NodeValues& w, const NodeValues& q) {
  const PileRow& rows = ctx.arrays.row;
  LateralSolve solve(ctx, out, work, status, row, N, 1, request.pile_tolerance, request.closed_at_limit);
  const int32_t n = solve.n();
  const double h = solve.h();
  solve.cap_move(battered_top_horizontal_move_2d(C, d));
  solve.clear(w, q);
  solve.loads();

  // Starting soil moduli: with input curves a modulus growing by h per node from 0 at the head; otherwise the
  // secant moduli of a deflection falling linearly from v at the head to 0 at the tip.
  if (solve.input_curves()) {
    for (int k = 1; k <= n + 1; ++k) work.Es(k + 3) = (k - 1) * h;
  } else {
    for (int k = 1; k <= n + 1; ++k) work.rho(k) = v * (1.0 - static_cast<double>(k - 1) / static_cast<double>(n));
    if (!solve.soil_moduli()) return;
  }

  solve.beam_column();
  // The head slope of the plane is +s where the kernel's is -s.
  beam_column_head_rows(work.plane[0], {rows.connection_z(row), v, -s, rows.head_spring_z(row)}, h, work.EI[0](4));
  if (!solve.iterate()) return;

  V = beam_column_head_shear(n, h, work.Es, work.plane[0].y, work.q[0]);
  M = beam_column_head_moment(h, work.EI[0], work.plane[0].y);
  if (request.mode == ForceEvaluation::kIteration) return;
  llp2d_results(ctx, request.mode, out.results, work, row, N, v, s, V, M, d, C, solve.moving());
}

}  // namespace quorl
