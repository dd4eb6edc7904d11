#include "lateral/llp2d.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <utility>

#include "input/section_lookup.h"
#include "lateral/llp_iteration.h"
#include "lateral/node_loads.h"
#include "pilegroup/pile_loads.h"
#include "soil/py_multipliers.h"

namespace quorl {

namespace {

// An array as the p-y routines see it, index k at position k (pile nodes, or slots for the input-curve routine),
// and a slot array seen from the head (node 1 of the view is slot 4, so the generator writes the slots in place).
NodeArray<double> nodes_of(NodeValues& a) { return NodeArray<double>(a.v.data(), kMaxNodes); }
NodeArray<const double> nodes_of(const NodeValues& a) { return NodeArray<const double>(a.v.data(), kMaxNodes); }
NodeArray<double> head_on(NodeValues& a) { return NodeArray<double>(a.v.data() + 3, kMaxNodes - 3); }

// What one solve of one row reads on every pass besides the work record.
struct Llp2dSolve {
  const RunContext& ctx;
  LateralPileWrites& out;
  LateralPileWork& work;
  Status& status;
  int32_t row = 0;
  int32_t type = 0;
  int32_t n = 0;
  double N = 0.0;              // head axial force for the moment-curvature lookups
  bool sections = false;       // the run has nonlinear section sets
  bool reuse = false;          // the bending stiffness follows the deflections before every pass
  bool input_curves = false;   // the row's springs come from its input p-y curves
  bool moving = false;         // the soil moves against the pile in this case

  void bending_stiffness(NodeValues& EI) { EIPILE(ctx, row, 0, N, EI, work.plane[0].y, work.hinge[0]); }

  // The p-y routines at the deflections in work.rho (by pile node), signed: there is one plane. Es lands on slots
  // 4..T; the second soil movement handed to them stays zero.
  bool soil_moduli() {
    if (input_curves) {
      for (int k = 1; k <= n + 1; ++k) work.rho_slot(k + 3) = work.rho(k);
      PYMOD(ctx, out.py, row,
            PyNodes{nodes_of(std::as_const(work.rho_slot)), nodes_of(work.Es),
                    nodes_of(std::as_const(work.SM_slot[0])), nodes_of(std::as_const(work.SM_slot[1])),
                    nodes_of(work.X1_slot), nodes_of(work.X2_slot)});
      return true;
    }
    PYGEN(ctx, out.py, type, status, row, row,
          PyNodes{nodes_of(std::as_const(work.rho)), head_on(work.Es), nodes_of(std::as_const(work.SM[0])),
                  nodes_of(std::as_const(work.SM[1])), nodes_of(work.X1), nodes_of(work.X2)});
    return status == status::kOk;
  }

