// The load sets and the pile-row table: the echo blocks, compared whole, and the rows the analysis reads.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/cnvinp.h"
#include "input/echo_rows.h"
#include "input/readin.h"
#include "support/echo_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace echo_rows_test {

using test::read_file;
using test::write_file;

// An input data file: the run options and the sections in order, each under the heading "SECTION n".
struct EchoInput {
  // The arrays are indexed by the numbers used in the input file, so element 0 is unused in both.
  std::array<int, 25> item{};  // item[1..24] of the run options
  std::array<std::string, 23> section{};

  EchoInput(int units, int dimension) {
    item[1] = units;
    item[2] = dimension;
    // These sections hold a count of zero, which makes the smallest input the reader accepts. A
    // test overwrites only the sections it is about.
    for (int s : {5, 6, 7, 8, 9, 10, 13, 14, 17}) section[s] = "0\n";
    section[2] = "0.0 0.0 0.0 0.0 0.0 0\n";
    section[3] = section[4] = "0 0 0 0 0\n";
  }
  std::string text() const {
    std::string t = "TITLE LINE ONE\nTITLE LINE TWO\nSECTION 1\n";
    for (int k = 1; k <= 24; ++k) t += std::to_string(item[k]) + (k < 24 ? " " : "\n");
    // Section 1 is written above from the options. The others follow in ascending order, whatever
    // order a test filled them in.
    for (int s = 2; s <= 22; ++s) {
      // The constructor fills section 14 for both dimensions, but it belongs in the file of a
      // three-dimensional run only.
      if (s == 14 && item[2] != 3) continue;
      // An empty string leaves out the heading too, so a section without data does not appear at
      // all.
      if (!section[s].empty()) t += "SECTION " + std::to_string(s) + "\n" + section[s];
    }
    return t;
  }
};

using test::Echo;

TEST(EchoLoadSets, SetsOfBothKindsWithTheirPointsAndUnits) {
  // English units with forces in kips: depths in feet, loads in kips per inch, movements in inches as stored.
  EchoInput in(1, 2);
  in.item[20] = 1;
  // The first set has two points and the second none. Depths are given in feet and loads in pounds
  // per inch, so 1200 prints as 1.2000 kips per inch. The set without points gets its title line
  // but no column headings.
  in.section[5] = "2\n2\n0.0 1200.0\n10.0 600.0\n0\n";
  in.section[6] = "1\n1\n5.0 0.25\n";
  Echo e;
  // A failed read ends the test here with the reader's message, so the echo does not run on a
  // half-filled context.
  ASSERT_EQ(e.load(in.text()), status::kOk) << e.ctx().status_detail;
  echo_load_sets(e.ctx());
  const std::string expected =
      "\n\n\n"
      "     ** SETS OF DISTRIBUTED LOAD **\n"
      "\n\n"
      "     NUMBER OF SETS :    2\n"
      "\n"
      "     DIST. LOAD SET :     1\n"
      "       NL           DEPTH         LOAD \n"
      "                    (FT)        (KIP/IN)\n"
      "        1          0.0000        1.2000 \n"
      "        2          10.000        0.6000 \n"
      "\n"
      "     DIST. LOAD SET :     2\n"
      "\n\n\n"
      "     ** SETS OF SOIL MOVEMENT **\n"
      "\n\n"
      "     NUMBER OF SETS :    1\n"
      "\n"
      "     SOIL MOVE. SET :     1\n"
      "       NL           DEPTH         MOVE \n"
      "                    (FT)          (IN)\n"
      "        1          5.0000        0.2500 \n";
  EXPECT_EQ(e.echo(), expected);
}

TEST(EchoLoadSets, NoSetsWriteNothing) {
  Echo e;
  ASSERT_EQ(e.load(EchoInput(1, 3).text()), status::kOk) << e.ctx().status_detail;
  // The input has both counts at zero. Not even the headings are written then, unlike the pile-row
  // table, which keeps its headings without rows.
  echo_load_sets(e.ctx());
  EXPECT_EQ(e.echo(), "");
}

