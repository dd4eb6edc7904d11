// The echo of the cross-section table: one block per cross section (its kind, shape, dimensions, materials,
// reinforcement and strands), then the table of their properties, elastic and nonlinear sections apart. The
// properties come with the input; nothing here computes one.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// "* PILE CROSS SECTIONS *" and "* PILE CROSS SECTIONS PROPERTIES *" on EchoFile, in internal units converted
// for printing (section sizes in inches or millimetres).
void echo_cross_sections(RunContext& ctx);

}  // namespace quorl
