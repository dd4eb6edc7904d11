// The front end's count of the loads in a status file: what is a load, what is carried whole, in part or not at all.
#include "status_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorl::front {
namespace {
namespace status_summary_test {

// A status file of every kind of point, written by hand from the line forms: a title line that begins with a
// number, total loads carried whole, in part and not at all, a case not to be analysed, pushover steps, levels of
// an estimation by degree of freedom (one skipped for a zero force, one carried in part, one not carried), target
// points (one whose last trial is outside the tolerance), flexible-cap loads whose plate analysis stopped short,
// made no step and failed, and the envelopes.
constexpr char kStatus[] =
    "COMPUTATION RESULTS\n"
    "12 PILES UNDER A PIER                                                           \n"
    "LOAD CASES RESULTS \n"
    "LOAD CASE :     1\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "    1 ANALYSIS COMPLETED\n"
    "LOAD CASE :     2\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "    2 SOLUTION AT    85.00 % OF THE TOTAL LOAD\n"
    "LOAD CASE :     3\n"
    "       ANALYSIS TO NOT RUN   \n"
    "     9 ANALYSIS NOT PERFORMED\n"
    "LOAD CASE :     4\n"
    "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   3 FACTOR :      0.50000\n"
    "    1 ANALYSIS COMPLETED\n"
    "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    2/   3 FACTOR :      1.00000\n"
    "    2 SOLUTION AT    93.75 % OF THE TOTAL LOAD\n"
    "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    3/   3 FACTOR :      1.50000\n"
    "    3 NO CONVERGENCE ON PILE CAP\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "    6 NO CONVERGENCE ON PILES   \n"
    "LOAD CASE :     5\n"
    "      DOF :     1 POINT :     1\n"
    "    1 ANALYSIS COMPLETED\n"
    "      DOF :     1 POINT :     2\n"
    "    3 NO CONVERGENCE ON PILE CAP\n"
    "      DOF :     1 POINT :     3\n"
    "    2 SOLUTION AT    43.75 % OF THE TOTAL LOAD\n"
    "      DOF :     2 POINT :     1\n"
    "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "    1 ANALYSIS COMPLETED\n"
    "LOAD CASE :     6\n"
    "      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000\n"
    "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n"
    "    1 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000\n"
    "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n"
    "    10 ANALYSIS COMPLETED\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "    1 ANALYSIS COMPLETED\n"
    "LOAD CASE ENV : 1\n"
    "      MINIMUM ENVELOPE\n"
    "    1 CALCULATED AND PRINTED\n"
    "LOAD COMBINATIONS RESULTS \n"
    "LOAD COMB. :     1\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "    2 SOLUTION AT    40.00 % OF THE TOTAL LOAD\n"
    "      PLATE ANALYSIS STOPPED AT LOAD FACTOR    0.4000: INCREMENT BELOW MINIMUM\n"
    "LOAD COMB. :     2\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "     9 ANALYSIS NOT PERFORMED\n"
    "      PLATE ANALYSIS MADE NO STEP: TINI + DT ABOVE TEND\n"
    "LOAD COMB. :     3\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "  902 PLATE ANALYSIS FAILED AT    25.00 % OF THE TOTAL LOAD\n"
    "LOAD COMB. ENV : 2\n"
    "      MAXIMUM ENVELOPE\n"
    "    1 CALCULATED AND PRINTED\n";

TEST(StatusSummary, CountsEveryKindOfPointOfAStatusFile) {
  const StatusSummary s = summarise_status(kStatus);
  // Loads: the total loads of cases 1, 2, 4, 5, 6 and combinations 1 to 3, and the three pushover steps of case 4.
  EXPECT_EQ(s.whole, 4);  // cases 1, 5, 6, pushover step 1
  EXPECT_EQ(s.part, 3);   // case 2, pushover step 2, combination 1
  EXPECT_EQ(s.none, 4);   // pushover step 3, case 4's total load, combinations 2 and 3
  EXPECT_EQ(s.plate_short, 1);
  EXPECT_EQ(s.plate_failed, 2);
  EXPECT_EQ(s.levels, 3);
  EXPECT_EQ(s.levels_part, 1);
  EXPECT_EQ(s.levels_missed, 1);
  EXPECT_EQ(s.targets, 2);
  EXPECT_EQ(s.targets_missed, 1);
  EXPECT_EQ(s.not_analysed, 1);
  EXPECT_EQ(summary_lines(s, "status.txt"),
            (std::vector<std::string>{
                "loads (status.txt): 4 carried whole, 3 carried in part, 4 not carried",
                "plate analyses of the flexible cap: 1 stopped short, 2 failed",
                "stiffness-estimation levels: 3, 1 carried in part, 1 not carried",
                "target-deflection points: 2, 1 with the target not reached",
                "cases and combinations not analysed, as the input asks: 1",
                "  load case 2: 2 SOLUTION AT 85.00 % OF THE TOTAL LOAD",
                "  load case 4, pushover step 2/3: 2 SOLUTION AT 93.75 % OF THE TOTAL LOAD",
                "  load case 4, pushover step 3/3: 3 NO CONVERGENCE ON PILE CAP",
                "  load case 4: 6 NO CONVERGENCE ON PILES",
                "  load case 5, degree of freedom 1 level 2: 3 NO CONVERGENCE ON PILE CAP",
                "  load case 5, degree of freedom 1 level 3: 2 SOLUTION AT 43.75 % OF THE TOTAL LOAD",
                "  load case 6, target point 2/2: 10 ANALYSIS COMPLETED (target not reached)",
                "  load combination 1: 2 SOLUTION AT 40.00 % OF THE TOTAL LOAD; PLATE ANALYSIS STOPPED AT LOAD FACTOR "
                "0.4000: INCREMENT BELOW MINIMUM",
                "  load combination 2: 9 ANALYSIS NOT PERFORMED; PLATE ANALYSIS MADE NO STEP: TINI + DT ABOVE TEND",
                "  load combination 3: 902 PLATE ANALYSIS FAILED AT 25.00 % OF THE TOTAL LOAD",
            }));
}

TEST(StatusSummary, NothingToSayWithoutALoad) {
  for (const char* text : {"", "COMPUTATION RESULTS\n1 TITLE\n", "COMPUTATION RESULTS\nTITLE\nLOAD CASES RESULTS \n"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(summary_lines(summarise_status(text), "status.txt").empty());
  }
  // Only loads carried whole: the count line alone.
  EXPECT_EQ(summary_lines(summarise_status("LOAD CASE :     1\n      ANALYSIS DUE TO TOTAL LOAD\n"
                                           "    1 ANALYSIS COMPLETED\n"),
                          "status.txt"),
            std::vector<std::string>{"loads (status.txt): 1 carried whole, 0 carried in part, 0 not carried"});
}

}  // namespace status_summary_test
}  // namespace
}  // namespace quorl::front
