// What the cap iterations of both models write and do alike between their force evaluations: the runtime lines
// they flush as they go, the warning of a load abandoned below the minimum step, the warning of a singular cap
// stiffness, and the working soil movement of a load step.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "frame/format.h"
#include "frame/run_context.h"

namespace quorl {

// One record to the runtime file, flushed so that the log on disk follows the run.
void runtime_line(RunContext& ctx, const Layout& layout, std::initializer_list<FmtArg> args = {});

// The warning of a load abandoned below the minimum step, chosen by the pile warning code (1 no closure, 5 p-y
// curves too short, 2 none, any other the iteration limit): to the runtime file, and to the results file for a
// plain load (not a stiffness estimation, not a pushover step).
void abandon_warning(RunContext& ctx, int32_t code);

// "DETERMINANT OF STIFFNESS MATRIX IS ZERO" to the results and the runtime file.
void singular_warning(RunContext& ctx);

// The working soil movement of a load step: the case's movement table times the load fraction.
void scale_soil_movement(RunContext& ctx, double tcur);

}  // namespace quorl
