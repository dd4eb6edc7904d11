// The echo as a whole: its heading with the run options, and the steps in the order the analysis relies on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/cnvinp.h"
#include "input/readin.h"
#include "run/inpecho.h"
#include "support/run_fixture.h"
#include "support/echo_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace inpecho_test {

using test::read_file;
using test::write_file;

using test::Echo;

// The run options of the minimal input with items changed: {item, value} pairs.
std::string with_options(std::initializer_list<std::pair<int, int>> items) {
  // Slot 0 is padding, so item[k] is run option k. The defaults 1, 2 and then zeros repeat the
  // line searched for below, and the keys passed in must stay within 1 to 24.
  int item[25] = {0, 1, 2};
  for (const auto& [k, v] : items) item[k] = v;
  std::string options;
  for (int k = 1; k <= 24; ++k) options += std::to_string(item[k]) + (k < 24 ? " " : "\n");
  std::string text = test::kMinimalInput;
  // This must match the option line of the minimal input character for character. Without a match,
  // find gives npos and replace throws std::out_of_range, so no case can run on unchanged options.
  const std::string old = "1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  text.replace(text.find(old), old.size(), options);
  return text;
}

const std::string kBanner = "\n\n\n\n\n\n                *****     INPUT INFORMATION     *****\n";
// The title is 13 characters long and is expected padded to 80, hence 67 blanks before the
// newline.
const std::string kTitle = "\n\n     MINIMAL INPUT" + std::string(80 - 13, ' ') + "\n";

TEST(EchoHeading, RunOptionLines) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int, int>> items;
    std::string options;  // the lines between the analysis type and the unit system
    std::string units;
  };
  const std::string batter = "\n     ADJUST DEPTH FOR BATTER PILES\n";
  const std::string generate = "\n     GENERATE LOAD-DISP (AND T-R) CURVES BASED ON SOIL PROFILE\n";
  const std::string extend = "\n     EXTEND INTERPOLATION FOR L-DP (AND T-R) CURVES\n";
  const std::string nonsymmetric = "\n     CONSIDER NON SYMMETRIC SECTIONS FOR NONLINEAR EI\n";
  // Item 19 adds its line only together with item 18, and a switch counts only at exactly 1. The
  // line for item 10 comes last although its number is the lowest. Item 1 gives ENGL at 1 and METR
  // at 2, while 3 and 7 both give OPEN.
  const Case cases[] = {
      {"none", {}, "", "ENGL"},
      {"batter", {{15, 1}}, batter, "ENGL"},
      {"generated curves", {{18, 1}}, generate, "ENGL"},
      {"generated and extended curves", {{18, 1}, {19, 1}}, generate + extend, "ENGL"},
      {"extension without generation", {{19, 1}}, "", "ENGL"},
      {"switches other than 1", {{15, 2}, {18, 2}, {10, 2}}, "", "ENGL"},
      {"all, SI", {{1, 2}, {15, 1}, {18, 1}, {19, 1}, {10, 1}}, batter + generate + extend + nonsymmetric, "METR"},
      {"open units", {{1, 3}}, "", "OPEN"},
      {"unknown units", {{1, 7}}, "", "OPEN"},
  };
  for (const Case& c : cases) {
    Echo e;
    ASSERT_EQ(e.load(with_options(c.items)), status::kOk) << c.name << ": " << e.ctx().status_detail;
    echo_run_heading(e.ctx());
    // The whole text is compared, so an extra, missing or reordered line fails the case.
    EXPECT_EQ(e.echo(), kBanner + kTitle + "\n     ANALYSIS TYPE = 2D ANALYSIS\n" + c.options +
                            "\n     UNITS SYSTEM  = " + c.units + "\n")
        << c.name;
  }
}

