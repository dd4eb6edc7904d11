// The report of an incremental (pushover) analysis: the title of the analysis and, per converged step, the step
// number and load factor with the equivalent concentrated load and the displacement of the cap at the origin.
//
// The cap's load and displacement vectors hold the degrees of freedom in the order X, Y, rotation about Z (3,
// two-dimensional model) or X, Y, Z, rotations about X, Y, Z (6), in internal units. Loads on ResultsFile and
// SummaryFile pass through the force conversion; displacements print in the internal length unit and radians.
#pragma once

#include <cstdint>
#include <span>

#include "frame/run_context.h"

namespace quorl {

// The title of the analysis on ResultsFile, SummaryFile, DetailedResultsFile and RuntimeFile, which is flushed.
void PUSHHDR(RunContext& ctx);

// The lines of one converged step: the step line on SummaryFile and ResultsFile, the step block in internal
// units on DetailedResultsFile, then on ResultsFile and on SummaryFile the load and the displacement of the cap
// under their heads. dimension 2: three degrees of freedom and the two-dimensional heads; any other value six.
// `load` and `displacement` hold at least that many values.
void PUSHWR(RunContext& ctx, int32_t dimension, int32_t step, double factor, std::span<const double> load,
            std::span<const double> displacement);

// The compact step writer: the step line on SummaryFile, the step block in internal units on
// DetailedResultsFile, then one load line and one displacement line, without heads, on ResultsFile and on
// SummaryFile. dimension 2: three degrees of freedom; any other value six. `load` and `displacement` hold at
// least that many values.
void PUSHW2(RunContext& ctx, int32_t dimension, int32_t step, double factor, std::span<const double> load,
            std::span<const double> displacement);

// The title with a notation block and the table of the units of the load and the displacement per degree of
// freedom. dimension 2: three degrees of freedom; any other value six.
void PUSHSM(RunContext& ctx, int32_t dimension);

}  // namespace quorl
