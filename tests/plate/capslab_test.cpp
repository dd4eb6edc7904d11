// The flexible cap through a whole run: the three-dimensional example with the plate mode set, its loads handed
// to the plate analysis of the plate input beside the input data file (mode 1) or written as model decks (mode 2).
#include "plate/capslab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/flexible_cap_inputs.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace capslab_test {

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

using test::example_with_plate;

// The cap of the example as the plate of the pipe group under its vertical load of 1.8e6 lb.
std::string plate_input() {
  return test::pipe_group_plate("CAP OF THE PIPE GROUP AS A PLATE", "0.5 0.0 1.0 0.1 20 0.0001", "-1800000.0");
}

TEST(CAPSLAB, RunWithThePlateAnalysisOfThePlateInput) {
  test::RunFolder run;
  run.write(test::RunFolder::kInput, example_with_plate('1'));
  test::write_file(run.path() / "run.pin", plate_input());
  ASSERT_EQ(run.call(), 0) << run.read(test::RunFolder::kRuntime);
  const std::string runtime = run.read(test::RunFolder::kRuntime);
  EXPECT_EQ(runtime.find("PLATE ANALYSIS FAILED"), std::string::npos) << runtime;
  const std::string results = run.read(test::RunFolder::kResults);
  const std::size_t loads = count(results, "     * TABLE I *   COMPUTATION ON INDIVIDUAL PILE\n");
  EXPECT_EQ(loads, 2u);  // both load cases
  EXPECT_EQ(count(results, "*****     COMPUTATION RESULTS     *****\n\n\n\n\n     * TABLE I *"), loads);
  EXPECT_EQ(count(run.read(test::RunFolder::kSummary), "* TABLE I *   COMPUTATION ON INDIVIDUAL PILE\n"), loads);
  // Per load: the analysis kind, then the row count, 1 and the unit system.
  EXPECT_EQ(count(run.read(test::RunFolder::kPlot), "           0\n           9           1           1\n"), loads);
  std::string list;
  for (const char* name : {"file9.txt", "run.pin", "run.prp", "run.pst", "run.plg"})
    list += name + std::string(75 - std::string(name).size(), ' ') + "\n";
  EXPECT_EQ(test::read_file(run.path() / "qslab.dat"), list);

  // The detailed results give each load's piles the load they add up to: the plate's, 1.8e6 lb down at the centre.
  std::string zeros;
  for (int k = 0; k < 5; ++k) zeros += "        0.00000000     ";
  EXPECT_EQ(count(run.read(test::RunFolder::kDetailed),
                  "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n        1800000.00     " + zeros + " \n"),
            loads);

  // Each load runs the same plate model: two steps to the full load.
  const std::string report = test::read_file(run.path() / "run.prp");
  EXPECT_EQ(report.substr(0, 73), "CAP OF THE PIPE GROUP AS A PLATE" + std::string(40, ' ') + "\n");
  EXPECT_NE(report.find("   STEP =    1   TIME =    0.5000\n"), std::string::npos);
  EXPECT_NE(report.find("   STEP =    2   TIME =    1.0000\n"), std::string::npos);
  const std::string steps = test::read_file(run.path() / "run.pst");
  EXPECT_EQ(count(steps, "\nSTEP "), 2u);
  EXPECT_EQ(steps.substr(steps.size() - 14), "END_STEP_DATA\n");
  EXPECT_EQ(count(test::read_file(run.path() / "run.plg"), "error"), 0u);
  // The centre moves with the load, against the plate's w.
  const std::size_t centre = steps.rfind("\n   13 ");
  ASSERT_NE(centre, std::string::npos);
  std::istringstream line(steps.substr(centre + 1, steps.find('\n', centre + 1) - centre - 1));
  int label = 0;
  double ux = 0.0, uy = 0.0, uz = 1.0;
  line >> label >> ux >> uy >> uz;
  EXPECT_EQ(label, 13);
  EXPECT_LT(uz, 0.0) << line.str();
  for (const char* scratch : {"fort2", "fort3", "fort4"}) EXPECT_FALSE(std::filesystem::exists(run.path() / scratch));

  // The pile rows' results at the final plate displacements, as a rigid cap's load reports them: per pile on the
  // results file, side by side on the summary. The nine axial reactions carry the column load (1800 kips: the
  // summary prints forces in kips) to the four digits they are printed with.
  EXPECT_EQ(count(results, "* TABLE I *   COMPUTATION ON INDIVIDUAL PILE\n\n\n       * PILE GROUP *     1\n"), loads);
  EXPECT_GE(count(results, "       * PILE GROUP *     9\n"), loads);
  const std::string summary = run.read(test::RunFolder::kSummary);
  std::size_t at = summary.find("* TABLE I *   COMPUTATION ON INDIVIDUAL PILE\n");
  for (std::size_t load = 0; load < loads; ++load) {
    SCOPED_TRACE(load);
    at = summary.find("* PILE TOP REACTIONS *\n", at);
    ASSERT_NE(at, std::string::npos);
    at = summary.find("***\n", at) + 4;  // the row of asterisks under the heads
    std::istringstream rows(summary.substr(at));
    double axial = 0.0;
    for (int r = 1; r <= 9; ++r) {
      int pile = 0;
      double x = 0.0, y = 0.0, z = 0.0, mx = 0.0, my = 0.0, mz = 0.0;
      rows >> pile >> x >> y >> z >> mx >> my >> mz;
      ASSERT_EQ(pile, r);
      axial += x;
    }
    EXPECT_NEAR(std::fabs(axial), 1800.0, 0.5);
    ++at;
  }
}

