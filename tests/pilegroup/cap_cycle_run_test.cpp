// Loads well within a group's capacity whose cap iterations once swung between two states, over whole inputs:
// each is carried whole, and a symmetric group under a symmetric load ends symmetric. The swings came from pile
// responses whose slope near the state differs from their difference quotients: soft clay's steep start about a
// cap rotation and lateral movement that are zero by symmetry, and reduction factors that followed a lateral
// movement of round-off (or of the swing itself, over battered piles) under a vertical load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pilegroup/report_group_fixture.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace cap_cycle_run_test {

namespace fs = std::filesystem;
using test::RunFolder;

// The status lines of the loads (not those of the envelopes).
std::vector<std::string> load_status(const std::string& status) {
  std::vector<std::string> lines;
  std::istringstream in(status);
  for (std::string line; std::getline(in, line);) {
    if (line.find("ANALYSIS COMPLETED") != std::string::npos || line.find("SOLUTION AT") != std::string::npos ||
        line.find("NO CONVERGENCE") != std::string::npos || line.find("SINGULAR") != std::string::npos)
      lines.push_back(line);
  }
  return lines;
}

// The first report of a run's detailed results: the cap's displacement and every pile's top values.
test::DetailedReport first_report(const RunFolder& run) {
  for (const test::DetailedBlock& b : test::detailed_blocks(run.read(RunFolder::kDetailed))) {
    if (!b.reports.empty()) return b.reports[0];
  }
  ADD_FAILURE() << "no report";
  return {};
}

// A symmetric state: the cap's lateral movement and rotation (times the reach of the heads) within `tol` of its
// settlement, and each pile's force along X (`axial` in its global top values) equal to its mirror pile's within
// `equal` of the largest.
void expect_symmetric(const test::DetailedReport& r, std::size_t translations, double reach,
                      const std::vector<std::pair<int, int>>& mirrors, std::size_t axial, double tol,
                      double equal = 1e-6) {
  ASSERT_GT(r.displacement.size(), translations);
  const double settlement = std::abs(r.displacement[0]);
  ASSERT_GT(settlement, 0.0);
  for (std::size_t i = 1; i < r.displacement.size(); ++i) {
    const double movement = std::abs(r.displacement[i]) * (i < translations ? 1.0 : reach);
    EXPECT_LE(movement, tol * settlement) << "cap displacement " << i + 1;
  }
  double largest = 0.0;
  for (const test::DetailedPile& p : r.piles) {
    ASSERT_GT(p.global.size(), axial);
    largest = std::max(largest, std::abs(p.global[axial]));
  }
  for (const auto& [a, b] : mirrors) {
    const double fa = r.piles[static_cast<std::size_t>(a - 1)].global[axial];
    const double fb = r.piles[static_cast<std::size_t>(b - 1)].global[axial];
    EXPECT_NEAR(fa, fb, equal * largest) << "piles " << a << " and " << b;
  }
}

std::string replaced(std::string text, const std::string& from, const std::string& to, int occurrence = 1) {
  std::size_t at = std::string::npos;
  for (int k = 0; k < occurrence; ++k) {
    at = text.find(from, at == std::string::npos ? 0 : at + from.size());
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return text;
  }
  return text.replace(at, from.size(), to);
}

// The two-dimensional example (four rows of two bored piles in soft over stiff clay) under its vertical load in
// ten steps: a cap rotation of zero grew from round-off into a swing of 1.5e-8 rad at the fifth step, and only
// 40 % of the load was reported. Its second case and the combination are left out.
TEST(CapCycleRun, SymmetricRowUnderAVerticalLoadInTenStepsIsCarriedWholeAndEndsSymmetric) {
  std::string input = test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "pile-row-clay.in");
  input = replaced(input, "1.0E-6 1.0E-6 1.0 0.05", "1.0E-6 1.0E-6 0.1 0.05");
  input = replaced(input, "1 10 1.0 0 0.0 0.0 0 0 0 0 0", "1 10 1.0 0 0.0 0.0 0 1 0 0 0", 2);
  input = replaced(input, "1 10 0 0.0 0.0 0 0 0", "1 10 0 0.0 0.0 0 1 0");
  RunFolder run;
  run.write(RunFolder::kInput, input);
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const std::vector<std::string> status = load_status(run.read(RunFolder::kStatus));
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status[0], "    1 ANALYSIS COMPLETED");
  EXPECT_EQ(run.read(RunFolder::kRuntime).find("STEP    11"), std::string::npos) << "a step was halved";
  // Rows at Y = -2.25, -0.75, 0.75 and 2.25 m; the cap tolerance is 1e-6, the rotation and the lateral movement
  // left are round-off.
  expect_symmetric(first_report(run), 2, 2.25, {{1, 4}, {2, 3}}, 3, 1e-9);
}

