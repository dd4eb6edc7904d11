// The 29 result columns of the tables along a pile, which of them a report prints, their heads and the tables
// themselves.
//
// Columns (pile axes x, y, z with x along the pile; global axes X, Y, Z):
//    1- 4 displacement x, y, z, y-z resultant      5- 8 displacement X, Y, Z, Y-Z resultant
//    9-11 bending moment z, y, resultant           12-14 shear y, z, resultant
//   15-17 soil reaction y, z, resultant            18 axial force        19 total stress
//   20-21 flexural rigidity z, y                   22-23 distributed load y, z
//   24-25 demand over capacity, moment and shear   26-27 rotation z, y    28-29 plastic hinge z, y
// Columns 9 to 23 are forces, moments, stresses, rigidities or loads: the results tables print them through the
// force conversion; the others are printed as held.
//
// The writers keep no state and write one file each, so that the two sections of a per-pile report region may
// run at the same time.
#pragma once

#include <cstdint>

#include "frame/capacities.h"
#include "frame/files.h"
#include "frame/run_context.h"
#include "frame/table.h"
#include "frame/unit_labels.h"
#include "lateral/lateral_work.h"

namespace quorl {

// 1: print the column, 0: not.
using ColumnFlags = Array1<int32_t, kResultQuantities>;

// True for the columns that the results tables pass through the force conversion (9 to 23).
bool force_converted(int column);

// The table along one pile with every column that exists for the pile, to DetailedResultsFile: the flag record
// (29 and the 29 flags), then per node 4..last_node the depth (k - 4) h and the values, unconverted. The
// two-dimensional model drops its absent columns (27 and 29 among them); a row with an input load-settlement
// curve (row_curve > 0) or a case without the axial-load variation drops the axial columns 1, 5-8, 18; a load
// case (combination 0) drops the demand-over-capacity columns 24 and 25.
void PCOLSL(FileLayer& files, int32_t last_node, int32_t row_curve, int32_t axial_variation, int32_t combination,
            int32_t dimension, double h, const PileResultRecord& values);

// The column flags of a results table: for a current-load report (envelope 0) those of the current load case
// or combination, for an envelope report those of the load-case or load-combination envelopes; then columns 26
// to 29 are never printed, and the masks of PCOLSL apply (axial_flag in place of the row's curve number).
void PCOLOP(const RunContext& ctx, int32_t envelope, int32_t axial_flag, int32_t axial_variation, int32_t dimension,
            ColumnFlags& flags);

// The heads of the flagged columns: after ending the pending line, the title, label and unit lines, and for
// modes 0 to 2 a separator line. Mode 0: ResultsFile, led by the depth column; 1: SummaryFile and 2:
// CaseSummaryFile, led by the pile column; 3 (ResultsFile) and 4 (SummaryFile): the pile column further in,
// no separator line.
void COLHDR(FileLayer& files, const UnitLabels& labels, const ColumnFlags& flags, int mode);

// The table along one pile to ResultsFile: the head node and every interval-th node after it up to last_node
// (the head only for an interval of 0 or less), each row the converted depth and the flagged columns.
void PTABLE(FileLayer& files, const RunOptions& options, const ColumnFlags& flags, int32_t last_node,
            int32_t interval, double h, const PileResultRecord& values);

}  // namespace quorl
