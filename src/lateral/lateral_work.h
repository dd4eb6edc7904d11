// The work record of one laterally loaded pile solve (the three-dimensional pile uses both planes, the pile row
// of the two-dimensional model plane 1 only), and the record of the results along the pile that the solvers hand
// to the envelopes.
//
// Slot-indexed arrays (slots 1..207, head at slot 4, tip at slot T = n + 4) and pile-node-indexed arrays (pile
// node k = 1 at the head to n + 1 at the tip, which is slot k + 3) are both NodeValues; each field says which.
//
// The record is about 300 KB and a solve runs inside the parallel pile loops: a loop holds one record per thread
// (one LateralPileWork per thread, made before the loop), never one per call and never on the stack. Nothing in
// it survives from one solve to the next: the solver sets what it reads (the prepared springs are reset by each
// solve, unless a caller holds them for the solves of one pile).
#pragma once

#include <array>
#include <cstdint>

#include "frame/capacities.h"
#include "frame/check.h"
#include "lateral/beam_column.h"
#include "lateral/eipile.h"
#include "loadtransfer/axsolv.h"
#include "soil/py_prepared.h"

namespace quorl {

// The 29 result quantities along one pile, each in slot order (head at slot 4); only slots 4..T carry meaning.
struct PileResultRecord {
  std::array<NodeValues, kResultQuantities> quantity{};

  NodeValues& operator()(int j) {
    QUORL_ASSERT(j >= 1 && j <= kResultQuantities);
    return quantity[static_cast<std::size_t>(j - 1)];
  }
  const NodeValues& operator()(int j) const {
    QUORL_ASSERT(j >= 1 && j <= kResultQuantities);
    return quantity[static_cast<std::size_t>(j - 1)];
  }
};

struct LateralPileWork {
  // Per bending plane (index 0 plane 1, 1 plane 2), by slot.
  std::array<BeamColumnPlane, 2> plane{};  // recursion coefficients and deflections y
  std::array<NodeValues, 2> yold{};        // deflections of the previous pass (slots 4..T)
  std::array<NodeValues, 2> EI{};          // bending stiffness
  std::array<NodeValues, 2> EIwork{};      // the copy the bending-stiffness update writes after a pass
  std::array<NodeValues, 2> P{};           // axial force of the P-delta term, compression positive
  std::array<NodeValues, 2> q{};           // load vector: distributed load plus soil-movement force
  std::array<HingeMarks, 2> hinge{};       // plastic-hinge marks
  NodeValues Es{};                         // secant soil modulus, shared by the planes (slots 4..T)

  // By pile node k.
  std::array<NodeValues, 2> DL{};  // distributed load along the two lateral axes
  std::array<NodeValues, 2> SM{};  // soil movement along the two lateral axes
  NodeValues rho{};                // resultant deflection handed to the p-y routines
  NodeValues relative{};           // deflection relative to the soil, both planes (under a soil movement)
  NodeValues X1{};                 // Es times the resultant soil movement (p-y output)
  NodeValues X2{};                 // soil reaction (p-y output)
  NodeValues Es_node{};            // soil modulus written by the p-y routines, before it is placed on the slots

  // By slot, for the p-y routine of input curves, which works on the solver's numbering (head at slot 4).
  NodeValues rho_slot{};
  NodeValues relative_slot{};
  std::array<NodeValues, 2> SM_slot{};
  NodeValues X1_slot{};
  NodeValues X2_slot{};

  // The axial solution of the pile (by slot), copied at entry.
  NodeValues axial_movement{};
  NodeValues axial_force{};

  // Quantities along the pile and the record handed to the envelopes.
  std::array<NodeValues, 2> slope{};
  std::array<NodeValues, 2> moment{};
  std::array<NodeValues, 2> shear{};
  std::array<NodeValues, 2> reaction{};
  NodeValues stress{};
  NodeValues moment_ratio{};
  NodeValues shear_ratio{};
  PileResultRecord record{};

  // The solve's springs, prepared at the first generator call (reset by each solve, unless the caller holds them
  // for the solves of one pile).
  PyPrepared py;
};

}  // namespace quorl