// Four rows of one fixed-head 18 in pipe, 40 ft long, in soft clay, under a cap embedded 3 ft, under a vertical
// load of about a third of their capacity (4 x 75.6 kip): with the axial-load variation, or with steps of a
// quarter of the load, the rotation swung about zero and a half or a quarter of the load was reported.
std::string row_of_four(double vertical, int variation, double first_step) {
  std::ostringstream in;
  in << "FOUR ROWS OF ONE PIPE IN CLAY\nEMBEDDED CAP\nRUN OPTIONS\n"
     << "1 2 1 0 0 0 0 0 0 0 0 0 0 0 0 1 0 1 0 1 0 0 0 0\nPILE CAP\n10.0 10.0 4.0 0.0 0.0 0\n"
     << "LOAD CASES\n1 0 1 5 0\n1 1 0 1 0 100 100\n1.0E-5 1.0E-5 " << first_step << " 0.05\nVERTICAL LOAD\n"
     << "0 0 0 0 0 0 0 0\n2 1 1.0 0 0.0 0.0 " << variation << " 0 0 0 0\n0\n"
     << "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1\n"
     << vertical << " 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n0\n"
     << "LOAD COMBINATIONS\n0 0 1 5 0\nDISTRIBUTED LOAD SETS\n0\nSOIL MOVEMENT SETS\n0\nPILE ROWS\n4\n";
  for (const char* y : {"-6.0", "-2.0", "2.0", "6.0"}) in << "2 1 1 0 0 0 1\n0.0 6.0 1.0 1.0 1.0\n0.0 " << y << " 0.0 -3.0\n";
  in << "PILE TYPES\n1\n1 1\n20 40.0 1\n0.0 40.0 1\n"
        "CROSS SECTIONS\n1\n1 1 1 0\n'PIPE 18 X 0.5'\n18.0 17.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
        "11200000.0 27.49 1053.2 1053.2 0.0 2.359E10 2000000.0 400000.0 29000000.0 0.0 56.55 0 2000000.0 400000.0 0\n"
        "0 0 0.5 1 0 0\n'PIPE 18 X 0.5'\n"
        "SOIL LAYERS\n1\n1 1\n0.0 80.0\n2 9\n"
        "50.0 500.0 0.0 0.0 0.0 0.02 0.0 0.0 0.0\n50.0 900.0 0.0 0.0 0.0 0.02 0.0 0.0 0.0\n"
        "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n1\n1\nUSER MOMENT-CURVATURE SETS\n0\n"
        "MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS\n0\nCHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES\n0\n";
  return in.str();
}

TEST(CapCycleRun, RowOfFourUnderAnEmbeddedCapIsCarriedWholeWithTheVariationOnOrOff) {
  struct Case {
    int variation;
    double first_step;
  };
  for (const Case& c : {Case{1, 1.0}, Case{0, 0.25}}) {
    SCOPED_TRACE("variation " + std::to_string(c.variation) + ", first step " + std::to_string(c.first_step));
    RunFolder run;
    run.write(RunFolder::kInput, row_of_four(100000.0, c.variation, c.first_step));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const std::vector<std::string> status = load_status(run.read(RunFolder::kStatus));
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0], "    1 ANALYSIS COMPLETED");
    // Heads at Y = -6, -2, 2 and 6 ft (72 in): the cap's rotation and lateral movement far within the cap
    // tolerance (1e-5) of its settlement.
    expect_symmetric(first_report(run), 2, 72.0, {{1, 4}, {2, 3}}, 3, 1e-8);
  }
}

