// The lines a load that was not carried whole leaves on the results and summary files where its tables would be,
// or above them: the same for a rigid cap's load, a pushover step, a target point and a flexible cap's plate
// analysis.
#pragma once

#include <string_view>

#include "frame/files.h"

namespace quorl {

// "    ** SOLUTION NOT ACHIEVED " and "    ** NO CONVERGENCE ON PILE CAP" (nothing was carried) on `channel`.
void not_achieved_record(FileLayer& files, int channel);

// "    ** SOLUTION NOT ACHIEVED " and the outcome's words (such as "6 NO CONVERGENCE ON PILES") with the part of the
// load carried before the failure (`converged`, a fraction of the whole) on `channel`.
void not_carried_record(FileLayer& files, int channel, std::string_view words, double converged);

// The lines of a rigid cap's load not carried, by the number of its status line: 3 (no step converged) as
// not_achieved_record, 6 (no convergence on the piles) and 7 (a singular stiffness) as not_carried_record.
void outcome_record(FileLayer& files, int channel, int outcome, double converged);

// The warning of a load carried only to the fraction `converged`, with its percentage, on the results and the
// summary files.
void partial_load_lines(FileLayer& files, double converged);

}  // namespace quorl
