// The input echo and the set-up of the working records, in the order the analysis relies on.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// Writes the whole echo to EchoFile and derives the working records on the way. Returns with the status of the
// first step that fails, the echo ending where that step stopped.
void INPECHO(RunContext& ctx, Status& status);

// The heading of the echo: the banner, the first title line and the run options that change the analysis.
void echo_run_heading(RunContext& ctx);

}  // namespace quorl
