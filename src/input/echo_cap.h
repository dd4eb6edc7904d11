// The pile cap: its echo, the effective width that the cap-resistance routines use, and the pseudo-row that
// describes the cap as a short vertical member for the embedded-cap routines.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// "* TABLE B *" for a cap that takes part (an embedding option, or dimensions given), then the effective cap
// width, stored over the input width.
void echo_cap(RunContext& ctx);

// The effective cap width: the plan diagonal in three dimensions, the equivalent diameter of an embedded cap
// when one is given; otherwise the input width.
double effective_cap_width(const PileCap& cap, int32_t dimension);

// Row n+1 of the pile-row table and the cap-row values, once rows 1..n are filled. `smallest_head_x` is the
// smallest head X of rows 1..n (the highest pile head), 0 without rows.
void set_cap_row(RunContext& ctx, double smallest_head_x);

}  // namespace quorl
