// Echo of the axial load-settlement curves (TABLE H) and the torque-rotation curves (TABLE I): the user curves
// copied for the analysis, the generated ones computed from the soil profile for the rows that ask for them,
// and the rows' curve numbers switched to the generated curves.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// TABLE H. Generation opens TzCurveFile for its duration; a failing curve closes it and leaves its status.
void echo_axial_curves(RunContext& ctx, Status& status);
// TABLE I (three-dimensional model only).
void echo_torque_curves(RunContext& ctx, Status& status);

}  // namespace quorl
