// Pile types: their section tables and the echo of the pile types and cross sections.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// The section tables of every pile type and of the cap's pseudo-type (no echo of its own).
void build_section_tables(RunContext& ctx, Status& status);
// "* TABLE E *": pile types, cross sections and their properties.
void echo_pile_types(RunContext& ctx, Status& status);

}  // namespace quorl
