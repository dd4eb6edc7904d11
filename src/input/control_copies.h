// Copies of the controls of a load case or a load combination into the current-case record. The input echo
// takes the shared controls to print them; the load-case driver takes the whole set before each analysis.
#pragma once

#include <cstdint>

#include "frame/case_control.h"
#include "frame/input_records.h"

namespace quorl {

// The controls a case and a combination share (cycles, loading, tolerances, limits, increments, switches,
// print option and node interval, thread setting); nothing else of the record changes.
void copy_shared_controls(const CaseControls& from, CaseControl& to);

// Everything the analysis of load case `c` reads: the shared controls, resistance factors of 1, the analysis
// kind and stiffness-report switches, the stiffness data (when the kind is above 0) and the pushover data
// (when the pushover flag is above 0), and the point state of a case of one point at its start.
void copy_case_control(const LoadCase& c, CaseControl& to);

// The same for load combination number `k`: its resistance factors, analysis kind 0, no stiffness report, and
// one point of one loop. The stiffness and pushover fields keep what they held.
void copy_combination_control(const LoadCombination& c, int32_t k, CaseControl& to);

}  // namespace quorl
