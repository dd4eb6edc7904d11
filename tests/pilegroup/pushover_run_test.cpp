// The incremental (pushover) analysis over whole inputs: a group of four fixed-head steel pipes with a plastic
// moment, pushed sideways under a vertical load held constant, in both models. Plastic hinges form where the
// moment reaches the plastic moment and the load-displacement curve flattens; the step reports, the factor's
// reach over the load components, a step that never converges and one carried in part, the run-file lines of
// every step and the thread count that changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "lateral/presp.h"
#include "pilegroup/casedrv.h"
#include "run/inpecho.h"
#include "support/echo_fixture.h"
#include "pilegroup/report_group_fixture.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace pushover_run_test {

using test::RunFolder;

constexpr double kPlasticMoment = 2.0e6;  // lb-in, about both axes

// What a fixture varies.
struct Group {
  int dimension = 3;
  std::vector<double> factors{0.5, 1.0, 1.5, 2.0, 2.2, 2.3};
  std::string keep = "1 0 0 0 0 0 0 0";  // the vertical load held, everything else pushed
  int cap_iterations = 100;
  const char* stepping = "1.0 0.6";  // the first and the smallest load step of the cap iteration
  int threads = 0;
  // The nine components of the case's one concentrated load (vertical, Y, moment Z, Z, moment Y, moment X, and
  // the point of application).
  std::string load = "400000.0 100000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
  bool distributed = false;  // a lateral load along the piles (set 1, all piles)
  bool movement = false;     // a lateral soil movement (set 1, all piles)
};

// Four vertical 18 x 0.5 in steel pipes, 40 ft long in 20 increments, at (Y, Z) = (+-3 ft, +-3 ft), heads fixed
// in a 10 ft square cap, in medium dense sand; the plastic moment 2000 kip-in. The two-dimensional model has two
// rows of two piles at Y = +-3 ft. Kips and inches in the reports.
std::string group_input(const Group& g) {
  const bool plane = g.dimension == 2;
  std::ostringstream in;
  in << "FOUR FIXED-HEAD PIPE PILES PUSHED SIDEWAYS\n"
        "PLASTIC MOMENT 2000 KIP-IN\n"
        "RUN OPTIONS\n"
     << "1 " << g.dimension << " 0 0 0 0 0 0 1 0 0 0 0 0 0 1 0 1 0 1 0 0 0 0\n"
     << "PILE CAP\n10.0 10.0 4.0 0.0 0.0 0\n"
        "LOAD CASES\n1 0 1 5 0\n"
     << "1 1 " << g.threads << " 1 0 " << g.cap_iterations << " 100\n"
     << "1.0E-5 1.0E-5 " << g.stepping << "\n"
        "VERTICAL LOAD HELD, LATERAL LOAD PUSHED\n"
        "0 0 0 0 0 0 0 0\n"
     << "2 1 1.0 0 0.0 0.0 0 0 0 1 " << g.factors.size() << "\n"
     << "0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
        "1\n"
     << g.load << "\n"
     << (g.distributed ? "1\n0 1 1 4 1 1 1.0 0 0.0\n" : "0\n") << "0\n" << g.factors.size() << "\n";
  for (double f : g.factors) in << f << "\n";
  in << g.keep << "\n" << (g.movement ? "1\n0 2 1 4 1 1 1.0 0 0.0\n" : "0\n");
  in << "LOAD COMBINATIONS\n0 0 1 5 0\n"
        "DISTRIBUTED LOAD SETS\n"
     << (g.distributed ? "1\n2\n0.0 20.0\n40.0 20.0\n" : "0\n")
     << "SOIL MOVEMENT SETS\n"
     << (g.movement ? "1\n3\n0.0 0.5\n10.0 0.0\n40.0 0.0\n" : "0\n") << "PILE ROWS\n";
  in << test::four_pipes(plane, 2, "0.0", "0.0", "2000000.0", 1);
  return in.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The table along one pile of a step in the detailed results: the printed columns and a row per node.
struct PileTable {
  std::vector<int> flags;                // the 29 column flags
  std::vector<std::vector<double>> rows;  // the depth (internal units), then the printed columns
  // Column q (1..29) of a row; q must be printed.
  double at(std::size_t row, int q) const {
    std::size_t place = 1;
    for (int k = 1; k < q; ++k) place += flags[static_cast<std::size_t>(k - 1)] == 1 ? 1 : 0;
    EXPECT_EQ(flags[static_cast<std::size_t>(q - 1)], 1) << q;
    return rows[row][place];
  }
};

// One pushover step as the detailed results give it.
struct Step {
  int number = 0;
  double factor = 0.0;
  std::vector<double> load, displacement;
  std::vector<PileTable> piles;
};

// The steps of the detailed results, up to the report of the total load.
std::vector<Step> detailed_steps(const std::string& text) {
  std::vector<Step> steps;
  const auto lines = lines_of(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (has(line, "* TABLE L *")) break;
    if (line.rfind("        1   N:", 0) == 0) {
      Step s;
      std::sscanf(line.c_str() + 14, "%d  FACTOR :%lf", &s.number, &s.factor);
      steps.push_back(s);
    } else if (steps.empty()) {
      continue;
    } else if (line == "      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *") {
      steps.back().load = numbers(lines[i + 1]);
    } else if (line == "      * DISPLACEMENT OF PILE CAP AT ORIGIN *") {
      steps.back().displacement = numbers(lines[i + 1]);
    } else if (line == "      * EFFECTS FOR LATERALLY LOADED PILE *") {
      PileTable t;
      for (double f : numbers(lines[i + 1])) t.flags.push_back(static_cast<int>(f));
      t.flags.erase(t.flags.begin());
      for (i += 2; i < lines.size() && !has(lines[i], "*") && !has(lines[i], ":") && !numbers(lines[i]).empty(); ++i) {
        t.rows.push_back(numbers(lines[i]));
      }
      --i;
      steps.back().piles.push_back(t);
    }
  }
  return steps;
}

// The hinge listings of a step report file, one per step (empty for a step without hinges): pile, direction
// text and depth of every line.
struct Hinge {
  int pile;
  std::string direction;
  double depth;
};
std::vector<std::vector<Hinge>> hinge_listings(const std::string& text) {
  std::vector<std::vector<Hinge>> steps;
  const auto lines = lines_of(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("       N:", 0) == 0) steps.emplace_back();
    if (has(lines[i], "ANALYSIS DUE TO TOTAL LOAD")) break;
    if (steps.empty() || !has(lines[i], "DEPTH  (")) continue;
    for (++i; i < lines.size() && !lines[i].empty(); ++i) {
      const std::string& l = lines[i];
      steps.back().push_back({std::stoi(l.substr(5, 6)), l.substr(16, 5), std::stod(l.substr(26))});
    }
  }
  return steps;
}