// Two rows in two dimensions, English units, forces in pounds. Row 1: pinned, 3 piles of type 2, generated
// curve 2, slope 45 degrees. Row 2: restrained, user curve 4, depth-factor set 1, p-y set 3.
EchoInput two_rows_2d(int factor_column) {
  EchoInput in(1, 2);
  // Run option 11 decides whether the table shows the axial load factor column.
  in.item[11] = factor_column;
  // Each row takes three lines. The first has connection, number of piles, pile property, p-y set,
  // user axial curve, depth-factor set and generated axial curve. The second has head spring,
  // spacing, the p and y factors and the axial load factor. The third has vertical and horizontal
  // position, slope in degrees and ground level, with lengths in feet.
  in.section[7] =
      "2\n"
      "1 3 2 0 0 0 2\n1000.0 3.0 0.6 0.5 0.8\n10.0 -2.5 45.0 1.5\n"
      "3 1 1 3 4 1 0\n0.0 0.0 0.7 0.9 1.25\n8.0 0.0 0.0 0.0\n";
  return in;
}

TEST(EchoPileRows, TwoDimensionalTablesWithAndWithoutTheAxialFactorColumn) {
  const std::string title = "\n\n\n     * TABLE D *   ARRANGEMENT OF PILE GROUPS\n\n";
  // The slope is read in degrees but printed as a ratio: tan 45 degrees = 1.00000. This second
  // table is the same with and without the factor column.
  const std::string places =
      "\n"
      "       GROUP     VERT,FT       HOR,FT    SLOPE,IN/IN   GROUND,FT  SPRING,LBS-IN  SPACING,FT\n"
      "         1         10.0000     -2.50000      1.00000      1.50000      1000.00      3.00000 \n"
      "         2         8.00000      0.00000      0.00000      0.00000      0.00000      0.00000 \n";
  // The letter after the curve number tells its source: G for a generated curve, as in row 1, and
  // U for a user curve, as in row 2.
  const std::string without =
      "       GROUP   CONNECT   NO OF PILE   PILE PROP    P-Y CURVE    L-S CURVE    R-F-L SET   \n"
      "         1       PIN         3            2           0           2 G           0\n"
      "         2       RES         1            1           3           4 U           1\n";
  const std::string with =
      "       GROUP   CONNECT   NO OF PILE   PILE PROP    P-Y CURVE    L-S CURVE    R-F-L SET   FACT. AXIAL LOAD\n"
      "         1       PIN         3            2           0           2 G           0          0.8000\n"
      "         2       RES         1            1           3           4 U           1          1.2500\n";
  for (int option : {0, 1}) {
    Echo e;
    ASSERT_EQ(e.load(two_rows_2d(option).text()), status::kOk) << e.ctx().status_detail;
    echo_pile_rows(e.ctx());
    EXPECT_EQ(e.echo(), title + (option ? with : without) + places) << option;
    // The factor is kept whether or not it is shown.
    EXPECT_EQ(e.ctx().arrays.row.axial_load_factor(2), 1.25) << option;
  }
}

TEST(EchoPileRows, TwoDimensionalRowsTheAnalysisReads) {
  Echo e;
  ASSERT_EQ(e.load(two_rows_2d(0).text()), status::kOk) << e.ctx().status_detail;
  RunContext& ctx = e.ctx();
  ctx.options.pile_rows = 0;  // set again by the step
  echo_pile_rows(ctx);
  const PileRow& p = ctx.arrays.row;
  const ReductionFactors& rf = ctx.arrays.reduction;
  EXPECT_EQ(ctx.options.pile_rows, 2);
  // The step replaces the reader's single-precision pi with the double value, on which the exact
  // angles below depend.
  EXPECT_EQ(ctx.constants.pi, 3.141592653589793);
  // 45 degrees in radians, the batter of a two-dimensional row being its slope.
  EXPECT_EQ(p.angle1(1), 0.7853981633974483);
  EXPECT_EQ(p.batter_angle(1), 0.7853981633974483);
  EXPECT_EQ(p.angle1(2), 0.0);
  // Lengths given in feet reach the analysis in inches: 10 becomes 120, -2.5 becomes -30, the
  // ground level 1.5 becomes 18 and the spacing 3 becomes 36.
  EXPECT_EQ(p.head_level(1), 120.0);  // inches
  EXPECT_EQ(p.head_lateral(1), -30.0);
  EXPECT_EQ(p.ground(1), 18.0);
  EXPECT_EQ(p.spacing(1), 36.0);
  EXPECT_EQ(p.pile_count(1), 3.0);
  EXPECT_EQ(p.head_spring_z(1), 1000.0);
  EXPECT_EQ(p.connection_z(2), 3);
  EXPECT_EQ(p.pile_property(1), 2);
  EXPECT_EQ(p.py_set(2), 3);
  EXPECT_EQ(p.axial_curve(2), 4);
  EXPECT_EQ(p.gen_axial_curve(1), 2);
  EXPECT_EQ(p.depth_factor_set(2), 1);
  EXPECT_EQ(rf.p_y(1), 0.6);
  EXPECT_EQ(rf.y_y(2), 0.9);
  // The lateral-Z and working pairs are three-dimensional only: they keep the reader's 1.
  EXPECT_EQ(rf.p_z(1), 1.0);
  EXPECT_EQ(rf.p_use(1), 1.0);
}

