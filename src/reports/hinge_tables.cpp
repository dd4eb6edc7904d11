/*
 * Reduces a pile's hinge values to one positive mark per run of adjacent hinged nodes, then prints
 * the depths of those marks. Recording has to come first: it fills the row's marks and count in
 * the hinge table and raises a counter of hinged piles. The listing then uses the counters to
 * decide whether a heading is printed, and each row's count to decide whether its marks are read.
 */
#include "reports/hinge_tables.h"

#include <algorithm>
#include <string_view>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"

namespace quorl {

namespace {

constexpr int kHeadNode = 4;
constexpr int kHingeZ = 28;  // result columns of the hinge values
constexpr int kHingeY = 29;

// The listing of one direction: one line per hinge of every row with a positive count.
void list_direction(RunContext& ctx, int32_t print_level, const Table2<double>& marks,
                    const Table1<int32_t>& counts, std::string_view direction) {
  FileLayer& f = ctx.files;
  const bool results = print_level > 1;
  const bool plane = ctx.options.dimension == 2;
  for (int32_t row = 1; row <= ctx.options.pile_rows; ++row) {
    // A zero count must stop the row here, since record_hinges can set it without clearing marks
    // left by an earlier step.
    if (counts(row) <= 0) continue;
    const PileTypeSections& type = ctx.sections.type(ctx.arrays.row.pile_property(row));
    const int32_t last_node = std::min(type.increments + kHeadNode, kMaxNodes);
    if (last_node < kHeadNode) continue;
    // A pile without increments has just its head node, so the zero length avoids a division by
    // zero and gives depth 0.
    const double h = type.increments > 0 ? type.length / type.increments : 0.0;
    for (int32_t k = kHeadNode; k <= last_node; ++k) {
      if (marks(row, k) <= 0.0) continue;
      // With length 20 in 10 increments h is 2, so a mark at node 7 lies (7 - 4) * 2 = 6 below the
      // head before CNVL01 is applied.
      const double depth = CNVL01(ctx.options, (k - kHeadNode) * h);
      for (int ch : {kSummaryFile, kResultsFile}) {
        if (ch == kResultsFile && !results) continue;
        WRBLNK(f, ch, 5);
        WRINT(f, ch, 6, row);
        WRBLNK(f, ch, 5);
        if (plane) {
          // Five blanks take the width of Z-DIR or Y-DIR, which keeps the depth in the same
          // column.
          WRBLNK(f, ch, 5);
        } else {
          WRTRIM(f, ch, direction);
        }
        WRBLNK(f, ch, 5);
        WRREAL(f, ch, 13, 4, depth);
        WREOL(f, ch);
      }
    }
  }
}

}  // namespace

void record_hinges(Table2<double>& marks, Table1<int32_t>& counts, int32_t row, int32_t& counter, int32_t last_node,
                   const NodeValues& values) {
  if (last_node < kHeadNode) {
    counts(row) = 0;
    return;
  }
  last_node = std::min(last_node, kMaxNodes);
  bool any = false;
  for (int32_t k = kHeadNode; k <= last_node; ++k) {
    marks(row, k) = values(k);
    any = any || values(k) > 0.0;
  }
  if (!any) {
    counts(row) = 0;
    return;
  }
  // Counts piles, not hinges: one step per call, however many runs follow.
  ++counter;
  // A hinged node right below a hinged node continues the hinge above it, judged on the values as copied.
  int32_t hinges = 0;
  bool above = false;
  for (int32_t k = kHeadNode; k <= last_node; ++k) {
    const bool hinged = values(k) > 0.0;
    if (hinged && above) {
      // Values 0, 5, 3, 0, 2 at nodes 4 to 8 keep the marks at nodes 5 and 8 and give a count of
      // 2; the 3 at node 6 is cleared.
      marks(row, k) = 0.0;
    } else if (hinged) {
      ++hinges;
    }
    above = hinged;
  }
  counts(row) = hinges;
}

void HINGST(HingeTable& table, int32_t row, int32_t& counter, int32_t last_node, const PileResultRecord& values) {
  record_hinges(table.value_y, table.count_y, row, counter, last_node, values(kHingeY));
}

void hinge_marks_z(HingeTable& table, int32_t row, int32_t& counter, int32_t last_node,
                   const PileResultRecord& values) {
  record_hinges(table.value_z, table.count_z, row, counter, last_node, values(kHingeZ));
}

void HINGWR(RunContext& ctx, int32_t print_level) {
  list_direction(ctx, print_level, ctx.arrays.hinge.value_z, ctx.arrays.hinge.count_z, "Z-DIR");
}

void HINGTB(RunContext& ctx, int32_t print_level) {
  list_direction(ctx, print_level, ctx.arrays.hinge.value_y, ctx.arrays.hinge.count_y, "Y-DIR");
}

void hinge_listing(RunContext& ctx, int32_t print_level, int32_t counter_z, int32_t counter_y) {
  static const Layout kTitle("(/,7X,'* FORMATION OF PLASTIC HINGES IN PILES *   ')");
  static const Layout kFeet("(/,7X,' PILE     DIR          DEPTH  (FT)         ')");
  static const Layout kMetres("(/,7X,' PILE     DIR          DEPTH  (M)          ')");
  static const Layout kPlaneFeet("(/,7X,' PILE                  DEPTH  (FT)         ')");
  static const Layout kPlaneMetres("(/,7X,' PILE                  DEPTH  (M)          ')");
  const bool plane = ctx.options.dimension == 2;
  // HINGTB is not called for the plane model, so a counter about y must not bring out a heading
  // with no lines under it.
  if (plane) counter_y = 0;
  if (counter_z + counter_y < 1) return;
  const bool feet = ctx.options.unit_system == 1;
  const Layout& head = plane ? (feet ? kPlaneFeet : kPlaneMetres) : (feet ? kFeet : kMetres);
  for (int ch : {kSummaryFile, kResultsFile}) {
    if (ch == kResultsFile && print_level <= 1) continue;
    write_record(ctx.files, ch, kTitle);
    write_record(ctx.files, ch, head);
  }
  HINGWR(ctx, print_level);
  if (!plane) HINGTB(ctx, print_level);
}

}  // namespace quorl
