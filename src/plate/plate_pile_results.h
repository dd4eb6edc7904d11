// The pile rows at the final plate displacements: after the load march every pile point's pile is analysed once
// more at the plate's displacement under its head, as the group analysis analyses it.
#pragma once

#include "plate/element_loop.h"
#include "plate/plate_analysis.h"

namespace quorl {

// SLABPDSP: when IPILE > 0, for every pile point i that lies in an element, the plate's six displacements
// interpolated at the point from ASDIS, carried into the group's axes, and the final response of pile row i to
// them (PlatePileSprings::final_reactions: the response the load's pile results are reported from). A pile row whose response fails does not stop the loop: it gets one line on
// PlateLogFile. A pile point in no element is passed over (its location already reported it). The trace records
// go to PlateTraceFile when it is open.
void SLABPDSP(PlateAnalysis& a, PlatePileSprings& piles);

}  // namespace quorl
