// What the running analysis tells the front end: the progress file, rewritten at every write so that it holds the
// latest lines only, and the stop flag, read at the start of every global iteration right after its progress line.
#pragma once

#include <string>

#include "frame/run_context.h"

namespace quorl {

// "- ANALYSIS FOR LOAD CASE   2/  5 STARTED" (" FINISHED"), or "- ANALYSIS FOR LOAD COMB. ..." for a
// combination, then two empty lines.
std::string series_progress_text(bool combination, int number, int count, bool finished);
// Writes it to the progress file; a file that cannot be written is passed over.
void write_series_progress(RunContext& ctx, bool combination, int number, int count, bool finished);

enum class ProgressEvent {
  kIteration,      // a global iteration of the cap starts
  kStepCompleted,  // a load step ends (three-dimensional model only)
  kLoadCompleted,  // the load ends (three-dimensional model only)
};

// The two lines and the empty line of the cap iteration: the case (or combination) with the most threads used
// and the processors, then the step line of the point being analysed. `tcur` is the load fraction being solved
// (kIteration) or the last converged one (kStepCompleted); kLoadCompleted prints neither it nor `iteration`.
std::string iteration_progress_text(const RunContext& ctx, ProgressEvent event, int step, double tcur,
                                     int iteration);
void write_iteration_progress(RunContext& ctx, ProgressEvent event, int step, double tcur, int iteration);

// The start of a global iteration of the cap: its progress line, then the stop flag. True, with the status 4,
// when the front end asked for a stop; the load then ends without a status line or report.
bool iteration_checkpoint(RunContext& ctx, int step, double tcur, int iteration, Status& status);

}  // namespace quorl
