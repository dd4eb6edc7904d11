// The lines a load, or a target point, that was not carried whole leaves on the results and summary files, over
// whole runs: a target search ended by a trial carried only in part (its target line, the warning that the target
// was not reached and that the point's stiffness is not computed) or not carried (its outcome in place of the
// target line) and the loads of a case and of a combination whose first step never converged, in both models.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "pilegroup/report_group_fixture.h"
#include "pilegroup/subgrade_group_fixture.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace outcome_lines_run_test {

using test::RunFolder;

constexpr int kCapStiffness = 20, kDiagnostic = 25;  // run-folder lines

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Value `column` (0-based) of the first row of numbers after `heading` in `text`, as printed.
std::string value_after(const std::string& text, const std::string& heading, std::size_t column) {
  std::istringstream in(text.substr(text.find(heading)));
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    std::vector<std::string> words;
    for (std::string w; row >> w;) words.push_back(w);
    if (words.size() > column && (std::isdigit(static_cast<unsigned char>(words[0].back())) != 0)) return words[column];
  }
  return "";
}

std::string right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// A settlement sought on a soil whose reaction is limited, so the piles' axial curves end at about 0.2 in: a target of
// 5 in lies beyond the group's capacity. The search takes the trials at the zero load and at the whole load, then steps
// half their span past the whole load, to a factor of 1.5, the last trial it gets, which is carried only in part (load
// steps 0.3, none below 0.05). Under a moment about Z as well, the loaded row's piles fail in bearing, which ends the
// search (in either model); under the vertical load alone (in the plane model) none fail at the part carried, and the
// search ends because its trials are used up. There is no stiffness: the point's target line holds the target and the
// settlement reached by the part carried (as the trial's cap table prints it), under the warnings, which name the
// trial, its factor and its outcome, on the results and the summary files; the point keeps its failed mark, and no
// stiffness is written. Without a search (mode 0, one trial at a level factor of 15.0 of a lateral load, also carried
// in part) there is no target to miss: only the stiffness is not computed.
TEST(TargetPointCarriedInPart, TargetLineAndWarningsWhereTheStiffnessWouldBe) {
  struct Case {
    const char* name;
    int dimension;
    std::array<double, 9> load;
    std::vector<double> stiffness;
    const char* factor;  // the point's level factor as the point's line prints it (F10.4 by the writer's rule)
    bool search;
    bool piles;  // the trial's piles fail axially
  };
  // lb, lb-in
  const std::array<double, 9> eccentric{600000.0, 0, 600000.0 * 18.0, 0, 0, 0, 0, 0, 0};
  const std::array<double, 9> centred{750000.0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::array<double, 9> lateral{40000.0, 8000.0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<double> settle = test::subgrade::target_case({1.0}, 1, 1, 5.0, 1.0, 3);
  const Case cases[] = {
      {"3-D PILES FAIL", 3, eccentric, settle, "    1.0000", true, true},
      {"2-D PILES FAIL", 2, eccentric, settle, "    1.0000", true, true},
      {"2-D TRIALS USED", 2, centred, settle, "    1.0000", true, false},
      {"3-D LEVEL", 3, lateral, test::subgrade::target_case({15.0}, 0, 2, 0.2, 1.0, 4), "    15.000", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    const test::subgrade::Case group_case{c.name, 11, {c.load}, c.stiffness};
    run.write(RunFolder::kInput, test::subgrade::group_input(
                                     {group_case}, test::subgrade::Group{c.dimension, 60, 0.0, 0, true, 0.3, 0.05}));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    // The point's last trial was carried in part.
    const std::string status = run.read(RunFolder::kStatus);
    const std::string point = status.substr(0, status.find("      ANALYSIS DUE TO TOTAL LOAD\n"));
    ASSERT_TRUE(has(point.substr(point.rfind("ITER :")), "\n    2 SOLUTION AT ")) << status;

    const std::string results = run.read(RunFolder::kResults);
    std::string block = "\n       N:    1  FACTOR :" + std::string(c.factor) + " \n";
    if (c.search) {
      // The search's third trial is the half-span step past the whole load.
      EXPECT_TRUE(has(point, "      STIFFNESS ESTIMATION, ITER :     2 FACTOR :      1.50000\n")) << status;
      const std::string computed =
          value_after(results, "* DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *", 0);
      ASSERT_FALSE(computed.empty());
      // The warning names the trial that ended the search and the part it carried (status.txt's F8.2, F7.2 here).
      const std::size_t at = point.rfind("SOLUTION AT ") + 12;
      block += "       DISPLACEMENT X,  TARGET =      5.00000 IN , COMPUTED =" + right(computed, 13) + " IN \n" +
               (c.piles ? "     ** WARNING **  TARGET NOT REACHED: THE SEARCH ENDED ON THIS TRIAL:\n"
                        : "     ** WARNING **  TARGET NOT REACHED WITHIN THE TOLERANCE IN THE TRIALS ALLOWED\n") +
               "                    TRIAL    2 AT FACTOR     1.50000" +
               (c.piles ? " CARRIED" + point.substr(at + 1, 7) + " % OF ITS LOAD, PILES FAILING AXIALLY OR IN TORSION\n"
                        : " CARRIED ONLY" + point.substr(at + 1, 7) + " % OF ITS LOAD\n") +
               "                    STIFFNESS IS NOT COMPUTED FOR THIS POINT\n";
    } else {
      block += "     ** WARNING **  STIFFNESS IS NOT COMPUTED FOR THIS POINT\n";
    }
    block += "\n\n     * ANALYSIS DUE TO TOTAL LOAD *\n";
    for (int file : {RunFolder::kResults, RunFolder::kSummary}) {
      const std::string text = run.read(file);
      EXPECT_EQ(count(text, block), 1u) << file << '\n' << text;
      EXPECT_EQ(count(text, "  TARGET ="), c.search ? 1u : 0u) << file;
    }
    EXPECT_TRUE(has(run.read(RunFolder::kDetailed), "\n       -1   N:    1  FACTOR :"));
    EXPECT_FALSE(has(run.read(kDiagnostic), "POINT="));
    EXPECT_EQ(run.read(kCapStiffness), "");
  }
}

// A search ended by a trial that was not carried: under a cap iteration limit of one the first trial, at the zero
// load, is carried at once and the second, at the whole load, has no step converged (3); under a pile iteration
// limit of one the first trial fails on the piles (6). The trial leaves no deflection of its own: the point's lines
// hold its outcome where the target line would be, then the warnings, which name the trial. Without a search (mode 0)
// only the stiffness is not computed.
TEST(TargetPointNotCarried, OutcomeInPlaceOfTheTargetLineThenTheWarnings) {
  const std::string point = "\n       N:    1  FACTOR :    1.0000 \n";
  const std::string no_cap = "    ** SOLUTION NOT ACHIEVED \n    ** NO CONVERGENCE ON PILE CAP\n";
  const std::string no_piles =
      "    ** SOLUTION NOT ACHIEVED \n    ** 6 NO CONVERGENCE ON PILES, SOLUTION AT     0.00 % OF THE TOTAL LOAD\n";
  const auto ended = [](const std::string& trial) {
    return "     ** WARNING **  TARGET NOT REACHED: THE SEARCH ENDED ON THIS TRIAL:\n"
           "                    TRIAL" + trial + " WAS NOT CARRIED\n"
           "                    STIFFNESS IS NOT COMPUTED FOR THIS POINT\n";
  };
  const std::string level = "     ** WARNING **  STIFFNESS IS NOT COMPUTED FOR THIS POINT\n";
  struct Case {
    const char* name;
    int dimension, cap_iterations, pile_iterations, mode;
    std::string lines;  // after the point's line
    const char* status;  // the status line of the trial that ended the search
  };
  const Case cases[] = {
      {"3-D NO STEP", 3, 1, 100, 1, no_cap + ended("    1 AT FACTOR     1.00000"), "    3 NO CONVERGENCE ON PILE CAP\n"},
      {"2-D NO STEP", 2, 1, 100, 1, no_cap + ended("    1 AT FACTOR     1.00000"), "    3 NO CONVERGENCE ON PILE CAP\n"},
      {"3-D PILES", 3, 100, 1, 1, no_piles + ended("    0 AT FACTOR     0.00000"), "    6 NO CONVERGENCE ON PILES   \n"},
      {"2-D PILES", 2, 100, 1, 1, no_piles + ended("    0 AT FACTOR     0.00000"), "    6 NO CONVERGENCE ON PILES   \n"},
      {"3-D LEVEL", 3, 1, 100, 0, no_cap + level, "    3 NO CONVERGENCE ON PILE CAP\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::subgrade::Group g{c.dimension, 60, 0.0, 0, false, 1.0, 0.05};
    g.cap_iterations = c.cap_iterations;
    g.pile_iterations = c.pile_iterations;
    const test::subgrade::Case lateral{
        c.name, 11, {{40000.0, 8000.0, 0, 0, 0, 0, 0, 0, 0}}, test::subgrade::target_case({1.0}, c.mode, 2, 0.2, 1.0, 4)};
    RunFolder run;
    run.write(RunFolder::kInput, test::subgrade::group_input({lateral}, g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const std::string status = run.read(RunFolder::kStatus);
    const std::string search = status.substr(0, status.find("      ANALYSIS DUE TO TOTAL LOAD\n"));
    EXPECT_EQ(search.substr(search.rfind('\n', search.size() - 2) + 1), c.status) << status;
    const std::string block = point + c.lines + "\n\n     * ANALYSIS DUE TO TOTAL LOAD *\n";
    for (int file : {RunFolder::kResults, RunFolder::kSummary}) {
      const std::string text = run.read(file);
      EXPECT_EQ(count(text, block), 1u) << file << '\n' << text;
      EXPECT_EQ(count(text, "  TARGET ="), 0u) << file;
    }
    EXPECT_TRUE(has(run.read(RunFolder::kDetailed), "\n       -1   N:    1  FACTOR :"));
    EXPECT_EQ(run.read(kCapStiffness), "");
  }
}

// A case and a combination whose first load step never converges (a cap iteration limit of one: the first
// iteration of a step is never accepted): no tables, and in their place, in either model, the two lines of the
// outcome on the results and the summary files.
TEST(LoadNotCarried, CaseAndCombinationWithNoStepConvergedHaveTheirLinesInEitherModel) {
  const std::string lines = "    ** SOLUTION NOT ACHIEVED \n    ** NO CONVERGENCE ON PILE CAP\n";
  for (int dimension : {3, 2}) {
    SCOPED_TRACE(std::to_string(dimension) + "-D");
    test::Group g;
    g.dimension = dimension;
    g.envelopes = false;
    test::GroupCase lateral;
    lateral.load = "400000.0 100000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    lateral.cap_iterations = 1;
    g.cases = {lateral};
    test::GroupCombination twice;
    twice.loads = {{1, 2.0}};
    twice.cap_iterations = 1;
    g.combinations = {twice};
    RunFolder run;
    run.write(RunFolder::kInput, test::group_input(g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    EXPECT_EQ(count(run.read(RunFolder::kStatus), "    3 NO CONVERGENCE ON PILE CAP\n"), 2u);
    for (int file : {RunFolder::kResults, RunFolder::kSummary}) {
      const std::string text = run.read(file);
      const std::size_t combination = text.find("LOAD COMB");
      ASSERT_NE(combination, std::string::npos) << file;
      EXPECT_EQ(count(text.substr(0, combination), lines), 1u) << file << '\n' << text;
      EXPECT_EQ(count(text.substr(combination), lines), 1u) << file << '\n' << text;
      EXPECT_FALSE(has(text, "* TABLE L *")) << file;
    }
  }
}

}  // namespace outcome_lines_run_test
}  // namespace
}  // namespace quorl
