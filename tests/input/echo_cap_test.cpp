// The pile cap: its echo block compared whole, the effective width and the cap's pseudo-row.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/cnvinp.h"
#include "input/echo_cap.h"
#include "input/echo_rows.h"
#include "input/readin.h"
#include "support/echo_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace echo_cap_test {

using test::read_file;
using test::write_file;

// An input data file with a cap (section 2 as given) and optional pile rows; everything else empty.
std::string input_text(int units, int dimension, int cap_option, const std::string& cap, const std::string& rows) {
  // The text is built section by section in the order in which it is read. A cap or rows argument
  // must end with a newline, because the next section heading is appended straight after it.
  std::string t = "CAP\nTEST\nSECTION 1\n";
  t += std::to_string(units) + " " + std::to_string(dimension) + " " + std::to_string(cap_option);
  // Options 4 to 24 are zero, which with the three given ones makes 24 values on the line.
  for (int k = 4; k <= 24; ++k) t += " 0";
  t += "\nSECTION 2\n" + cap;
  t += "SECTION 3\n0 0 0 0 0\nSECTION 4\n0 0 0 0 0\nSECTION 5\n0\nSECTION 6\n0\n";
  // A rows argument brings its own count as its first line; an empty one becomes a count of 0.
  t += "SECTION 7\n" + (rows.empty() ? std::string("0\n") : rows);
  t += "SECTION 8\n0\nSECTION 9\n0\nSECTION 10\n0\nSECTION 13\n0\n";
  // Section 14 is written for 3-D input alone, so the sections after it stay in step with the
  // dimension.
  if (dimension == 3) t += "SECTION 14\n0\n";
  t += "SECTION 17\n0\n";
  return t;
}

using test::Echo;

const std::string kTitle = "\n\n\n     * TABLE B *  PILE CAP OPTIONS\n\n";
// A cap 3 by 4 by 2 feet, and 6 by 3 by 1.2 metres.
const std::string kFeet =
    "     LENGTH,YY    ( FT ) =    3.000       \n"
    "     WIDTH, ZZ    ( FT ) =    4.000       \n"
    "     THICKNESS,XX ( FT ) =    2.000    \n";
const std::string kMetres =
    "     LENGTH,YY    (  M ) =    6.000       \n"
    "     WIDTH, ZZ    (  M ) =    3.000       \n"
    "     THICKNESS,XX (  M ) =    1.200    \n";
// This note closes the table for cap option 0, and the embedded one below replaces it for any
// option above 0.
const std::string kNotConsidered =
    "\n     * PILE CAP DIMENSIONS ARE NOT CONSIDERED\n       FOR THE PILE GROUP ANALYSIS \n\n";
const std::string kEmbedded =
    "\n     * PILE CAP IS EMBEDDED AND PASSIVE EARTH\n       RESISTANCE IN FRONT OF PILE CAP WILL BE CONSIDERED\n\n";

struct CapCase {
  const char* name;
  int units, dimension, option;
  // One line of six values; options 2 and 3 add a second line that describes the springs or the
  // load.
  std::string cap;  // section 2
  std::string expected;
};

