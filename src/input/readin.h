// Reading the input data file into the input records.
#pragma once

#include "frame/run_context.h"

namespace quorl {

void READIN(RunContext& ctx, Status& status);

}  // namespace quorl