// A 3 x 3 group of 18 in pipes at 4.5 ft in sand whose outer rows along Y are battered 10 degrees inward (or
// outward) under a vertical load, with the reduction factors by the direction of movement: the factors followed
// the cap's lateral movement, which the battered piles make real and which flipped at every iteration (no
// convergence inward; outward an asymmetric state, mirror rows 1.5 % apart).
std::string battered_group(int batter) {
  std::ostringstream in;
  in << "THREE BY THREE GROUP\nBATTERED OUTER ROWS\nRUN OPTIONS\n"
     << "1 3 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0 1 0 1 0 0 0 0\nPILE CAP\n10.0 10.0 4.0 0.0 0.0 0\n"
     << "LOAD CASES\n1 0 1 5 0\n1 1 0 1 0 100 100\n1.0E-5 1.0E-5 1.0 0.05\nVERTICAL LOAD\n"
     << "0 0 0 0 0 0 0 0\n2 1 1.0 0 0.0 0.0 0 0 0 0 0\n0\n"
     << "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1\n"
     << "300000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n0\n"
     << "LOAD COMBINATIONS\n0 0 1 5 0\nDISTRIBUTED LOAD SETS\n0\nSOIL MOVEMENT SETS\n0\nPILE ROWS\n9\n";
  for (int iy = -1; iy <= 1; ++iy) {
    for (int iz = -1; iz <= 1; ++iz) {
      // The plan direction of the tip: toward the middle row (inward) or away from it.
      const int alpha = iy == 0 ? 0 : ((iy < 0) == (batter > 0) ? 0 : 180);
      const int beta = iy == 0 ? 90 : 90 - std::abs(batter);
      in << "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 " << 4.5 * iy << " " << 4.5 * iz << " "
         << alpha << " " << beta << " 0.0 0.0\n";
    }
  }
  in << "PILE TYPES\n1\n1 1\n20 40.0 1\n0.0 40.0 1\n"
        "CROSS SECTIONS\n1\n1 1 1 0\n'PIPE 18 X 0.5'\n18.0 17.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
        "11200000.0 27.49 1053.2 1053.2 0.0 2.359E10 2000000.0 400000.0 29000000.0 0.0 56.55 0 2000000.0 400000.0 0\n"
        "0 0 0.5 1 0 0\n'PIPE 18 X 0.5'\n"
        "SOIL LAYERS\n1\n1 4\n0.0 80.0\n2 9\n"
        "115.0 0.0 32.0 90.0 0.0 0.0 0.0 0.0 0.0\n115.0 0.0 32.0 90.0 0.0 0.0 0.0 0.0 0.0\n"
        "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n1\n1\nROWS WITH GENERATED TORQUE-ROTATION CURVES\n1\n1\n"
        "USER MOMENT-CURVATURE SETS\n0\nMOMENT-CURVATURE CURVES OF THE CROSS SECTIONS\n0\n"
        "CHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES\n0\n";
  return in.str();
}

// The rows of the printed reduction-factor table: the combined p-multiplier of each row.
std::vector<double> printed_factors(const std::string& results) {
  std::vector<double> p;
  const std::size_t at = results.find("     GROUP NO     P-FACTOR     Y-FACTOR");
  if (at == std::string::npos) return p;
  std::istringstream in(results.substr(results.find('\n', at) + 1));
  std::string line;
  std::getline(in, line);  // the empty line under the headings
  for (int row = 1; std::getline(in, line);) {
    std::istringstream values(line);
    int r = 0;
    double pf = 0.0, yf = 0.0;
    if (!(values >> r >> pf >> yf) || r != row++) break;
    p.push_back(pf);
  }
  return p;
}

TEST(CapCycleRun, BatteredGroupUnderAVerticalLoadWithFactorsByDirectionEndsSymmetric) {
  for (const int batter : {10, -10}) {
    SCOPED_TRACE(batter > 0 ? "battered inward" : "battered outward");
    RunFolder run;
    run.write(RunFolder::kInput, battered_group(batter));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const std::vector<std::string> status = load_status(run.read(RunFolder::kStatus));
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0], "    1 ANALYSIS COMPLETED");
    // Rows 1-3 at Y = -4.5 ft mirror rows 7-9 at Y = +4.5 ft (and rows along Z mirror each other).
    const std::vector<std::pair<int, int>> mirrors{{1, 7}, {2, 8}, {3, 9}, {1, 3}, {4, 6}, {7, 9}};
    // The factors follow no round-off: the cap stays where symmetry puts it, to the last bits.
    expect_symmetric(first_report(run), 3, 54.0 * std::sqrt(2.0), mirrors, 6, 1e-10);
    const std::vector<double> p = printed_factors(run.read(RunFolder::kResults));
    ASSERT_EQ(p.size(), 9u);
    for (const auto& [a, b] : mirrors) EXPECT_EQ(p[static_cast<std::size_t>(a - 1)], p[static_cast<std::size_t>(b - 1)]);
  }
}