  // Hooks of the pass loop.
  void before_pass() {
    if (sections && reuse) bending_stiffness(work.EI[0]);
  }
  void after_pass() {
    if (sections && !reuse) bending_stiffness(work.EIwork[0]);
  }
  bool update_soil() {
    for (int k = 1; k <= n + 1; ++k) work.rho(k) = work.plane[0].y(k + 3);
    if (!soil_moduli()) return false;
    if (moving) {
      for (int k = 1; k <= n + 1; ++k) work.q[0](k + 3) = work.DL[0](k) + work.Es(k + 3) * work.SM[0](k);
    }
    if (sections) {
      for (int i = 4; i <= n + 5; ++i) work.EI[0](i) = work.EIwork[0](i);
    }
    return true;
  }
};

void clear(NodeValues& a, int last) {
  for (int i = 1; i <= last; ++i) a(i) = 0.0;
}

}  // namespace

void LLP2D(const RunContext& ctx, LateralPileWrites& out, LateralPileWork& work, int32_t row, double v, double s,
           double N, double& V, double& M, Status& status, const std::array<double, 3>& d,
           const std::array<double, 9>& C, const NodeValues& w, const NodeValues& q) {
  const PileRow& rows = ctx.arrays.row;
  const PileNodeTable& table = ctx.arrays.nodes;
  const CaseControl& cc = ctx.case_control;
  const int32_t type = rows.pile_property(row);
  const int32_t n = ctx.sections.type(type).increments;
  const double h = ctx.py.increment(type);
  const int tip = n + 4;
  const int last = n + 7;
  QUORL_ASSERT(n >= 1 && last <= kMaxNodes);

  Llp2dSolve solve{ctx, out, work, status};
  solve.row = row;
  solve.type = type;
  solve.n = n;
  solve.N = N;
  solve.sections = ctx.options.nonlinear_section_switch >= 1;
  solve.reuse = cc.ei_reuse == 1;
  solve.input_curves = ctx.options.user_py_switch == 1 && rows.py_set(row) > 0;

  // Nothing of the previous solve on this thread's record may leak into this one; the second plane's movement
  // is cleared because the p-y routines read it.
  BeamColumnPlane& pl = work.plane[0];
  for (NodeValues* a : {&pl.a, &pl.b, &pl.c, &pl.y, &work.yold[0], &work.EI[0], &work.EIwork[0], &work.P[0],
                        &work.q[0], &work.DL[0], &work.SM[0], &work.SM[1], &work.SM_slot[0], &work.SM_slot[1],
                        &work.Es, &work.rho, &work.rho_slot, &work.X1, &work.X2, &work.X1_slot, &work.X2_slot})
    clear(*a, last);
  for (int i = 1; i <= last; ++i) work.hinge[0](i) = 0;
  work.axial_movement = w;
  work.axial_force = q;

  // Soil movement along the model's lateral axis: the input profile resolved for this row, or the row's own
  // curve of the case.
  const bool profile = ctx.soil_movement.points > 0;
  if (profile || ctx.arrays.row_load.movement_points(row) > 0) {
    if (profile) SMVPRF(ctx, out.soil_movement, row);
    ZNODE(ctx, row, nodes_of(work.X2));
    ZNODE(ctx, row, nodes_of(work.SM[0]));
    ZNODE(ctx, row, nodes_of(work.SM[1]));
    if (profile) {
      SMOVY(ctx, row, nodes_of(work.SM[0]));
    } else {
      SMOVEY(ctx, type, row, nodes_of(work.SM[0]));
    }
    solve.moving = true;
  }
  if (solve.input_curves) {
    for (int k = 1; k <= n + 1; ++k) work.SM_slot[0](k + 3) = work.SM[0](k);
  }

  if (ctx.arrays.row_load.load_points(row) > 0) {
    DLOADY(ctx, type, row, nodes_of(work.DL[0]));
    for (int k = 1; k <= n + 1; ++k) work.q[0](k + 3) = work.DL[0](k);
  }

  // Starting soil moduli: with input curves a modulus growing by h per node from 0 at the head; otherwise the
  // secant moduli of a deflection falling linearly from v at the head to 0 at the tip.
  if (solve.input_curves) {
    for (int k = 1; k <= n + 1; ++k) work.Es(k + 3) = (k - 1) * h;
  } else {
    for (int k = 1; k <= n + 1; ++k) work.rho(k) = v * (1.0 - static_cast<double>(k - 1) / static_cast<double>(n));
    if (!solve.soil_moduli()) return;
  }

  // Axial force of the P-delta term: the head force everywhere, or the axial solution's node forces along a row
  // whose load-settlement curve is generated.
  const bool varies = cc.axial_variation == 1 && rows.axial_curve(row) <= 0;
  for (int i = 3; i <= n + 6; ++i) work.P[0](i) = varies ? work.axial_force(std::clamp(i, 4, tip)) : N;

  // Elastic bending stiffness about z; the imaginary nodes take the stiffness of the nearest real node.
  for (int i = 3; i <= n + 6; ++i) {
    work.EI[0](i) = PSEIZ(ctx, row, type, table.coordinate(row, std::min(std::max(i - 3, 1), n + 1)));
  }
  if (solve.sections) {
    solve.bending_stiffness(work.EI[0]);
    for (int i = 3; i <= n + 6; ++i) work.EIwork[0](i) = work.EI[0](i);
  }

  // The head slope of the plane is +s where the kernel's is -s.
  beam_column_head_rows(work.plane[0], {rows.connection_z(row), v, -s, rows.head_spring_z(row)}, h, work.EI[0](4));

  std::array<LlpPlane, 1> planes{{{&work.plane[0], &work.yold[0], &work.EI[0], &work.P[0], &work.q[0]}}};
  int32_t counter = 0;
  const LlpOutcome outcome = llp_iterate(cc.max_pile_iterations, cc.tol_pile, n, h, std::span<LlpPlane>(planes),
                                         work.Es, solve, counter);
  if (outcome == LlpOutcome::kStopped) return;
  if (outcome == LlpOutcome::kNoClosure) {
    llp_no_closure_warning(ctx, out.py.log, row);
    out.py.lateral_warning.store(1, std::memory_order_relaxed);
    return;
  }

  V = beam_column_head_shear(n, h, work.Es, work.plane[0].y, work.q[0]);
  M = beam_column_head_moment(h, work.EI[0], work.plane[0].y);
  if (ctx.state.KFLAG == 0) return;
  llp2d_results(ctx, out.results, work, row, N, v, s, V, M, d, C, solve.moving);
}

}  // namespace quorl