TEST(EchoPileRows, TwoDimensionalRunWithoutRowsKeepsTheReadersPi) {
  Echo e;
  ASSERT_EQ(e.load(EchoInput(1, 2).text()), status::kOk) << e.ctx().status_detail;
  echo_pile_rows(e.ctx());
  // The expected value has to be the float widened to double; the double literal 3.14159 is a
  // different number and would not compare equal.
  EXPECT_EQ(e.ctx().constants.pi, static_cast<double>(3.14159f));
  // Both tables print their headings even when there are no rows to list.
  EXPECT_EQ(e.echo(),
            "\n\n\n     * TABLE D *   ARRANGEMENT OF PILE GROUPS\n\n"
            "       GROUP   CONNECT   NO OF PILE   PILE PROP    P-Y CURVE    L-S CURVE    R-F-L SET   \n"
            "\n"
            "       GROUP     VERT,FT       HOR,FT    SLOPE,IN/IN   GROUND,FT  SPRING,LBS-IN  SPACING,FT\n");
}

// Two rows in three dimensions, SI units (printed as stored). Row 1: BETA 90 degrees, generated curves. Row 2:
// BETA 0, user curves.
EchoInput two_rows_3d(int factor_column) {
  EchoInput in(2, 3);
  in.item[11] = factor_column;
  // Again three lines for each row. The first starts with the connections about Z and Y, the pile
  // property, the p-y set, the user axial and torque curves and the depth-factor set, and ends
  // with the two generated curves. The second has the Z and Y springs, the p and y factors for Y
  // and then for Z, and the axial load factor. The third has X, Y, Z, the angles ALPHA, BETA and
  // THETA in degrees, and the ground level.
  in.section[7] =
      "2\n"
      "2 1 1 0 0 0 0 0 1 1\n50.0 60.0 0.9 0.8 0.7 0.6 1.1\n1.5 -2.0 3.0 10.0 90.0 0.0 0.5\n"
      "3 3 2 1 2 3 1 0 0 0\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n2.0 0.0 0.0 0.0 0.0 45.0 0.0\n";
  return in;
}

TEST(EchoPileRows, ThreeDimensionalTablesWithAndWithoutTheAxialFactorColumn) {
  const std::string title = "\n\n\n     * TABLE D *   ARRANGEMENT OF PILE GROUPS\n\n";
  const std::string places =
      "\n"
      "     GROUP   CorX, M    CorY, M    CorZ, M  ALPHA,DEG   BETA,DEG  THETA,DEG  GROUND, M SPz, KN- M SPy, KN- M\n"
      "       1       1.500     -2.000      3.000      10.00      90.00      0.000      0.500      50.00      60.00 \n"
      "       2       2.000      0.000      0.000      0.000      0.000      45.00      0.000      0.000      0.000 \n";
  const std::string without =
      "     GROUP  CONN.Z-Z   CONN.Y-Y   PILE PROP  P-Y CURVE  L-S CURVE  T-R CURVE  R-F-L SET \n"
      "       1       FIX        PIN         1          0          1 G        1 G        0\n"
      "       2       RES        RES         2          1          2 U        3 U        1\n";
  const std::string with =
      "     GROUP  CONN.Z-Z   CONN.Y-Y   PILE PROP  P-Y CURVE  L-S CURVE  T-R CURVE  R-F-L SET  FACT.AX.LD\n"
      "       1       FIX        PIN         1          0          1 G        1 G        0          1.1000\n"
      "       2       RES        RES         2          1          2 U        3 U        1          1.0000\n";
  // The rows are the same in both passes; only the last column of the first table may change with
  // the option.
  for (int option : {0, 1}) {
    Echo e;
    ASSERT_EQ(e.load(two_rows_3d(option).text()), status::kOk) << e.ctx().status_detail;
    echo_pile_rows(e.ctx());
    EXPECT_EQ(e.echo(), title + (option ? with : without) + places) << option;
  }
}

