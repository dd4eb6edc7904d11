// Reading the input data file into the input records.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// Writes the run header, reads the whole input data file (open on its channel) into the input records as
// written, in the input units, opens CurveFile and sets the unit and column labels. A file that ends early, a
// value that cannot be read, a count above the capacity of its table or a dimension other than 2 or 3 stops
// the reading with a status of 50 to 54 and a message naming the section, the line and the value.
void READIN(RunContext& ctx, Status& status);

}  // namespace quorl
