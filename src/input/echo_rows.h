// The sets of distributed load and of soil movement against depth, and the pile-row table that every later
// subsystem reads, with their echo.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// "** SETS OF DISTRIBUTED LOAD **" and "** SETS OF SOIL MOVEMENT **", each only when it has a set.
void echo_load_sets(RunContext& ctx);

// "* TABLE D *": sets the run's pile-row count, builds rows 1..n of the pile-row table (angles in radians),
// their p- and y-multipliers and the cap's pseudo-row n+1, and prints the rows.
void echo_pile_rows(RunContext& ctx);

}  // namespace quorl