TEST(EchoCap, TableByOptionSpringsAndSoilModel) {
  // On the second line the first value picks springs (1) or a load (0). Option 2 then gives the
  // increments; option 3 gives the soil model (0, 1 or 2), the increments and three parameters.
  // Increments are shown with springs alone, and the parameters with model 2 alone. All-zero
  // dimensions under option 0 give no table at all.
  const CapCase cases[] = {
      {"no cap", 1, 2, 0, "0.0 0.0 0.0 0.0 0.0 0\n", ""},
      {"dimensions only", 1, 3, 0, "3.0 4.0 2.0 0.0 0.0 0\n", kTitle + kFeet + kNotConsidered},
      {"diameter without embedding", 1, 3, 0, "3.0 4.0 2.0 6.0 0.0 0\n",
       kTitle + kFeet + "     EQ. DIAMETER ( FT ) =    6.000    \n" + kNotConsidered},
      {"embedded without dimensions", 1, 2, 1, "0.0 0.0 0.0 0.0 0.0 0\n",
       kTitle +
           "     LENGTH,YY    ( FT ) =    0.000       \n"
           "     WIDTH, ZZ    ( FT ) =    0.000       \n"
           "     THICKNESS,XX ( FT ) =    0.000    \n" +
           kEmbedded},
      {"option 2 springs", 2, 3, 2, "6.0 3.0 1.2 0.0 0.0 0\n1 4\n",
       kTitle + kMetres + kEmbedded + "     - USING EQUIVALENT LATERAL SPRINGS\n       INCREMENTS =     4\n"},
      {"option 2 load", 2, 3, 2, "6.0 3.0 1.2 0.0 0.0 0\n0 4\n",
       kTitle + kMetres + kEmbedded + "     - USING EQUIVALENT LATERAL LOAD\n"},
      {"option 3 spring, soil data", 2, 3, 3, "6.0 3.0 1.2 0.0 0.0 0\n1 0 3 0.0 0.0 0.0\n",
       kTitle + kMetres + kEmbedded +
           "     - USING EQUIVALENT LATERAL SPRING\n       INCREMENTS =     3\n     - USE SOIL MODEL FROM SOIL DATA\n"},
      {"option 3 load, model from soil", 2, 3, 3, "6.0 3.0 1.2 0.0 0.0 0\n0 1 3 0.0 0.0 0.0\n",
       kTitle + kMetres + kEmbedded +
           "     - USING EQUIVALENT LATERAL LOAD\n     - USE FHD MODEL BASED ON SOIL PARAMETERS\n"},
      {"option 3 given parameters", 2, 3, 3, "6.0 3.0 1.2 0.0 0.0 0\n0 2 3 150.0 0.25 0.05\n",
       kTitle + kMetres + kEmbedded +
           "     - USING EQUIVALENT LATERAL LOAD\n"
           "     - USE FHD MODEL, PARAMETERS:    \n"
           "       K50    ( KN/ M/ M) =    150.0       \n"
           "       F ULT  ( KN/ M)    =   0.2500       \n"
           "       Y MAX  ( M)        =   5.0000E-02\n"},
      {"option above 3", 2, 3, 4, "6.0 3.0 1.2 0.0 0.0 0\n1 2 3 150.0 0.25 0.05\n", kTitle + kMetres + kEmbedded},
  };
  // Each case gets its own Echo, because echo_cap changes the cap in the context. A failed load
  // ends the test, whereas a wrong block lets the remaining cases run.
  for (const CapCase& c : cases) {
    Echo e;
    ASSERT_EQ(e.load(input_text(c.units, c.dimension, c.option, c.cap, "")), status::kOk)
        << c.name << ": " << e.ctx().status_detail;
    echo_cap(e.ctx());
    EXPECT_EQ(e.echo(), c.expected) << c.name;
  }
}

// A diameter above 0 counts only together with an option above 0. Otherwise 3-D takes the
// diagonal, sqrt(9 + 16) = 5, and 2-D the width, 4. So diameter 6 gives 6 under option 1 but 5 or
// 4 under option 0.
TEST(EchoCap, EffectiveWidth) {
  struct Case {
    int dimension, option;
    double diameter, width;
  };
  // A cap 3 long and 4 wide.
  const Case cases[] = {
      {3, 0, 0.0, 5.0}, {3, 1, 6.0, 6.0}, {3, 0, 6.0, 5.0}, {3, 2, 0.0, 5.0},
      {2, 0, 0.0, 4.0}, {2, 1, 6.0, 6.0}, {2, 0, 6.0, 4.0},
  };
  for (const Case& c : cases) {
    PileCap cap;
    cap.length = 3.0;
    cap.width = 4.0;
    cap.equivalent_diameter = c.diameter;
    cap.cap_option = c.option;
    EXPECT_EQ(effective_cap_width(cap, c.dimension), c.width)
        << c.dimension << "-D, option " << c.option << ", diameter " << c.diameter;
  }
}

