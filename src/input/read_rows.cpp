// Sections 5 to 7, 13 and 14: the distributed-load and soil-movement sets, the pile rows and the rows whose
// curves are generated.
#include "input/input_reader.h"

namespace quorl {

// movement selects the heading, the point table, the point counts and the set count together; they
// must stay matched, or one kind of set would be stored under the other's count.
bool read_curve_sets(InputReader& in, bool movement) {
  CurveSets& sets = in.ctx().arrays.curve_sets;
  Table3<double>& points = movement ? sets.movement : sets.load;
  Table1<int32_t>& counts = movement ? sets.movement_points : sets.load_points;
  int32_t& set_count = movement ? in.ctx().options.movement_sets : in.ctx().options.load_sets;
  if (!in.heading(movement ? 6 : 5)) return false;
  if (!in.record({set_count}) || !in.fits(set_count, kMaxCurveSets, movement ? "soil-movement sets" : "distributed-load sets"))
    return false;
  for (int32_t s = 1; s <= set_count; ++s) {
    int32_t& np = counts(s);
    if (!in.record({np}) || !in.fits(np, kMaxDepthCurvePoints, "points in the set")) return false;
    for (int32_t k = 1; k <= np; ++k) {
      if (!in.record({points(s, k, 1), points(s, k, 2)})) return false;
    }
  }
  return true;
}

// Needs the dimension from the run options first: 2 selects the two-dimensional tables, any other
// value the three-dimensional ones.
bool read_pile_rows(InputReader& in) {
  RunOptions& o = in.ctx().options;
  PileRowInput& rows = in.ctx().arrays.row_input;
  if (!in.heading(7)) return false;
  const bool two_d = o.dimension == 2;
  int32_t& n = two_d ? o.pile_rows_2d : o.pile_rows_3d;
  if (!in.record({n}) || !in.fits(n, kMaxPileRows, "pile rows")) return false;
  if (n < 0) n = 0;  // reads nothing, like 0; the cap's pseudo-row n+1 must stay a row of the tables
  for (int32_t j = 1; j <= n; ++j) {
    if (two_d) {
      if (!in.record({std::span<int32_t>(rows.int2d.row(j), 7)})) return false;
      if (!in.record({std::span<double>(rows.real2d.row(j), 5)})) return false;
      // The reals of a row are split over two reads but stored side by side: the first fills
      // columns 1 to 5, and the offset of 5 puts the next four in columns 6 to 9.
      if (!in.record({std::span<double>(rows.real2d.row(j) + 5, 4)})) return false;
    } else {
      if (!in.record({std::span<int32_t>(rows.int3d.row(j), 10)})) return false;
      if (!in.record({std::span<double>(rows.real3d.row(j), 7)})) return false;
      // Same split in three dimensions: 7 + 7 reals give columns 1 to 14.
      if (!in.record({std::span<double>(rows.real3d.row(j) + 7, 7)})) return false;
    }
  }
  return true;
}

// torque switches the list, its count and the heading (14 or 13) together. The list holds row
// numbers, stored as read, one to a read.
bool read_generated_rows(InputReader& in, bool torque) {
  PileRowInput& rows = in.ctx().arrays.row_input;
  Table1<int32_t>& list = torque ? rows.gen_torque_rows : rows.gen_axial_rows;
  int32_t& count = torque ? in.ctx().options.generated_torque_rows : in.ctx().options.generated_axial_rows;
  if (!in.heading(torque ? 14 : 13)) return false;
  if (!in.record({count}) || !in.fits(count, kMaxPileRows, "rows with generated curves")) return false;
  for (int32_t k = 1; k <= count; ++k) {
    if (!in.record({list(k)})) return false;
  }
  return true;
}

}  // namespace quorl