// The block that a step writes from its step line to the cap displacement, starting at the step line of step n.
std::string step_block(const std::string& text, int n) {
  char line[40];
  std::snprintf(line, sizeof line, "\n       N:%5d  FACTOR :", n);
  const std::size_t from = text.find(line);
  if (from == std::string::npos) return "";
  const std::size_t head = text.find("* DISPLACEMENT OF PILE CAP AT ORIGIN *", from);
  if (head == std::string::npos) return "";
  std::size_t end = text.find('\n', head);
  end = text.find('\n', end + 1);
  end = text.find('\n', end + 1);
  return text.substr(from, end + 1 - from);
}

// `expected` with every 15-character field marked "@" taken from `actual` at the same place, after checking that
// it prints the value due (to the five significant digits the field shows).
std::string with_fields(std::string expected, const std::string& actual, const std::vector<double>& due) {
  std::size_t k = 0;
  for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at + 15)) {
    const std::string field = at + 15 <= actual.size() ? actual.substr(at, 15) : std::string(15, '?');
    if (k < due.size()) {
      // Half a unit of the last digit printed.
      const std::size_t point = field.find('.'), e = field.find('E');
      const std::size_t digits = (e == std::string::npos ? field.size() : e) - point - 1;
      const double unit = std::pow(10.0, -static_cast<double>(digits)) *
                          (e == std::string::npos ? 1.0 : std::pow(10.0, std::stod(field.substr(e + 1))));
      EXPECT_NEAR(std::stod(field), due[k], 0.5 * unit * (1.0 + 1e-9)) << field;
    }
    ++k;
    expected.replace(at, 1, field);
    if (expected.size() > at + 15) expected.erase(at + 15, 14);  // the marker stands for 15 characters
  }
  EXPECT_EQ(k, due.size());
  return expected;
}

// A field of 15 characters standing for a printed value (see with_fields).
const std::string kField = "@" + std::string(14, '.');

