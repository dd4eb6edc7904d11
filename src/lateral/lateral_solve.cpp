/*
 * Prepares one laterally loaded pile and runs its pass loop, with the arrays held in the thread's
 * work record. clear must come first: loads and beam_column write into the zeroed arrays, and the
 * first section stiffness is taken at zero deflections. iterate then hands the planes and this
 * object to llp_iterate, whose passes call back into the hooks, where new deflections give soil
 * moduli and these give the next loads. Two index schemes meet throughout: pile node k, from 1 at
 * the head to n + 1 at the tip, is slot k + 3 of the solver's arrays.
 */
#include "lateral/lateral_solve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>
#include <utility>

#include "input/section_lookup.h"
#include "lateral/eipile.h"
#include "lateral/llp_iteration.h"
#include "lateral/node_loads.h"
#include "lateral/pile_loads.h"
#include "soil/py_multipliers.h"
#include "soil/py_prepared.h"

namespace quorl {

namespace {

// An array as the p-y routines see it, index k at position k (pile nodes, or slots for the input-curve routine),
// and a slot array seen from the head (node 1 of the view is slot 4, so the generator writes the slots in place).
NodeArray<double> nodes_of(NodeValues& a) { return NodeArray<double>(a.v.data(), kMaxNodes); }
NodeArray<const double> nodes_of(const NodeValues& a) { return NodeArray<const double>(a.v.data(), kMaxNodes); }
// The length drops by the three skipped slots, so the view ends where the array ends.
NodeArray<double> head_on(NodeValues& a) { return NodeArray<double>(a.v.data() + 3, kMaxNodes - 3); }

void zero(NodeValues& a, int last) {
  for (int i = 1; i <= last; ++i) a(i) = 0.0;
}

}  // namespace

LateralSolve::LateralSolve(const RunContext& ctx, LateralPileWrites& out, LateralPileWork& work, Status& status,
                           int32_t pile, double N, int planes, double tolerance, double at_limit)
    : ctx_(ctx),
      out_(out),
      work_(work),
      status_(status),
      pile_(pile),
      N_(N),
      tolerance_(tolerance),
      at_limit_(at_limit),
      planes_(planes) {
  QUORL_ASSERT(planes == 1 || planes == 2);
  const PileRow& row = ctx.arrays.row;
  type_ = row.pile_property(pile);
  n_ = ctx.sections.type(type_).increments;
  h_ = ctx.py.increment(type_);
  // With n = 50 the nodes take slots 4 to 54 and clear reaches slot 57, which must still lie
  // inside the arrays.
  QUORL_ASSERT(n_ >= 1 && n_ + 7 <= kMaxNodes);
  sections_ = ctx.options.nonlinear_section_switch >= 1;
  reuse_ = ctx.case_control.ei_reuse == 1;
  // A row whose curve set is 0 stays on the generated curves even when the run's user-curve switch
  // is on.
  input_curves_ = ctx.options.user_py_switch == 1 && row.py_set(pile) > 0;
  work_.py.begin_solve(pile);
}

void LateralSolve::clear(const NodeValues& w, const NodeValues& q) {
  // Nothing of the previous solve on this thread's record may leak into this one.
  const int last = n_ + 7;
  // A one-plane solve leaves these arrays of plane 2 as they were, so later steps may read them
  // only when planes_ is 2.
  for (int p = 0; p < planes_; ++p) {
    const auto up = static_cast<std::size_t>(p);
    BeamColumnPlane& pl = work_.plane[up];
    for (NodeValues* a : {&pl.a, &pl.b, &pl.c, &pl.y, &work_.yold[up], &work_.EI[up], &work_.EIwork[up],
                          &work_.P[up], &work_.q[up], &work_.DL[up]})
      zero(*a, last);
    for (int i = 1; i <= last; ++i) work_.hinge[up](i) = 0;
  }
  for (NodeValues* a : {&work_.SM[0], &work_.SM[1], &work_.SM_slot[0], &work_.SM_slot[1], &work_.Es, &work_.rho,
                        &work_.rho_slot, &work_.relative, &work_.relative_slot, &work_.X1, &work_.X2, &work_.X1_slot,
                        &work_.X2_slot})
    zero(*a, last);
  work_.axial_movement = w;
  work_.axial_force = q;
}

void LateralSolve::loads() {
  const bool profile = ctx_.soil_movement.points > 0;
  if (profile || ctx_.arrays.row_load.movement_points(pile_) > 0) {
    if (profile) SMVPRF(ctx_, out_.soil_movement, pile_);
    ZNODE(ctx_, pile_, nodes_of(work_.X2));
    ZNODE(ctx_, pile_, nodes_of(work_.SM[0]));
    ZNODE(ctx_, pile_, nodes_of(work_.SM[1]));
    // The input profile takes precedence over the pile's own movement curve when both are present.
    if (profile) {
      SMOVY(ctx_, pile_, nodes_of(work_.SM[0]));
      if (planes_ == 2) SMOVZ(ctx_, pile_, nodes_of(work_.SM[1]));
    } else {
      SMOVEY(ctx_, type_, pile_, nodes_of(work_.SM[0]));
      if (planes_ == 2) SMOVEZ(ctx_, type_, pile_, nodes_of(work_.SM[1]));
    }
    // From here on update_soil adds the soil's push to the load vectors, and a two-plane solve
    // reads its curves at the relative deflection.
    moving_ = true;
  }
  if (input_curves_) {
    // The user-curve routine reads the movement on the solver's slots.
    for (int p = 0; p < planes_; ++p) {
      const auto up = static_cast<std::size_t>(p);
      for (int k = 1; k <= n_ + 1; ++k) work_.SM_slot[up](k + 3) = work_.SM[up](k);
    }
  }

  if (ctx_.arrays.row_load.load_points(pile_) > 0) {
    DLOADY(ctx_, type_, pile_, nodes_of(work_.DL[0]));
    if (planes_ == 2) DLOADZ(ctx_, type_, pile_, nodes_of(work_.DL[1]));
    for (int p = 0; p < planes_; ++p) {
      const auto up = static_cast<std::size_t>(p);
      // DL itself is kept unchanged, because update_soil rebuilds q from it and the soil's push
      // must not pile up from pass to pass.
      for (int k = 1; k <= n_ + 1; ++k) work_.q[up](k + 3) = work_.DL[up](k);
    }
  }
}

void LateralSolve::beam_column() {
  const PileRow& row = ctx_.arrays.row;
  const int tip = n_ + 4;
  const bool varies = ctx_.case_control.axial_variation == 1 && row.axial_curve(pile_) <= 0;
  for (int i = 3; i <= n_ + 6; ++i) {
    // Slots beyond the ends take the end node's force: with n = 50 the tip is slot 54, so slots 55
    // and 56 read slot 54 and slot 3 reads slot 4.
    const double P = varies ? work_.axial_force(std::clamp(i, 4, tip)) : N_;
    for (int p = 0; p < planes_; ++p) work_.P[static_cast<std::size_t>(p)](i) = P;
  }

  // The imaginary nodes take the stiffness of the nearest real node.
  for (int i = 3; i <= n_ + 6; ++i) {
    // With n = 50, slot 3 gives 0 and is raised to node 1, while slots 55 and 56 give 52 and 53
    // and are lowered to node 51.
    const double x = ctx_.arrays.nodes.coordinate(pile_, std::min(std::max(i - 3, 1), n_ + 1));
    work_.EI[0](i) = PSEIZ(ctx_, pile_, type_, x);
    if (planes_ == 2) work_.EI[1](i) = PSEIY(ctx_, pile_, type_, x);
  }
  if (sections_) {
    bending_stiffness(work_.EI);
    for (int p = 0; p < planes_; ++p) {
      const auto up = static_cast<std::size_t>(p);
      // EIwork needs these starting values because update_soil copies it into EI even when reuse_
      // is on, and after_pass does not refresh it then.
      for (int i = 3; i <= n_ + 6; ++i) work_.EIwork[up](i) = work_.EI[up](i);
    }
  }
}

// The lookup uses the head force N_ along the whole pile, even where beam_column lets the P-delta
// force vary from node to node.
void LateralSolve::bending_stiffness(std::array<NodeValues, 2>& EI) {
  for (int p = 0; p < planes_; ++p) {
    const auto up = static_cast<std::size_t>(p);
    EIPILE(ctx_, pile_, p, N_, EI[up], work_.plane[up].y, work_.hinge[up]);
  }
}

bool LateralSolve::soil_moduli() {
  LateralPileWork& w = work_;
  // Two planes under a soil movement read the curves at the length of the pile's deflection less the soil's, as
  // vectors: the resultants' difference would read a pile deflecting across the movement as one at rest in the soil.
  const bool relative = moving_ && planes_ == 2;
  if (relative) {
    const NodeValues& y1 = w.plane[0].y;
    const NodeValues& y2 = w.plane[1].y;
    for (int k = 1; k <= n_ + 1; ++k) {
      // For example, a pile moved 3 in plane 1 through soil moved 3 in plane 2 gives sqrt(9 + 9) =
      // 4.24, where the difference of the resultants would be 0.
      const double a = y1(k + 3) - w.SM[0](k), b = y2(k + 3) - w.SM[1](k);
      w.relative(k) = std::sqrt(a * a + b * b);
    }
  }
  if (input_curves_) {
    for (int k = 1; k <= n_ + 1; ++k) w.rho_slot(k + 3) = w.rho(k);
    PyNodes nodes{nodes_of(std::as_const(w.rho_slot)), nodes_of(w.Es), nodes_of(std::as_const(w.SM_slot[0])),
                  nodes_of(std::as_const(w.SM_slot[1])), nodes_of(w.X1_slot), nodes_of(w.X2_slot)};
    if (relative) {
      for (int k = 1; k <= n_ + 1; ++k) w.relative_slot(k + 3) = w.relative(k);
      nodes.relative = nodes_of(std::as_const(w.relative_slot));
    }
    PYMOD(ctx_, out_.py, pile_, nodes);
    // PYMOD is not given the status, so only the generated curves below can stop the solve.
    return true;
  }
  PyNodes nodes{nodes_of(std::as_const(w.rho)), head_on(w.Es), nodes_of(std::as_const(w.SM[0])),
                nodes_of(std::as_const(w.SM[1])), nodes_of(w.X1), nodes_of(w.X2), cap_move_};
  if (relative) nodes.relative = nodes_of(std::as_const(w.relative));
  pygen_solve(ctx_, out_.py, type_, status_, pile_, nodes, w.py);
  return status_ == status::kOk;
}

void LateralSolve::before_pass() {
  // Writing into EI itself makes the coming pass use the stiffness at the latest deflections.
  if (sections_ && reuse_) bending_stiffness(work_.EI);
}

void LateralSolve::after_pass() {
  // The result waits in EIwork, so EI stays as the finished pass used it until update_soil copies
  // the new values.
  if (sections_ && !reuse_) bending_stiffness(work_.EIwork);
}

bool LateralSolve::update_soil() {
  LateralPileWork& w = work_;
  const NodeValues& y1 = w.plane[0].y;
  const NodeValues& y2 = w.plane[1].y;
  // Two planes share the modulus of their resultant deflection; one plane takes its own, signed.
  for (int k = 1; k <= n_ + 1; ++k) {
    // Deflections of 3 and 4 in two planes give 5, while a single plane's -3 stays -3.
    w.rho(k) = planes_ == 2 ? std::sqrt(y1(k + 3) * y1(k + 3) + y2(k + 3) * y2(k + 3)) : y1(k + 3);
  }
  // The moduli must be renewed before the loads below, which multiply them by the soil movement; a
  // stop here leaves q and EI untouched.
  if (!soil_moduli()) return false;
  if (moving_) {
    for (int p = 0; p < planes_; ++p) {
      const auto up = static_cast<std::size_t>(p);
      // In the soil force Es (y - SM) the part Es SM does not depend on y, so it acts as a load:
      // DL = 10, Es = 200 and SM = 0.5 give q = 110.
      for (int k = 1; k <= n_ + 1; ++k) w.q[up](k + 3) = w.DL[up](k) + w.Es(k + 3) * w.SM[up](k);
    }
  }
  if (sections_) {
    for (int p = 0; p < planes_; ++p) {
      const auto up = static_cast<std::size_t>(p);
      for (int i = 4; i <= n_ + 5; ++i) w.EI[up](i) = w.EIwork[up](i);
    }
  }
  return true;
}

bool LateralSolve::iterate() {
  LateralPileWork& w = work_;
  // Both planes are listed, but the span passed below ends after planes_ entries, so a one-plane
  // solve never hands over the second.
  std::array<LlpPlane, 2> planes{{{&w.plane[0], &w.yold[0], &w.EI[0], &w.P[0], &w.q[0]},
                                  {&w.plane[1], &w.yold[1], &w.EI[1], &w.P[1], &w.q[1]}}};
  int32_t counter = 0;
  const CaseControl& cc = ctx_.case_control;
  const LlpOutcome outcome =
      llp_iterate(cc.max_pile_iterations, tolerance_, n_, h_,
                  std::span<LlpPlane>(planes.data(), static_cast<std::size_t>(planes_)), w.Es, *this, counter, at_limit_);
  // A stop by the soil update returns without the non-closure warning and leaves the warning word
  // alone.
  if (outcome == LlpOutcome::kStopped) return false;
  if (outcome == LlpOutcome::kNoClosure) {
    llp_no_closure_warning(ctx_, out_.py.log, pile_);
    out_.py.lateral_warning.store(1, std::memory_order_relaxed);
    return false;
  }
  if (input_curves_) {
    // The results read the last p-y outputs by pile node.
    for (int k = 1; k <= n_ + 1; ++k) {
      w.rho(k) = w.rho_slot(k + 3);
      w.X1(k) = w.X1_slot(k + 3);
      w.X2(k) = w.X2_slot(k + 3);
    }
  }
  return true;
}

}  // namespace quorl
