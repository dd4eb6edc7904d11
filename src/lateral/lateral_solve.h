// The steps a laterally loaded pile solve shares between the three-dimensional pile (two bending planes on one
// soil modulus taken at the resultant deflection) and the pile row of the two-dimensional model (plane 1 only,
// the modulus taken at the deflection itself): the clearing of the thread's work record, the soil movement and
// distributed load at the nodes, the axial force of the P-delta term, the bending stiffness, the soil update of
// every pass and the outcome of the pass loop.
//
// Concurrency: one solve per call on the calling thread's work record; writes only the pile's own slots, warning
// word and log.
#pragma once

#include <cstdint>

#include "frame/run_context.h"
#include "frame/status.h"
#include "lateral/lateral_work.h"
#include "lateral/pile_results.h"
#include "soil/pygen.h"

namespace quorl {

struct LateralPileWrites {
  PyWrites py;                         // the row's p-y slots, the pile's warning word, the pile's log
  SoilMovementProfile& soil_movement;  // the row's resolved soil-movement profile
  PileResultWrites results;
};

class LateralSolve {
 public:
  // Pile (row) `pile` with the factored head axial force N, in `planes` bending planes (1 or 2), closing when no
  // deflection changes by more than `tolerance` (a length), or by `at_limit` at the pass limit (llp_iterate).
  LateralSolve(const RunContext& ctx, LateralPileWrites& out, LateralPileWork& work, Status& status, int32_t pile,
               double N, int planes, double tolerance, double at_limit = 0.0);

  int32_t n() const { return n_; }
  double h() const { return h_; }
  bool input_curves() const { return input_curves_; }
  bool moving() const { return moving_; }

  // Clears the planes' arrays of slots 1..n + 7 (and both soil-movement arrays, which the p-y routines read) and
  // copies the axial solution's node movements w and forces q.
  void clear(const NodeValues& w, const NodeValues& q);
  // Soil movement (the input profile resolved for the pile, or the pile's own curve of the case) and the
  // distributed load at the nodes, with the load vectors starting as the distributed loads.
  void loads();
  // The axial force of the P-delta term (the head force, or the axial solution's node forces along a pile whose
  // load-settlement curve is generated) and the elastic bending stiffness, then the curvature-following stiffness
  // on the still zero deflections when the run has nonlinear section sets.
  void beam_column();
  // New soil moduli at the deflections in work.rho (pile nodes); false when the generator's status stops the solve.
  bool soil_moduli();
  // The pass loop from the head rows already formed. True on closure (with input curves the p-y outputs are then
  // in pile-node order); on non-closure the warning is written and the pile's warning word set to 1.
  bool iterate();

  // The cap's horizontal movement at a battered row's head, for the embedded cap's curve (below 0: none).
  void cap_move(double move) { cap_move_ = move; }

  // Hooks of the pass loop.
  void before_pass();
  void after_pass();
  bool update_soil();

 private:
  void bending_stiffness(std::array<NodeValues, 2>& EI);

  const RunContext& ctx_;
  LateralPileWrites& out_;
  LateralPileWork& work_;
  Status& status_;
  int32_t pile_ = 0;
  int32_t type_ = 0;
  int32_t n_ = 0;
  double h_ = 0.0;
  double N_ = 0.0;             // head axial force for the moment-curvature lookups
  double tolerance_ = 0.0;     // closure on the change of the deflections (length)
  double at_limit_ = 0.0;      // the same at the pass limit
  double cap_move_ = -1.0;     // PyNodes::cap_move of the generator calls
  int planes_ = 2;
  bool sections_ = false;      // the run has nonlinear section sets
  bool reuse_ = false;         // the bending stiffness follows the deflections before every pass
  bool input_curves_ = false;  // the pile's springs come from its input p-y curves
  bool moving_ = false;        // the soil moves against the pile in this case
};

}  // namespace quorl