TEST(PushoverRun, HingesFormWhereTheMomentReachesThePlasticMomentAndTheCurveFlattens) {
  RunFolder run;
  run.write(RunFolder::kInput, group_input(Group{}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const auto steps = detailed_steps(run.read(RunFolder::kDetailed));
  const auto listings = hinge_listings(run.read(RunFolder::kSummary));
  ASSERT_EQ(steps.size(), 6u);
  ASSERT_EQ(listings.size(), 6u);

  for (std::size_t s = 0; s < steps.size(); ++s) {
    const Step& step = steps[s];
    SCOPED_TRACE("step " + std::to_string(step.number));
    ASSERT_EQ(step.piles.size(), 4u);
    std::vector<Hinge> expected;
    for (std::size_t p = 0; p < step.piles.size(); ++p) {
      const PileTable& t = step.piles[p];
      ASSERT_EQ(t.rows.size(), 21u);
      bool above = false;  // the node above is hinged
      for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const double M = std::abs(t.at(r, 9));
        const bool hinged = t.at(r, 28) > 0.0;
        // The moment never passes the plastic moment, and it reaches it where the pile is hinged.
        EXPECT_LE(M, 1.001 * kPlasticMoment) << "pile " << p + 1 << " node " << r;
        if (hinged) {
          EXPECT_GE(M, 0.999 * kPlasticMoment) << "pile " << p + 1 << " node " << r;
        }
        if (hinged && !above) expected.push_back({static_cast<int>(p + 1), "Z-DIR", t.rows[r][0] / 12.0});
        above = hinged;
        EXPECT_EQ(t.at(r, 29), 0.0);  // nothing bends about y
      }
    }
    // The listing names the shallowest node of every hinged stretch, in feet.
    ASSERT_EQ(listings[s].size(), expected.size());
    for (std::size_t h = 0; h < expected.size(); ++h) {
      EXPECT_EQ(listings[s][h].pile, expected[h].pile);
      EXPECT_EQ(listings[s][h].direction, expected[h].direction);
      EXPECT_NEAR(listings[s][h].depth, expected[h].depth, 1e-9);
    }
  }
  // Below the plastic moment until the fifth step; then a hinge at depth, then one at the head as well.
  for (std::size_t s = 0; s < 4; ++s) EXPECT_TRUE(listings[s].empty()) << s;
  ASSERT_EQ(listings[4].size(), 4u);
  ASSERT_EQ(listings[5].size(), 8u);
  EXPECT_GT(listings[4][0].depth, 0.0);
  EXPECT_EQ(listings[5][0].depth, 0.0);

  // The pushover curve: the lateral load (the factor times 100 kips) against the lateral cap displacement
  // rises throughout, and each step adds less load per inch than the one before; once the heads yield as well,
  // less than half as much.
  std::vector<double> stiffness;
  for (std::size_t s = 0; s < steps.size(); ++s) {
    EXPECT_DOUBLE_EQ(steps[s].load[1], 100000.0 * steps[s].factor);
    const double u = steps[s].displacement[1];
    const double u0 = s == 0 ? 0.0 : steps[s - 1].displacement[1];
    const double f0 = s == 0 ? 0.0 : steps[s - 1].factor;
    ASSERT_GT(u, u0);
    stiffness.push_back((steps[s].factor - f0) / (u - u0));
  }
  for (std::size_t s = 1; s < stiffness.size(); ++s) EXPECT_LT(stiffness[s], stiffness[s - 1]) << s;
  EXPECT_LT(stiffness[5], 0.5 * stiffness[4]);
}

// The step reports of both models, written by hand from their layouts: the loads are known (the vertical 400
// kips held, the lateral one the factor times 100 kips, nothing else); of the cap displacement the symmetry
// zeros are known and the rest is taken from the detailed results. The two models analyse the same group, so
// they agree.
TEST(PushoverRun, StepReportsOfBothModels) {
  std::vector<Step> steps[2];
  std::string summary[2], results[2], detailed[2];
  for (int m = 0; m < 2; ++m) {
    Group g;
    g.dimension = m == 0 ? 3 : 2;
    g.factors = {0.5, 2.3};
    RunFolder run;
    run.write(RunFolder::kInput, group_input(g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    summary[m] = run.read(RunFolder::kSummary);
    results[m] = run.read(RunFolder::kResults);
    detailed[m] = run.read(RunFolder::kDetailed);
    steps[m] = detailed_steps(detailed[m]);
    ASSERT_EQ(steps[m].size(), 2u);
  }
  // Three dimensions: the step before any hinge and the step with hinges.
  for (int n : {1, 2}) {
    const Step& s = steps[0][static_cast<std::size_t>(n - 1)];
    const std::string lateral = n == 1 ? "        50.0000" : "        230.000";
    const std::string factor = n == 1 ? "    0.5000" : "    2.3000";
    const std::string block = with_fields(
        "\n       N:    " + std::to_string(n) + "  FACTOR :" + factor +
            "\n"
            "\n"
            "      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
            "               FX,KIP         FY,KIP         FZ,KIP       MX,KIP-IN      MY,KIP-IN      MZ,KIP-IN\n"
            "               400.000" +
            lateral +
            "        0.00000        0.00000        0.00000        0.00000 \n"
            "\n"
            "      * DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
            "               UX,IN          UY,IN          UZ,IN          RX,RAD         RY,RAD         RZ,RAD\n"
            "       " +
            kField + kField + "        0.00000        0.00000        0.00000" + kField + " \n",
        step_block(summary[0], n), {s.displacement[0], s.displacement[1], s.displacement[5]});
    EXPECT_EQ(step_block(summary[0], n), block);
    EXPECT_EQ(step_block(results[0], n), block);
    // The detailed results in internal units (pounds), each value followed by 5 blanks.
    std::string row = "       ";
    for (const char* v : {"400000.000", n == 1 ? "50000.0000" : "230000.000", "0.00000000", "0.00000000",
                          "0.00000000", "0.00000000"}) {
      row += std::string(18 - std::string(v).size(), ' ') + v + "     ";
    }
    EXPECT_TRUE(has(detailed[0], "        1   N:    " + std::to_string(n) + "  FACTOR :" + factor +
                                     "\n      * COMPUTATION ON PILE CAP *\n"
                                     "      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n" +
                                     row + " \n"))
        << n;
  }
  // The hinges of the second step: every pile at the head and 10 ft down.
  std::string listing =
      "\n       * FORMATION OF PLASTIC HINGES IN PILES *   \n"
      "\n        PILE     DIR          DEPTH  (FT)         \n";
  for (const char* pile : {"1", "2", "3", "4"}) {
    listing += "          " + std::string(pile) + "     Z-DIR            0.0000 \n";
    listing += "          " + std::string(pile) + "     Z-DIR            10.000 \n";
  }
  EXPECT_TRUE(has(summary[0], listing + "\n\n     * ANALYSIS DUE TO TOTAL LOAD *"));
  EXPECT_TRUE(has(results[0], listing));

  // Two dimensions: three values a row; the rows of two piles listed without a direction.
  const Step& s = steps[1][1];
  const std::string block = with_fields(
      "\n       N:    2  FACTOR :    2.3000\n"
      "\n"
      "      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "               FX,KIP         FY,KIP     MZ,KIP-IN\n"
      "               400.000        230.000        0.00000 \n"
      "\n"
      "      * DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
      "               UX,IN          UY,IN          RZ,RAD\n"
      "       " +
          kField + kField + kField + " \n",
      step_block(summary[1], 2), {s.displacement[0], s.displacement[1], s.displacement[2]});
  EXPECT_EQ(step_block(summary[1], 2), block);
  EXPECT_EQ(step_block(results[1], 2), block);
  EXPECT_TRUE(has(summary[1],
                  "\n       * FORMATION OF PLASTIC HINGES IN PILES *   \n"
                  "\n        PILE                  DEPTH  (FT)         \n"
                  "          1                      0.0000 \n"
                  "          1                      10.000 \n"
                  "          2                      0.0000 \n"
                  "          2                      10.000 \n"
                  "\n\n     * ANALYSIS DUE TO TOTAL LOAD *"));

  // The same group in either model: the same cap displacements (vertical, lateral, rotation) at every step.
  for (std::size_t n = 0; n < 2; ++n) {
    ASSERT_EQ(steps[1][n].displacement.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      const double three = steps[0][n].displacement[k == 2 ? 5 : k];
      EXPECT_NEAR(steps[1][n].displacement[k], three, 1e-3 * std::abs(three)) << n << " " << k;
    }
  }
}

// Which components of the case's load a step's factor multiplies: those whose keep-constant flag is 0, matched
// by name (the flags come as FX, FY, MZ, FZ, MY, MX; the load at the origin is printed as FX, FY, FZ, MX, MY, MZ,
// or FX, FY, MZ in two dimensions).
TEST(PushoverRun, KeepConstantFlagsChooseTheComponentsTheFactorMultiplies) {
  struct Case {
    int dimension;
    const char* keep;
    std::vector<double> printed;  // the step's load at the origin for a factor of 0.5, pounds and pound-inches
  };
  const Case cases[] = {
      {3, "0 0 0 0 0 0 0 0", {200000, 10000, 5000, 15000, 25000, 50000}},
      {3, "0 0 1 0 0 0 0 0", {200000, 10000, 5000, 15000, 25000, 100000}},
      {3, "1 0 0 1 0 1 0 0", {400000, 10000, 10000, 30000, 25000, 50000}},
      {3, "0 1 0 0 1 0 0 0", {200000, 20000, 5000, 15000, 50000, 50000}},
      {2, "0 0 1 0 0 0 0 0", {200000, 10000, 100000}},
      {2, "1 1 0 1 1 1 0 0", {400000, 20000, 50000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dimension) + "-D, kept: " + c.keep);
    Group g;
    g.dimension = c.dimension;
    g.factors = {0.5};
    g.keep = c.keep;
    // Vertical, Y, moment about Z, Z, moment about Y, moment about X, at the origin.
    g.load = "400000.0 20000.0 100000.0 10000.0 50000.0 30000.0 0.0 0.0 0.0";
    RunFolder run;
    run.write(RunFolder::kInput, group_input(g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    EXPECT_TRUE(has(run.read(RunFolder::kStatus), "FACTOR :      0.50000\n    1 ANALYSIS COMPLETED\n"));
    const auto steps = detailed_steps(run.read(RunFolder::kDetailed));
    ASSERT_EQ(steps.size(), 1u);
    ASSERT_EQ(steps[0].load.size(), c.printed.size());
    for (std::size_t k = 0; k < c.printed.size(); ++k) EXPECT_DOUBLE_EQ(steps[0].load[k], c.printed[k]) << k;
  }
}

// The distributed load along the piles and the soil movement follow the factor unless their flag keeps them; the
// cap load is held throughout. Steps of factors 0.5 and 2, each from the case's own loads: a kept distributed
// load prints the same along the piles at both, a pushed one four times as much; with everything kept the second
// step repeats the first.
TEST(PushoverRun, DistributedLoadAndSoilMovementFlags) {
  struct Case {
    const char* keep;
    double load_ratio;   // the distributed load of the second step over that of the first
    bool same_piles;     // the second step's tables along the piles equal the first's
  };
  const Case cases[] = {
      {"1 1 1 1 1 1 1 1", 1.0, true},
      {"1 1 1 1 1 1 0 1", 4.0, false},
      {"1 1 1 1 1 1 1 0", 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("kept: ") + c.keep);
    Group g;
    g.factors = {0.5, 2.0};
    g.keep = c.keep;
    g.load = "400000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    g.distributed = true;
    g.movement = true;
    RunFolder run;
    run.write(RunFolder::kInput, group_input(g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const auto steps = detailed_steps(run.read(RunFolder::kDetailed));
    ASSERT_EQ(steps.size(), 2u);
    ASSERT_EQ(steps[0].piles.size(), 4u);
    ASSERT_EQ(steps[1].piles.size(), 4u);
    bool same = true;
    for (std::size_t p = 0; p < 4; ++p) {
      const PileTable& one = steps[0].piles[p];
      const PileTable& two = steps[1].piles[p];
      ASSERT_EQ(one.rows.size(), two.rows.size());
      double loaded = 0.0;
      for (std::size_t r = 0; r < one.rows.size(); ++r) {
        const double q1 = one.at(r, 22);
        EXPECT_NEAR(two.at(r, 22), c.load_ratio * q1, 1e-9 * std::abs(q1)) << p << " " << r;
        loaded = std::max(loaded, std::abs(q1));
        same = same && one.rows[r] == two.rows[r];
      }
      EXPECT_GT(loaded, 0.0);
    }
    EXPECT_EQ(same, c.same_piles);
  }
}

// A step whose first load step never converges (a cap iteration limit of one iteration: the first iteration of
// a step is never accepted) gets its step line and the two lines of the failure, status 3, no step report; the
// next step runs all the same, and every step has its DiagnosticFile line.
TEST(PushoverRun, StepThatNeverConvergesIsReportedAndTheNextStepRuns) {
  for (int dimension : {3, 2}) {
    SCOPED_TRACE(std::to_string(dimension) + "-D");
    Group g;
    g.dimension = dimension;
    g.factors = {0.5, 1.0};
    g.cap_iterations = 1;
    RunFolder run;
    run.write(RunFolder::kInput, group_input(g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const std::string failed = "    ** SOLUTION NOT ACHIEVED \n    ** NO CONVERGENCE ON PILE CAP\n";
    const std::string summary = run.read(RunFolder::kSummary);
    EXPECT_TRUE(has(summary, "\n     * INCREMENTAL/PUSHOVER ANALYSIS *\n"
                             "\n       N:    1  FACTOR :    0.5000\n" +
                                 failed + "\n       N:    2  FACTOR :    1.0000\n" + failed))
        << summary;
    EXPECT_TRUE(has(run.read(RunFolder::kResults), "\n     * INCREMENTAL/PUSHOVER ANALYSIS *\n"
                                                   "\n       N:    1  FACTOR :    0.5000\n" +
                                                       failed + "\n       N:    2  FACTOR :    1.0000\n" + failed))
        << run.read(RunFolder::kResults);
    const std::string status = run.read(RunFolder::kStatus);
    EXPECT_TRUE(has(status,
                    "LOAD CASE :     1\n"
                    "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   2 FACTOR :      0.50000\n"
                    "    3 NO CONVERGENCE ON PILE CAP\n"
                    "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    2/   2 FACTOR :      1.00000\n"
                    "    3 NO CONVERGENCE ON PILE CAP\n"
                    "      ANALYSIS DUE TO TOTAL LOAD\n"
                    "    3 NO CONVERGENCE ON PILE CAP\n"))
        << status;
    EXPECT_EQ(run.read(25), "     POINT=    1\n     POINT=    2\n");
    EXPECT_TRUE(detailed_steps(run.read(RunFolder::kDetailed)).empty());
  }
}

// Two steps, the second with hinges: the lines of the run files for each step, and every report byte for byte the
// same on one thread and on eight (with the caller's default of eight threads, the four rows on four).
TEST(PushoverRun, StepLinesOfTheRunFilesAndTheSameBytesOnOneThreadAndOnEight) {
  test::CallerThreads caller(8);
  std::vector<std::string> files[2];
  std::string processors[2];
  for (int t = 0; t < 2; ++t) {
    Group g;
    g.factors = {1.0, 2.3};
    g.threads = t == 0 ? 1 : 8;
    RunFolder run;
    run.write(RunFolder::kInput, group_input(g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    processors[t] = test::processor_lines(run.read(RunFolder::kRuntime));
    for (int file : {RunFolder::kResults, RunFolder::kSummary, RunFolder::kCaseSummary, RunFolder::kDetailed,
                     RunFolder::kStatus, RunFolder::kRuntime, 25}) {
      // From the computation results on (the run header names the folder), without the timing lines.
      const std::string text = test::without_timing(run.read(file));
      const std::size_t start = text.find("COMPUTATION");
      std::string kept;
      for (const std::string& line : lines_of(text.substr(start == std::string::npos ? 0 : start))) {
        if (!has(line, " processing :")) kept += line + "\n";
      }
      files[t].push_back(kept);
    }
  }
  const std::string& status = files[0][4];
  EXPECT_TRUE(has(status,
                  "LOAD CASE :     1\n"
                  "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   2 FACTOR :      1.00000\n"
                  "    1 ANALYSIS COMPLETED\n"
                  "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    2/   2 FACTOR :      2.30000\n"
                  "    1 ANALYSIS COMPLETED\n"
                  "      ANALYSIS DUE TO TOTAL LOAD\n"
                  "    1 ANALYSIS COMPLETED\n"))
      << status;
  const std::string& log = files[0][5];
  std::size_t from = 0;
  for (const char* line : {"\n     * INCREMENTAL/PUSHOVER ANALYSIS *\n",
                           "\n     INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   2 FACTOR :      1.00000\n",
                           "\n     INCREMENTAL/PUSHOVER ANALYSIS, POINT :    2/   2 FACTOR :      2.30000\n",
                           "\n     ANALYSIS DUE TO TOTAL LOAD\n"}) {
    const std::size_t at = log.find(line, from);
    ASSERT_NE(at, std::string::npos) << line;
    from = at + 1;
  }
  EXPECT_EQ(files[0][6], "     POINT=    1\n     POINT=    2\n");
  EXPECT_TRUE(has(files[0][1], "FORMATION OF PLASTIC HINGES"));
  for (std::size_t f = 0; f < files[0].size(); ++f) {
    EXPECT_TRUE(files[0][f] == files[1][f]) << f;
  }
  // The case and the run.
  EXPECT_EQ(processors[0], test::repeated("     Number Processors :  1/ 8\n", 2));
  EXPECT_EQ(processors[1], test::repeated("     Number Processors :  4/ 8\n", 2));
}

// A push along Z bends the piles about y: the same hinges as a push along Y, listed as "Y-DIR", where the moment
// about y reaches the plastic moment.
TEST(PushoverRun, PushAlongEitherAxisHingesAboutTheOther) {
  struct Case {
    const char* load;
    const char* direction;
    int moment;  // the column of the bending moment
  };
  const Case cases[] = {
      {"400000.0 100000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", "Z-DIR", 9},
      {"400000.0 0.0 0.0 100000.0 0.0 0.0 0.0 0.0 0.0", "Y-DIR", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Group g;
    g.factors = {2.3};
    g.load = c.load;
    RunFolder run;
    run.write(RunFolder::kInput, group_input(g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    std::string listing =
        "\n       * FORMATION OF PLASTIC HINGES IN PILES *   \n"
        "\n        PILE     DIR          DEPTH  (FT)         \n";
    for (const char* pile : {"1", "2", "3", "4"}) {
      for (const char* depth : {"0.0000", "10.000"}) {
        listing += "          " + std::string(pile) + "     " + c.direction + "            " + depth + " \n";
      }
    }
    EXPECT_TRUE(has(run.read(RunFolder::kSummary), listing + "\n\n     * ANALYSIS DUE TO TOTAL LOAD *"));
    const auto steps = detailed_steps(run.read(RunFolder::kDetailed));
    ASSERT_EQ(steps.size(), 1u);
    for (const PileTable& t : steps[0].piles) {
      for (std::size_t r : {std::size_t{0}, std::size_t{5}}) {  // the head and 10 ft down
        EXPECT_NEAR(std::abs(t.at(r, c.moment)), kPlasticMoment, 1e-3 * kPlasticMoment) << r;
      }
    }
  }
}

// The real pile response, except that during the first pushover step a pile head moved sideways by more than
// `limit` thousandths of an inch counts as a pile whose curves run out: the cap iteration gives the load step up.
template <int limit>
void gives_up_beyond(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out,
                     PileResponseWork& work, int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d,
                     Status& status) {
  PRESP(ctx, request, out, work, row, R, d, status);
  if (ctx.case_control.pushover_step == 1 && ctx.case_control.current_point == 1 && std::abs(d[1]) > 1e-3 * limit) {
    out.lateral.py.lateral_warning.store(5);
  }
}

// Runs the case driver on the input with the given pile response; the report files are flushed.
void drive(test::Echo& echo, const std::string& input, PileResponseFn response) {
  ASSERT_EQ(echo.load(input), 0);
  RunContext& ctx = echo.ctx();
  for (int channel : {kStatusFile, kCaseSummaryFile, kDiagnosticFile}) {
    ASSERT_EQ(ctx.files.open(channel, (std::filesystem::path(ctx.names.EchoFile()).parent_path() /
                                       ("channel" + std::to_string(channel)))
                                          .string()),
              0);
  }
  Status status = 0;
  INPECHO(ctx, status);
  ASSERT_EQ(status, 0);
  CASEDRV(ctx, 0, status, response);
  ASSERT_EQ(status, 0);
  for (int channel : {kStatusFile, kSummaryFile, kResultsFile, kDetailedResultsFile, kDiagnosticFile}) {
    ctx.files.flush(channel);
  }
}

// A first step given up at once (any sideways movement), the second carried: the first gets its failure lines and
// status 3, the second its whole report.
TEST(PushoverRun, StepGivenUpIsFollowedByTheNextStep) {
  Group g;
  g.factors = {0.5, 1.0};
  test::Echo echo;
  drive(echo, group_input(g), gives_up_beyond<0>);
  if (HasFatalFailure()) return;
  const FileLayer& f = echo.ctx().files;
  EXPECT_TRUE(has(test::read_file(f.name(kStatusFile)),
                  "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   2 FACTOR :      0.50000\n"
                  "    3 NO CONVERGENCE ON PILE CAP\n"
                  "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    2/   2 FACTOR :      1.00000\n"
                  "    1 ANALYSIS COMPLETED\n"));
  EXPECT_TRUE(has(test::read_file(f.name(kSummaryFile)),
                  "\n       N:    1  FACTOR :    0.5000\n"
                  "    ** SOLUTION NOT ACHIEVED \n"
                  "    ** NO CONVERGENCE ON PILE CAP\n"
                  "\n       N:    2  FACTOR :    1.0000\n"
                  "\n      * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"));
  EXPECT_EQ(test::read_file(f.name(kDiagnosticFile)), "     POINT=    1\n     POINT=    2\n");
  const auto steps = detailed_steps(test::read_file(f.name(kDetailedResultsFile)));
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].number, 2);
}

// A step carried only in part (quarter load steps, none smaller than 0.2: given up beyond half the step's load)
// is reported as carried in part (its status line and the warning after its load and displacement), at the last
// fraction carried: its load is half the step's (the vertical load included: the whole step's load is applied in
// fractions), paired with the displacement reached under that load, which a whole step of that load gives as well.
TEST(PushoverRun, StepCarriedInPartReportsTheLastFractionCarriedWithItsDisplacement) {
  Group g;
  g.factors = {2.0};
  g.stepping = "0.25 0.2";
  test::Echo echo;
  drive(echo, group_input(g), gives_up_beyond<400>);
  if (HasFatalFailure()) return;
  const RunContext& ctx = echo.ctx();
  EXPECT_TRUE(has(test::read_file(ctx.files.name(kStatusFile)),
                  "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   1 FACTOR :      2.00000\n"
                  "    2 SOLUTION AT    50.00 % OF THE TOTAL LOAD\n"));
  const std::string summary = test::read_file(ctx.files.name(kSummaryFile));
  const std::string block = step_block(summary, 1);
  const std::string carried =
      "               FX,KIP         FY,KIP         FZ,KIP       MX,KIP-IN      MY,KIP-IN      MZ,KIP-IN\n"
      "               200.000        100.000        0.00000        0.00000        0.00000        0.00000 \n";
  EXPECT_TRUE(has(block, carried)) << block;
  const std::string warning =
      "\n     ** WARNING **    QUORL COULD NOT GET SOLUTION FOR 100% OF THE LOAD\n"
      "                      RESULTS ARE FOR    50.00% OF THE TOTAL LOAD\n\n";
  for (int channel : {kSummaryFile, kResultsFile}) {
    const std::string text = test::read_file(ctx.files.name(channel));
    const std::size_t step = text.find("\n       N:    1  FACTOR :    2.0000\n");
    ASSERT_NE(step, std::string::npos) << channel;
    const std::size_t at = text.find(warning, step);
    EXPECT_NE(at, std::string::npos) << channel;
    // After the step's displacement, before the report of the total load.
    EXPECT_LT(text.find("* DISPLACEMENT OF PILE CAP AT ORIGIN *", step), at) << channel;
    EXPECT_LT(at, text.find("ANALYSIS DUE TO TOTAL LOAD", step)) << channel;
  }
  const auto part = detailed_steps(test::read_file(ctx.files.name(kDetailedResultsFile)));
  ASSERT_EQ(part.size(), 1u);
  EXPECT_DOUBLE_EQ(part[0].load[0], 200000.0);
  EXPECT_DOUBLE_EQ(part[0].load[1], 100000.0);

  // The same load as a whole step.
  Group whole;
  whole.factors = {1.0};
  whole.load = "200000.0 100000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
  RunFolder run;
  run.write(RunFolder::kInput, group_input(whole));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const auto full = detailed_steps(run.read(RunFolder::kDetailed));
  ASSERT_EQ(full.size(), 1u);
  ASSERT_EQ(full[0].load, part[0].load);
  for (std::size_t k : {0u, 1u, 5u}) {
    EXPECT_NEAR(part[0].displacement[k], full[0].displacement[k], 1e-3 * std::abs(full[0].displacement[k])) << k;
  }
}

// A real overload in both models, with three cap iterations at most and steps of 0.3, none below 0.05: both groups
// carry the step of factor 2.3 whole (its steps fail short of it, and the rest of the load is carried from a state
// farther along it), and neither carries 3.0 in three dimensions (carried to 0.675) nor 2.6 in two (to 0.75). The
// step says so on the status file and after its load and displacement, and its load is the load carried: the part
// x (400 kip vertical, the factor x 100 kip lateral).
TEST(PushoverRun, OverloadedStepOfEitherModelIsReportedAsCarriedInPart) {
  struct Model {
    int dimension;
    double factor;
    double carried;
    const char* percent;
  };
  for (const Model& m : {Model{3, 3.0, 0.675, "67.50"}, Model{2, 2.6, 0.75, "75.00"}}) {
    SCOPED_TRACE(std::to_string(m.dimension) + "-D");
    Group g;
    g.dimension = m.dimension;
    g.factors = {m.factor};
    g.cap_iterations = 3;
    g.stepping = "0.3 0.05";
    RunFolder run;
    run.write(RunFolder::kInput, group_input(g));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    EXPECT_TRUE(has(run.read(RunFolder::kStatus),
                    "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   1 FACTOR :      " +
                        std::string(m.factor == 3.0 ? "3.00000" : "2.60000") + "\n"
                    "    2 SOLUTION AT    " + std::string(m.percent) + " % OF THE TOTAL LOAD\n"
                    "      ANALYSIS DUE TO TOTAL LOAD\n"
                    "    1 ANALYSIS COMPLETED\n"))
        << run.read(RunFolder::kStatus);
    const std::string warning =
        "\n     ** WARNING **    QUORL COULD NOT GET SOLUTION FOR 100% OF THE LOAD\n"
        "                      RESULTS ARE FOR    " + std::string(m.percent) + "% OF THE TOTAL LOAD\n\n";
    for (int file : {RunFolder::kSummary, RunFolder::kResults}) {
      const std::string text = run.read(file);
      const std::size_t step = text.find("* INCREMENTAL/PUSHOVER ANALYSIS *");
      ASSERT_NE(step, std::string::npos) << file;
      const std::size_t at = text.find(warning, step);
      ASSERT_NE(at, std::string::npos) << file;
      EXPECT_LT(text.find("* DISPLACEMENT OF PILE CAP AT ORIGIN *", step), at) << file;
      EXPECT_LT(at, text.find("ANALYSIS DUE TO TOTAL LOAD", step)) << file;
    }
    const auto steps = detailed_steps(run.read(RunFolder::kDetailed));
    ASSERT_EQ(steps.size(), 1u);
    ASSERT_GE(steps[0].load.size(), 2u);
    EXPECT_NEAR(steps[0].load[0], m.carried * 400000.0, 1e-3);
    EXPECT_NEAR(steps[0].load[1], m.carried * m.factor * 100000.0, 1e-3);
  }
}

}  // namespace pushover_run_test
}  // namespace
}  // namespace quorl
