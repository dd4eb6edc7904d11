// Opening the run files from the file list "Names.dat".
#pragma once

#include "frame/run_context.h"

namespace quorl {

// Reads "Names.dat" from the current directory, opens the run files, writes the start line of the progress
// file and reads the stop flag. Sets the status only to report a failure or a stop (4); never clears it.
void OPENFL(RunContext& ctx, Status& status);

// The stop flag written by the front end: 1 asks the run to stop. Anything unreadable counts as 0.
int read_stop_flag(RunContext& ctx);

// Reads the stop flag; when it asks for a stop, sets the status to 4 and answers true. The run's places that
// look for a stop (the opening of the run files, the start and end of every case and combination, every global
// iteration of the cap) call this, and return on the status.
bool stop_requested(RunContext& ctx, Status& status);

// Replaces the content of the progress file by `text` (whole lines, each with its line end), the file opened and
// closed around the write so that the front end can read it while the run goes on. False when the file could not
// be opened or written; the run goes on either way.
bool write_progress(RunContext& ctx, std::string_view text);

}  // namespace quorl