TEST(Inpecho, EmptyRunWritesTheHeadingAndThePileRowHeadings) {
  Echo e;
  ASSERT_EQ(e.load(test::kMinimalInput), status::kOk) << e.ctx().status_detail;
  Status status = 0;
  INPECHO(e.ctx(), status);
  EXPECT_EQ(status, status::kOk);
  const std::string echo = e.echo();
  const std::string heading = kBanner + kTitle + "\n     ANALYSIS TYPE = 2D ANALYSIS\n\n     UNITS SYSTEM  = ENGL\n";
  // Only the start is compared, because the row headings follow in the same echo.
  EXPECT_EQ(echo.substr(0, heading.size()), heading);
  const std::string rows =
      "\n\n\n     * TABLE D *   ARRANGEMENT OF PILE GROUPS\n\n"
      "       GROUP   CONNECT   NO OF PILE   PILE PROP    P-Y CURVE    L-S CURVE    R-F-L SET   \n"
      "\n"
      "       GROUP     VERT,FT       HOR,FT    SLOPE,IN/IN   GROUND,FT  SPRING,LBS-IN  SPACING,FT\n";
  EXPECT_NE(echo.find(rows), std::string::npos) << echo;
  EXPECT_EQ(echo.find("TABLE B"), std::string::npos);
  // This text is common to the headings of the distributed load sets and the soil movement sets,
  // so one search rules out both.
  EXPECT_EQ(echo.find("SETS OF"), std::string::npos);
}

TEST(Inpecho, StepsStandInOrderAndTheCapIsSetUpBeforeTheRows) {
  // A three-dimensional SI run: an embedded cap 3 by 4 by 1 under which two rows stand, one set of each kind.
  std::string text = with_options({{1, 2}, {2, 3}, {3, 1}});
  // Swaps the single line after a heading for the new body. With "PILE ROWS\n0\n", the search from
  // at + 1 finds the newline behind the 0, so exactly "0\n" is replaced.
  auto replace = [&text](const std::string& heading, const std::string& body) {
    const std::size_t at = text.find(heading) + heading.size();
    text.replace(at, text.find('\n', at + 1) + 1 - at, body);
  };
  replace("PILE CAP\n", "3.0 4.0 1.0 0.0 0.0 0\n");
  // The body may run over several lines: a count of 0 has no records behind it, so replacing the
  // count line is enough.
  replace("DISTRIBUTED LOAD SETS\n", "1\n1\n0.0 5.0\n");
  replace("SOIL MOVEMENT SETS\n", "1\n0\n");
  replace("PILE ROWS\n",
          "2\n"
          "2 2 1 0 0 0 0 0 1 1\n0 0 1 1 1 1 1\n2.0 0 0 0 90.0 0 0\n"
          "2 2 1 0 0 0 0 0 2 2\n0 0 1 1 1 1 1\n1.5 0 0 0 90.0 0 0\n");
  const std::string generated = "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n0\n";
  // The lambda can only change a section that is already there, so this additional one is
  // inserted, directly behind the load-settlement section.
  text.insert(text.find(generated) + generated.size(), "ROWS WITH GENERATED TORQUE-ROTATION CURVES\n0\n");
  Echo e;
  ASSERT_EQ(e.load(text), status::kOk) << e.ctx().status_detail;
  Status status = 0;
  INPECHO(e.ctx(), status);
  EXPECT_EQ(status, status::kOk);
  const std::string echo = e.echo();
  std::size_t at = 0;
  for (const char* mark : {"INPUT INFORMATION", "UNITS SYSTEM  = METR", "* TABLE B *", "** SETS OF DISTRIBUTED LOAD",
                           "** SETS OF SOIL MOVEMENT", "* TABLE D *"}) {
    // The search starts at the previous mark, so a heading that stands too early is not found and
    // the order is checked along with the presence.
    const std::size_t found = echo.find(mark, at);
    ASSERT_NE(found, std::string::npos) << mark << " missing or out of order:\n" << echo;
    at = found;
  }
  const RunContext& ctx = e.ctx();
  EXPECT_EQ(ctx.cap.width, 5.0);
  EXPECT_EQ(ctx.options.pile_rows, 2);
  EXPECT_EQ(ctx.cap_row.head_x, 0.5);
  // Index 3 lies just past the two pile rows and holds the same 0.5 as cap_row, while pile_rows
  // stays at 2. Code that loops over the rows must not count this entry as a pile row.
  EXPECT_EQ(ctx.arrays.row.head_x(3), 0.5);
  EXPECT_EQ(ctx.arrays.row.batter_angle(1), 0.0);
}

}  // namespace inpecho_test
}  // namespace
}  // namespace quorl
