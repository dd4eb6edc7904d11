// The work record of the axial solution of one pile for a prescribed head movement: the section data, the node
// depths and t-z curves, and the tip's q-w curve of one pile row. The preparation fills it and the solution
// reads it; nothing in it survives from one pile response to the next.
//
// It is about 170 KB, and the pile responses run inside the parallel pile loops: a loop holds one record per
// thread (allocate() once before the loop), never one per call and never on the stack.
#pragma once

#include <cstdint>

#include "frame/table.h"

namespace quorl {

inline constexpr int kTransferNodeSlots = 212;     // 201 nodes of 200 increments, with room to spare
inline constexpr int kTransferCurvePoints = 50;    // points per curve, 10 used
inline constexpr int kTransferSectionPairs = 125;  // (top, bottom) pairs stored flat: 2s-1 top, 2s bottom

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

  // False when the memory cannot be had; the record is then unusable.
  bool allocate() {
    return movement.allocate(kTransferNodeSlots, kTransferCurvePoints) &&
           resistance.allocate(kTransferNodeSlots, kTransferCurvePoints) && points.allocate(kTransferNodeSlots) &&
           side_friction.allocate(kTransferNodeSlots) && friction_angle.allocate(kTransferNodeSlots);
  }
};

}  // namespace quorl
