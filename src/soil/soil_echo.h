// The soil profile of the run: set up from the soil-layer input, and echoed as TABLE F with the values the
// analyses would estimate where the input gives none (printed only, never stored).
#pragma once

#include "frame/run_context.h"

namespace quorl {

// Builds ctx.soil_curves from the soil-layer input (internal units), keeping per soil-type code only the values
// its criteria read, and sets the ground of the cap's pseudo-row from the top of the first layer. Needs the
// pile-row tables (for the cap row) when there are pile rows.
void set_up_soil_profile(RunContext& ctx);

// Echo step 12: the set-up above, then "* TABLE F *" on EchoFile. A soil lookup that fails while estimating
// the side friction or tip resistance stops the table there with its status (22 to 26).
void echo_soil_profile(RunContext& ctx, Status& status);

}  // namespace quorl
