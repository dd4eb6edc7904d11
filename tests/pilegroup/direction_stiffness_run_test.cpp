// The factors of closely spaced piles by the direction of movement (run option 8 = 1) over whole inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "pilegroup/carried_balance.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace direction_stiffness_run_test {

namespace fs = std::filesystem;
using test::RunFolder;

// The input run whole: its one load carried whole and balanced within 1e-3 on g; the cap displacement reported.
std::vector<double> carried_whole(const std::string& input, const test::GroupGeometry& g) {
  RunFolder run;
  run.write(RunFolder::kInput, input);
  EXPECT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  EXPECT_EQ(test::load_status(run.read(RunFolder::kStatus)), std::vector<std::string>{"    1 ANALYSIS COMPLETED"})
      << run.read(RunFolder::kRuntime);
  for (const test::DetailedBlock& b : test::detailed_blocks(run.read(RunFolder::kDetailed))) {
    if (b.head.find("ENV") != std::string::npos || b.reports.empty()) continue;
    const double unbalance = test::relative_unbalance(g, b.reports[0]);
    EXPECT_GE(unbalance, 0.0);
    EXPECT_LE(unbalance, 1e-3);
    return b.reports[0].displacement;
  }
  ADD_FAILURE() << "no load block";
  return {};
}

// Four fixed 12 in pipes at 4.12 ft under a torsion of 2.24E+06 lb-in with 64 lb along Y (a thousandth of the
// torsion's force at the heads), the group factors by the direction of movement. The cap barely translates beside
// its heads' turn: the factors switched with the sign of the translation, and Newton cycled between the two senses
// to "3 NO CONVERGENCE ON PILE CAP". The load is carried, the cap turning as under the torsion alone (within 1 %) and
// moving along Y the load's way.
TEST(DirectionStiffnessRun, ASmallLateralLoadWithATorsionIsCarried) {
  const double a = 2.06 * 12.0;  // in
  const test::GroupGeometry g{3, false, {{0.0, -a, -a}, {0.0, -a, a}, {0.0, a, -a}, {0.0, a, a}}, {}};
  const std::string input = test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" /
                                            "group-2x2-torsion-small-lateral-group-factors.in");
  const std::vector<double> D = carried_whole(input, g);
  std::string alone = input;
  const std::string lateral = "0 64.1677 0 0 0 -2.24326e+06";
  ASSERT_NE(alone.find(lateral), std::string::npos);
  alone.replace(alone.find(lateral), lateral.size(), "0 0 0 0 0 -2.24326e+06");
  const std::vector<double> T = carried_whole(alone, g);
  ASSERT_EQ(D.size(), 6u);
  ASSERT_EQ(T.size(), 6u);
  EXPECT_LT(T[3], 0.0);
  EXPECT_NEAR(D[3] / T[3], 1.0, 0.01);
  EXPECT_GT(D[1], 0.0);
}

}  // namespace direction_stiffness_run_test
}  // namespace
}  // namespace quorl
