// The final status report of a run and the timing lines.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// Writes the status message, the execution time and the processor use to the runtime file, repeats a user stop
// in the results and summary files, appends the load-case summary to the summary file and closes every file.
// Returns the run's final status: `status`, or kRunFileWrite when the run had none and a file of the run could
// not be written whole. The runtime file is written last, so that its message tells of every other file; when
// the runtime file itself fails, the message and the file's name go to the console.
Status ENDMSG(RunContext& ctx, Status status);
// The run's time line and processor line.
void EXTIME(RunContext& ctx);
// The timing of one load case (selector 0), or the time line and the run's processor line (other selectors).
void ELTIME(RunContext& ctx, int selector);

// The time line for t seconds, without its line end.
std::string time_line(double t);

}  // namespace quorl
