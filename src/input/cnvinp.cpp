/*
 * Converts the input records in place, group by group, through the CNVL and CNVS functions, which
 * take the run options. CNVINP drives the helpers and then handles the optional tables whose
 * switches are on. Nothing records that a value has been converted, so a second call would convert
 * it again. The curve sets and row input lie in the work arrays, which must be allocated and
 * filled beforehand. Loops are 1-based and run to the smaller of count and capacity; a zero or
 * negative count skips them.
 */
#include "input/cnvinp.h"

#include <algorithm>

#include "frame/units.h"

namespace quorl {

namespace {

// Loops run over the counts as read; the reader has refused any count above its table, and the bound here
// keeps a table safe whatever the records hold.
int bounded(int32_t count, int capacity) { return std::min<int>(count, capacity); }

void convert_cap(const RunOptions& o, PileCap& cap) {
  cap.length = CNVL04(o, cap.length);
  cap.width = CNVL04(o, cap.width);
  cap.thickness = CNVL04(o, cap.thickness);
  cap.equivalent_diameter = CNVL04(o, cap.equivalent_diameter);
}

void convert_cases(const RunOptions& o, CaseTables& tables) {
  const bool three_d = o.dimension == 3;
  for (int c = 1; c <= bounded(o.load_cases, kMaxLoadCases); ++c) {
    LoadCase& lc = tables.cases(c);
    // Only the coordinates of the load, columns 7 to 9, are lengths; the forces and moments in
    // columns 1 to 6 are left as read. The third coordinate is touched in the three-dimensional
    // model only.
    for (int k = 1; k <= bounded(lc.load_count, kMaxCaseLoads); ++k) {
      lc.loads(k, 7) = CNVL04(o, lc.loads(k, 7));
      lc.loads(k, 8) = CNVL04(o, lc.loads(k, 8));
      if (three_d) lc.loads(k, 9) = CNVL04(o, lc.loads(k, 9));
    }
    // The point of definition is a coordinate whether or not the case has concentrated loads.
    if (lc.specified_switch > 0) {
      lc.point_x = CNVL04(o, lc.point_x);
      lc.point_y = CNVL04(o, lc.point_y);
      if (three_d) lc.point_z = CNVL04(o, lc.point_z);
    }
  }
}

void convert_sets(const RunOptions& o, Table3<double>& points, const Table1<int32_t>& counts, int32_t sets) {
  for (int s = 1; s <= bounded(sets, kMaxCurveSets); ++s) {
    // Only the first value of a point, its depth, is converted; the second stays as given, for
    // load and movement sets alike.
    for (int k = 1; k <= bounded(counts(s), kMaxDepthCurvePoints); ++k) points(s, k, 1) = CNVL04(o, points(s, k, 1));
  }
}

void convert_rows(RunOptions& o, PileRowInput& rows) {
  // Set before the loop, which uses it as its limit. The full count is stored; only the loop is
  // held to the table's capacity.
  o.pile_rows = o.dimension == 2 ? o.pile_rows_2d : o.pile_rows_3d;
  for (int j = 1; j <= bounded(o.pile_rows, kMaxPileRows); ++j) {
    if (o.dimension == 2) {
      // The column numbers differ because the two models keep their rows in separate tables with
      // different layouts.
      for (int col : {2, 6, 7, 9}) rows.real2d(j, col) = CNVL04(o, rows.real2d(j, col));
    } else {
      for (int col : {8, 9, 10, 14}) rows.real3d(j, col) = CNVL04(o, rows.real3d(j, col));
    }
  }
}

void convert_pile_types(const RunOptions& o, PileTypes& types) {
  const int n = bounded(types.type_count, kMaxPileTypes);
  for (int t = 1; t <= n; ++t) types.input(t).length = CNVL04(o, types.input(t).length);
  for (int t = 1; t <= n; ++t) {
    PileTypeInput& p = types.input(t);
    for (int k = 1; k <= bounded(p.sections, kMaxTypeSections); ++k) {
      p.top(k) = CNVL04(o, p.top(k));
      p.bottom(k) = CNVL04(o, p.bottom(k));
    }
  }
}

void convert_bar(const RunOptions& o, SectionBar& b) {
  b.area = CNVS05(o, b.area);
  b.diameter = CNVS04(o, b.diameter);
  b.y = CNVS04(o, b.y);
  b.z = CNVS04(o, b.z);
}

// Sorts the numbered entries of a section by the conversion they need: CNVS04 for lengths, CNVS05
// for areas, CNVS06 for the next group. An index may stand in one list only, and once, since a
// repeat would convert the value twice.
void convert_cross_sections(const RunOptions& o, PileTypes& types) {
  for (int c = 1; c <= bounded(types.cross_section_count, kMaxCrossSections); ++c) {
    CrossSection& x = types.cross_sections(c);
    auto& R = x.CSR;
    // Dimensions, among them the wall thickness of the circular shapes, which the echo prints as a length.
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 19, 20, 21, 22, 23, 24, 25, 26, 38, 39, 37}) R(k) = CNVS04(o, R(k));
    R(10) = CNVS05(o, R(10));
    R(28) = CNVS05(o, R(28));
    R(11) = CNVS06(o, R(11));
    R(29) = CNVS06(o, R(29));
    // These two entries are converted for the three-dimensional model only; otherwise they keep
    // their input values.
    if (o.dimension == 3) {
      R(12) = CNVS06(o, R(12));
      R(30) = CNVS06(o, R(30));
    }
    auto& NR = x.NR;
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 23, 24, 27, 28}) NR(k) = CNVS04(o, NR(k));
    for (int k : {17, 22, 26}) NR(k) = CNVS05(o, NR(k));
    // Runs over the full capacity, not a count, so unused bar and strand places go through the
    // conversion too.
    for (int k = 1; k <= kMaxBars; ++k) {
      convert_bar(o, x.bars(k));
      convert_bar(o, x.strands(k));
    }
  }
}

