// The report of a load combination in the two-dimensional model, held whole against tables written from the
// layouts: two rows of two vertical pipes on a linear load-settlement curve of the user, under two purely vertical
// cases combined with factors 1 and 2, so every printed value follows by hand.
#include <gtest/gtest.h>

#include <string>

#include "pilegroup/report_group_fixture.h"
#include "support/run_fixture.h"

namespace quorl {
namespace {
namespace combination_report_run_test {

using test::RunFolder;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t n = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    ++n;
  }
  EXPECT_GT(n, 0u) << from;
  return text;
}

// Every row on curve 1 of the user in place of a generated curve: 2000 kips per inch of settlement, far beyond
// the settlements reached.
std::string user_curve_input(const test::Group& g) {
  std::string in = test::group_input(g);
  in = replaced(in, "RUN OPTIONS\n1 2 0 0 0 0 ", "RUN OPTIONS\n1 2 0 0 0 1 ");
  in = replaced(in, "2 2 1 0 0 0 1\n", "2 2 1 0 1 0 0\n");
  return replaced(in, "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n1\n1\n",
                  "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n0\n"
                  "USER AXIAL LOAD-DISPLACEMENT CURVES\n1\n0 3\n-2000000.0 -1.0\n0.0 0.0\n2000000.0 1.0\n");
}

// The text of `report` from the first `from` after `after` on, as long as `want`.
std::string piece(const std::string& report, const std::string& after, const std::string& from,
                  const std::string& want) {
  const std::size_t start = report.find(after);
  if (start == std::string::npos) return "(no " + after + ")";
  const std::size_t at = report.find(from, start);
  if (at == std::string::npos) return "(no " + from + ")";
  return report.substr(at, want.size());
}

TEST(CombinationReportRun, TwoDimensionalCapAndPileTopTablesOfACombination) {
  test::Group g;
  g.dimension = 2;
  g.envelopes = false;
  test::GroupCase first, second;
  first.name = "FIRST";
  first.load = "200000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
  second.name = "SECOND";
  second.load = "174900.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
  g.cases = {first, second};
  g.combinations = {{"FIRST AND TWICE SECOND", {{1, 1.0}, {2, 2.0}}}};

  RunFolder run;
  run.write(RunFolder::kInput, user_curve_input(g));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const std::string results = run.read(RunFolder::kResults);
  const std::string comb = "COMB. NAME : FIRST AND TWICE SECOND";
  ASSERT_NE(results.find(comb), std::string::npos) << results;

  // The cap carries 200 + 2 x 174.9 = 549.8 kips straight down; four piles take 137.45 kips each and settle
  // 137450 / 2.0E6 = 0.068725 in, and so does the cap; nothing moves across or turns. Width 18 with 5 decimals
  // after 10 blanks: 549.8 keeps 5 - 2 decimals, 0.068725 has 5 + 2.
  const std::string cap =
      "     * TABLE L *   COMPUTATION ON PILE CAP\n"
      "\n\n     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "\n             VERT. LOAD,KIPS    HORI. LOAD,KIPS    MOMENT,KIP-IN\n"
      "                     549.800           0.00000           0.00000 \n"
      "\n\n     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *\n"
      "\n                VERTICAL,IN      HORIZONTAL,IN     ROTATION,RAD\n"
      "                   0.0687250           0.00000           0.00000 \n"
      "\n\n          NUMBER OF ITERATIONS = ";
  EXPECT_EQ(piece(results, comb, "     * TABLE L *", cap), cap);

  // The first row's pile-top table: width 12 with 4 decimals, so 0.068725 prints 4 + 2 decimals, 137.45 kips
  // 4 - 2, and the stress 137.45 / 27.49 in2 = 5 ksi 4; vertical piles have the same values in both axes. The
  // row's heading and the table's title are one record, so one empty line parts them.
  const std::string row = "          0.068725      0.0000      0.0000      137.45      0.0000      0.0000    "
                          "      5.0000 \n";
  const std::string pile =
      "\n\n\n       * PILE GROUP *     1\n"
      "\n        * PILE TOP DISPLACEMENTS AND REACTIONS *\n"
      "\n\n       THE GLOBAL STRUCTURAL COORDINATE SYSTEM\n"
      "       ---------------------------------------\n"
      "\n        DISP.X,IN   DISP.Y,IN     SLOPE     FOR.X,KIP   FOR.Y,KIP   BM,KIP-IN   STRESS,KIP/IN**2\n"
      "\n" + row +
      "\n\n       THE PILE COORDINATE SYSTEM (LOCAL AXES)\n"
      "       ---------------------------------------\n"
      "\n        DISP.x,IN   DISP.y,IN     SLOPE     AXIAL,KIP    LAT,KIP    BM,KIP-IN   STRESS,KIP/IN**2\n"
      "\n" + row;
  EXPECT_EQ(piece(results, comb, "\n\n\n       * PILE GROUP *", pile), pile);
}

}  // namespace combination_report_run_test
}  // namespace
}  // namespace quorl
