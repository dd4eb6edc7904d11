// Echo of the load cases and load combinations with their controls, and the defaults the load-case driver
// reads back.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// "* TABLE C *": the load cases, the case-envelope options, the load combinations and the combination-envelope
// options, in that order.
void echo_cases(RunContext& ctx, Status& status);

}  // namespace quorl
