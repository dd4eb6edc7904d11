// The axial and torsional spring blocks of the curve file. A row's pile is cut into the file's N equal segments
// along its length; at every point between segments the spring stands for half of the segment above and half
// of the segment below: the t-z curve at each segment's mid scaled to a force against movement (axial) or a
// torque against rotation (torsional), the two halves added. The axial spring at the tip also carries the tip's
// q-w curve on the compression side.
//
// Both run once per row after the analysis, on the calling thread.
#pragma once

#include <cstdint>

#include "frame/run_context.h"
#include "frame/status.h"

namespace quorl {

// Axial block (kind 2) of row `row`. A failing soil lookup (22 to 27), or a clay-like tip of a driven pile with
// no e50 (32) or no capacity (33, after its warning), ends the block where it stands. The status keeps an
// earlier failure; the block is written whatever the status on entry. Stores the single-precision pi into the
// run constant, as the torsional block does.
void TZFILE(RunContext& ctx, int32_t row, Status& status);

// Torsional block (kind 3) of row `row`: rotations and torques, no tip curve. Only a soil lookup fails it.
void TQFILE(RunContext& ctx, int32_t row, Status& status);

}  // namespace quorl
