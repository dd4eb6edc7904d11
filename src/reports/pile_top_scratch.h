// PileTopScratchFile: the pile-top values and the extremes along the pile of every pile row of one report,
// written pile by pile by the per-pile report regions and read back by the tables that set the piles side by
// side, once the last pile is written.
//
// Eight text records per row, rows 1..n in order:
//   1  global displacements (and rotations)        5X I6 6X 1P 6(G12.5 2X)
//   2  global reactions and the stress, converted   5X I6 6X 1P 3(G12.5 2X) 3(G12.5 2X) G12.5
//   3  pile-axes displacements                      as 1
//   4  pile-axes reactions and the stress           as 2
//   5  the minimum of each result column            1X I8 2X 29(2X E12.5)
//   6  the depth of each minimum                    1X 4X "x(" A2 ")" 1X 29(3X F11.4)
//   7  the maxima, 8 their depths                   as 5 and 6
// Three-dimensional rows hold 6 values in records 1 and 3 and 7 in records 2 and 4; two-dimensional rows 3 and 4.
// Columns 9 to 23 of records 5 and 7 and the reactions and stress are force-converted, the depths
// length-converted; everything else is in internal units.
//
// The readers compute on the values as the text holds them (5 or 6 significant digits), so the tables show
// the same extremes whatever digits the analysis carried; a value printed with a three-digit exponent (no
// exponent letter) reads back as well.
//
// The file holds one report: the writer empties it when it opens it. Only one thread writes it at a time, a
// row's records one after the other.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/capacities.h"
#include "frame/files.h"
#include "frame/run_records.h"
#include "frame/unit_labels.h"
#include "lateral/lateral_work.h"

namespace quorl {

inline constexpr int kScratchRecordsPerRow = 8;

// Opens the file named in the run's list, emptied, for a report's rows; or again from its start for a reader
// (the file must exist). Returns 0 or the system error number.
int open_pile_top_scratch_for_writing(FileLayer& files, const FileNames& names);
int open_pile_top_scratch_for_reading(FileLayer& files, const FileNames& names);

// Records 1 to 4 of a row from its two pile-top sets in the layout of PileTopEnvelope: the global set and the
// pile-axes set, each the displacements, the reactions and the stress (values 1-6, 7-12, 13 in the
// three-dimensional model; 1-3, 4-6, 7 in the two-dimensional one). Records 2 and 4 both carry the stress of
// the global set.
void write_pile_top_records(FileLayer& files, const RunOptions& options, int32_t row,
                            const std::array<double, kPileTopValues>& global,
                            const std::array<double, kPileTopValues>& local);

// Records 5 to 8 of a row: the smallest and largest value of every result column over nodes 4..last_node with
// the depth where it first occurs (the shallower node on a tie); all zero when last_node < 4.
void PMINMX(FileLayer& files, const RunOptions& options, const UnitLabels& labels, int32_t row, int32_t last_node,
            double h, const PileResultRecord& values);

// One row as a reader sees it.
struct PileTopScratchRow {
  // Records 1 to 4: the row number and up to 7 values (the values a record does not hold read as 0).
  std::array<int32_t, 4> top_row{};
  std::array<std::array<double, 7>, 4> top{};
  // Records 5 to 8: the row number, the extremes of the 29 columns, the depth text "x(FT)" and the depths.
  int32_t minimum_row = 0, maximum_row = 0;
  std::array<double, kResultQuantities> minimum{}, maximum{};
  std::string minimum_depth_text, maximum_depth_text;
  std::array<double, kResultQuantities> minimum_depth{}, maximum_depth{};
};

// Which records a reader takes apart; the others it only passes over.
inline constexpr unsigned scratch_record(int record) { return 1u << (record - 1); }
inline constexpr unsigned kAllScratchRecords = 0xFFu;

struct ScratchRead {
  enum Kind { kOk, kMissing, kUnreadable } kind = kOk;
  int line = 0;  // the line of the file where a read stopped
  explicit operator bool() const { return kind == kOk; }
};

// Reads the next row's eight records from the file open for reading; `records` names those whose values are
// wanted. kMissing when the file ends before the eighth record, kUnreadable when a wanted record holds a field
// that is no number; the row is then incomplete.
ScratchRead read_pile_top_row(FileLayer& files, int32_t dimension, unsigned records, PileTopScratchRow& row);

}  // namespace quorl
