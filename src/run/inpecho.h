// The input echo and the set-up of the working records, in the order the analysis relies on.
#pragma once

#include "frame/run_context.h"

namespace quorl {

void INPECHO(RunContext& ctx, Status& status);

}  // namespace quorl
