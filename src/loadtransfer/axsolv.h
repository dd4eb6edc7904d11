// Axial solution of one pile for a prescribed head movement: the tip movement whose load-transfer walk ends
// with that head movement, and the axial movement and force at every node.
#pragma once

#include <cstdint>

#include "frame/axial_transfer_work.h"
#include "frame/capacities.h"
#include "frame/run_context.h"
#include "frame/table.h"

namespace quorl {

using NodeValues = Array1<double, kMaxNodes>;

// Writes node slots 4 (head) to n + 4 (tip), compression positive, from the work record that TZPREP and QWPREP
// filled for the same row, type and head movement; the search starts from the companion rows of the row's own
// generated curve. Returns at once with a non-zero status. A search that does not close in 26 passes, or a
// segment that does not close in its pass bound, keeps the last pass and sets the pile warning code 4; a head
// movement beyond the curve gives the solution of the curve's end tip movement. Allocates nothing: the caller
// keeps the work record per thread.
void AXSOLV(const RunContext& ctx, RunState& state, int32_t row, int32_t type, double head_movement,
            Status status, NodeValues& node_movement, NodeValues& node_force, const AxialTransferWork& work);

}  // namespace quorl