void convert_soil(const RunOptions& o, SoilProfile& soil) {
  const int n = bounded(o.soil_layers, kMaxInputLayers);
  for (int m = 1; m <= n; ++m) {
    soil.input(m).top = CNVL04(o, soil.input(m).top);
    soil.input(m).bottom = CNVL04(o, soil.input(m).bottom);
  }
  for (int m = 1; m <= n; ++m) {
    SoilLayerInput& layer = soil.input(m);
    // The compressive strength of rock (vuggy limestone, weak rock) is given per square inch already.
    const bool rock = layer.code == 6 || layer.code == 9;
    // Converts column 1 as a value per volume and columns 2, 8 and 9 as values per area. For codes
    // 6 and 9 only column 2 is left out; the other three are still converted.
    for (int r = 1; r <= kLayerValueRows; ++r) {
      layer.value(r, 1) = CNVL06(o, layer.value(r, 1));
      if (!rock) layer.value(r, 2) = CNVL05(o, layer.value(r, 2));
      layer.value(r, 8) = CNVL05(o, layer.value(r, 8));
      layer.value(r, 9) = CNVL05(o, layer.value(r, 9));
    }
  }
}

}  // namespace

void CNVINP(RunContext& ctx, Status& /*status*/) {
  // A non-const reference, because the pile-row count and the count of input p-y sets are written
  // back to the options.
  RunOptions& o = ctx.options;
  convert_cap(o, ctx.cap);
  convert_cases(o, ctx.cases);
  CurveSets& sets = ctx.arrays.curve_sets;
  convert_sets(o, sets.load, sets.load_points, o.load_sets);
  convert_sets(o, sets.movement, sets.movement_points, o.movement_sets);
  convert_rows(o, ctx.arrays.row_input);
  convert_pile_types(o, ctx.pile_types);
  convert_cross_sections(o, ctx.pile_types);
  convert_soil(o, ctx.soil);
  if (o.curve_report_option == 1) {
    for (int q = 1; q <= bounded(ctx.py_requests.count, kMaxPyRequests); ++q)
      ctx.py_requests.request(q).depth = CNVL04(o, ctx.py_requests.request(q).depth);
  }
  if (o.user_py_switch == 1) {
    // Written only when the switch is on; otherwise the option keeps its earlier value.
    o.input_py_sets = ctx.py_input.count;
    for (int s = 1; s <= bounded(ctx.py_input.count, kMaxPySets); ++s) {
      PyCurveSet& set = ctx.py_input.set(s);
      for (int c = 1; c <= bounded(set.curves, kMaxPySetCurves); ++c) set.curve(c).depth = CNVL04(o, set.curve(c).depth);
    }
  }
  // With the switch off the table is not touched, so its depths stay in input units.
  if (o.depth_factor_switch == 1) {
    DepthFactorSets& df = ctx.depth_factors;
    for (int s = 1; s <= bounded(df.count, kMaxDepthFactorSets); ++s) {
      for (int k = 1; k <= bounded(df.points(s), kMaxDepthFactorPoints); ++k)
        df.point(s)(k, 1) = CNVL04(o, df.point(s)(k, 1));
    }
  }
  if (o.soil_movement_switch == 1) {
    SoilMovementTable& sm = ctx.soil_movement;
    for (int k = 1; k <= bounded(sm.points, kMaxSoilMovementPoints); ++k) sm.depth(k) = CNVL04(o, sm.depth(k));
  }
}

}  // namespace quorl
