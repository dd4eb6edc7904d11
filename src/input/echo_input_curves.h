// Echo and working tables of the input curves: p-y report requests, input p-y curves, moment-curvature sets,
// depth factors and soil movement.
#pragma once

#include "frame/run_context.h"

namespace quorl {

void echo_py_requests(RunContext& ctx, Status& status);       // data to print generated p-y curves
void echo_input_py_curves(RunContext& ctx, Status& status);   // "* TABLE G *"
void echo_moment_curvature(RunContext& ctx, Status& status);  // "* TABLE J *"
void echo_depth_factors(RunContext& ctx, Status& status);     // "* TABLE J1 *"
void echo_soil_movement(RunContext& ctx, Status& status);     // "* TABLE J2 *"

}  // namespace quorl
