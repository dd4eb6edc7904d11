// The flexible cap's hand-over from the group analysis: with a positive plate mode the cap iteration of a load
// of the three-dimensional model gives the load to CAPSLAB and returns when it returns. Nothing comes back.
#pragma once

#include <string>

#include "frame/run_context.h"
#include "lateral/group_kernels.h"

namespace quorl {

// CAPSLAB: plate mode 2 writes the cap of the load `load` (vertical load, horizontal loads along Y and Z,
// moments about X, Y and Z, at the cap origin) as the two model decks, and the load's status line "9 ANALYSIS NOT
// PERFORMED" with a line saying whether the decks were written, and one more when the load's soil moves
// (`soil_moves`): the decks leave the soil movement out; the run log and the console say the same. Any other mode runs the plate analysis of
// the plate input beside the input data file, whose piles are the group's pile rows analysed through `group`:
// the plot file gets the analysis kind and the row count, the results and summary files the heading of the
// individual pile results, then "qslab.dat" is written and the plate analysis runs (the load itself is not
// passed: the plate input holds the plate's loads). When the march made a step, the pile rows' responses at the
// final plate displacements are reported under that heading as a rigid cap's load reports its piles (per pile on
// the results file, the pile-top tables on the summary files) and enter the result envelopes. The load gets one status line by how its plate analysis
// ended: "1 ANALYSIS COMPLETED" at TEND; at the minimum increment "2 SOLUTION AT p %" (p the load ratio of the
// last converged step) or, with no step, "3 NO CONVERGENCE ON PILE CAP", each with a line in words under it;
// "9 ANALYSIS NOT PERFORMED" when the march made no step; the failure code and p when it failed. A plate analysis
// not carried to its end also gets lines on the run log and on the console (`console_capture` when set) with
// what happened and the load factor reached. The run goes on with its next load.
// The piles' lateral analyses close to `pile_tolerance` (a length), the tolerance of the load's cap iteration.
void CAPSLAB(RunContext& ctx, GroupKernelWork& group, const CapVector& load, double pile_tolerance,
             bool soil_moves = false, std::string* console_capture = nullptr);

}  // namespace quorl
