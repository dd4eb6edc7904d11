// A whole run whose piles bend past the ends of their moment-curvature curves
// (tests/data/piles-3d-bored-moment-curvature-ends.in): two fixed-head 600 mm bored piles, 15 m in 0.25 m
// increments, 3 m apart along Y, under 1000 kN down, 600 kN along Y and 400 kN along Z. Pile 1's cross section
// brings its own curves (about z to 220 kN-m at 0.0016 1/m, about y to 180 kN-m at 0.0012 1/m: the sets the
// echo generates after the user set); pile 2's cross section names user set 1 about both axes (to 240 kN-m at
// 0.002 1/m). The two piles on one line leave the cap's rotation about Y to the piles' bending, so the moments
// about y peak below the heads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace moment_curve_warnings_run_test {

namespace fs = std::filesystem;
using test::RunFolder;

std::string input() {
  return test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" /
                         "piles-3d-bored-moment-curvature-ends.in");
}

// What results.txt holds after each pile's table "* EFFECTS FOR LATERALLY LOADED PILE *" up to the next pile's
// heading, and the table's rows as numbers.
struct PileSection {
  std::vector<std::vector<double>> rows;
  std::string after;
};

std::vector<PileSection> pile_sections(const std::string& results) {
  std::vector<PileSection> piles;
  std::istringstream in(results);
  enum { kOutside, kHeading, kRows, kAfter } where = kOutside;
  for (std::string line; std::getline(in, line);) {
    if (line.find("* PILE GROUP *") != std::string::npos) {
      where = kOutside;
    } else if (line.find("* EFFECTS FOR LATERALLY LOADED PILE *") != std::string::npos) {
      piles.emplace_back();
      where = kHeading;
    } else if (where == kHeading && line.find("**********") != std::string::npos) {
      where = kRows;
    } else if (where == kRows && line.find_first_not_of(' ') != std::string::npos) {
      std::istringstream row(line);
      std::vector<double> values;
      for (double v; row >> v;) values.push_back(v);
      piles.back().rows.push_back(values);
    } else if (where == kRows || where == kAfter) {
      where = kAfter;
      piles.back().after += line + "\n";
    }
  }
  return piles;
}

// The columns of a row of the 3-D table: depth, moments about z and y, flexural rigidities about z and y.
constexpr std::size_t kDepth = 0, kMomentZ = 4, kMomentY = 5, kRigidityZ = 14, kRigidityY = 15;

TEST(MomentCurveWarningsRun, PilesBentPastTheirCurvesAreWarnedAndFollowTheLastSecants) {
  const test::CallerThreads threads(8);
  RunFolder run;
  run.write(RunFolder::kInput, input());
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  // One thread per pile.
  EXPECT_EQ(test::processor_lines(run.read(RunFolder::kRuntime)),
            test::repeated("     Number Processors :  2/ 8\n", 2));
  EXPECT_NE(run.read(RunFolder::kStatus).find("\n    1 ANALYSIS COMPLETED\n"), std::string::npos);
  const std::string results = run.read(RunFolder::kResults);
  const std::vector<PileSection> piles = pile_sections(results);
  ASSERT_EQ(piles.size(), 2u);

  // The largest moment past each end, the end's moment and the depth, as the tables print them (kN-m, m): pile 1
  // about z 344.80 at the head, about y 225.42 at 1.75 m; pile 2 about z 327.32 at the head, and about y no more
  // than 226.10, within its curve.
  const std::string pile1 =
      "\n"
      "     ** WARNING **  MOMENT BEYOND THE MOMENT-CURVATURE CURVE  PILE GROUP    1\n"
      "                    MOMENT Z=  0.3448E+03 >   0.2200E+03     DEPTH=  0.0000E+00\n"
      "\n"
      "     ** WARNING **  MOMENT BEYOND THE MOMENT-CURVATURE CURVE  PILE GROUP    1\n"
      "                    MOMENT Y=  0.2254E+03 >   0.1800E+03     DEPTH=  0.1750E+01\n";
  const std::string pile2 =
      "\n"
      "     ** WARNING **  MOMENT BEYOND THE MOMENT-CURVATURE CURVE  PILE GROUP    2\n"
      "                    MOMENT Z=  0.3273E+03 >   0.2400E+03     DEPTH=  0.0000E+00\n";
  // After pile 1's warnings the file goes on with pile 2's heading (blank lines, then "* PILE GROUP *").
  EXPECT_EQ(piles[0].after.substr(0, pile1.size()), pile1);
  EXPECT_EQ(piles[0].after.find_first_not_of('\n', pile1.size()), std::string::npos) << piles[0].after;
  EXPECT_EQ(piles[1].after, pile2);

  // The tables themselves: past its last point a curve goes on along that point's secant, so every node whose
  // moment is beyond the end's has the end's secant stiffness, and a node within the curve a stiffer one. The
  // largest such moment is the warned one, at the warned depth.
  struct End {
    int pile;
    std::size_t moment, rigidity;
    double M, phi;        // the curve's last point (kN-m, 1/m)
    double largest, depth;  // the largest moment past it, where (0: none past it)
  };
  const End ends[] = {{1, kMomentZ, kRigidityZ, 220.0, 0.0016, 344.80, 0.0},
                      {1, kMomentY, kRigidityY, 180.0, 0.0012, 225.42, 1.75},
                      {2, kMomentZ, kRigidityZ, 240.0, 0.002, 327.32, 0.0},
                      {2, kMomentY, kRigidityY, 240.0, 0.002, 0.0, 0.0}};
  for (const End& e : ends) {
    SCOPED_TRACE(testing::Message() << "pile " << e.pile << ", column " << e.moment);
    const std::vector<std::vector<double>>& rows = piles[static_cast<std::size_t>(e.pile - 1)].rows;
    ASSERT_EQ(rows.size(), 61u);
    const double secant = e.M / e.phi;
    double largest = 0.0, depth = -1.0;
    for (const std::vector<double>& row : rows) {
      ASSERT_EQ(row.size(), 18u);
      const double M = std::abs(row[e.moment]), EI = row[e.rigidity];
      // Printed to five digits: 1.3750E+05 for 137500.
      if (M > e.M) {
        EXPECT_NEAR(EI, secant, 5e-5 * secant) << "at " << row[kDepth];
        if (M > largest) {
          largest = M;
          depth = row[kDepth];
        }
      } else {
        EXPECT_GT(EI, secant * (1.0 + 1e-4)) << "at " << row[kDepth];
      }
    }
    EXPECT_EQ(largest, e.largest);
    if (e.largest > 0.0) {
      EXPECT_EQ(depth, e.depth);
    }
  }

}

// The warnings are written in each pile's own slot and flushed in pile order: one thread writes the same files.
TEST(MomentCurveWarningsRun, OneThreadWritesTheSameReports) {
  std::vector<std::string> reports[2];
  const int threads[] = {8, 1};
  RunFolder run;
  run.write(RunFolder::kInput, input());
  for (int k = 0; k < 2; ++k) {
    const test::CallerThreads caller(threads[k]);
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    for (int line : {RunFolder::kResults, RunFolder::kSummary, RunFolder::kDetailed, RunFolder::kStatus})
      reports[k].push_back(test::without_timing(run.read(line)));
  }
  ASSERT_NE(reports[1][0].find("MOMENT BEYOND THE MOMENT-CURVATURE CURVE"), std::string::npos);
  EXPECT_EQ(reports[0], reports[1]);
}

}  // namespace moment_curve_warnings_run_test
}  // namespace
}  // namespace quorl
