// Generated load-settlement and torque-rotation curves of a pile row by the load-transfer method: for nine tip
// movements (tip rotations) the pile is walked from the tip to the head, giving nine head points per branch.
// They run on the echo's thread and write the transfer-curve files as they go.
#pragma once

#include <cstdint>

#include "frame/run_context.h"
#include "frame/table.h"

namespace quorl {

using CurvePoints = Array1<double, 9>;

// One branch (1 uplift, 2 compression) of generated load-settlement curve `curve`, defined by pile type `type`
// at row `row`: count = 9 and the head loads and movements for increasing tip movements, all positive. Also
// fills the companion rows of the curve (head movement, head load, tip movement, tip load) at points 10 - k
// (branch 1, negated) or 10 + k (branch 2). A failing soil lookup (22 to 27), a tip without e50 or capacity
// (32, 33) or a segment that does not close (36) ends the call with the outputs unset.
void TZANAL(RunContext& ctx, int32_t type, int32_t branch, int32_t curve, int32_t row, Status& status,
            int32_t& count, CurvePoints& loads, CurvePoints& movements);

// One branch of generated torque-rotation curve `curve`: head torques and rotations (radians). Both branches
// give the same points. A section with GJ not above 1e-6 gets the error text and a near-zero stiffness; statuses
// 22 to 27, 34, 35 and 36 end the call.
void TRANAL(RunContext& ctx, int32_t type, int32_t branch, int32_t curve, int32_t row, Status& status,
            int32_t& count, CurvePoints& torques, CurvePoints& rotations);

}  // namespace quorl
