#include "run/inpecho.h"

namespace quorl {

// Not built yet: no echo is written and no working record is derived.
void INPECHO(RunContext& /*ctx*/, Status& /*status*/) {}

}  // namespace quorl
