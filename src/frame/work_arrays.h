// The large per-row tables of a run, allocated at its start and released at its end. Every table has the row
// (or set, or curve) index slowest, so a run touches memory only for the rows it fills. Per-row tables all have
// room for the cap's pseudo-row n+1.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/capacities.h"
#include "frame/table.h"

namespace quorl {

// ---- Set 1 ----

// Pile-top values of every pile: [0] and [1] are the two axis systems.
struct PileTopEnvelope {
  std::array<Table2<double>, 2> maximum;  // (row, value 1..13)
  std::array<Table2<double>, 2> minimum;
  std::array<Table2<double>, 2> current;
};

// Result quantities along every pile: (row, node 1..207, quantity 1..29).
struct NodeEnvelope {
  Table3<double> maximum;
  Table3<double> minimum;
  Table3<double> current;
};

// The cap at the origin over the recorded loads of a series: the bounds of the equivalent load (forces, then
// moments) and of the displacement (translations, then rotations), in the order of the cap's degrees of freedom;
// the two-dimensional model uses elements 1 to 3. No current values: those stay with the cap iteration.
struct CapEnvelope {
  Array1<double, 6> max_load;
  Array1<double, 6> max_displacement;
  Array1<double, 6> min_load;
  Array1<double, 6> min_displacement;
};

struct EquivStiffness {
  Table2<double> top;        // (row, 1..4) pile-top equivalent stiffnesses
  Table3<double> along;      // (row, node, 1..3) along each pile
  Table2<double> node_read;  // (row, node) read back from EquivStiffnessFile
  std::array<Table1<double>, 3> top_read;  // pile-top values read back, among them axial and torsional stiffness
};

// Input sets of distributed load and of soil movement against depth: (set, point 1..201, 1 depth | 2 value).
struct CurveSets {
  Table3<double> load;
  Table1<int32_t> load_points;
  Table3<double> movement;
  Table1<int32_t> movement_points;
};

// The input's soil-movement profile resolved into the lateral axes of every row (pile axes y and z in the
// three-dimensional model): (row, point 1..25), depths in the profile's order.
struct SoilMovementProfile {
  Table2<double> depth;
  Table2<double> movement1;     // along the first lateral axis
  Table2<double> movement2;     // along the second lateral axis
  int32_t points = 0;           // shared by all rows: set before the pile loops, only read inside them
  double movement_factor = 0.0; // soil-movement scale of the current case, set by the cap iteration
};

// ---- Set 2 ----

// p- and y-multipliers of every row: the pair in use, the pair along Y and the pair along Z.
struct ReductionFactors {
  Table1<double> p_y, y_y;      // the pair in use, read by the p-y routines (REDFACY writes the Y factors here)
  Table1<double> p_z, y_z;      // along Z
  Table1<double> p_use, y_use;  // along Y, kept while the pair in use holds a combination with Z
  // The p-multipliers of rows 1..n computed for movement along Y (0, 1: minus, plus) and along Z (2, 3), each
  // kept from its first computation, with the pile positions and diameters they were computed for (all four are
  // dropped when those differ). Empty until computed.
  std::array<std::vector<double>, 4> computed_p;
  std::vector<double> computed_for;
};

// Per-row values derived from the pile-row input; row n+1 is the cap.
struct PileRow {
  // reals
  Table1<double> pile_count;
  Table1<double> head_spring_z;
  Table1<double> head_spring_y;
  Table1<double> spacing;
  Table1<double> axial_load_factor;
  Table1<double> head_x;
  Table1<double> head_y;
  Table1<double> head_z;
  Table1<double> angle1;
  Table1<double> angle2;
  Table1<double> angle3;
  Table1<double> angle4;
  Table1<double> ground;
  Table1<double> head_level;     // depth origin of the section and soil lookups
  Table1<double> head_lateral;   // lateral position used by the two-dimensional group routines
  Table1<double> batter_angle;   // radians
  std::array<Table1<double>, 7> transform;  // sines and cosines of the row angles kept by the pile transformation
  // integers
  Table1<int32_t> connection_z;
  Table1<int32_t> connection_y;
  Table1<int32_t> pile_property;
  Table1<int32_t> py_set;
  Table1<int32_t> axial_curve;     // > 0 user curve, < 0 negated generated-curve number
  Table1<int32_t> torque_curve;
  Table1<int32_t> depth_factor_set;
  Table1<int32_t> gen_axial_curve;
  Table1<int32_t> gen_torque_curve;
  std::array<Table1<int32_t>, 3> spare;
};

// Distributed-load and soil-movement curves of the current case for every row: (row, point 1..201), depths
// along the pile from the head, values along the row's lateral axes (pile axes y and z in the three-dimensional
// model, the one lateral axis in the two-dimensional model in the y column).
struct RowLoadProfile {
  Table2<double> load_depth, load_y, load_z;
  Table2<double> movement_depth, movement_y, movement_z;
  Table1<int32_t> load_points;
  Table1<int32_t> movement_points;
  // The share of the soil-movement curves in effect: 1, but while a load retried after its first step failed
  // moves the soil with the load (set by the cap iteration).
  double movement_scale = 1.0;
  // The axial part of the distributed loads given in global axes, integrated along the pile (force, one value
  // per row, not times the row's piles), and whether any was accumulated since the last set-up of the loads.
  Array1<double, kRowSlots> axial_resultant{};
  int32_t axial_accumulated = 0;
};

// Plastic-hinge values per row and node, one table per bending direction.
struct HingeTable {
  Table2<double> value_z, value_y;
  Table1<int32_t> count_z, count_y;
};

// Node depth (on the depth scale of the soil layers) and node coordinate (head level plus the distance along
// the pile) of every row and node 1..207.
struct PileNodeTable {
  Table2<double> depth;
  Table2<double> coordinate;
};

// The pile-row table as read from the input, and the rows whose curves are generated.
struct PileRowInput {
  Table2<double> real2d;     // (row, 1..9)
  Table2<double> real3d;     // (row, 1..14)
  Table2<int32_t> int2d;     // (row, 1..7)
  Table2<int32_t> int3d;     // (row, 1..10)
  Table1<int32_t> gen_axial_rows;
  Table1<int32_t> gen_torque_rows;
};

// ---- Set 3 ----

struct LayerNodeRange {
  Table2<double> layered1, layered2;  // (row, layer) layered-soil tables of the p-y criteria
  Table1<double> ground_below_head;   // per row
  Table1<double> cap_resistance;      // per row
  Table2<int32_t> first_node, last_node;  // (row, layer), 0 when the row has no node in the layer
};

// Generated load-settlement curves: (curve, point 1..50).
struct AxialCurveTable {
  std::array<Table2<double>, 4> companion;  // companion tables of the load-transfer analysis
  Table2<double> displacement;
  Table2<double> load;
  Table1<int32_t> points;
};

// Generated torque-rotation curves: (curve, point 1..50).
struct TorqueCurveTable {
  Table2<double> rotation;
  Table2<double> moment;
  Table1<int32_t> points;
};

struct WorkArrays {
  // set 1
  PileTopEnvelope pile_top;
  EquivStiffness equiv;
  NodeEnvelope node_env;
  CurveSets curve_sets;
  SoilMovementProfile soil_movement;
  // set 2
  ReductionFactors reduction;
  PileRow row;
  RowLoadProfile row_load;
  HingeTable hinge;
  PileNodeTable nodes;
  PileRowInput row_input;
  // set 3
  LayerNodeRange layer_nodes;
  AxialCurveTable axial_curves;
  TorqueCurveTable torque_curves;
};

}  // namespace quorl
