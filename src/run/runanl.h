// The run sequence of one analysis.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// One whole analysis in the given context. Returns the analysis status when it is not 0, else the status of
// releasing the work arrays.
Status RUNANL(RunContext& ctx);

}  // namespace quorl
