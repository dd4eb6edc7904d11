// The one check of the whole input, between the conversion to internal units and the echo.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// Refuses an input that would make a later step index outside a table, divide by zero or compute with a value
// that has no meaning: the first fault found sets the status (70 to 98) and the message detail that names the
// section, the row, case or layer, and the value in the input's own units. Writes nothing to any file. Runs
// only while the status is 0; the list of what the engine accepts is at the top of validate.cpp.
void validate_input(RunContext& ctx, Status& status);

}  // namespace quorl
