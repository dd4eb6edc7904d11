#include "lateral/llp3d.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>
#include <utility>

#include "input/section_lookup.h"
#include "lateral/llp_iteration.h"
#include "lateral/node_loads.h"
#include "pilegroup/pile_loads.h"
#include "soil/py_multipliers.h"
#include "soil/soil_lookup.h"

namespace quorl {

namespace {

// A pile-node array as the p-y routines see it: node k at index k.
NodeArray<double> by_node(NodeValues& a) { return NodeArray<double>(a.v.data(), kMaxNodes); }
NodeArray<const double> by_node(const NodeValues& a) { return NodeArray<const double>(a.v.data(), kMaxNodes); }
// A slot array seen from the head: node 1 of the view is slot 4, so the generator writes the slots in place.
NodeArray<double> from_head(NodeValues& a) { return NodeArray<double>(a.v.data() + 3, kMaxNodes - 3); }
// A slot array on the solver's numbering (head at 4), as the user-curve routine reads it.
NodeArray<double> by_slot(NodeValues& a) { return NodeArray<double>(a.v.data(), kMaxNodes); }
NodeArray<const double> by_slot(const NodeValues& a) { return NodeArray<const double>(a.v.data(), kMaxNodes); }

// What one solve of one pile reads on every pass besides the work record.
struct Llp3dSolve {
  const RunContext& ctx;
  LateralPileWrites& out;
  LateralPileWork& work;
  Status& status;
  int32_t pile = 0;
  int32_t type = 0;
  int32_t n = 0;
  double N = 0.0;              // head axial force for the moment-curvature lookups
  bool sections = false;       // the run has nonlinear section sets
  bool reuse = false;          // the bending stiffness follows the deflections before every pass
  bool input_curves = false;   // the row's springs come from its input p-y curves
  bool moving = false;         // the soil moves against the pile in this case

  void bending_stiffness(std::array<NodeValues, 2>& EI) {
    EIPILE(ctx, pile, 0, N, EI[0], work.plane[0].y, work.hinge[0]);
    EIPILE(ctx, pile, 1, N, EI[1], work.plane[1].y, work.hinge[1]);
  }

  // The p-y routines at the resultant deflection of the two planes; Es lands on slots 4..T.
  bool soil_moduli() {
    const NodeValues& y1 = work.plane[0].y;
    const NodeValues& y2 = work.plane[1].y;
    if (input_curves) {
      for (int i = 4; i <= n + 4; ++i) work.rho_slot(i) = std::sqrt(y1(i) * y1(i) + y2(i) * y2(i));
      PYMOD(ctx, out.py, pile,
            PyNodes{by_slot(std::as_const(work.rho_slot)), by_slot(work.Es), by_slot(std::as_const(work.SM_slot[0])),
                    by_slot(std::as_const(work.SM_slot[1])),
                    by_slot(work.X1_slot), by_slot(work.X2_slot)});
      return true;
    }
    for (int k = 1; k <= n + 1; ++k) work.rho(k) = std::sqrt(y1(k + 3) * y1(k + 3) + y2(k + 3) * y2(k + 3));
    PYGEN(ctx, out.py, type, status, pile, pile,
          PyNodes{by_node(std::as_const(work.rho)), from_head(work.Es), by_node(std::as_const(work.SM[0])),
                  by_node(std::as_const(work.SM[1])), by_node(work.X1), by_node(work.X2)});
    return status == status::kOk;
  }

