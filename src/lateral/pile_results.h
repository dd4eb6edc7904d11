// The results of a closed lateral pile solve: the quantities along the pile (slopes, moments, shears, soil
// reactions, stresses, capacity ratios, global displacements) and, by what the force evaluation is for, nothing
// more (the cap iterations), the pile's equivalent stiffnesses or the pile's record in the result envelopes (the
// report of a load).
//
// Concurrency: runs inside the parallel pile loops on the calling thread's work record; writes only the pile's
// own rows of the envelopes and of the equivalent stiffnesses.
#pragma once

#include <array>
#include <cstdint>

#include "frame/run_context.h"
#include "lateral/force_request.h"
#include "lateral/lateral_work.h"

namespace quorl {

// What the results write outside the work record: the rows of the pile given.
struct PileResultWrites {
  NodeEnvelope& nodes;
  PileTopEnvelope& tops;
  EquivStiffness& equivalent;
};

PileResultWrites pile_result_writes(RunContext& ctx);

// Where the quantities of one bending plane go (slots, head at 4).
struct PilePlaneQuantities {
  NodeValues& slope;     // slots 4..n + 5
  NodeValues& moment;    // -EI y'', slots 4..n + 5
  NodeValues& shear;     // slots 4..n + 4: P y' less the derivative of the moment, a forward difference at the head
  NodeValues& reaction;  // Es y, slots 4..n + 4
};

// The quantities along one bending plane of n increments of length h from its deflections y (slots 3..n + 6),
// bending stiffness EI (4..n + 5), axial force P (compression positive) and soil modulus Es (4..n + 4), by
// central differences.
void pile_plane_quantities(int32_t n, double h, const NodeValues& y, const NodeValues& EI, const NodeValues& P,
                           const NodeValues& Es, PilePlaneQuantities out);

// After a closed pass of the three-dimensional solve of pile `pile` held in `work` (deflections, stiffness,
// axial force, load vectors, Es, hinge marks, distributed loads, soil movement and the last p-y outputs): N the
// factored head axial force and T the torque the solver was given, V1, V2, M1, M2 the head shears and moments it
// returns, d the pile-top displacement in pile axes, C the pile's 6 x 6 rotation from pile axes to global axes
// (by columns), `soil_movement` true when the solve carried soil movement. The distributed loads DL must hold
// the row's loads (zero without a distributed-load curve) whenever the solve carried soil movement: the record
// shows them as the load vectors then.
void llp3d_results(const RunContext& ctx, ForceEvaluation mode, PileResultWrites& out, LateralPileWork& work,
                   int32_t pile, double N, double T, double V1, double V2, double M1, double M2,
                   const std::array<double, 6>& d, const std::array<double, 36>& C, bool soil_movement);

// The record of a two-dimensional row: clears all 29 quantities, then fills 1 axial movement, 2 deflection, 5
// and 6 global displacements, 9 moment, 12 shear, 15 soil reaction, 18 axial force, 19 total stress, 20 bending
// stiffness, 22 load vector, 24 and 25 capacity ratios, 26 slope and 28 hinge marks from the arrays given.
struct PackedRow {
  const NodeValues& deflection;
  const NodeValues& moment;
  const NodeValues& shear;
  const NodeValues& reaction;
  const NodeValues& stress;
  const NodeValues& EI;
  const NodeValues& moment_ratio;
  const NodeValues& shear_ratio;
  const NodeValues& axial_movement;
  const NodeValues& axial_force;
  const NodeValues& X;
  const NodeValues& Y;
  const NodeValues& load;
  const NodeValues& slope;
  const HingeMarks& hinge;
};
void PACKPIL(PileResultRecord& record, const PackedRow& row);

// After a closed pass of the two-dimensional solve of row `row` held in plane 1 of `work`: N the factored head
// axial force, v and s the head deflection and rotation value the solver was given, V and M the head shear and
// moment it returns, d the pile-top displacement in pile axes (axial, lateral, rotation), C the row's 3 x 3
// rotation from pile axes to global axes (by columns), `soil_movement` true when the solve carried soil movement
// (DL then holds the row's distributed loads, zero without a curve).
void llp2d_results(const RunContext& ctx, ForceEvaluation mode, PileResultWrites& out, LateralPileWork& work,
                   int32_t row, double N, double v, double s, double V, double M, const std::array<double, 3>& d,
                   const std::array<double, 9>& C, bool soil_movement);

}  // namespace quorl
