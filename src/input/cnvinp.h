// Conversion of the input records to the engine's internal units.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// Converts in place, once per run, the input values given in other units than the internal ones (lengths in
// feet, soil values per square or cubic foot, section dimensions in millimetres), and sets the run's pile-row
// count and its count of input p-y sets. It cannot fail; the status is left as it is.
void CNVINP(RunContext& ctx, Status& status);

}  // namespace quorl
