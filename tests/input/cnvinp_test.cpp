// Conversion of the input to internal units: every listed column in English, SI and generic units, and
// nothing else.
#include <gtest/gtest.h>

#include <memory>

#include "frame/workarrays.h"
#include "input/cnvinp.h"

namespace quorl {
namespace {
namespace cnvinp_test {

// Factors written out here as the conversions apply them: repeated multiplications and divisions.
struct Units {
  // System 2 keeps lengths and scales section dimensions by 1/1000; 1 and 3 take the other branch
  // in every helper below, so they share the same expected values.
  int system;
  // The helpers do not read this; filled() and the tests use it to choose between the 2-D and 3-D
  // columns.
  int dimension;
  double length(double x) const { return system == 2 ? x : x * 12.0; }
  // Two divisions by 12 instead of one by 144, because most checks compare with EXPECT_EQ and
  // another order of rounding could differ in the last bit.
  double per_area(double x) const { return system == 2 ? x : x / 12.0 / 12.0; }
  double per_volume(double x) const { return system == 2 ? x : x / 12.0 / 12.0 / 12.0; }
  // The switch works the other way round from length(): here system 2 is the one that changes, so
  // 600 becomes 0.6, while systems 1 and 3 keep 600.
  double dim(double x) const { return system == 2 ? x / 1000.0 : x; }
  double area(double x) const { return system == 2 ? x / 1000.0 / 1000.0 : x; }
  double inertia(double x) const { return system == 2 ? x / 1000.0 / 1000.0 / 1000.0 / 1000.0 : x; }
};

// Fills every field CNVINP may touch with a distinct value, k = 1, 2, ... in a fixed order.
std::unique_ptr<RunContext> filled(const Units& u) {
  auto ctx = std::make_unique<RunContext>();
  Status s = 0;
  // ALLOCA comes before the first write to ctx->arrays and before the options below are set, so it
  // sees the options of a fresh context.
  ALLOCA(*ctx, s);
  RunOptions& o = ctx->options;
  o.unit_system = u.system;
  o.dimension = u.dimension;
  o.curve_report_option = o.user_py_switch = o.depth_factor_switch = o.soil_movement_switch = 1;
  o.load_cases = 2;
  o.load_sets = o.movement_sets = 1;
  // The two row counts differ so that the test can tell which one ends up in options.pile_rows.
  o.pile_rows_2d = 1;
  o.pile_rows_3d = 2;
  o.soil_layers = 2;
  // The values go in by position, so reordering the members of PileCap would shift them: the test
  // relies on length 1, equivalent_diameter 4, unused_real 5 and K50 6.
  ctx->cap = PileCap{1.0, 2.0, 3.0, 4.0, 5.0, 0, 0, 0, 0, 0, 6.0, 7.0, 8.0, 9.0, 10.0, 0, 0, 11.0, 12.0};
  LoadCase& c1 = ctx->cases.cases(1);
  c1.load_count = 1;
  for (int k = 1; k <= 9; ++k) c1.loads(1, k) = 100.0 + k;
  // Case 1 has 2 and case 2 has 1, so the point must be converted for both positive values of the
  // switch.
  c1.specified_switch = 2;
  c1.point_x = 1.5, c1.point_y = 2.5, c1.point_z = 3.5;
  LoadCase& c2 = ctx->cases.cases(2);  // no concentrated load, a point of definition all the same
  c2.specified_switch = 1;
  c2.point_x = 4.5, c2.point_y = 5.5, c2.point_z = 6.5;
  CurveSets& sets = ctx->arrays.curve_sets;
  sets.load_points(1) = 2;
  sets.movement_points(1) = 1;
  // Three points are filled although the counts are 2 and 1; the surplus ones must come through
  // unchanged. Point 2, column 1 holds 10 * 2 + 1 = 21 in both tables.
  for (int k = 1; k <= 3; ++k) {
    for (int j = 1; j <= 2; ++j) sets.load(1, k, j) = sets.movement(1, k, j) = 10.0 * k + j;
  }
  // Row 3 lies beyond either row count and serves as the untouched row. Both tables are filled
  // whatever the dimension, and the test reads the one that belongs to it.
  for (int j = 1; j <= 3; ++j) {
    for (int c = 1; c <= 14; ++c) ctx->arrays.row_input.real3d(j, c) = c;
    for (int c = 1; c <= 9; ++c) ctx->arrays.row_input.real2d(j, c) = c;
  }
  PileTypes& t = ctx->pile_types;
  t.type_count = 1;
  t.input(1).length = 60.0;
  t.input(1).sections = 1;
  // With one section, top(2) is past the end and has to stay 7.0.
  t.input(1).top(1) = 0.5, t.input(1).bottom(1) = 60.0, t.input(1).top(2) = 7.0;
  t.cross_section_count = 1;
  CrossSection& x = t.cross_sections(1);
  for (int k = 1; k <= 43; ++k) x.CSR(k) = 1000.0 * k;
  for (int k = 1; k <= 38; ++k) x.NR(k) = 1000.0 * k;
  x.bars(100) = SectionBar{0, 6000.0, 7000.0, 8000.0, 9000.0};
  x.strands(1) = x.bars(100);
  t.cross_sections(2).CSR(1) = 600.0;  // beyond the count
  for (int m = 1; m <= 2; ++m) {
    // Layer 1 gets code 9 and layer 2 code 1, because the treatment of value column 2 depends on
    // the code.
    ctx->soil.input(m).code = m == 1 ? 9 : 1;
    ctx->soil.input(m).top = 1.0 * m, ctx->soil.input(m).bottom = 2.0 * m;
    for (int r = 1; r <= 2; ++r) {
      for (int v = 1; v <= 10; ++v) ctx->soil.input(m).value(r, v) = 1000.0 * v;
    }
  }
  ctx->py_requests.count = 1;
  ctx->py_requests.request(1).depth = 3.0;
  ctx->py_input.count = 1;
  ctx->py_input.set(1).curves = 1;
  ctx->py_input.set(1).curve(1).depth = 4.0;
  ctx->py_input.set(1).curve(1).point(1, 1) = 50.0;
  ctx->depth_factors.count = 2;
  // Six points are filled in each set but 3 and 5 are counted, so a conversion that used one set's
  // count for both would be caught.
  ctx->depth_factors.points(1) = 3;
  ctx->depth_factors.points(2) = 5;
  for (int set = 1; set <= 2; ++set) {
    for (int k = 1; k <= 6; ++k) ctx->depth_factors.point(set)(k, 1) = ctx->depth_factors.point(set)(k, 2) = k;
  }
  // One point is counted while two depths are given, so the second depth checks the upper bound of
  // the loop.
  ctx->soil_movement.points = 1;
  ctx->soil_movement.depth(1) = 5.0;
  ctx->soil_movement.depth(2) = 6.0;
  ctx->soil_movement.input_y(1) = 0.5;
  return ctx;
}

TEST(ConvertInput, EveryListedColumnInEachUnitSystem) {
  // 2-D runs for systems 1 and 2 are enough to cover the columns that depend on the dimension,
  // since system 3 shares its factors with system 1.
  for (const Units u : {Units{1, 3}, Units{2, 3}, Units{3, 3}, Units{1, 2}, Units{2, 2}}) {
    SCOPED_TRACE("unit system " + std::to_string(u.system) + ", dimension " + std::to_string(u.dimension));
    // CNVINP converts in place, so each combination needs a newly filled context; a second pass
    // over the same one would multiply 60 to 720 and then to 8640.
    auto ctx = filled(u);
    Status status = 0;
    CNVINP(*ctx, status);
    EXPECT_EQ(status, 0);
    const bool three_d = u.dimension == 3;
    const PileCap& cap = ctx->cap;
    EXPECT_EQ(cap.length, u.length(1.0));
    EXPECT_EQ(cap.equivalent_diameter, u.length(4.0));
    // unused_real and K50 follow directly after the converted diameter and must keep their input
    // values.
    EXPECT_EQ(cap.unused_real, 5.0);
    EXPECT_EQ(cap.K50, 6.0);

    const LoadCase& c1 = ctx->cases.cases(1);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(c1.loads(1, k), 100.0 + k) << k;
    EXPECT_EQ(c1.loads(1, 7), u.length(107.0));
    EXPECT_EQ(c1.loads(1, 8), u.length(108.0));
    // Column 9 is a length in 3-D alone: 109 becomes 1308 in system 1, but stays 109 in 2-D.
    EXPECT_EQ(c1.loads(1, 9), three_d ? u.length(109.0) : 109.0);
    EXPECT_EQ(c1.point_x, u.length(1.5));  // switch 2 is above 0
    const LoadCase& c2 = ctx->cases.cases(2);
    EXPECT_EQ(c2.point_y, u.length(5.5));
    EXPECT_EQ(c2.point_z, three_d ? u.length(6.5) : 6.5);

    const CurveSets& sets = ctx->arrays.curve_sets;
    EXPECT_EQ(sets.load(1, 2, 1), u.length(21.0));
    // Column 1 of a curve point is the length; column 2 keeps its number in every unit system.
    EXPECT_EQ(sets.load(1, 2, 2), 22.0);
    EXPECT_EQ(sets.load(1, 3, 1), 31.0);  // beyond the point count
    EXPECT_EQ(sets.movement(1, 1, 1), u.length(11.0));
    EXPECT_EQ(sets.movement(1, 2, 1), 21.0);

    EXPECT_EQ(ctx->options.pile_rows, three_d ? 2 : 1);
    const PileRowInput& rows = ctx->arrays.row_input;
    for (int j = 1; j <= 3; ++j) {
      const bool row_read = j <= (three_d ? 2 : 1);
      if (three_d) {
        for (int c = 1; c <= 14; ++c) {
          // The 3-D and 2-D tables hold their lengths in different columns, hence the separate
          // lists. In system 1, column 14 goes from 14 to 168 in rows 1 and 2 and stays 14 in row
          // 3.
          const bool listed = row_read && (c == 8 || c == 9 || c == 10 || c == 14);
          EXPECT_EQ(rows.real3d(j, c), listed ? u.length(c) : c) << j << " R" << c;
        }
      } else {
        for (int c = 1; c <= 9; ++c) {
          const bool listed = row_read && (c == 2 || c == 6 || c == 7 || c == 9);
          EXPECT_EQ(rows.real2d(j, c), listed ? u.length(c) : c) << j << " R" << c;
        }
      }
    }

    const PileTypes& t = ctx->pile_types;
    EXPECT_EQ(t.input(1).length, u.length(60.0));
    EXPECT_EQ(t.input(1).top(1), u.length(0.5));
    EXPECT_EQ(t.input(1).bottom(1), u.length(60.0));
    EXPECT_EQ(t.input(1).top(2), 7.0);
    const CrossSection& x = t.cross_sections(1);
    for (int k = 1; k <= 43; ++k) {
      const double v = 1000.0 * k;
      double expected = v;
      // The three conditions do not overlap, so at most one replaces v. The second group repeats
      // the first 18 places on: 1 to 8 and 19 to 26, 10 and 28, 11 and 29, 12 and 30.
      if ((k >= 1 && k <= 8) || (k >= 19 && k <= 26) || k == 37 || k == 38 || k == 39) expected = u.dim(v);
      if (k == 10 || k == 28) expected = u.area(v);
      // Entries 12 and 30 are converted in 3-D alone. With system 2, CSR(11) = 11000 is divided by
      // 1000 four times, which gives 1.1e-8.
      if (k == 11 || k == 29 || (three_d && (k == 12 || k == 30))) expected = u.inertia(v);
      EXPECT_EQ(x.CSR(k), expected) << "CSR" << k;
    }
    for (int k = 1; k <= 38; ++k) {
      const double v = 1000.0 * k;
      double expected = v;
      if (k <= 11 || k == 18 || k == 19 || k == 23 || k == 24 || k == 27 || k == 28) expected = u.dim(v);
      if (k == 17 || k == 22 || k == 26) expected = u.area(v);
      EXPECT_EQ(x.NR(k), expected) << "NR" << k;
    }
    for (const SectionBar& b : {x.bars(100), x.strands(1)}) {
      EXPECT_EQ(b.area, u.area(6000.0));
      EXPECT_EQ(b.y, u.dim(7000.0));
      EXPECT_EQ(b.z, u.dim(8000.0));
      EXPECT_EQ(b.diameter, u.dim(9000.0));
    }
    EXPECT_EQ(t.cross_sections(2).CSR(1), 600.0);

    for (int m = 1; m <= 2; ++m) {
      const SoilLayerInput& layer = ctx->soil.input(m);
      EXPECT_EQ(layer.top, u.length(1.0 * m));
      EXPECT_EQ(layer.bottom, u.length(2.0 * m));
      for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(layer.value(r, 1), u.per_volume(1000.0));
        EXPECT_EQ(layer.value(r, 2), layer.code == 9 ? 2000.0 : u.per_area(2000.0));  // weak rock kept
        for (int v : {3, 4, 5, 6, 7, 10}) EXPECT_EQ(layer.value(r, v), 1000.0 * v);
        // Columns 8 and 9 are converted for both codes, unlike column 2.
        EXPECT_EQ(layer.value(r, 8), u.per_area(8000.0));
        EXPECT_EQ(layer.value(r, 9), u.per_area(9000.0));
      }
    }

    EXPECT_EQ(ctx->py_requests.request(1).depth, u.length(3.0));
    // filled() does not set this option; after the conversion it has to equal py_input.count.
    EXPECT_EQ(ctx->options.input_py_sets, 1);
    EXPECT_EQ(ctx->py_input.set(1).curve(1).depth, u.length(4.0));
    EXPECT_EQ(ctx->py_input.set(1).curve(1).point(1, 1), 50.0);
    for (int s = 1; s <= 2; ++s) {
      for (int k = 1; k <= 6; ++k) {
        const bool listed = k <= (s == 1 ? 3 : 5);
        EXPECT_EQ(ctx->depth_factors.point(s)(k, 1), listed ? u.length(k) : k) << s << " " << k;
        EXPECT_EQ(ctx->depth_factors.point(s)(k, 2), k);
      }
    }
    EXPECT_EQ(ctx->soil_movement.depth(1), u.length(5.0));
    EXPECT_EQ(ctx->soil_movement.depth(2), 6.0);
    EXPECT_EQ(ctx->soil_movement.input_y(1), 0.5);
  }
}

// Checks against figures worked by hand, so that an error shared by the Units helpers and the
// conversion would still show.
TEST(ConvertInput, ValuesOfThePartsExamples) {
  auto si = filled(Units{2, 3});
  si->pile_types.input(1).length = 20.0;
  CrossSection& x = si->pile_types.cross_sections(1);
  x.CSR(1) = 600.0, x.CSR(10) = 250000.0, x.CSR(11) = 6.36e9;
  Status status = 0;
  CNVINP(*si, status);
  EXPECT_EQ(si->pile_types.input(1).length, 20.0);
  // EXPECT_DOUBLE_EQ allows a few units in the last place, since a decimal literal need not equal
  // the result of repeated divisions. 6.36e9 divided by 1000 four times is 0.00636.
  EXPECT_DOUBLE_EQ(x.CSR(1), 0.6);
  EXPECT_DOUBLE_EQ(x.CSR(10), 0.25);
  EXPECT_DOUBLE_EQ(x.CSR(11), 0.00636);

  auto en = filled(Units{1, 3});
  en->soil.input(2).value(1, 1) = 110.0;
  en->soil.input(2).value(1, 2) = 1000.0;
  // filled() gave layer 1 code 9, so this 500 must survive, while the 1000 of layer 2 is divided
  // by 144.
  en->soil.input(1).value(1, 2) = 500.0;  // weak rock
  CNVINP(*en, status);
  EXPECT_EQ(en->pile_types.input(1).length, 720.0);
  EXPECT_DOUBLE_EQ(en->soil.input(2).value(1, 1), 110.0 / 1728.0);
  EXPECT_DOUBLE_EQ(en->soil.input(2).value(1, 2), 1000.0 / 144.0);
  EXPECT_EQ(en->soil.input(1).value(1, 2), 500.0);
}

}  // namespace cnvinp_test
}  // namespace
}  // namespace quorl