  // Hooks of the pass loop.
  void before_pass() {
    if (sections && reuse) bending_stiffness(work.EI);
  }
  void after_pass() {
    if (sections && !reuse) bending_stiffness(work.EIwork);
  }
  bool update_soil() {
    if (!soil_moduli()) return false;
    if (moving) {
      for (int p = 0; p < 2; ++p) {
        const auto up = static_cast<std::size_t>(p);
        for (int k = 1; k <= n + 1; ++k) work.q[up](k + 3) = work.DL[up](k) + work.Es(k + 3) * work.SM[up](k);
      }
    }
    if (sections) {
      for (int p = 0; p < 2; ++p) {
        const auto up = static_cast<std::size_t>(p);
        for (int i = 4; i <= n + 5; ++i) work.EI[up](i) = work.EIwork[up](i);
      }
    }
    return true;
  }
};

void clear(NodeValues& a, int last) {
  for (int i = 1; i <= last; ++i) a(i) = 0.0;
}

}  // namespace

void LLP3D(const RunContext& ctx, LateralPileWrites& out, LateralPileWork& work, int32_t pile, double v1, double s1,
           double v2, double s2, double N, double T, double& V1, double& V2, double& M1, double& M2, Status& status,
           const std::array<double, 6>& d, const std::array<double, 36>& C, const NodeValues& w,
           const NodeValues& q) {
  const PileRow& row = ctx.arrays.row;
  const PileNodeTable& table = ctx.arrays.nodes;
  const CaseControl& cc = ctx.case_control;
  const int32_t type = row.pile_property(pile);
  const int32_t n = ctx.sections.type(type).increments;
  const double h = ctx.py.increment(type);
  const int tip = n + 4;
  const int last = n + 7;
  QUORL_ASSERT(n >= 1 && last <= kMaxNodes);

  Llp3dSolve solve{ctx, out, work, status};
  solve.pile = pile;
  solve.type = type;
  solve.n = n;
  solve.N = N;
  solve.sections = ctx.options.nonlinear_section_switch >= 1;
  solve.reuse = cc.ei_reuse == 1;
  solve.input_curves = ctx.options.user_py_switch == 1 && row.py_set(pile) > 0;

  // Nothing of the previous solve on this thread's record may leak into this one.
  for (int p = 0; p < 2; ++p) {
    const auto up = static_cast<std::size_t>(p);
    BeamColumnPlane& pl = work.plane[up];
    for (NodeValues* a : {&pl.a, &pl.b, &pl.c, &pl.y, &work.yold[up], &work.EI[up], &work.EIwork[up], &work.P[up],
                          &work.q[up], &work.DL[up], &work.SM[up], &work.SM_slot[up]})
      clear(*a, last);
    for (int i = 1; i <= last; ++i) work.hinge[up](i) = 0;
  }
  for (NodeValues* a : {&work.Es, &work.rho, &work.rho_slot, &work.X1, &work.X2, &work.X1_slot, &work.X2_slot})
    clear(*a, last);
  work.axial_movement = w;
  work.axial_force = q;

  // Soil movement: the input profile resolved for this row, or the row's own curve of the case.
  const bool profile = ctx.soil_movement.points > 0;
  if (profile || ctx.arrays.row_load.movement_points(pile) > 0) {
    if (profile) SMVPRF(ctx, out.soil_movement, pile);
    ZNODE(ctx, pile, by_node(work.X2));
    ZNODE(ctx, pile, by_node(work.SM[0]));
    ZNODE(ctx, pile, by_node(work.SM[1]));
    if (profile) {
      SMOVY(ctx, pile, by_node(work.SM[0]));
      SMOVZ(ctx, pile, by_node(work.SM[1]));
    } else {
      SMOVEY(ctx, type, pile, by_node(work.SM[0]));
      SMOVEZ(ctx, type, pile, by_node(work.SM[1]));
    }
    solve.moving = true;
  }
  if (solve.input_curves) {
    // The user-curve routine reads the movement on the solver's slots.
    for (int p = 0; p < 2; ++p) {
      const auto up = static_cast<std::size_t>(p);
      for (int k = 1; k <= n + 1; ++k) work.SM_slot[up](k + 3) = work.SM[up](k);
    }
  }

  if (ctx.arrays.row_load.load_points(pile) > 0) {
    DLOADY(ctx, type, pile, by_node(work.DL[0]));
    DLOADZ(ctx, type, pile, by_node(work.DL[1]));
    for (int p = 0; p < 2; ++p) {
      const auto up = static_cast<std::size_t>(p);
      for (int k = 1; k <= n + 1; ++k) work.q[up](k + 3) = work.DL[up](k);
    }
  }

  // Starting soil moduli: the input curves at no deflection, or the subgrade modulus times the depth below the
  // ground at every node in the soil.
  if (solve.input_curves) {
    solve.soil_moduli();
  } else {
    const SoilCurves& soil = ctx.soil_curves;
    const double top = soil.top(1);
    const double offset = row.ground(pile) + row.head_x(pile);
    for (int k = 1; k <= n + 1; ++k) {
      const double depth = table.depth(pile, k);
      if (depth < top) continue;
      work.Es(k + 3) = COHAT2(soil, depth, ctx.options.unit_system, out.py.log) * (depth - offset);
    }
  }

  // Axial force of the P-delta term: the head force everywhere, or the axial solution's node forces along a pile
  // whose load-settlement curve is generated.
  const bool varies = cc.axial_variation == 1 && row.axial_curve(pile) <= 0;
  for (int i = 3; i <= n + 6; ++i) {
    const double P = varies ? work.axial_force(std::clamp(i, 4, tip)) : N;
    work.P[0](i) = P;
    work.P[1](i) = P;
  }

  // Elastic bending stiffness; the imaginary nodes take the stiffness of the nearest real node.
  for (int i = 3; i <= n + 6; ++i) {
    const double x = table.coordinate(pile, std::min(std::max(i - 3, 1), n + 1));
    work.EI[0](i) = PSEIZ(ctx, pile, type, x);
    work.EI[1](i) = PSEIY(ctx, pile, type, x);
  }
  if (solve.sections) {
    solve.bending_stiffness(work.EI);
    for (int p = 0; p < 2; ++p) {
      const auto up = static_cast<std::size_t>(p);
      for (int i = 3; i <= n + 6; ++i) work.EIwork[up](i) = work.EI[up](i);
    }
  }

  beam_column_head_rows(work.plane[0], {row.connection_z(pile), v1, s1, row.head_spring_z(pile)}, h, work.EI[0](4));
  beam_column_head_rows(work.plane[1], {row.connection_y(pile), v2, s2, row.head_spring_y(pile)}, h, work.EI[1](4));

  std::array<LlpPlane, 2> planes{{{&work.plane[0], &work.yold[0], &work.EI[0], &work.P[0], &work.q[0]},
                                  {&work.plane[1], &work.yold[1], &work.EI[1], &work.P[1], &work.q[1]}}};
  int32_t counter = 0;
  const LlpOutcome outcome = llp_iterate(cc.max_pile_iterations, cc.tol_pile, n, h, std::span<LlpPlane>(planes),
                                         work.Es, solve, counter);
  if (outcome == LlpOutcome::kStopped) return;
  if (outcome == LlpOutcome::kNoClosure) {
    llp_no_closure_warning(ctx, out.py.log, pile);
    out.py.lateral_warning.store(1, std::memory_order_relaxed);
    return;
  }

  if (solve.input_curves) {
    // The results read the last p-y outputs by pile node.
    for (int k = 1; k <= n + 1; ++k) {
      work.rho(k) = work.rho_slot(k + 3);
      work.X1(k) = work.X1_slot(k + 3);
      work.X2(k) = work.X2_slot(k + 3);
    }
  }

  V1 = beam_column_head_shear(n, h, work.Es, work.plane[0].y, work.q[0]);
  V2 = beam_column_head_shear(n, h, work.Es, work.plane[1].y, work.q[1]);
  M1 = beam_column_head_moment(h, work.EI[0], work.plane[0].y);
  M2 = beam_column_head_moment(h, work.EI[1], work.plane[1].y);
  if (ctx.state.KFLAG == 0) return;
  llp3d_results(ctx, out.results, work, pile, N, T, V1, V2, M1, M2, d, C, solve.moving);
}

}  // namespace quorl
