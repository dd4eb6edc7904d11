// Conversion of the input records to the engine's internal units.
#pragma once

#include "frame/run_context.h"

namespace quorl {

void CNVINP(RunContext& ctx, Status& status);

}  // namespace quorl