// Three close rows of three 12.75 in pipes in soft clay, 3.56 ft apart, under a vertical load of 43 % of their
// capacity: with the axial-load variation on, the rotation swung about zero and 62.5 % of the load was reported.
TEST(CapCycleRun, CloseRowsUnderAVerticalLoadAreCarriedWholeWithTheVariationOnOrOff) {
  RunFolder run;
  run.write(RunFolder::kInput,
            test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" / "close-rows-soft-clay.in"));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  EXPECT_EQ(load_status(run.read(RunFolder::kStatus)),
            std::vector<std::string>(2, "    1 ANALYSIS COMPLETED"));
  const std::vector<test::DetailedBlock> blocks = test::detailed_blocks(run.read(RunFolder::kDetailed));
  ASSERT_EQ(blocks.size(), 2u);
  for (const test::DetailedBlock& b : blocks) {
    SCOPED_TRACE(b.head);
    ASSERT_FALSE(b.reports.empty());
    // Rows at Y = -3.56, 0 and 3.56 ft (42.7 in): a rotation or a lateral movement of a millionth of the
    // settlement, though within the cap tolerance (1e-5), parts the mirror rows' axial forces by as much.
    expect_symmetric(b.reports[0], 2, 42.72, {{1, 3}}, 3, 1e-9);
  }
}

// Two rows of one 610 mm pipe in stiff clay with a soil movement, under a cyclic lateral load with the axial-load
// variation on, given in SI units and in English units: both swung at the first step and ended "NO CONVERGENCE ON
// PILE CAP". Both are carried whole, to the same cap displacement.
TEST(CapCycleRun, CyclicLateralLoadOnRowsIsCarriedWholeInSIAndInEnglishUnits) {
  std::vector<std::vector<double>> displacement;
  for (const char* units : {"si", "english"}) {
    SCOPED_TRACE(units);
    RunFolder run;
    run.write(RunFolder::kInput, test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" /
                                                 (std::string("cyclic-rows-stiff-clay-") + units + ".in")));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    EXPECT_EQ(load_status(run.read(RunFolder::kStatus)), std::vector<std::string>{"    1 ANALYSIS COMPLETED"});
    displacement.push_back(first_report(run).displacement);
    ASSERT_EQ(displacement.back().size(), 3u);
  }
  // Metres and inches; the inputs hold their values to 7 digits.
  const double in = 0.0254;
  EXPECT_NEAR(displacement[1][0] * in, displacement[0][0], 1e-4 * displacement[0][0]);
  EXPECT_NEAR(displacement[1][1] * in, displacement[0][1], 1e-4 * displacement[0][1]);
  EXPECT_NEAR(displacement[1][2], displacement[0][2], 1e-4 * std::abs(displacement[0][2]));
}

// Cycles of three to a dozen states that never turn back three times running: a row of three 406 mm pipes in soft
// clay under a lateral load (the axial-load variation off: three states repeating exactly at 50 % of the load, 45 %
// reported), and two rows of three 406 mm pipes in sand under a lateral load and a torsion (the variation on: a
// slow approach to a small step of the pile response, then a jump back, every 13 iterations; 5 % reported). Both
// cases of each are carried whole.
TEST(CapCycleRun, LongerCyclesAboutAKinkOrAStepOfTheResponseAreCarriedWhole) {
  for (const char* name : {"lateral-row-soft-clay-si.in", "six-pipes-sand-torsion-si.in"}) {
    SCOPED_TRACE(name);
    RunFolder run;
    run.write(RunFolder::kInput, test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" / name));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    EXPECT_EQ(load_status(run.read(RunFolder::kStatus)),
              std::vector<std::string>(2, "    1 ANALYSIS COMPLETED"));
  }
}

