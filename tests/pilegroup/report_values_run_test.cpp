// Values of the reports that must mean what the input says, over whole runs: the soil reaction of a pile under
// soil movement is the reaction to the movement relative to the soil in both models; any non-zero maximum-test
// flag applies the alternative tolerances; an output option above 0 prints its column and a negative one is
// refused by the input check.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frame/status.h"
#include "pilegroup/report_group_fixture.h"
#include "support/run_fixture.h"

namespace quorl {
namespace {
namespace report_values_run_test {

using test::DetailedBlock;
using test::Group;
using test::RunFolder;

struct GroupRun {
  int status = -1;
  std::string results, detailed, runtime;
};

// The text without the lines that change from run to run: timings and the run folder.
std::string stable(const std::string& text) {
  std::istringstream in(test::without_timing(text));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.find(" processing :") != std::string::npos || line.find("Path to file locations") != std::string::npos)
      continue;
    out += line + "\n";
  }
  return out;
}

GroupRun run_group(const Group& g) {
  RunFolder run;
  run.write(RunFolder::kInput, test::group_input(g));
  GroupRun r;
  r.status = run.call();
  r.results = stable(run.read(RunFolder::kResults));
  r.detailed = stable(run.read(RunFolder::kDetailed));
  r.runtime = stable(run.read(RunFolder::kRuntime));
  return r;
}

// Pinned heads, no load on the cap, and the soil moving 0.5 in along the whole length of every pile: the group
// moves with the soil and nothing pushes on the piles. The soil reaction printed along the piles is then about
// 0, in the two-dimensional model as in the three-dimensional one, not the soil modulus times the deflection.
TEST(ReportValuesRun, PilesMovingWithTheSoilFeelNoSoilReaction) {
  for (int dimension : {3, 2}) {
    SCOPED_TRACE("dimension " + std::to_string(dimension));
    Group g;
    g.dimension = dimension;
    g.envelopes = false;
    g.head_code = 1;
    test::GroupCase c;
    c.name = "SOIL MOVING";
    c.movement = true;
    g.cases = {c};
    const GroupRun r = run_group(g);
    ASSERT_EQ(r.status, 0) << r.runtime;
    const std::vector<DetailedBlock> blocks = test::detailed_blocks(r.detailed);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].reports.size(), 1u);
    const auto& rep = blocks[0].reports[0];
    ASSERT_EQ(rep.displacement.size(), dimension == 3 ? 6u : 3u);
    EXPECT_NEAR(rep.displacement[1], 0.5, 1e-3);  // the cap follows the soil
    ASSERT_FALSE(rep.piles.empty());
    for (std::size_t p = 0; p < rep.piles.size(); ++p) {
      const test::DetailedPile& pile = rep.piles[p];
      ASSERT_EQ(pile.rows.size(), 21u);
      for (std::size_t n = 0; n < pile.rows.size(); ++n) {
        const double* y = pile.at(n, 2);
        const double* soil = pile.at(n, 15);
        ASSERT_NE(y, nullptr);
        ASSERT_NE(soil, nullptr);
        EXPECT_NEAR(*y, 0.5, 1e-3) << "pile " << p + 1 << " node " << n + 1;
        // The sand's initial modulus times the whole deflection would be thousands of lb/in below the top.
        EXPECT_LT(std::abs(*soil), 1.0) << "pile " << p + 1 << " node " << n + 1;
      }
    }
  }
}

// A cap tolerance no iteration meets, and alternative tolerances every second iteration meets: with the
// switch at 1, 2 or -1 the cap converges at the first iteration whose state the piles balance, and the log shows
// the largest increments; with 0 it runs until the increments fall below their floor.
TEST(ReportValuesRun, AnyNonZeroMaximumTestFlagAppliesTheAlternativeTolerances) {
  static const std::regex kIteration(R"(\n     ITERATION +(\d+)\n)");
  static const std::regex kMax(R"(\n {19}- MaxDsp +\S+, MaxRot +\S+\n)");
  const auto count = [](const std::string& text, const std::regex& re) {
    return std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator());
  };
  for (int dimension : {3, 2}) {
    SCOPED_TRACE("dimension " + std::to_string(dimension));
    std::vector<GroupRun> runs;
    for (int flag : {1, 2, -1, 0}) {
      Group g;
      g.dimension = dimension;
      g.envelopes = false;
      test::GroupCase c;
      c.load = "400000.0 60000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
      c.tol_cap = 1.0e-30;
      c.max_test = flag;
      c.alt_deflection = 1.0e3;
      c.alt_rotation = 1.0e3;
      g.cases = {c};
      runs.push_back(run_group(g));
      ASSERT_EQ(runs.back().status, 0) << runs.back().runtime;
    }
    const auto iterations = count(runs[0].runtime, kIteration);
    EXPECT_GE(iterations, 2);
    EXPECT_LT(iterations, count(runs[3].runtime, kIteration));
    EXPECT_EQ(count(runs[0].runtime, kMax), iterations);
    for (std::size_t k : {1u, 2u}) {
      EXPECT_EQ(runs[k].runtime, runs[0].runtime);
      EXPECT_EQ(runs[k].results, runs[0].results);
    }
    EXPECT_GT(count(runs[3].runtime, kIteration), 2);
    EXPECT_EQ(count(runs[3].runtime, kMax), 0);
  }
}