TEST(EchoPileRows, ThreeDimensionalRowsTheAnalysisReads) {
  Echo e;
  ASSERT_EQ(e.load(two_rows_3d(0).text()), status::kOk) << e.ctx().status_detail;
  RunContext& ctx = e.ctx();
  echo_pile_rows(ctx);
  const PileRow& p = ctx.arrays.row;
  const ReductionFactors& rf = ctx.arrays.reduction;
  EXPECT_EQ(ctx.constants.pi, 3.141592653589793);
  // BETA is measured from the horizontal: 90 degrees is a plumb pile, 0 a horizontal one.
  EXPECT_EQ(p.angle2(1), 1.5707963267948966);
  // The batter is the complement of BETA, pi / 2 - angle2, so row 1 gives exactly 0 and row 2
  // gives pi / 2.
  EXPECT_EQ(p.batter_angle(1), 0.0);
  EXPECT_EQ(p.angle2(2), 0.0);
  EXPECT_EQ(p.batter_angle(2), 1.5707963267948966);
  // EXPECT_EQ allows no rounding difference, so the expected value is written as a product first
  // and a division after it. A conversion that works in another order may differ in the last bit.
  EXPECT_EQ(p.angle1(1), 10.0 * 3.141592653589793 / 180.0);
  EXPECT_EQ(p.angle3(2), 45.0 * 3.141592653589793 / 180.0);
  EXPECT_EQ(p.angle4(1), 0.0);
  // The three-dimensional table has no column for the number of piles, and the row counts as a
  // single pile. The spacing, which has no column either, is 0.
  EXPECT_EQ(p.pile_count(2), 1.0);
  EXPECT_EQ(p.head_level(1), 1.5);
  EXPECT_EQ(p.head_z(1), 3.0);
  EXPECT_EQ(p.ground(1), 0.5);
  EXPECT_EQ(p.head_spring_y(1), 60.0);
  EXPECT_EQ(p.connection_y(1), 1);
  EXPECT_EQ(p.torque_curve(2), 3);
  EXPECT_EQ(p.gen_torque_curve(1), 1);
  EXPECT_EQ(p.depth_factor_set(2), 1);
  EXPECT_EQ(p.spacing(1), 0.0);
  EXPECT_EQ(rf.p_y(1), 0.9);
  EXPECT_EQ(rf.y_y(1), 0.8);
  EXPECT_EQ(rf.p_z(1), 0.7);
  EXPECT_EQ(rf.y_z(1), 0.6);
  // The working pair starts out as the lateral Y pair, 0.9 and 0.8, and not as the Z pair, 0.7 and
  // 0.6.
  EXPECT_EQ(rf.p_use(1), 0.9);
  EXPECT_EQ(rf.y_use(1), 0.8);
  // Run option 11 is 0 in this input, so the factor reaches the analysis although the table does
  // not show it.
  EXPECT_EQ(p.axial_load_factor(1), 1.1);
}

TEST(EchoPileRows, ThreeDimensionalRunWithoutRowsSetsPi) {
  Echo e;
  ASSERT_EQ(e.load(EchoInput(2, 3).text()), status::kOk) << e.ctx().status_detail;
  echo_pile_rows(e.ctx());
  // In three dimensions pi is set even when there are no rows, whereas a two-dimensional run
  // without rows keeps the reader's value.
  EXPECT_EQ(e.ctx().constants.pi, 3.141592653589793);
}

}  // namespace echo_rows_test
}  // namespace
}  // namespace quorl