// Two rows of one 900 mm bored pile in stiff clay at +-4.56 ft whose soil moves 0.555 in, uniformly over the whole
// depth, under a vertical load only. The soil's movement acts whole from the first load step: at rest the piles
// resist it on the flat part of their p-y curves, and Newton's first increment (1.44 in) overshoots the movement to
// the flat part on the other side, from where each increment turned back farther than the last until the lateral
// pile analysis found no closure ("NO CONVERGENCE ON PILES", at any shorter step). Carried whole, the cap rides on
// the soil: it moves as far as the soil, without rotation, and the mirror rows carry equal loads.
TEST(CapCycleRun, RowsUnderAUniformSoilMovementAreCarriedWholeAndMoveWithTheSoil) {
  RunFolder run;
  run.write(RunFolder::kInput,
            test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" / "soil-movement-rows-stiff-clay.in"));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  EXPECT_EQ(load_status(run.read(RunFolder::kStatus)), std::vector<std::string>{"    1 ANALYSIS COMPLETED"});
  const test::DetailedReport r = first_report(run);
  ASSERT_EQ(r.displacement.size(), 3u);
  EXPECT_NEAR(r.displacement[1], 0.555175, 1e-5 * 0.555175);
  EXPECT_LE(std::abs(r.displacement[2]) * 54.73, 1e-10);  // heads 54.73 in from the origin
  ASSERT_EQ(r.piles.size(), 2u);
  EXPECT_NEAR(r.piles[0].global[3], r.piles[1].global[3], 1e-6 * std::abs(r.piles[0].global[3]));
}

// Pipes in stiff clay whose top 6 m (41 ft, 20 ft in the group) of soil moves 22.5 mm (1.125 in, 1 in) along the
// load, under a lateral load applied in one step: rows in SI units and in English units (the English rows under an
// embedded cap), and a 3 x 3 group whose first case has the movement. The soil moved the piles past the peak of
// their curves at once, Newton's first increments went the wrong way or far past the balance, and every shorter
// step failed alike ("NO CONVERGENCE ON PILE CAP", "NO CONVERGENCE ON PILES"). Carried whole, the cap rides on the
// moving soil: it moves as far as the soil more than it does under the load alone, and settles as it does without
// the movement (in the rows, it also rotates as it does without it).
TEST(CapCycleRun, ShallowSoilMovementUnderALoadInOneStepIsCarriedWhole) {
  struct Case {
    const char* file;
    const char* moving;  // the set's rows that move
    const char* still;
    std::vector<double> movement;  // what the cap moves more along Y, case by case
    bool rotation_kept;
  };
  const Case cases[] = {
      {"shallow-soil-movement-stiff-clay-si.in", "0.0 0.0225\n6.0 0.0225\n", "0.0 0.0\n6.0 0.0\n",
       {0.0225, 0.0225}, true},
      {"shallow-soil-movement-stiff-clay-english.in", "0.0 1.125\n41.0 1.125\n", "0.0 0.0\n41.0 0.0\n",
       {1.125, 1.125}, true},
      {"shallow-soil-movement-stiff-clay-3d.in", "0.0 1.0\n20.0 1.0\n", "0.0 0.0\n20.0 0.0\n", {1.0, 0.0},
       false},
      // A movement of the whole depth under a vertical load in steps of a quarter: the first step converged under
      // the whole movement, the second failed at every shorter step, and the part carried was reported far away.
      {"soil-movement-later-step-stiff-clay.in", "0.0 0.01470202\n23.11903 0.01470202\n",
       "0.0 0.0\n23.11903 0.0\n", {0.01470202, 0.01470202}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string input = test::read_file(fs::path(QUORL_SOURCE_DIR) / "tests" / "data" / c.file);
    const std::size_t loads = c.movement.size();
    std::vector<std::vector<test::DetailedBlock>> runs;
    for (const std::string& text : {input, replaced(input, c.moving, c.still)}) {
      RunFolder run;
      run.write(RunFolder::kInput, text);
      ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
      EXPECT_EQ(load_status(run.read(RunFolder::kStatus)),
                std::vector<std::string>(loads, "    1 ANALYSIS COMPLETED"));
      runs.push_back(test::detailed_blocks(run.read(RunFolder::kDetailed)));
      ASSERT_GE(runs.back().size(), loads);  // the loads' blocks first, then any envelope's
    }
    for (std::size_t k = 0; k < loads; ++k) {
      ASSERT_FALSE(runs[0][k].reports.empty() || runs[1][k].reports.empty());
      const std::vector<double>& moved = runs[0][k].reports[0].displacement;
      const std::vector<double>& still = runs[1][k].reports[0].displacement;
      ASSERT_GE(moved.size(), 3u);
      ASSERT_EQ(moved.size(), still.size());
      const double extra = c.movement[k] > 0.0 ? 0.01 * c.movement[k] : 1e-9;
      EXPECT_NEAR(moved[1] - still[1], c.movement[k], extra) << "case " << k + 1;
      EXPECT_NEAR(moved[0], still[0], 0.01 * std::abs(still[0])) << "case " << k + 1;
      if (c.rotation_kept) {
        EXPECT_NEAR(moved[2], still[2], 0.01 * std::abs(still[2])) << "case " << k + 1;
      }
    }
  }
}

}  // namespace cap_cycle_run_test
}  // namespace
}  // namespace quorl