// Options of 2 select the same columns as options of 1; a 0 drops its column.
TEST(ReportValuesRun, AnOutputOptionAboveZeroPrintsItsColumn) {
  std::vector<GroupRun> runs;
  const std::string ones = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";
  const std::string twos = "2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2";
  const std::string no_shear = "7 1 1 1 1 1 1 1 1 1 1 0 1 1 1 1 1 1 1 1 1 1 1 1 1";
  for (const std::string& options : {ones, twos, no_shear}) {
    Group g;
    g.dimension = 2;
    g.envelope_options = options;
    test::GroupCase c;
    c.load = "400000.0 60000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    c.options = options;
    g.cases = {c};
    g.combinations = {{"TWICE", {{1, 2.0}}, options}};
    runs.push_back(run_group(g));
    ASSERT_EQ(runs.back().status, 0) << runs.back().runtime;
  }
  EXPECT_EQ(runs[1].results, runs[0].results);
  // Without column 12 the along-pile tables lose the shear column, whose head reads "SHEAR" (as does the
  // label of the shear capacity ratio of the combination's table).
  const auto count = [](const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_GT(count(runs[0].results, "   SHEAR  "), 0u);
  EXPECT_LT(count(runs[2].results, "   SHEAR  "), count(runs[0].results, "   SHEAR  "));
  EXPECT_EQ(count(runs[2].results, "  DISPL.  "), count(runs[0].results, "  DISPL.  "));
}

TEST(ReportValuesRun, ANegativeOutputOptionIsRefused) {
  struct Fault {
    const char* what;
    std::string detail;
  };
  const std::string negative = "1 1 1 1 -1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";
  const Fault faults[] = {
      {"case", "SECTION 3 (LOAD CASES), CASE 1: output option 5 -1, must be 0 (column not printed) or more (printed)"},
      {"case envelopes",
       "SECTION 3 (LOAD CASES), CASE ENVELOPES: output option 5 -1, must be 0 (column not printed) or more (printed)"},
      {"combination", "SECTION 4 (LOAD COMBINATIONS), COMBINATION 1: output option 5 -1, must be 0 (column not "
                      "printed) or more (printed)"},
      {"combination envelopes", "SECTION 4 (LOAD COMBINATIONS), COMBINATION ENVELOPES: output option 5 -1, must be 0 "
                                "(column not printed) or more (printed)"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    const std::string what = f.what;
    Group g;
    g.dimension = 2;
    test::GroupCase c;
    c.load = "400000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    test::GroupCombination k{"TWICE", {{1, 2.0}}};
    if (what == "case") c.options = negative;
    if (what == "combination") k.options = negative;
    g.cases = {c};
    g.combinations = {k};
    // The envelope options of the other series stay valid.
    if (what == "case envelopes" || what == "combination envelopes") {
      std::string input = test::group_input(g);
      const std::string head = what == "case envelopes" ? "LOAD CASES\n1 1 2 5 0\n" : "LOAD COMBINATIONS\n1 1 2 5 0\n";
      const std::size_t at = input.find(head);
      ASSERT_NE(at, std::string::npos);
      input.replace(at + head.size(), g.envelope_options.size(), negative);
      RunFolder run;
      run.write(RunFolder::kInput, input);
      EXPECT_EQ(run.call(), status::kInputOutputOption);
      EXPECT_NE(run.read(RunFolder::kRuntime).find("     " + f.detail + "\n"), std::string::npos)
          << run.read(RunFolder::kRuntime);
      continue;
    }
    RunFolder run;
    run.write(RunFolder::kInput, test::group_input(g));
    EXPECT_EQ(run.call(), status::kInputOutputOption);
    std::string lines;
    for (std::string_view line : status_lines(status::kInputOutputOption)) lines += " " + std::string(line) + "\n";
    EXPECT_NE(run.read(RunFolder::kRuntime).find("     * ERROR IN ANALYSIS *\n" + lines + "     " + f.detail + "\n"),
              std::string::npos)
        << run.read(RunFolder::kRuntime);
  }
}

}  // namespace report_values_run_test
}  // namespace
}  // namespace quorl
