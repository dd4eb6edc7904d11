#include "input/echo_cases.h"

namespace quorl {

// Not built yet.
void echo_cases(RunContext& /*ctx*/, Status& /*status*/) {}

}  // namespace quorl
