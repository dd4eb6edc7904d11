// The cap and pile report of the three-dimensional group analysis: for the load just analysed (from the current
// envelope values its report pass recorded), or the minimum or maximum envelope of the load-case or
// load-combination series.
//
// The pile rows are formatted in parallel, each row by one thread: section 0 of a row writes DetailedResultsFile,
// section 1 PileTopScratchFile and ResultsFile, both into the row's own buffers, and the rows' text reaches each
// file in row order, block of rows by block of rows, so the report is the same bytes whatever the number of
// threads.
#pragma once

#include <array>
#include <cstdint>

#include "frame/run_context.h"
#include "reports/pile_top_tables.h"
#include "reports/result_columns.h"

namespace quorl {

// The print controls of a current-load report, copied from the case control by the cap iteration: the print
// level (0 cap only, 1 also the pile heads, 2 also along the piles) and the node interval of the tables along
// the piles. Envelope reports take theirs from the envelope options of their series.
struct CurrentPrintControls {
  int32_t print_level = 0;
  int32_t node_interval = 0;
};

// kind: 0 the current load, 1 the load-case series, 2 the load-combination series (the headings take any kind
// but 1 for a combination; a kind outside 0 to 2 prints no pile tables on ResultsFile).
// ext: 0 the current load, 1 the minimum envelope, above 1 the maximum envelope.
void ENVEWR(RunContext& ctx, int32_t kind, int32_t ext, const CurrentPrintControls& current = {});

// The same report for the two-dimensional model (three cap components, seven pile-top values per set).
void ENVEWR2D(RunContext& ctx, int32_t kind, int32_t ext, const CurrentPrintControls& current = {});

// The report of a converged pushover step, from the current envelope values its report pass recorded: per pile
// row the detailed tables on DetailedResultsFile, the row's PileTopScratchFile records and its plastic hinges;
// then the extremes over the piles of the pile-axes head values and along the piles, and the hinge table. No cap
// table and no per-pile tables on ResultsFile; the print level of the case control decides what else reaches it.
void ENVEWRP(RunContext& ctx);
void ENVEWR2DP(RunContext& ctx);


// PEXTRW that also keeps, for every extreme, the depth at which the pile holding it reaches it.
void PEXTR(int32_t pile, int count, const std::array<double, kResultQuantities>& values,
           const std::array<double, kResultQuantities>& depths, TableExtremes& extremes,
           std::array<double, kResultQuantities>& depth_of_minimum, std::array<double, kResultQuantities>& depth_of_maximum);

}  // namespace quorl
