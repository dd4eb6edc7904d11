// Opening the run files from the file list "Names.dat".
#pragma once

#include "frame/run_context.h"

namespace quorl {

// Reads "Names.dat" from the current directory, opens the run files, writes the start line of the progress
// file and reads the stop flag. Sets the status only to report a failure or a stop (4); never clears it.
void OPENFL(RunContext& ctx, Status& status);

// The stop flag written by the front end: 1 asks the run to stop. Anything unreadable counts as 0.
int read_stop_flag(RunContext& ctx);

// Writes one progress line to the progress file, opened and closed around the write so that the front end can
// read it while the run goes on. False when the file could not be opened or written.
bool write_progress(RunContext& ctx, std::string_view text);

}  // namespace quorl
