/*
 * Allocates, releases and measures the tables of a run's WorkArrays through one walk that pairs
 * each table with its extents. ALLOCA sends a counting visitor along the walk and, when a table
 * fails, sends a releasing visitor over the whole walk; FREEAL does only the release.
 * work_array_bytes multiplies the same extents without looking into the tables, so its result does
 * not depend on whether ALLOCA has run. A table left out of the walk would be neither allocated,
 * released nor counted.
 */
#include "frame/workarrays.h"

namespace quorl {

namespace {

// Walks every table of one set in allocation order, handing each with its extents to the visitor. The same walk
// serves allocation, release and size accounting, so the three never disagree on what a set holds.
template <class V>
void visit_set1(WorkArrays& a, V&& v) {
  // The position of a table in the walk is also the number Allocate::fail_at refers to, so a table
  // inserted here shifts that number for those after it.
  for (auto& t : a.pile_top.maximum) v(t, kRowSlots, kPileTopValues);
  for (auto& t : a.pile_top.minimum) v(t, kRowSlots, kPileTopValues);
  for (auto& t : a.pile_top.current) v(t, kRowSlots, kPileTopValues);
  v(a.equiv.top, kRowSlots, 4);
  v(a.node_env.maximum, kRowSlots, kMaxNodes, kResultQuantities);
  v(a.node_env.minimum, kRowSlots, kMaxNodes, kResultQuantities);
  v(a.node_env.current, kRowSlots, kMaxNodes, kResultQuantities);
  v(a.equiv.along, kRowSlots, kMaxNodes, 3);
  v(a.equiv.node_read, kRowSlots, kMaxNodes);
  for (auto& t : a.equiv.top_read) v(t, kRowSlots);
  v(a.curve_sets.load, kMaxCurveSets, kMaxDepthCurvePoints, 2);
  v(a.curve_sets.load_points, kMaxCurveSets);
  v(a.curve_sets.movement, kMaxCurveSets, kMaxDepthCurvePoints, 2);
  v(a.curve_sets.movement_points, kMaxCurveSets);
  v(a.soil_movement.depth, kRowSlots, kMaxSoilMovementPoints);
  v(a.soil_movement.movement1, kRowSlots, kMaxSoilMovementPoints);
  v(a.soil_movement.movement2, kRowSlots, kMaxSoilMovementPoints);
}

template <class V>
void visit_set2(WorkArrays& a, V&& v) {
  auto& rf = a.reduction;
  // The list holds addresses because the visitor must change the tables themselves, not copies.
  // The pointers in one braced list must share one type, so a table of another element type needs
  // a list of its own.
  for (auto* t : {&rf.p_y, &rf.y_y, &rf.p_z, &rf.y_z, &rf.p_use, &rf.y_use}) v(*t, kRowSlots);
  auto& r = a.row;
  for (auto* t : {&r.pile_count, &r.head_spring_z, &r.head_spring_y, &r.spacing, &r.axial_load_factor, &r.head_x,
                  &r.head_y, &r.head_z, &r.angle1, &r.angle2, &r.angle3, &r.angle4, &r.ground, &r.head_level,
                  &r.head_lateral, &r.batter_angle})
    v(*t, kRowSlots);
  for (auto& t : r.transform) v(t, kRowSlots);
  auto& lp = a.row_load;
  for (auto* t : {&lp.load_depth, &lp.load_y, &lp.load_z, &lp.movement_depth, &lp.movement_y, &lp.movement_z})
    v(*t, kRowSlots, kMaxDepthCurvePoints);
  v(a.hinge.value_z, kRowSlots, kMaxNodes);
  v(a.hinge.value_y, kRowSlots, kMaxNodes);
  v(a.nodes.depth, kRowSlots, kMaxNodes);
  v(a.nodes.coordinate, kRowSlots, kMaxNodes);
  for (auto* t : {&r.connection_z, &r.connection_y, &r.pile_property, &r.py_set, &r.axial_curve, &r.torque_curve,
                  &r.depth_factor_set, &r.gen_axial_curve, &r.gen_torque_curve})
    v(*t, kRowSlots);
  for (auto& t : r.spare) v(t, kRowSlots);
  v(lp.load_points, kRowSlots);
  v(lp.movement_points, kRowSlots);
  v(a.hinge.count_z, kRowSlots);
  v(a.hinge.count_y, kRowSlots);
  auto& in = a.row_input;
  v(in.real2d, kRowSlots, 9);
  v(in.real3d, kRowSlots, 14);
  v(in.int2d, kRowSlots, 7);
  v(in.int3d, kRowSlots, 10);
  v(in.gen_axial_rows, kRowSlots);
  v(in.gen_torque_rows, kRowSlots);
}

template <class V>
void visit_set3(WorkArrays& a, V&& v) {
  auto& ln = a.layer_nodes;
  v(ln.layered1, kRowSlots, kMaxSoilLayers);
  v(ln.layered2, kRowSlots, kMaxSoilLayers);
  v(ln.ground_below_head, kRowSlots);
  v(ln.cap_resistance, kRowSlots);
  v(ln.first_node, kRowSlots, kMaxSoilLayers);
  v(ln.last_node, kRowSlots, kMaxSoilLayers);
  for (auto& t : a.axial_curves.companion) v(t, kCurveSlots, kMaxCurvePoints);
  v(a.axial_curves.displacement, kCurveSlots, kMaxCurvePoints);
  v(a.axial_curves.load, kCurveSlots, kMaxCurvePoints);
  v(a.axial_curves.points, kCurveSlots);
  v(a.torque_curves.rotation, kCurveSlots, kMaxCurvePoints);
  v(a.torque_curves.moment, kCurveSlots, kMaxCurvePoints);
  v(a.torque_curves.points, kCurveSlots);
}

template <class V>
void visit_all(WorkArrays& a, V&& v) {
  // v is handed on as an lvalue, so the three sets work on the same visitor object and a count
  // begun in the first set goes on through the third.
  visit_set1(a, v);
  visit_set2(a, v);
  visit_set3(a, v);
}

// Visitor that allocates until the first failure and then passes over the remaining tables. The
// count starts at 1 for the first table, so a fail_at of 0 or less forces no failure.
struct Allocate {
  int fail_at;
  int count = 0;
  bool ok = true;
  template <class T, class... E>
  void operator()(T& table, E... extents) {
    if (!ok) return;
    ++count;
    // The forced failure is tested first, so the table it names is not allocated: with fail_at 3,
    // two tables are allocated and the third ends the work.
    if (count == fail_at || !table.allocate(extents...)) ok = false;
  }
};

// Takes the extents only to fit the walk. After a failed allocation it also meets tables that were
// never allocated, so release() has to accept those.
struct Release {
  template <class T, class... E>
  void operator()(T& table, E...) {
    table.release();
  }
};

}  // namespace

void ALLOCA(RunContext& ctx, Status& status) {
  Allocate alloc{ctx.fail_allocation_at};
  // The visitor is a named object because its ok flag is read after the walk.
  visit_all(ctx.arrays, alloc);
  if (alloc.ok) {
    status = status::kOk;
    return;
  }
  // Whatever was allocated before the failure is given back: a host that goes on running keeps no memory of it.
  visit_all(ctx.arrays, Release{});
  status = status::kWorkArrays;
}

void FREEAL(RunContext& ctx, Status& status) {
  visit_all(ctx.arrays, Release{});
  status = status::kOk;
}

std::size_t work_array_bytes(const RunContext& ctx) {
  std::size_t bytes = 0;
  auto count = [&bytes](auto& table, auto... extents) {
    using T = std::remove_cvref_t<decltype(table)>;
    // Extents are widened before they are multiplied, so the product is formed in size_t. Extents
    // 10 and 4 give n = 40: 160 bytes for int32_t elements, 320 for double.
    std::size_t n = 1;
    ((n *= static_cast<std::size_t>(extents)), ...);
    // Element size is chosen by table type; a table of a third element type would be counted as
    // double until it gets a branch here.
    if constexpr (std::is_same_v<T, Table1<int32_t>> || std::is_same_v<T, Table2<int32_t>> ||
                  std::is_same_v<T, Table3<int32_t>>)
      bytes += n * sizeof(int32_t);
    else
      bytes += n * sizeof(double);
  };
  // The walk takes a non-const reference, but this visitor uses only the type of the table and the
  // extents, so nothing in ctx is changed.
  visit_all(const_cast<WorkArrays&>(ctx.arrays), count);
  return bytes;
}

}  // namespace quorl
