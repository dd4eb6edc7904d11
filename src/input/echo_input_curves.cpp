#include "input/echo_input_curves.h"

namespace quorl {

// Not built yet.
void echo_py_requests(RunContext& /*ctx*/, Status& /*status*/) {}
void echo_input_py_curves(RunContext& /*ctx*/, Status& /*status*/) {}
void echo_moment_curvature(RunContext& /*ctx*/, Status& /*status*/) {}
void echo_depth_factors(RunContext& /*ctx*/, Status& /*status*/) {}
void echo_soil_movement(RunContext& /*ctx*/, Status& /*status*/) {}

}  // namespace quorl
