// What the two-dimensional cap iteration writes for one load when its steps end: the axial-failure warnings of
// the piles, the load's status line, and for a load that was carried (in full or in part) the cap report, the
// report evaluation of the pile rows at the converged cap displacement and the pile reports.
#pragma once

#include "frame/run_context.h"
#include "frame/status.h"
#include "pilegroup/capitr2d.h"

namespace quorl {

// The results of one load from the iteration's outcome; installed as the results of the iteration's work by
// the driver. A status set by the report evaluation returns at once, with the pile reports not written.
//
// A degree of freedom of a stiffness estimation, a pushover step and a target-deflection trial have their own
// outputs; the driver does not hand such points to this model yet, so they get only the warnings and the
// status line of a load that failed, and otherwise the outputs of an ordinary load.
void load_results_2d(RunContext& ctx, CapIteration2DWork& work, Status& status, const CapIteration2DOutcome& out);

// The warnings of piles that failed in bearing or in pull-out at the state reported (`found`), to ResultsFile and
// (first line only) RuntimeFile, followed by the three lines per failing record that the pile analyses left in
// the axial warning file. True when any was written.
bool axial_warnings_2d(RunContext& ctx, const PileFindings& found);

}  // namespace quorl
