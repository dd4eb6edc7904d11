// The driver over the load cases and load combinations of a run.
#pragma once

#include <cstdint>

#include "frame/run_context.h"

namespace quorl {

// Runs every load case and then every combination. `saved_curve_report` is the curve-report option that the run
// sequence cleared before the cases; the driver puts it back at the end.
void CASEDRV(RunContext& ctx, int32_t saved_curve_report, Status& status);

}  // namespace quorl
