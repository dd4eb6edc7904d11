/*
 * Solves one pile in two bending planes: starting soil moduli go into work.Es, the head conditions
 * into each plane, and the solve iterates until the deflections settle. Both planes use the same
 * work.Es. The head shears and moments come from the final deflections, so they are computed only
 * after iterate succeeds.
 */
#include "lateral/llp3d.h"

#include <cmath>

#include "lateral/lateral_solve.h"
#include "lateral/piletrn.h"
#include "soil/soil_lookup.h"

namespace quorl {

void LLP3D(const RunContext& ctx, const ForceRequest& request, LateralPileWrites& out, LateralPileWork& work,
           int32_t pile, double v1, double s1, double v2, double s2, double N, double T, double& V1, double& V2,
           double& M1, double& M2, Status& status, const std::array<double, 6>& d, const std::array<double, 36>& C,
           const NodeValues& w, const NodeValues& q) {
  const PileRow& row = ctx.arrays.row;
  LateralSolve solve(ctx, out, work, status, pile, N, 2, request.pile_tolerance, request.closed_at_limit);
  const int32_t n = solve.n();
  const double h = solve.h();
  solve.cap_move(battered_top_horizontal_move(C, d));
  solve.clear(w, q);
  solve.loads();

  // Starting soil moduli: the input curves at no deflection, or the subgrade modulus times the depth below the
  // ground at every node in the soil.
  if (solve.input_curves()) {
    solve.soil_moduli();
  } else {
    const SoilCurves& soil = ctx.soil_curves;
    const double top = soil.top(1);
    // The modulus grows from zero at this offset: with an offset of 2, a node at depth 5 starts
    // with 3 times its subgrade modulus.
    const double offset = row.ground(pile) + row.head_x(pile);
    for (int k = 1; k <= n + 1; ++k) {
      const double depth = ctx.arrays.nodes.depth(pile, k);
      if (depth < top) continue;
      work.Es(k + 3) = COHAT2(soil, depth, ctx.options.unit_system, out.py.log) * (depth - offset);
    }
  }

  solve.beam_column();
  // Slot 4 is the head, so the stiffness is read there; s1 and s2 keep their sign, unlike the s
  // that LLP2D negates.
  beam_column_head_rows(work.plane[0], {row.connection_z(pile), v1, s1, row.head_spring_z(pile)}, h, work.EI[0](4));
  beam_column_head_rows(work.plane[1], {row.connection_y(pile), v2, s2, row.head_spring_y(pile)}, h, work.EI[1](4));
  if (!solve.iterate()) return;

  V1 = beam_column_head_shear(n, h, work.Es, work.plane[0].y, work.q[0]);
  V2 = beam_column_head_shear(n, h, work.Es, work.plane[1].y, work.q[1]);
  M1 = beam_column_head_moment(h, work.EI[0], work.plane[0].y);
  M2 = beam_column_head_moment(h, work.EI[1], work.plane[1].y);
  // Cap iterations need only the four head values, so the results along the pile are skipped.
  if (request.mode == ForceEvaluation::kIteration) return;
  llp3d_results(ctx, request.mode, out.results, work, pile, N, T, V1, V2, M1, M2, d, C, solve.moving());
}

}  // namespace quorl
