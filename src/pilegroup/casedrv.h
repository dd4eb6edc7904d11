// The driver over the load cases and load combinations of a run: the headings of every report file, the loads of
// each case or combination at the cap and on the piles, the cap iteration of each load, the progress and stop-flag
// files around them, the timing of each case, and the end-of-run steps (the generated p-y curves report and the
// curve file).
#pragma once

#include <cstdint>

#include "frame/run_context.h"
#include "lateral/group_kernels.h"

namespace quorl {

// Runs every load case and then every combination. `saved_curve_report` is the curve-report option that the run
// sequence cleared before the cases; the driver puts it back at the end. The status is 0 on entry; on return it
// is 0, 4 (stop requested) or the failure that ended the analysis (the driver then writes nothing more).
// `response` is the response of one pile to a displacement of its top (a stand-in in tests).
void CASEDRV(RunContext& ctx, int32_t saved_curve_report, Status& status, PileResponseFn response = PRESP);

}  // namespace quorl