// A project in a deep folder: the list names the plate files from the results folder, so their length does not
// depend on where the project lives, and the plate analysis runs.
TEST(CAPSLAB, RunInADeepFolder) {
  test::RunFolder run;
  const std::filesystem::path deep = run.path() / std::string(90, 'd') / std::string(30, 'e');
  std::filesystem::create_directories(deep);
  for (int line = 5; line <= 28; ++line) run.name(line) = (deep / run.name(line)).string();
  run.write_names();
  run.write(test::RunFolder::kInput, example_with_plate('1'));
  test::write_file(deep / "run.pin", plate_input());
  ASSERT_EQ(run.call(), 0) << run.read(test::RunFolder::kRuntime);
  EXPECT_EQ(run.read(test::RunFolder::kRuntime).find("PLATE ANALYSIS FAILED"), std::string::npos)
      << run.read(test::RunFolder::kRuntime);
  std::string list = (deep / "file9.txt").string().substr(0, 75) + "\n";
  for (const char* name : {"run.pin", "run.prp", "run.pst", "run.plg"})
    list += name + std::string(75 - std::string(name).size(), ' ') + "\n";
  EXPECT_EQ(test::read_file(deep / "qslab.dat"), list);
  EXPECT_EQ(count(test::read_file(deep / "run.pst"), "END_STEP_DATA\n"), 1u);
  EXPECT_GE(count(run.read(test::RunFolder::kResults), "       * PILE GROUP *     9\n"), 2u);
}

