// An embedded cap under a load carried in part, over whole inputs in both models: the passive resistance of the
// cap is reported at the state carried, the one the piles balance, not at the attempt that failed.
//
// The fixture is a group of four fixed-head 18 x 0.5 in steel pipes, 40 ft long, in medium dense sand (in the
// two-dimensional model two rows of two), in a 10 ft cap 4 ft thick set 3 ft into the ground (passive), under
// a vertical and a lateral load along Y of 400 kip each. A small limit on the cap iterations makes the cap
// iteration give up the last step, with no pile failing: quarter steps carry 75 % of the load.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "pilegroup/report_group_fixture.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace partial_outcome_run_test {

using test::RunFolder;

struct Group {
  int dimension = 3;
  double load = 400000.0;  // lb, vertical and along Y alike
  int cap_iterations = 3;
};

std::string group_input(const Group& g) {
  const bool plane = g.dimension == 2;
  const char* ground = "-3.0";  // ft above the pile heads
  std::ostringstream in;
  in.precision(12);
  in << "FOUR FIXED-HEAD PIPE PILES\nLATERAL LOAD\nRUN OPTIONS\n"
     << "1 " << g.dimension << " 1 0 0 0 0 0 1 0 0 0 0 0 0 1 0 1 0 1 0 0 0 0\n"
     << "PILE CAP\n10.0 10.0 4.0 0.0 0.0 0\nLOAD CASES\n1 0 1 5 0\n"
     << "1 1 0 1 0 " << g.cap_iterations << " 100\n1.0E-5 1.0E-5 0.25 0.1\n"
     << "LATERAL LOAD\n0 0 0 0 0 0 0 0\n2 1 1.0 0 0.0 0.0 0 0 0 0 0\n"
     << "0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1\n"
     << g.load << " " << g.load << " 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n0\n0\n0\n"
     << "LOAD COMBINATIONS\n0 0 1 5 0\nDISTRIBUTED LOAD SETS\n0\nSOIL MOVEMENT SETS\n0\nPILE ROWS\n";
  in << test::four_pipes(plane, 2, "0.0", ground, "2000000.0", 1);
  return in.str();
}

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// The line after the first line of `text` that is `head`, as numbers.
std::vector<double> values_after(const std::string& text, const std::string& head) {
  const std::size_t at = text.find(head + "\n");
  if (at == std::string::npos) return {};
  const std::size_t from = at + head.size() + 1;
  return numbers(text.substr(from, text.find('\n', from) - from));
}

// The values of the passive-resistance table (force along Y, along Z in 3-D, position and equivalent diameter).
std::vector<double> passive_row(const std::string& results) {
  const std::string head = "* PASSIVE RESISTANCE IN PILE CAP *\n";
  const std::size_t at = results.find(head);
  if (at == std::string::npos) return {};
  const std::size_t columns = results.find('\n', at + head.size() + 1);  // an empty line, then the headings
  const std::size_t from = columns + 1;
  return numbers(results.substr(from, results.find('\n', from) - from));
}

// What a load carried in part shows of the cap: at 75 % of 400 kip it is what the same cap shows under a whole
// load of 300 kip, the same state reached in whole steps; the attempt that failed moved the cap further and
// pushed harder on the soil.
TEST(EmbeddedCapRun, LoadCarriedInPartReportsThePassiveResistanceOfTheStateCarried) {
  struct Model {
    int dimension;
    int cap_iterations;  // few enough to give up the last quarter step of the load of 400 kip
  };
  for (const Model& m : {Model{3, 3}, Model{2, 8}}) {
    SCOPED_TRACE(std::to_string(m.dimension) + "-D");
    RunFolder part;
    part.write(RunFolder::kInput, group_input(Group{m.dimension, 400000.0, m.cap_iterations}));
    ASSERT_EQ(part.call(), 0) << part.read(RunFolder::kRuntime);
    EXPECT_NE(part.read(RunFolder::kStatus).find("    2 SOLUTION AT    75.00 % OF THE TOTAL LOAD\n"), std::string::npos)
        << part.read(RunFolder::kStatus);
    // The equivalent load is the load carried, 0.75 x 400 kip.
    const std::string detailed = part.read(RunFolder::kDetailed);
    const std::string load_head = m.dimension == 3 ? "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *"
                                                   : "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *";
    const std::vector<double> load = values_after(detailed, load_head);
    ASSERT_GE(load.size(), 2u) << detailed;
    EXPECT_NEAR(load[0], 300000.0, 1e-3);
    EXPECT_NEAR(load[1], 300000.0, 1e-3);

    RunFolder whole;
    whole.write(RunFolder::kInput, group_input(Group{m.dimension, 300000.0, 100}));
    ASSERT_EQ(whole.call(), 0) << whole.read(RunFolder::kRuntime);
    ASSERT_NE(whole.read(RunFolder::kStatus).find("    1 ANALYSIS COMPLETED\n"), std::string::npos);

    const std::vector<double> carried = passive_row(part.read(RunFolder::kResults));
    const std::vector<double> reached = passive_row(whole.read(RunFolder::kResults));
    ASSERT_EQ(carried.size(), m.dimension == 3 ? 4u : 3u) << part.read(RunFolder::kResults);
    ASSERT_EQ(reached.size(), carried.size());
    ASSERT_GT(std::abs(reached[0]), 1.0);  // kip: the cap takes a share of the lateral load
    for (std::size_t k = 0; k < carried.size(); ++k) {
      EXPECT_NEAR(carried[k], reached[k], 1e-3 * std::abs(reached[k]) + 1e-5) << k;
    }
  }
}

}  // namespace partial_outcome_run_test
}  // namespace
}  // namespace quorl