// The order inside echo_cap matters: the table must print 4 feet before the width is overwritten.
// In internal units the sides are 36 and 48 inches, whose diagonal is 60.
TEST(EchoCap, WidthIsReplacedAfterTheTableShowsTheInputWidth) {
  Echo e;
  ASSERT_EQ(e.load(input_text(1, 3, 0, "3.0 4.0 2.0 0.0 0.0 0\n", "")), status::kOk) << e.ctx().status_detail;
  echo_cap(e.ctx());
  EXPECT_NE(e.echo().find("WIDTH, ZZ    ( FT ) =    4.000"), std::string::npos);
  EXPECT_EQ(e.ctx().cap.width, 60.0);  // 5 feet in inches
}

// Rows with head X 10, 8 and 12 metres under a cap 3 thick.
std::string three_rows(int dimension) {
  // Each row takes three lines, with the head X first on the third. The smallest X, 8, belongs to
  // the middle row, so taking the first or last row by mistake would show.
  if (dimension == 2) {
    return "3\n"
           "1 1 1 0 0 0 1\n0 0 1 1 1\n10.0 0 0 0\n"
           "1 1 1 0 0 0 1\n0 0 1 1 1\n8.0 0 0 0\n"
           "1 1 1 0 0 0 1\n0 0 1 1 1\n12.0 0 0 0\n";
  }
  return "3\n"
         "1 1 1 0 0 0 0 0 1 1\n0 0 1 1 1 1 1\n10.0 0 0 0 90.0 0 0\n"
         "1 1 1 0 0 0 0 0 1 1\n0 0 1 1 1 1 1\n8.0 0 0 0 90.0 0 0\n"
         "1 1 1 0 0 0 0 0 1 1\n0 0 1 1 1 1 1\n12.0 0 0 0 90.0 0 0\n";
}

// X grows downwards, so the highest head has the smallest X, and the cap's level is that X less
// its thickness: 8 - 3 = 5. Without rows the level starts from 0: 0 - 3 = -3.
TEST(EchoCap, PseudoRowStandsOnTheHighestPileHead) {
  struct Case {
    int dimension;
    bool rows;
    // The pseudo-row takes the slot after the last real row: 4 after three rows, 1 when there are
    // none.
    int slot;
    double head_x;
  };
  const Case cases[] = {{2, true, 4, 5.0}, {3, true, 4, 5.0}, {2, false, 1, -3.0}, {3, false, 1, -3.0}};
  for (const Case& c : cases) {
    Echo e;
    ASSERT_EQ(e.load(input_text(2, c.dimension, 1, "6.0 4.0 3.0 0.0 0.0 0\n", c.rows ? three_rows(c.dimension) : "")),
              status::kOk)
        << e.ctx().status_detail;
    RunContext& ctx = e.ctx();
    // The ground entry is this top less the head level: 2 - 5 = -3 with rows, and 2 - (-3) = 5
    // without.
    ctx.soil.input(1).top = 2.0;
    PileRow& p = ctx.arrays.row;
    // Left-overs in the cap's slot must not survive.
    p.pile_property(c.slot) = 7;
    p.batter_angle(c.slot) = 1.0;
    p.head_spring_z(c.slot) = 9.0;
    echo_pile_rows(ctx);
    const int j = c.slot;
    const std::string what = std::to_string(c.dimension) + "-D, rows " + (c.rows ? "3" : "0");
    EXPECT_EQ(p.head_x(j), c.head_x) << what;
    EXPECT_EQ(p.head_level(j), c.head_x) << what;
    EXPECT_EQ(p.ground(j), 2.0 - c.head_x) << what;
    EXPECT_EQ(p.pile_count(j), 1.0) << what;
    // A right angle in radians for 3-D. It cannot come from the 90.0 in the input rows, as it is
    // also expected when there are no rows.
    EXPECT_EQ(p.angle2(j), c.dimension == 3 ? 1.5707963267948966 : 0.0) << what;
    EXPECT_EQ(p.head_y(j), 0.0) << what;
    EXPECT_EQ(p.batter_angle(j), 0.0) << what;
    EXPECT_EQ(p.pile_property(j), 0) << what;
    EXPECT_EQ(p.head_spring_z(j), 0.0) << what;
    // The same level is kept in cap_row as well, so both places have to be updated together.
    EXPECT_EQ(ctx.cap_row.head_x, c.head_x) << what;
    EXPECT_EQ(ctx.cap_row.thickness, 3.0) << what;
  }
}

}  // namespace echo_cap_test
}  // namespace
}  // namespace quorl