// A plate analysis that fails (no plate input, a model the checks refuse) leaves one line per load on the run log
// and the run goes on with its next load.
TEST(CAPSLAB, FailedPlateAnalysisIsLoggedAndTheRunGoesOn) {
  struct Case {
    const char* name;
    std::string pin;  // empty: no plate input
    std::string line;
  };
  std::string refused = plate_input();
  refused.replace(refused.find("25 16 1 4"), 9, "-5 16 1 4");
  const Case cases[] = {
      {"no plate input", "",
       " PLATE ANALYSIS FAILED, CODE 903: the plate file \"run.pin\" cannot be opened: No such file or directory\n"},
      {"model refused", refused,
       " PLATE ANALYSIS FAILED, CODE 999: the plate model \"run.pin\" has errors: see the plate report \"run.prp\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RunFolder run;
    run.write(test::RunFolder::kInput, example_with_plate('1'));
    if (!c.pin.empty()) test::write_file(run.path() / "run.pin", c.pin);
    ASSERT_EQ(run.call(), 0) << run.read(test::RunFolder::kRuntime);
    EXPECT_EQ(count(run.read(test::RunFolder::kRuntime), c.line), 2u) << run.read(test::RunFolder::kRuntime);
    EXPECT_EQ(count(run.read(test::RunFolder::kResults), "* TABLE I *   COMPUTATION ON INDIVIDUAL PILE\n"), 2u);
  }
}

TEST(CAPSLAB, RunWritingTheModelDecks) {
  test::RunFolder run;
  // Case 2 with a soil movement of 0.5 in along Y on every pile, which the decks do not carry.
  std::string input = example_with_plate('2');
  const std::string case2_tail = "0.0 90000.0 0.0 45000.0 0.0 0.0 -12.0 0.0 0.0\n0\n0\n0\n0\n";
  ASSERT_NE(input.find(case2_tail), std::string::npos);
  input.replace(input.find(case2_tail), case2_tail.size(),
                "0.0 90000.0 0.0 45000.0 0.0 0.0 -12.0 0.0 0.0\n0\n0\n0\n1\n0 0 1 9 1 1 1.0 1 0.0\n");
  ASSERT_NE(input.find("SOIL MOVEMENT SETS\n0\n"), std::string::npos);
  input.replace(input.find("SOIL MOVEMENT SETS\n0\n"), 21, "SOIL MOVEMENT SETS\n1\n2\n0.0 0.5\n100.0 0.5\n");
  run.write(test::RunFolder::kInput, input);
  ASSERT_EQ(run.call(), 0) << run.read(test::RunFolder::kRuntime);
  // Each load says what was done with it, and case 2 that its soil movement is not in the decks.
  const std::string kDecks = "     9 ANALYSIS NOT PERFORMED\n      PLATE MODEL DECKS WRITTEN, THE CAP NOT ANALYSED\n";
  const std::string status = run.read(test::RunFolder::kStatus);
  EXPECT_NE(status.find("LOAD CASE :     1\n      ANALYSIS DUE TO TOTAL LOAD\n" + kDecks + "LOAD CASE :     2\n"),
            std::string::npos)
      << status;
  EXPECT_NE(status.find("LOAD CASE :     2\n      ANALYSIS DUE TO TOTAL LOAD\n" + kDecks +
                        "      SOIL MOVEMENT OF THE LOAD LEFT OUT OF THE PLATE MODEL DECKS\n"),
            std::string::npos)
      << status;
  const std::string runtime = run.read(test::RunFolder::kRuntime);
  EXPECT_EQ(count(runtime, " PLATE MODEL DECKS WRITTEN, THE CAP NOT ANALYSED\n"), 2u);
  EXPECT_EQ(count(runtime, " SOIL MOVEMENT OF THE LOAD LEFT OUT OF THE PLATE MODEL DECKS\n"), 1u);
  // No report of a load: the only cap and pile tables are those of the envelopes the example asks for.
  const std::string results = run.read(test::RunFolder::kResults);
  EXPECT_GT(results.find("COMPUTATION ON PILE CAP"), results.find("LOAD CASE ENV : 1"));
  EXPECT_EQ(run.read(test::RunFolder::kPlot).find("           9           1           1\n"), std::string::npos);
  const std::string deck = test::read_file(run.path() / "run.pdk");
  EXPECT_EQ(deck.substr(0, 19), " TEST OF QUORL5_FC\n");
  // The cap of 13 by 13 ft as input (156 in, the deck's internal units), not the diagonal the embedded cap's soil
  // sees: 2 by 2 elements, node rows at Z = 78, 39, 0, -39, -78, each node at the plate's (x, y) = (Z, Y).
  EXPECT_NE(deck.find("\n       1       1      0.0000     78.0000    -78.0000\n"), std::string::npos) << deck;
  EXPECT_NE(deck.find("\n       6       6      0.0000     39.0000    -78.0000\n"), std::string::npos);
  EXPECT_NE(deck.find("\n      21      21      0.0000    -78.0000     78.0000\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(run.path() / "run.pkw"));
  EXPECT_TRUE(std::filesystem::exists(run.path() / "qslab.dat"));
  EXPECT_FALSE(std::filesystem::exists(run.path() / "run.prp"));
}

}  // namespace capslab_test
}  // namespace
}  // namespace quorl
