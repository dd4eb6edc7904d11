// The lines a load that was not carried whole leaves on the results and summary files, over whole runs: the loads
// of a case and of a combination whose first step never converged, in both models.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pilegroup/report_group_fixture.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {

using test::RunFolder;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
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

}  // namespace
}  // namespace quorl
