#include "input/readin.h"

namespace quorl {

// Not built yet: the run reads no input and goes on with empty input records.
void READIN(RunContext& /*ctx*/, Status& /*status*/) {}

}  // namespace quorl
