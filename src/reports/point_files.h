// The point files of a stiffness estimation by degree of freedom: per level of a degree of freedom, the load and
// the cap displacement (pushover-point file) and the flexibility coefficients (stiffness-point file), which the
// table and matrix writers read back after the levels; and the cap-stiffness file of a target point.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/files.h"
#include "frame/listread.h"

namespace quorl {

// One record: 5 blanks, the integer in 5 columns, 2 blanks, then each value in the general form of 18 columns
// with 8 significant digits (one digit before the point in exponent form), followed by 3 blanks. At most 7
// values.
void write_point_record(FileLayer& files, int channel, int32_t level, std::span<const double> values);

// Reads one record as written above: the integer, then values.size() reals. The reader is opened with
// RealRange::kAnyDouble: a record holds whatever was computed, an infinity included.
ReadResult read_point_record(ListReader& reader, int32_t& level, std::span<double> values);

// One record read back: the integer and up to 7 values (those not read are 0).
struct PointRecord {
  int32_t level = 0;
  std::array<double, 7> values{};
};

// Opens the file `name` on `channel` (which must not be open), reads `count` records from its first, record r
// holding widths[r % widths.size()] values, and closes the channel. False, with `error` naming the file and what
// was wrong (a failed open, a missing record, a field that is not a number), when the records cannot all be read;
// `records` then holds those read before the fault.
bool read_point_file(FileLayer& files, int channel, const std::string& name, int count, std::span<const int> widths,
                     std::vector<PointRecord>& records, std::string& error);

// The records of level j of degree of freedom i (1..n, n = 6, or 3 in the two-dimensional model) whose load was
// carried in full or in part: p is place i of the applied load, d the n cap displacements at the origin. To the
// pushover-point file (j; p, d), then (j; d/p); to the stiffness-point file (j; d/p). A load below 1e-14 in
// magnitude gives d in place of d/p.
void write_level_points(FileLayer& files, int i, int j, int n, double p, std::span<const double> d);

// The records of a level whose first load step never converged: (-j; n + 1 zeros) and (-j; n zeros) to the
// pushover-point file, the unit vector of place i (j; e_i) to the stiffness-point file.
void write_level_not_converged(FileLayer& files, int i, int j, int n);

// The records of degree of freedom i skipped for a zero applied cap force: (j; e_i) for j = 1..levels to the
// stiffness-point file.
void write_skipped_dof_points(FileLayer& files, int i, int levels, int n);

}  // namespace quorl
