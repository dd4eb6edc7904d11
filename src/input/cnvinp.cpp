#include "input/cnvinp.h"

namespace quorl {

// Not built yet: there is nothing read to convert.
void CNVINP(RunContext& /*ctx*/, Status& /*status*/) {}

}  // namespace quorl
