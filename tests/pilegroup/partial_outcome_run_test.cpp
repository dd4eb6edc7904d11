// An embedded cap under a load carried in part, over whole inputs in both models: the passive resistance of the
// cap is reported at the state carried, the one the piles balance, not at the attempt that failed.
//
// The fixture is a group of four fixed-head 18 x 0.5 in steel pipes, 40 ft long, in medium dense sand (in the
// two-dimensional model two rows of two), in a 10 ft cap 4 ft thick set 3 ft into the ground (passive), under
// a vertical and a lateral load along Y of 400 kip each. A small limit on the cap iterations makes the cap
// iteration give up the last step, with no pile failing: quarter steps carry 75 % of the load.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "pilegroup/report_group_fixture.h"
#include "pilegroup/subgrade_group_fixture.h"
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
  int kind = 0;                   // analysis kind of the case
  std::vector<double> stiffness{};  // its foundation-stiffness values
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
     << "LATERAL LOAD\n0 " << g.kind << " 0 0 0 0 0 0\n2 1 1.0 0 0.0 0.0 0 0 0 0 0\n"
     << "0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1\n"
     << g.load << " " << g.load << " 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0\n" << g.stiffness.size() << "\n";
  for (double v : g.stiffness) in << v << "\n";
  in << "0\n0\n"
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

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The first row of numbers after `heading` in `text`, each as printed.
std::vector<std::string> printed_row_after(const std::string& text, const std::string& heading) {
  const std::size_t at = text.find(heading);
  if (at == std::string::npos) return {};
  std::istringstream in(text.substr(at + heading.size()));
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    std::vector<std::string> words;
    for (std::string w; row >> w;) words.push_back(w);
    if (!words.empty() && (std::isdigit(static_cast<unsigned char>(words[0].back())) != 0)) return words;
  }
  return {};
}

// A target search on the same group at a level of 1 (deflection along Y): the first trial, at no load, misses the
// target; the second, at the whole load, carries 75 % of it with no pile failing and ends the search, either as
// the last trial allowed or as one whose deflection (about 0.55 in) is within the tolerance of the target; without
// a search (mode 0) the single trial at the level is carried in part alike. A load carried in part is no state
// for a stiffness: the trial is reported as a load carried in part, and in the point's place stand the target
// line, the warning of a target missed (only when it was) and that the point has no stiffness.
TEST(EmbeddedCapRun, TargetSearchEndedByATrialCarriedInPartHasNoStiffness) {
  struct Case {
    const char* name;
    int dimension;
    int cap_iterations;
    int mode;
    int trials;
    const char* target;  // in, as the target line prints it (F13.5)
    double tolerance;    // percent
    bool missed;
  };
  const Case cases[] = {
      {"3-D last trial", 3, 3, 1, 2, "2.00000", 1.0, true},
      {"3-D within the tolerance", 3, 3, 1, 4, "0.56000", 10.0, false},
      {"3-D no search", 3, 3, 0, 1, "0.56000", 10.0, false},
      {"2-D last trial", 2, 8, 1, 2, "2.00000", 1.0, true},
      {"2-D within the tolerance", 2, 8, 1, 4, "0.56000", 10.0, false},
  };
  constexpr int kCapStiffness = 20, kDiagnostic = 25;  // run-folder lines
  const std::string total = "\n\n     * ANALYSIS DUE TO TOTAL LOAD *\n";
  const std::string partial =
      "     ** WARNING **    QUORL COULD NOT GET SOLUTION FOR 100% OF THE LOAD\n"
      "                      RESULTS ARE FOR    75.00% OF THE TOTAL LOAD\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Group g{c.dimension, 400000.0, c.cap_iterations};
    g.kind = 11;
    g.stiffness = test::subgrade::target_case({1.0}, c.mode, 2, std::stod(c.target), c.tolerance, c.trials);
    RunFolder run;
    run.write(RunFolder::kInput, group_input(g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);

    // The trial that ended the search is the point's last status line.
    const std::string status = run.read(RunFolder::kStatus);
    const std::string point = status.substr(0, status.find("      ANALYSIS DUE TO TOTAL LOAD\n"));
    const std::size_t last = point.rfind("FACTOR :");
    ASSERT_NE(last, std::string::npos) << status;
    EXPECT_EQ(point.substr(point.find('\n', last) + 1), "    2 SOLUTION AT    75.00 % OF THE TOTAL LOAD\n") << status;

    const std::string results = run.read(RunFolder::kResults);
    const std::vector<std::string> reached =
        printed_row_after(results, "* DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *");
    ASSERT_GE(reached.size(), 2u) << results;
    const std::string computed = reached[1];  // along Y, as the trial's cap table prints it
    std::string block = "\n       N:    1  FACTOR :    1.0000 \n";
    if (c.mode == 1) {
      block += "       DISPLACEMENT Y,  TARGET =" + right(c.target, 13) + " IN , COMPUTED =" + right(computed, 13) +
               " IN \n";
    }
    // The search ends on trial 1 (the whole load) carried in part: as the last trial allowed, or within the
    // tolerance.
    if (c.mode == 1) {
      block += c.missed ? "     ** WARNING **  TARGET NOT REACHED WITHIN THE TOLERANCE IN THE TRIALS ALLOWED\n"
                        : "     ** WARNING **  THE SEARCH ENDED ON THIS TRIAL:\n";
      block += "                    TRIAL    1 AT FACTOR     1.00000 CARRIED ONLY  75.00 % OF ITS LOAD\n";
    }
    block += c.mode == 1 ? "                    STIFFNESS IS NOT COMPUTED FOR THIS POINT\n"
                         : "     ** WARNING **  STIFFNESS IS NOT COMPUTED FOR THIS POINT\n";
    for (int file : {RunFolder::kResults, RunFolder::kSummary}) {
      const std::string text = run.read(file);
      const std::size_t end = text.find(block + total);
      ASSERT_NE(end, std::string::npos) << file << '\n' << text;
      // Above it, the trial's report as that of a load carried in part; no stiffness of the point anywhere.
      EXPECT_TRUE(has(text.substr(0, end), partial)) << file;
      EXPECT_FALSE(has(text, "EQV. STIFFNESS MATRIX") || has(text, "EQUIVALENT STIFFNESS MATRIX")) << file;
    }
    EXPECT_TRUE(has(run.read(RunFolder::kDetailed), "\n       -1   N:    1  FACTOR :"));
    EXPECT_FALSE(has(run.read(kDiagnostic), "POINT="));
    EXPECT_EQ(run.read(kCapStiffness), "");
  }
}

// A trial carried in part whose deflection misses the target does not end the search; its status line says how
// much it carried, and the search goes on at a smaller factor (carried whole here).
TEST(EmbeddedCapRun, TargetTrialCarriedInPartThatMissesSaysSoAndTheSearchGoesOn) {
  for (const int dimension : {3, 2}) {
    SCOPED_TRACE(dimension);
    Group g{dimension, 400000.0, dimension == 3 ? 3 : 8};
    g.kind = 11;
    g.stiffness = test::subgrade::target_case({1.0}, 1, 2, 0.4, 1.0, 4);
    RunFolder run;
    run.write(RunFolder::kInput, group_input(g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const std::string status = run.read(RunFolder::kStatus);
    const std::string first = "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n";
    EXPECT_TRUE(has(status, first + "    2 SOLUTION AT    75.00 % OF THE TOTAL LOAD\n"
                                     "      STIFFNESS ESTIMATION, ITER :     2 FACTOR :"))
        << status;
  }
}

}  // namespace partial_outcome_run_test
}  // namespace
}  // namespace quorl
