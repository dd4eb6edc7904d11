// The work record of the axial solution of one pile for a prescribed head movement: the section data, the node
// depths and t-z curves, and the tip's q-w curve of one pile row. The preparation fills it and the solution
// reads it; every response prepares it afresh (and the solution rebuilds its view of it after each preparation),
// unless a caller holds it for the responses of one pile row.
//
// It is about 280 KB, and the pile responses run inside the parallel pile loops: a loop holds one record per
// thread (allocate() once before the loop), never one per call and never on the stack.
#pragma once

#include <array>
#include <cstdint>

#include "frame/capacities.h"
#include "frame/row_log.h"
#include "frame/table.h"

namespace quorl {

inline constexpr int kTransferNodeSlots = 212;     // 201 nodes of 200 increments, with room to spare
inline constexpr int kTransferCurvePoints = 50;    // points per curve, 10 used
inline constexpr int kTransferSectionPairs = 125;  // (top, bottom) pairs stored flat: 2s-1 top, 2s bottom
inline constexpr int kNodeCurvePoints = 10;        // points of every node curve the preparation builds

// A node's t-z curve as the axial solution's walks read it: its points (index 0 the first) and, for the straight
// stretch that ends at point i, its rise in movement and in resistance and its slope, each the very value the
// walk would compute from the points.
struct WalkCurve {
  int32_t points = 0;
  bool ascending = false;  // the movements never fall: the stretch holding a movement is found by counting
  double w[kNodeCurvePoints]{};
  double t[kNodeCurvePoints]{};
  double dw[kNodeCurvePoints]{};
  double dt[kNodeCurvePoints]{};
  double slope[kNodeCurvePoints]{};
};

// A segment of the axial solution's walks (1 at the tip): the node curves its mid reads, the share of the way
// between them, and its perimeter and stiffness at the mid.
struct WalkSegment {
  int32_t first = 0;   // 0: no resistance (the mid lies above the first curve); else the curve read first
  int32_t second = 0;  // 0: the mid reads the first curve alone; else the curve it reads beside it
  double share = 0.0;  // of the way from the first curve's depth to the second's
  double perimeter = 0.0;
  double stiffness = 0.0;
  // What the walks found last: the stretch of each curve, tried first at the next pass, and the settling terms
  // of one pair of stretches (-1: none yet), which depend on nothing else.
  int32_t hint_first = 1, hint_second = 1;
  int32_t settle_first = -1, settle_second = -1;
  double settle_dS = 0.0, settle_dwmid = 0.0, settle_dwtop = 0.0;
};

struct AxialTransferWork {
  Array1<double, kTransferNodeSlots> depth{};   // node depth on the soil depth scale; 1 and 2 the ground depth
  Table2<double> movement;                      // (node, point) t-z movement
  Table2<double> resistance;                    // (node, point) unit side resistance (stress)
  Table1<int32_t> points;                       // (node) always 10
  Table1<double> side_friction;                 // (node) maximum unit side friction
  Table1<double> friction_angle;                // (node) degrees; 0 where the node has no soil lookup
  // Per section, flat: distance below the head, E times area, perimeter, diameter.
  Array1<double, 2 * kTransferSectionPairs> extent{};
  Array1<double, 2 * kTransferSectionPairs> axial_stiffness{};
  Array1<double, 2 * kTransferSectionPairs> perimeter{};
  Array1<double, 2 * kTransferSectionPairs> diameter{};
  Array1<double, kTransferCurvePoints> tip_movement{};
  Array1<double, kTransferCurvePoints> tip_load{};
  int32_t sections = 0;  // pairs filled
  int32_t nodes = 0;     // nodes filled (increments + 1)

  // The axial solution's view of the node curves and of its segments, which it builds from the fields above
  // unless they are still those of its row and type (the preparation clears walk_ready).
  Table1<WalkCurve> walk_curves;      // (node)
  Table1<WalkSegment> walk_segments;  // (segment)
  bool walk_ready = false;
  int32_t walk_row = 0, walk_type = 0;

  // The preparation kept for the responses of one pile row while a caller holds the record for the row
  // (AxialPreparedHold): the node curves, and the tip curve of each sign of the head movement once made.
  int32_t held_row = 0;  // 0: nothing held, every response prepares
  bool held_curves = false;
  bool held_direct = false;         // a preparation of the row wrote a line or failed: each response prepares
  std::array<bool, 2> held_tip{};   // compression (0) and uplift (1)
  std::array<Array1<double, kTransferCurvePoints>, 2> held_tip_movement{};
  std::array<Array1<double, kTransferCurvePoints>, 2> held_tip_load{};
  RowLog probe{1};  // what a held preparation writes, to tell whether it wrote anything

  // The last solution of the held row, for a head movement of the same bits: the node values (slots 4 ..
  // n + 4), the end of its search (passes, closed, the last pass's head movements K, J, Wc) and whether it
  // raised the pile's warning code.
  bool solved = false;
  double solved_head = 0.0;
  Array1<double, kMaxNodes> solved_movement{};
  Array1<double, kMaxNodes> solved_force{};
  int32_t solved_passes = 0;
  bool solved_closed = false;
  bool solved_warned = false;
  std::array<double, 3> solved_heads{};

  // False when the memory cannot be had; the record is then unusable.
  bool allocate() {
    return movement.allocate(kTransferNodeSlots, kTransferCurvePoints) &&
           resistance.allocate(kTransferNodeSlots, kTransferCurvePoints) && points.allocate(kTransferNodeSlots) &&
           side_friction.allocate(kTransferNodeSlots) && friction_angle.allocate(kTransferNodeSlots) &&
           walk_curves.allocate(kTransferNodeSlots) && walk_segments.allocate(kTransferNodeSlots);
  }

  // The solutions of row `row` until release() read the same run values: the first prepares, the others keep
  // what it prepared. Both forget what was kept.
  void hold(int32_t row) {
    release();
    held_row = row;
  }
  void release() {
    held_row = 0;
    held_curves = held_direct = false;
    held_tip = {};
    solved = false;
  }
};

// Holds `work` for the axial solutions of one pile row while it lives; forgets the preparation when it ends.
class AxialPreparedHold {
 public:
  AxialPreparedHold(AxialTransferWork& work, int32_t row) : work_(work) { work_.hold(row); }
  ~AxialPreparedHold() { work_.release(); }
  AxialPreparedHold(const AxialPreparedHold&) = delete;
  AxialPreparedHold& operator=(const AxialPreparedHold&) = delete;

 private:
  AxialTransferWork& work_;
};

}  // namespace quorl
