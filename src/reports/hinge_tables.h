// The plastic hinges of a pushover step: which nodes of every pile start a hinge, in bending about z (result
// column 28) and about y (column 29, three-dimensional model only), and the listing of their depths.
//
// The bookkeeping runs inside the per-pile regions of the step reports and writes only the pile's own row of
// `HingeTable` and the counter it is handed; the listing runs after the pile loop.
#pragma once

#include <cstdint>

#include "frame/run_context.h"
#include "frame/table.h"
#include "lateral/lateral_work.h"

namespace quorl {

// The hinges of pile `row` in one direction from its hinge values (head at node 4): copies the values of nodes
// 4..last_node into the row of `marks`, keeps a positive mark only at the first (shallowest) node of every run
// of adjacent hinged nodes, and sets the row's count to the number of such runs. `counter` grows by 1 when the
// pile has a hinge. With last_node < 4 the count is 0 and nothing else changes. Nodes beyond last_node keep
// what earlier steps left there.
void record_hinges(Table2<double>& marks, Table1<int32_t>& counts, int32_t row, int32_t& counter, int32_t last_node,
                   const NodeValues& values);

// The hinges about y of pile `row` from column 29 of its results.
void HINGST(HingeTable& table, int32_t row, int32_t& counter, int32_t last_node, const PileResultRecord& values);
// The hinges about z of pile `row` from column 28 of its results.
void hinge_marks_z(HingeTable& table, int32_t row, int32_t& counter, int32_t last_node,
                   const PileResultRecord& values);

// The lines of the listing about z (HINGWR) and about y (HINGTB) for rows 1..n, by row and then by depth: each
// hinge of a row with a positive count, its depth from the head computed with the element length of the row's
// own pile type. On SummaryFile, and on ResultsFile when the print level is above 1. The two-dimensional model
// prints no direction text.
void HINGWR(RunContext& ctx, int32_t print_level);
void HINGTB(RunContext& ctx, int32_t print_level);

// The hinge table of a step: nothing when no pile has a hinge (both counters 0); otherwise the heading, then the
// lines about z and, in the three-dimensional model, those about y.
void hinge_listing(RunContext& ctx, int32_t print_level, int32_t counter_z, int32_t counter_y);

}  // namespace quorl
