// The table of the combined p- and y-multipliers of the closely spaced pile rows, written after each load.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// The combined p- and y-multipliers of every pile row after a load, when a reduction-factor option asks for
// them: on the results, summary and detailed files.
void reduction_factor_table(RunContext& ctx, bool two_dimensional);

}  // namespace quorl
