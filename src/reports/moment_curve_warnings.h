// The warning of a pile whose bending moment has gone past the end of its section's moment-curvature curve: the
// stiffness there is the secant of the curve's end, so the moment grows along that secant past the end's moment
// (the results are those of the extended curve).
//
// Concurrency: runs inside the per-pile regions of a report and writes only the buffer of the pile's row.
#pragma once

#include <cstdint>

#include "frame/files.h"
#include "frame/run_context.h"
#include "lateral/lateral_work.h"

namespace quorl {

// After the tables of pile row `row` (head at node 4, the tip at last_node) on ResultsFile of `f`: one warning
// unit per bending direction in which a node's moment (column 9 about z, 10 about y) is past the end of its curve,
// naming the row, the largest such moment against the end's moment and its depth. Nothing otherwise.
void moment_curve_warnings(const RunContext& ctx, FileLayer& f, int32_t row, int32_t last_node, double h,
                           const PileResultRecord& values);

}  // namespace quorl
