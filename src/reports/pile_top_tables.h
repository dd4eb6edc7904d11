// The pile-top tables of a three-dimensional report: the piles side by side, read back from PileTopScratchFile
// once the last pile is written. For every pile row its pile-top displacements, reactions and stress in global
// and in pile axes, and its extremes along the pile; each table is closed by the smallest and the largest value
// of every column with the pile that holds it. SummaryFile receives the full tables, CaseSummaryFile their
// headings and the minimum and maximum rows.
//
// A scratch file that ends early or holds a record that is no number ends the table being written where it
// stands: one RuntimeFile line names the table, and the next table is read afresh.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "frame/capacities.h"
#include "frame/run_context.h"
#include "reports/pile_top_scratch.h"
#include "reports/result_columns.h"

namespace quorl {

// The running extremes of one table: per value position the smallest and largest value and the pile holding
// each. They start at 0 and pile 1, which an empty table prints.
struct TableExtremes {
  std::array<double, kResultQuantities> minimum{}, maximum{};
  std::array<int32_t, kResultQuantities> pile_of_minimum{}, pile_of_maximum{};
  TableExtremes() {
    pile_of_minimum.fill(1);
    pile_of_maximum.fill(1);
  }
};

// The minimum and maximum rows of a table of pile-top values, each with the row of the piles holding them: the
// value positions [first, first + shown) 13 wide (three-dimensional model), or the first `shown` 11 wide and
// each followed by 2 blanks (two-dimensional model).
void top_extremes(FileLayer& f, int channel, const TableExtremes& e, std::size_t first, std::size_t shown);
void top_extremes_2d(FileLayer& f, int channel, const TableExtremes& e, std::size_t shown);

// The Min. or Max. row of a table along the piles (`lead` blanks, then the label and the flagged columns) and the
// row of the piles that hold them (`lead` - 3 blanks, "Pile N.  ").
void column_extremes(FileLayer& f, int channel, const ColumnFlags& flags, std::string_view label,
                     const std::array<double, kResultQuantities>& values,
                     const std::array<int32_t, kResultQuantities>& piles, int lead);

// Reads the scratch records `records` (a mask of scratch_record) of pile rows 1..n back from PileTopScratchFile
// in order and hands each row to `take`. A file that cannot be opened, that ends early or that holds no number
// where one is due stops the table with one RuntimeFile line naming `table`; the result is then false.
bool read_scratch_rows(RunContext& ctx, std::string_view table, int32_t dimension, int32_t n, unsigned records,
                       const std::function<void(int32_t, const PileTopScratchRow&)>& take);

// Takes the first `count` values of pile `pile` (the running row number 1..n) into the extremes: pile 1 sets
// them; a later pile replaces an extreme only when it goes beyond it, so a tie keeps the earlier pile.
void PEXTRW(int32_t pile, int count, const std::array<double, kResultQuantities>& values, TableExtremes& extremes);

// One table of n pile rows: (1,1) global displacements, (1,2) global reactions, (2,1) and (2,2) the same in pile
// axes, (2,3) the pile-top stress, (3,1) the minima and (3,2) the maxima along the pile (the flagged columns).
void REACTW(RunContext& ctx, int code1, int code2, int32_t n, const ColumnFlags& flags);

// Every table of a report, in order, with the column flags of its tables along the piles.
void PTOPWR(RunContext& ctx, int32_t n, const ColumnFlags& flags);

// Every table of a report of the two-dimensional model: (1,1) and (2,1) the displacements and rotation, (1,2) and
// (2,2) the reactions with the stress, in global and pile axes; (3,1) and (3,2) as above.
void PTOPWR2D(RunContext& ctx, int32_t n, const ColumnFlags& flags);

}  // namespace quorl
