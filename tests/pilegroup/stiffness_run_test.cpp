// The foundation-stiffness analyses of a load case run end to end through the engine's entry point: the search
// for a target deflection (its trials, its lines on every file, the searches that end without reaching their
// target, a search without a target, the single-trial forms) with the group stiffness at the origin against the closed form
// of a long pile on an elastic subgrade, and the estimation by degree of freedom in both models; each the same on
// one thread and on eight.
//
// The fixtures are vertical steel pipes (18 in x 0.5 in, EI = 29e6 psi x 1053.2 in^4) with fixed heads, 60 ft
// long, in a uniform elastic subgrade k = 100 pci (Es = b k = 1800 psi): the lateral response is linear, and
// beta L = 7.9 makes each pile a long pile. The ground is 0.12 in above the heads, so the head node has its soil
// spring as the continuous pile has. The axial curves come from the soil's side friction (and tip resistance
// where a test says so).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "pilegroup/subgrade_group_fixture.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace stiffness_run_test {

using test::RunFolder;

// Run-folder lines of the files the two analyses add to the usual reports.
constexpr int kStiffnessPoints = 15, kEquivStiffness = 19, kCapStiffness = 20, kDiagnostic = 25;

using test::subgrade::Case;
using test::subgrade::Group;
using test::subgrade::group_input;
using test::subgrade::target_case;

// ---- Reading the outputs ----

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The part of `text` from `from` (inclusive) up to the next `to` (or the end); empty when `from` is absent.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t a = text.find(from);
  if (a == std::string::npos) return "";
  const std::size_t b = text.find(to, a + from.size());
  return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

std::string case_heading(int c) {
  std::string n = std::to_string(c);
  return "LOAD CASE : " + std::string(5 - n.size(), ' ') + n + "\n";
}

// The lines of load case c in a file whose cases open with the "LOAD CASE :" heading.
std::string case_part(const std::string& text, int c) { return between(text, case_heading(c), "LOAD CASE : "); }

std::vector<std::string> lines_with(const std::string& text, const std::string& needle) {
  std::vector<std::string> out;
  for (const std::string& line : lines_of(text)) {
    if (line.find(needle) != std::string::npos) out.push_back(line);
  }
  return out;
}

std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

double value_after(const std::string& line, const std::string& key) {
  const std::size_t at = line.find(key);
  EXPECT_NE(at, std::string::npos) << key << " in " << line;
  return at == std::string::npos ? NAN : std::stod(line.substr(at + key.size()));
}

using Matrix = std::array<std::array<double, 6>, 6>;

// The blocks of CapStiffnessFile, each heading and six rows.
std::vector<Matrix> cap_stiffness_blocks(const std::string& text) {
  std::vector<Matrix> blocks;
  const std::vector<std::string> lines = lines_of(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "     * EQV. STIFFNESS MATRIX AT ORIGIN *") continue;
    Matrix K{};
    for (std::size_t r = 0; r < 6 && i + 1 + r < lines.size(); ++r) {
      const std::vector<double> row = numbers(lines[i + 1 + r]);
      EXPECT_EQ(row.size(), 6u) << lines[i + 1 + r];
      for (std::size_t c = 0; c < 6 && c < row.size(); ++c) K[r][c] = row[c];
    }
    blocks.push_back(K);
  }
  return blocks;
}

// The printed stiffness matrices of an estimation by degree of freedom (ResultsFile), one per level: the rows
// after each "DOF" header line that follows a level line.
std::vector<std::vector<std::vector<double>>> printed_matrices(const std::string& results, int ndof) {
  std::vector<std::vector<std::vector<double>>> out;
  const std::string report = results.substr(results.find("* PILE CAP STIFFNESS ESTIMATION *"));
  const std::vector<std::string> lines = lines_of(report);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].find("   N:") == std::string::npos) continue;
    std::vector<std::vector<double>> K;
    for (int r = 1; r <= ndof && i + 1 + static_cast<std::size_t>(r) < lines.size(); ++r) {
      std::vector<double> row = numbers(lines[i + 1 + static_cast<std::size_t>(r)]);
      EXPECT_EQ(row.size(), static_cast<std::size_t>(ndof + 1)) << lines[i + 1 + static_cast<std::size_t>(r)];
      if (row.empty()) continue;
      EXPECT_EQ(row[0], r);
      row.erase(row.begin());
      K.push_back(row);
    }
    out.push_back(K);
  }
  return out;
}

// The pile-top axial and torsional stiffness of each row of the last point in DiagnosticFile.
std::vector<std::array<double, 2>> pile_top_stiffness(const std::string& diagnostic, int rows) {
  const std::vector<std::string> lines = lines_of(diagnostic);
  std::vector<std::array<double, 2>> out;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("     PILE=", 0) != 0) continue;
    const std::vector<double> v = numbers(lines[i + 1]);
    EXPECT_EQ(v.size(), 2u) << lines[i + 1];
    if (v.size() == 2) out.push_back({v[0], v[1]});
  }
  if (out.size() > static_cast<std::size_t>(rows)) out.erase(out.begin(), out.end() - rows);
  return out;
}

// ---- Target-deflection search that converges ----

// Point 1 at half the case's load, point 2 at the whole: a target of 0.05 in along Y at level 1 (0.025 in at
// level 0.5), 1 %, at most 10 trials. The target lies at about 3.9 times the load: past the trials at 0 and 1 the
// search steps out to 1.5 and 2.25 (half the trials' span each), and the lateral response being linear, the secant
// through those two lands within the tolerance; point 2 needs one trial less.
class TargetSearchRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new RunFolder;
    Case c{"LATERAL TARGET", 11, {{40000.0, 8000.0, 0, 0, 0, 0, 0, 0, 0}},
           target_case({0.5, 1.0}, 1, 2, 0.05, 1.0, 10)};
    run_->write(RunFolder::kInput, group_input({c}, Group{}));
    status_ = run_->call();
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(status_, 0) << run_->read(RunFolder::kRuntime); }

  static RunFolder* run_;
  static int status_;
};

RunFolder* TargetSearchRun::run_ = nullptr;
int TargetSearchRun::status_ = -1;

TEST_F(TargetSearchRun, TrialsRunUntilTheDeflectionIsWithinTheTolerance) {
  // The status lines of the case: trials outside the tolerance end with line 10, the one within it with line 1.
  const std::vector<std::string> status = lines_of(case_part(run_->read(RunFolder::kStatus), 1));
  const std::string iter = "      STIFFNESS ESTIMATION, ITER : ";
  const std::vector<std::string> want = {
      "LOAD CASE :     1",
      "      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000",
      iter + "    0 FACTOR :      0.00000",
      "    10 ANALYSIS COMPLETED",
      iter + "    1 FACTOR :      1.00000",
      "    10 ANALYSIS COMPLETED",
      iter + "    2 FACTOR :      1.50000",
      "    10 ANALYSIS COMPLETED",
      iter + "    3 FACTOR :      2.25000",
      "    10 ANALYSIS COMPLETED",
      iter + "    4 FACTOR : *",
      "    1 ANALYSIS COMPLETED",
      // The second point starts from the first point's zero-load trial: its first trial takes the factor 1.
      "      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000",
      iter + "    1 FACTOR :      1.00000",
      "    10 ANALYSIS COMPLETED",
      iter + "    2 FACTOR :      1.50000",
      "    10 ANALYSIS COMPLETED",
      iter + "    3 FACTOR :      2.25000",
      "    10 ANALYSIS COMPLETED",
      iter + "    4 FACTOR : *",
      "    1 ANALYSIS COMPLETED",
      // The total load's line, once.
      "      ANALYSIS DUE TO TOTAL LOAD",
      "    1 ANALYSIS COMPLETED",
  };
  ASSERT_EQ(status.size(), want.size()) << case_part(run_->read(RunFolder::kStatus), 1);
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i].back() == '*') {
      EXPECT_EQ(status[i].substr(0, want[i].size() - 1), want[i].substr(0, want[i].size() - 1));
      EXPECT_EQ(status[i].size(), want[i].size() - 1 + 12) << status[i];  // F12.5
    } else {
      EXPECT_EQ(status[i], want[i]) << i;
    }
  }

  // RuntimeFile: each trial's factor and load (the point's load times the factor), then the verdict.
  const std::string log = case_part(run_->read(RunFolder::kRuntime), 1);
  const std::string zero = "  0.00000E+00";
  for (const std::string& block :
       {"\n     STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000\n\n"
        "     STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n\n     LOAD : " +
            zero + zero + zero + zero + zero + zero + "\n",
        "\n     STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n\n     LOAD :   0.20000E+05  0.40000E+04" +
            zero + zero + zero + zero + "\n",
        "\n     STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000\n\n"
        "     STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n\n     LOAD :   0.40000E+05  0.80000E+04" +
            zero + zero + zero + zero + "\n",
        std::string("\n     STIFFNESS ESTIMATION,  COMPUTED DEF.:      0.0000 TARGET DEF.:      0.0250 "
                    "ERROR(%):    100.0000\n")}) {
    EXPECT_NE(log.find(block), std::string::npos) << block;
  }
  EXPECT_EQ(log.find("MAX. ITER. REACHED"), std::string::npos);
  // The verdicts of each point: outside the tolerance until the last, which is within it.
  const std::vector<std::string> verdicts = lines_with(log, " COMPUTED DEF.: ");
  ASSERT_EQ(verdicts.size(), 9u) << log;
  const double targets[] = {0.025, 0.025, 0.025, 0.025, 0.025, 0.05, 0.05, 0.05, 0.05};
  const bool within[] = {false, false, false, false, true, false, false, false, true};
  for (std::size_t i = 0; i < verdicts.size(); ++i) {
    EXPECT_EQ(value_after(verdicts[i], "TARGET DEF.:"), targets[i]);
    const double m = value_after(verdicts[i], "COMPUTED DEF.:");
    const double error = value_after(verdicts[i], "ERROR(%):");
    EXPECT_NEAR(error, 100.0 * std::abs(m - targets[i]) / targets[i], 0.2) << verdicts[i];
    EXPECT_EQ(error <= 1.0, within[i]) << verdicts[i];
  }

  // TraceFile: the trial lines.
  const std::vector<std::string> traced = lines_with(run_->read(RunFolder::kTrace), "STIFFNESS ESTIMATION, ITER :");
  ASSERT_EQ(traced.size(), 9u);
  const std::string traced_iter = "     STIFFNESS ESTIMATION, ITER : ";
  EXPECT_EQ(traced[0], traced_iter + "    0 FACTOR :      0.00000");
  EXPECT_EQ(traced[1], traced_iter + "    1 FACTOR :      1.00000");
  EXPECT_EQ(traced[2], traced_iter + "    2 FACTOR :      1.50000");
  EXPECT_EQ(traced[3], traced_iter + "    3 FACTOR :      2.25000");
  EXPECT_EQ(traced[4].substr(0, traced_iter.size() + 5), traced_iter + "    4");
  EXPECT_EQ(traced[5], traced_iter + "    1 FACTOR :      1.00000");
  EXPECT_EQ(traced[8].substr(0, traced_iter.size() + 5), traced_iter + "    4");

  // One matrix per point on CapStiffnessFile, and the case and point lines on DiagnosticFile.
  const std::string cap = run_->read(kCapStiffness);
  EXPECT_EQ(lines_of(cap).size(), 14u) << cap;
  EXPECT_EQ(cap_stiffness_blocks(cap).size(), 2u);
  const std::string diagnostic = run_->read(kDiagnostic);
  EXPECT_EQ(lines_with(diagnostic, "LOAD CASE="), std::vector<std::string>{"     LOAD CASE=    1     NPOINTS=    2"});
  EXPECT_EQ(lines_with(diagnostic, "POINT="), (std::vector<std::string>{"     POINT=    1", "     POINT=    2"}));
  EXPECT_EQ(lines_with(diagnostic, "NPILES="), (std::vector<std::string>{"     NPILES=    4", "     NPILES=    4"}));
  // No point of the case failed.
  EXPECT_EQ(run_->read(RunFolder::kDetailed).find("   -1   N:"), std::string::npos);
}

// The equivalent stiffness of the four identical vertical piles at the origin against the closed form of a long
// pile on a uniform subgrade: K_HH = 4 EI b^3, K_HM = 2 EI b^2, K_MM = 2 EI b with b = (Es / 4EI)^(1/4). The
// axial and torsional head stiffnesses of each pile (ka, kt) are the ones the linear models read back, as
// DiagnosticFile shows them. The pile model lumps the subgrade at nodes 6 in apart: its error against the
// continuous pile is of the order of (b h)^2 = 0.4 %, and the pile's finite length adds exp(-b L) = 0.04 %, so
// the lateral terms must agree within 0.5 %; the sums of the axial terms are exact to the print (6 digits).
void expect_long_pile_group(const Matrix& K, const std::vector<std::array<double, 2>>& top) {
  ASSERT_EQ(top.size(), 4u);
  const double EI = 29.0e6 * 1053.2, Es = 18.0 * 100.0, n = 4.0;
  const double beta = std::pow(Es / (4.0 * EI), 0.25);
  const double KHH = 4.0 * EI * beta * beta * beta, KHM = 2.0 * EI * beta * beta, KMM = 2.0 * EI * beta;
  // Rows in input order: (y, z) = (-72, -72), (-72, 72), (72, -72), (72, 72) in.
  const double y[] = {-72.0, -72.0, 72.0, 72.0}, z[] = {-72.0, 72.0, -72.0, 72.0};
  double ka = 0.0, kt = 0.0, kay = 0.0, kaz = 0.0, kayy = 0.0, kazz = 0.0, r2 = 0.0;
  for (std::size_t r = 0; r < 4; ++r) {
    ka += top[r][0];
    kt += top[r][1];
    kay += top[r][0] * y[r];
    kaz += top[r][0] * z[r];
    kayy += top[r][0] * y[r] * y[r];
    kazz += top[r][0] * z[r] * z[r];
    r2 += y[r] * y[r] + z[r] * z[r];
  }
  const double lateral = 5e-3, print = 1e-5;
  const auto expect_rel = [](double got, double want, double tol, const char* what) {
    EXPECT_NEAR(got, want, tol * std::abs(want)) << what;
  };
  expect_rel(K[0][0], ka, print, "K11 = sum ka");
  expect_rel(K[1][1], n * KHH, lateral, "K22 = n KHH");
  expect_rel(K[2][2], n * KHH, lateral, "K33 = n KHH");
  expect_rel(K[1][5], n * KHM, lateral, "K26 = n KHM");
  expect_rel(K[2][4], -n * KHM, lateral, "K35 = -n KHM");
  expect_rel(K[4][4], kazz + n * KMM, lateral * n * KMM / (kazz + n * KMM) + print, "K55 = ka z^2 + n KMM");
  expect_rel(K[5][5], kayy + n * KMM, lateral * n * KMM / (kayy + n * KMM) + print, "K66 = ka y^2 + n KMM");
  expect_rel(K[3][3], kt + KHH * r2, lateral, "K44 = kt + KHH (y^2 + z^2)");
  // The couplings of the vertical with the rotations follow the piles' own axial stiffness.
  EXPECT_NEAR(K[0][4], kaz, print * ka * 72.0) << "K15";
  EXPECT_NEAR(K[0][5], -kay, print * ka * 72.0) << "K16";
  // Symmetric, and the couplings the square group does not have are zero.
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t j = 0; j < 6; ++j) {
      const double scale = std::sqrt(std::abs(K[i][i] * K[j][j]));
      EXPECT_NEAR(K[i][j], K[j][i], print * scale) << i + 1 << "," << j + 1;
      const bool coupled = i == j || (i == 0 && (j == 4 || j == 5)) || (j == 0 && (i == 4 || i == 5)) ||
                           (i == 1 && j == 5) || (i == 5 && j == 1) || (i == 2 && j == 4) || (i == 4 && j == 2);
      if (!coupled) {
        EXPECT_NEAR(K[i][j], 0.0, 1e-9 * scale) << i + 1 << "," << j + 1;
      }
    }
  }
}

TEST_F(TargetSearchRun, GroupStiffnessAtTheOriginMatchesTheLongPileClosedForm) {
  const std::vector<Matrix> blocks = cap_stiffness_blocks(run_->read(kCapStiffness));
  ASSERT_EQ(blocks.size(), 2u);
  expect_long_pile_group(blocks[1], pile_top_stiffness(run_->read(kDiagnostic), 4));
}

// A search that ends at its zero-load trial (no target degree of freedom: nothing is measured, so the zero load
// meets the target at once) gives the stiffness at no load. The piles do not move at all, and each soil spring is
// the subgrade's initial modulus, so on the linear subgrade the matrix is the loaded one: the same closed form
// (the axial and torsional terms from the curves' initial slopes, as DiagnosticFile shows them).
TEST(TargetSearchZeroLoad, GroupStiffnessAtNoLoadMatchesTheLongPileClosedForm) {
  const Case c{"NO TARGET", 11, {{40000.0, 8000.0, 0, 0, 0, 0, 0, 0, 0}}, target_case({1.0}, 1, 0, 0.05, 1.0, 10)};
  RunFolder run;
  run.write(RunFolder::kInput, group_input({c}, Group{}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  EXPECT_EQ(lines_with(case_part(run.read(RunFolder::kStatus), 1), "STIFFNESS ESTIMATION, ITER :"),
            std::vector<std::string>{"      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000"});
  const std::vector<Matrix> blocks = cap_stiffness_blocks(run.read(kCapStiffness));
  ASSERT_EQ(blocks.size(), 1u);
  expect_long_pile_group(blocks[0], pile_top_stiffness(run.read(kDiagnostic), 4));
}

// ---- Searches that end otherwise ----

// One run, one case per way a search can end. For each: the trials of its single point (the factors in order),
// how many end with status line 10, the verdict lines' error texts, whether the last says "MAX. ITER. REACHED",
// and whether the point got its stiffness (a matrix on CapStiffnessFile and a "POINT=" line) or the "-1" mark.
// Every search here that reaches its last trial misses its target there: that trial's status line is line 10
// too, and its stiffness is reported under a warning that it was taken at the computed deflection.
struct Ending {
  const char* name;
  std::vector<double> stiffness;
  std::vector<double> loads;  // vertical, Y, moment Z
  std::vector<std::string> trials;  // ITER numbers and factors as StatusFile prints them
  int outside;                      // status lines 10
  std::vector<std::string> errors;  // ERROR(%) fields of the verdict lines
  bool max_reached;
  bool stiffness_reported;
};

TEST(TargetSearchEnding, EachEndingLeavesItsLinesAndItsStiffnessOrTheFailedMark) {
  const std::vector<double> lateral = {40000.0, 8000.0, 0.0};
  const std::vector<Ending> endings = {
      // Two trials are not enough: the second is the last, outside the tolerance, and still gives the stiffness.
      {"TWO TRIALS", target_case({1.0}, 1, 2, 0.05, 1.0, 2), lateral, {"    0 *     0.00000", "    1 *     1.00000"},
       2, {"   100.0000", ""}, true, true},
      // No trial is ever within a negative tolerance: 50 trials asked, 19 run.
      {"NINETEEN TRIALS", target_case({1.0}, 1, 2, 0.05, -1.0, 50), lateral, {}, 19, {}, true, true},
      // Search mode 0: one trial at the level's factor, no verdict line.
      {"LOAD LEVEL ONLY", target_case({0.5}, 0, 2, 0.05, 1.0, 10), lateral, {"    0 *     0.50000"}, 0, {}, false,
       true},
      // One trial, and a count of 0 read as one: the zero-load trial is reported as an ordinary load, it leaves
      // no stiffness block, and the point is marked as failed.
      {"ONE TRIAL", target_case({1.0}, 1, 2, 0.05, 1.0, 1), lateral, {"    0 *     0.00000"}, 0, {}, false, false},
      {"NO TRIAL", target_case({1.0}, 1, 2, 0.05, 1.0, 0), lateral, {"    0 *     0.00000"}, 0, {}, false, false},
  };
  std::vector<Case> cases;
  for (const Ending& e : endings) {
    cases.push_back({e.name, 11, {{e.loads[0], e.loads[1], e.loads[2], 0, 0, 0, 0, 0, 0}}, e.stiffness});
  }
  RunFolder run;
  run.write(RunFolder::kInput, group_input(cases, Group{3, 60, 0.0, 0}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);

  const std::string status = run.read(RunFolder::kStatus), log = run.read(RunFolder::kRuntime);
  const std::string detailed = run.read(RunFolder::kDetailed), diagnostic = run.read(kDiagnostic);
  const std::string results = run.read(RunFolder::kResults);
  std::size_t blocks = 0;
  for (std::size_t k = 0; k < endings.size(); ++k) {
    const Ending& e = endings[k];
    const int c = static_cast<int>(k) + 1;
    SCOPED_TRACE(e.name);
    const std::string lines = case_part(status, c), trace = case_part(log, c);
    // The heading of the case's estimation names its basis.
    const std::string basis = std::string(e.name) == "LOAD LEVEL ONLY" ? "- BASED ON TOTAL APPLIED LOAD  \n"
                                                                        : "- BASED ON TARGET DEFLECTION   \n";
    EXPECT_NE(case_part(results, c).find("\n\n     * PILE CAP STIFFNESS ESTIMATION *\n     " + basis),
              std::string::npos);
    const std::vector<std::string> trials = lines_with(lines, "STIFFNESS ESTIMATION, ITER :");
    if (std::string(e.name) == "NINETEEN TRIALS") {
      ASSERT_EQ(trials.size(), 19u) << lines;
      EXPECT_NE(trials.back().find("ITER :    18 FACTOR :"), std::string::npos);
    } else {
      ASSERT_EQ(trials.size(), e.trials.size()) << lines;
      for (std::size_t t = 0; t < trials.size(); ++t) {
        // "ITER :" number, " FACTOR :" and the factor (F12.5): "*" stands for " FACTOR :" and, where the
        // expectation ends there, for any factor.
        std::string want = "      STIFFNESS ESTIMATION, ITER : " + e.trials[t];
        want.replace(want.find('*'), 1, "FACTOR : ");
        if (want.back() == ' ') {
          EXPECT_EQ(trials[t].substr(0, want.size()), want);
        } else {
          EXPECT_EQ(trials[t], want);
        }
      }
    }
    EXPECT_EQ(lines_with(lines, "    10 ANALYSIS COMPLETED").size(), static_cast<std::size_t>(e.outside)) << lines;
    // After the trials: the point's last status line (line 10 for a last trial that missed its target), then the
    // total load's.
    const std::string last = e.max_reached ? "    10 ANALYSIS COMPLETED\n" : "    1 ANALYSIS COMPLETED\n";
    EXPECT_NE(lines.find(trials.back() + "\n" + last + "      ANALYSIS DUE TO TOTAL LOAD\n"), std::string::npos)
        << lines;
    // The target line keeps the target and the computed deflection side by side; a missed target is marked.
    const std::string missed =
        "     ** WARNING **  TARGET NOT REACHED WITHIN THE TOLERANCE IN THE TRIALS ALLOWED\n"
        "                    STIFFNESS IS TAKEN AT THE COMPUTED DEFLECTION\n";
    const std::string text = case_part(results, c);
    const std::vector<std::string> targets = lines_with(text, "  TARGET =");
    if (e.stiffness_reported && std::string(e.name) != "LOAD LEVEL ONLY") {
      ASSERT_EQ(targets.size(), 1u) << text;
      EXPECT_NE(targets[0].find(" , COMPUTED ="), std::string::npos) << targets[0];
      if (e.max_reached) {
        EXPECT_NE(text.find(targets[0] + "\n" + missed), std::string::npos) << text;
      }
    }
    EXPECT_EQ(text.find(missed) != std::string::npos, e.max_reached) << text;

    const std::vector<std::string> verdicts = lines_with(trace, " COMPUTED DEF.: ");
    if (std::string(e.name) == "NINETEEN TRIALS") {
      EXPECT_EQ(verdicts.size(), 19u);
    } else if (e.errors.empty()) {
      EXPECT_TRUE(verdicts.empty()) << trace;
      // Search mode 0 and single trials print no trial lines on RuntimeFile either.
      if (std::string(e.name) == "LOAD LEVEL ONLY") {
        EXPECT_EQ(trace.find("ITER :"), std::string::npos);
      }
    } else {
      ASSERT_EQ(verdicts.size(), e.errors.size()) << trace;
      for (std::size_t t = 0; t < verdicts.size(); ++t) {
        if (e.errors[t].empty()) continue;
        EXPECT_EQ(verdicts[t].substr(verdicts[t].find(" ERROR(%): ") + 11), e.errors[t]) << verdicts[t];
      }
    }
    EXPECT_EQ(lines_with(trace, "MAX. ITER. REACHED").size(), e.max_reached ? 1u : 0u) << trace;
    if (e.max_reached) {
      EXPECT_EQ(lines_with(trace, "MAX. ITER. REACHED")[0], verdicts.back());
    }

    const std::string points = between(diagnostic, "LOAD CASE=" + std::string(5 - std::to_string(c).size(), ' ') +
                                                       std::to_string(c),
                                       "LOAD CASE=");
    const std::string failed = "       -1   N:    1  FACTOR :";
    const std::string marks = case_part(detailed, c);
    if (e.stiffness_reported) {
      ++blocks;
      EXPECT_NE(points.find("\n     POINT=    1\n"), std::string::npos) << points;
      EXPECT_EQ(marks.find(failed), std::string::npos);
    } else {
      EXPECT_EQ(points.find("POINT="), std::string::npos) << points;
      EXPECT_NE(marks.find(failed + "    1.0000\n"), std::string::npos) << marks;
    }
  }
  EXPECT_EQ(cap_stiffness_blocks(run.read(kCapStiffness)).size(), blocks);
}

// A point whose search fails: the soil's reaction is limited (a maximum stress transfer) and each load is
// carried whole or not at all (first and minimum load step 1), so the first loaded trial of point 1 (100 times
// the load) cannot be carried. The point gets the "-1" mark and no stiffness; point 2 still runs, from the pair
// of point 1's zero-load trial (its first trial takes the factor 1), and reaches its target on the softening
// soil.
TEST(TargetSearchEnding, FailedPointIsMarkedAndTheNextPointStillRuns) {
  Case c{"FAILED POINT", 11, {{0.0, 8000.0, 0, 0, 0, 0, 0, 0, 0}}, target_case({100.0, 1.0}, 1, 2, 0.05, 1.0, 10)};
  RunFolder run;
  run.write(RunFolder::kInput, group_input({c}, Group{3, 60, 0.0, 0, true, 1.0, 1.0}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);

  const std::string status = case_part(run.read(RunFolder::kStatus), 1);
  EXPECT_EQ(status.substr(0, status.find("      STIFFNESS ESTIMATION, POINT :    2")),
            "LOAD CASE :     1\n"
            "      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :    100.00000\n"
            "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n"
            "    10 ANALYSIS COMPLETED\n"
            "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n"
            "    6 NO CONVERGENCE ON PILES   \n");
  EXPECT_NE(status.find("      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000\n"
                        "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n"),
            std::string::npos)
      << status;
  const std::string point2 = case_part(run.read(RunFolder::kRuntime), 1);
  const std::vector<std::string> verdicts =
      lines_with(point2.substr(point2.find("POINT :    2/   2")), " COMPUTED DEF.: ");
  ASSERT_GE(verdicts.size(), 2u);
  EXPECT_LE(value_after(verdicts.back(), "ERROR(%):"), 1.0) << verdicts.back();

  EXPECT_NE(run.read(RunFolder::kDetailed).find("\n       -1   N:    1  FACTOR :  100.0000\n"), std::string::npos);
  EXPECT_EQ(lines_with(run.read(kDiagnostic), "POINT="), std::vector<std::string>{"     POINT=    2"});
  EXPECT_EQ(cap_stiffness_blocks(run.read(kCapStiffness)).size(), 1u);
}

// The two-dimensional search: a target of 0.05 in along Y reached as in three dimensions, whose stiffness at the
// origin is that of the same four piles (rows of two at +-72 in, each pile's axial stiffness from
// DiagnosticFile); then a search without a degree of freedom (0: no target, nothing measured), met by the zero
// load at once (error 0). That trial ends the search, so the case keeps no first pair, and its second point starts
// again at the zero load: neither from a pair of its own nor from the first case's. Last, a target rotation about
// Z, reached. (A target of 0 for a degree of freedom searched is refused by the input check.)
TEST(TargetSearchRun2D, TargetsReachedWithTheGroupStiffnessOfTheRowsAndAZeroTarget) {
  std::vector<Case> cases = {
      {"LATERAL TARGET", 11, {{40000.0, 8000.0, 0, 0, 0, 0, 0, 0, 0}}, target_case({1.0}, 1, 2, 0.05, 1.0, 10)},
      {"ZERO TARGET", 11, {{40000.0, 8000.0, 0, 0, 0, 0, 0, 0, 0}}, target_case({0.5, 1.0}, 1, 0, 0.0, 1.0, 10)},
      {"ROTATION TARGET", 11, {{0.0, 0.0, 300000.0, 0, 0, 0, 0, 0, 0}}, target_case({1.0}, 1, 3, 0.0, 1.0, 10)},
  };
  // The plane model's degree of freedom 3 is the rotation about Z: its target is the rotation's (the last of
  // the six targets), 0.0001 rad, and the displacement along Z (0 here) plays no part.
  cases[2].stiffness[1 + 2 + 5] = 0.0001;
  RunFolder run;
  run.write(RunFolder::kInput, group_input(cases, Group{2, 120, 0.0, 0}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);

  const std::string zero_trial =
      "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n    1 ANALYSIS COMPLETED\n";
  EXPECT_EQ(case_part(run.read(RunFolder::kStatus), 2),
            "LOAD CASE :     2\n      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000\n" + zero_trial +
                "      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000\n" + zero_trial +
                "      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n");
  const std::string met =
      "     STIFFNESS ESTIMATION,  COMPUTED DEF.:      0.0000 TARGET DEF.:      0.0000 ERROR(%):      0.0000";
  EXPECT_EQ(lines_with(case_part(run.read(RunFolder::kRuntime), 2), " COMPUTED DEF.: "),
            (std::vector<std::string>{met, met}));

  const std::vector<std::string> reached = lines_with(case_part(run.read(RunFolder::kRuntime), 1), " COMPUTED DEF.: ");
  ASSERT_FALSE(reached.empty());
  EXPECT_LE(value_after(reached.back(), "ERROR(%):"), 1.0) << reached.back();
  EXPECT_EQ(lines_with(case_part(run.read(RunFolder::kStatus), 1), "    1 ANALYSIS COMPLETED").size(), 2u);

  const std::vector<std::string> rotation = lines_with(case_part(run.read(RunFolder::kRuntime), 3), " COMPUTED DEF.: ");
  ASSERT_GE(rotation.size(), 2u);
  for (const std::string& line : rotation) {
    EXPECT_NE(line.find(" TARGET DEF.:      0.0001 "), std::string::npos) << line;
  }
  EXPECT_LE(value_after(rotation.back(), "ERROR(%):"), 1.0) << rotation.back();
  EXPECT_NE(run.read(RunFolder::kResults).find("ROTATION Z,  TARGET =  1.00000E-04 , COMPUTED ="), std::string::npos);

  // Four matrices, one per point: the reached target's, then the two of the zero target.
  const std::vector<std::string> cap = lines_of(run.read(kCapStiffness));
  ASSERT_EQ(cap.size(), 16u);
  const std::vector<std::string> diagnostic = lines_of(run.read(kDiagnostic));
  std::vector<double> ka;
  for (std::size_t i = 0; i + 1 < diagnostic.size(); ++i) {
    if (diagnostic[i].rfind("     PILE=", 0) == 0) ka.push_back(numbers(diagnostic[i + 1]).at(0));
  }
  ASSERT_EQ(ka.size(), 8u);  // two rows at each of four points
  const double EI = 29.0e6 * 1053.2, Es = 18.0 * 100.0, beta = std::pow(Es / (4.0 * EI), 0.25), n = 4.0;
  // Point p (0-based) of the file: its matrix and the axial stiffness of its two rows.
  for (std::size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p == 0 ? "target reached" : "zero load");
    ASSERT_EQ(cap[4 * p], "     * EQV. STIFFNESS MATRIX AT ORIGIN *");
    std::vector<std::vector<double>> K;
    for (std::size_t r = 1; r < 4; ++r) K.push_back(numbers(cap[4 * p + r]));
    ASSERT_EQ(K[0].size(), 3u);
    ASSERT_EQ(K[1].size(), 3u);
    ASSERT_EQ(K[2].size(), 3u);
    const double rows_ka = 2.0 * (ka[2 * p] + ka[2 * p + 1]), rows_kayy = rows_ka * 72.0 * 72.0;
    EXPECT_NEAR(K[0][0], rows_ka, 1e-5 * rows_ka);
    // At the zero load the rows do not move: the lateral terms are those of the initial subgrade modulus, the
    // same as under load.
    EXPECT_NEAR(K[1][1], n * 4.0 * EI * std::pow(beta, 3), 5e-3 * n * 4.0 * EI * std::pow(beta, 3));
    EXPECT_NEAR(K[1][2], n * 2.0 * EI * beta * beta, 5e-3 * n * 2.0 * EI * beta * beta);
    EXPECT_NEAR(K[2][1], K[1][2], 1e-5 * K[1][2]);
    EXPECT_NEAR(K[2][2], rows_kayy + n * 2.0 * EI * beta, 5e-3 * n * 2.0 * EI * beta + 1e-5 * K[2][2]);
    EXPECT_EQ(K[0][1], 0.0);
    EXPECT_EQ(K[1][0], 0.0);
  }
}

// ---- Estimation by degree of freedom ----

// The case's load in every degree of freedom but the torsion, at two levels; friction piles, so that the axial
// response is the same in tension and in compression and the group's flexibility is symmetric. The same group and
// load in the two-dimensional model (two rows of two piles) has the in-plane part of the same stiffness.
class DofEstimation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // vertical, Y, moment Z, Z, moment Y, moment X (none)
    const Case c{"BY DEGREE OF FREEDOM", 1, {{40000.0, 8000.0, 300000.0, 8000.0, 300000.0, 0.0, 0, 0, 0}}, {0.5, 1.0}};
    for (int d = 0; d < 2; ++d) {
      runs_[d] = new RunFolder;
      runs_[d]->write(RunFolder::kInput, group_input({c}, Group{d == 0 ? 3 : 2, 120, 0.0, 0}));
      status_[d] = runs_[d]->call();
    }
  }
  static void TearDownTestSuite() {
    for (RunFolder*& r : runs_) {
      delete r;
      r = nullptr;
    }
  }
  void SetUp() override {
    for (int d = 0; d < 2; ++d) ASSERT_EQ(status_[d], 0) << runs_[d]->read(RunFolder::kRuntime);
  }

  static RunFolder* runs_[2];  // 3-D, 2-D
  static int status_[2];
};

RunFolder* DofEstimation::runs_[2] = {nullptr, nullptr};
int DofEstimation::status_[2] = {-1, -1};

TEST_F(DofEstimation, SymmetricGroupGivesASymmetricMatrixWithTheTorsionSkipped) {
  const RunFolder& run = *runs_[0];
  std::string want = "LOAD CASE :     1\n";
  for (int dof = 1; dof <= 6; ++dof) {
    for (int level = 1; level <= 2; ++level) {
      want += "      DOF :     " + std::to_string(dof) + " POINT :     " + std::to_string(level) + "\n";
      want += dof == 4 ? "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n" : "    1 ANALYSIS COMPLETED\n";
    }
  }
  want += "      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n";
  EXPECT_EQ(case_part(run.read(RunFolder::kStatus), 1), want);

  // Each degree of freedom gets its heading and, unless skipped, its point tables (load-displacement, then
  // flexibility) before the next one.
  const std::string results = run.read(RunFolder::kResults);
  const char* heads[] = {"FORCE X", "FORCE Y", "FORCE Z", "MOMENT X", "MOMENT Y", "MOMENT Z"};
  std::size_t from = results.find("\n     * PILE CAP FLEXIBILITY ESTIMATION *\n");
  ASSERT_NE(from, std::string::npos);
  for (int dof = 1; dof <= 6; ++dof) {
    const std::string head = "\n     DOF   : " + std::to_string(dof) + " (" + heads[dof - 1] + ")\n\n";
    const std::size_t at = results.find(head, from);
    ASSERT_NE(at, std::string::npos) << head;
    const std::size_t next = results.find("\n     DOF   : ", at + head.size());
    const std::string part = results.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (dof == 4) {
      EXPECT_EQ(part, head + "             DOF NOT CONSIDERED SINCE APPLIED FORCE AT CAP IS ZERO\n");
    } else {
      const std::string load = dof <= 3 ? "         N     FORCE,KIP\n" : "         N  MOMENT,KIP-IN\n";
      EXPECT_EQ(part.substr(head.size(), load.size()), load) << part;
      const std::string s = std::to_string(dof);
      EXPECT_NE(part.find("         N         S1" + s + "            S2" + s), std::string::npos) << part;
    }
    from = at + head.size();
  }

  // The matrix of each level: symmetric; zero where the square group couples nothing; K(4,4) the placeholder.
  const auto matrices = printed_matrices(results, 6);
  ASSERT_EQ(matrices.size(), 2u);
  for (const auto& K : matrices) {
    ASSERT_EQ(K.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      for (std::size_t j = 0; j < 6; ++j) {
        const double scale = std::sqrt(std::abs(K[i][i] * K[j][j]));
        EXPECT_NEAR(K[i][j], K[j][i], 1e-5 * scale) << i + 1 << "," << j + 1;
        const bool coupled = i == j || (i == 1 && j == 5) || (i == 5 && j == 1) || (i == 2 && j == 4) ||
                             (i == 4 && j == 2);
        if (!coupled) {
          EXPECT_NEAR(K[i][j], 0.0, 1e-9 * scale) << i + 1 << "," << j + 1;
        }
      }
    }
    EXPECT_EQ(K[3][3], 1.0);
    EXPECT_NEAR(K[1][1], K[2][2], 1e-5 * K[1][1]);
    EXPECT_NEAR(K[4][4], K[5][5], 1e-5 * K[4][4]);
    EXPECT_NEAR(K[1][5], -K[2][4], 1e-5 * std::abs(K[1][5]));
    EXPECT_GT(K[1][5], 0.0);
  }
  const std::string warning = "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K44  \n";
  EXPECT_EQ(lines_with(results, "WARNING : STIFFNESS VALUES").size(), 2u);
  EXPECT_NE(results.find(warning), std::string::npos);

  // StiffnessPointFile: two levels of every degree of freedom in order, the torsion's the unit vector.
  const std::vector<std::string> records = lines_of(run.read(kStiffnessPoints));
  ASSERT_EQ(records.size(), 12u);
  for (std::size_t r = 6; r < 8; ++r) {
    EXPECT_EQ(numbers(records[r]), (std::vector<double>{double(r - 5), 0, 0, 0, 1, 0, 0})) << records[r];
  }
}

// Two rows of two piles in the two-dimensional model have the stiffness of the four piles in the vertical plane
// of Y: rows 1, 2 and 3 of the 2-D matrix are rows 1, 2 and 6 of the 3-D one, column for column.
TEST_F(DofEstimation, TwoDimensionalRowsHaveTheInPlaneStiffnessOfTheSameGroup) {
  const RunFolder& run = *runs_[1];
  std::string want = "LOAD CASE :     1\n";
  for (int dof = 1; dof <= 3; ++dof) {
    for (int level = 1; level <= 2; ++level) {
      want += "      DOF :     " + std::to_string(dof) + " POINT :     " + std::to_string(level) + "\n";
      want += "    1 ANALYSIS COMPLETED\n";
    }
  }
  want += "      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n";
  EXPECT_EQ(case_part(run.read(RunFolder::kStatus), 1), want);
  const std::string results = run.read(RunFolder::kResults);
  EXPECT_NE(results.find("\n     DOF   : 3 (MOMENT Z)\n"), std::string::npos);
  EXPECT_EQ(results.find("WARNING : STIFFNESS VALUES"), std::string::npos);

  const auto planar = printed_matrices(results, 3);
  const auto spatial = printed_matrices(runs_[0]->read(RunFolder::kResults), 6);
  ASSERT_EQ(planar.size(), 2u);
  ASSERT_EQ(spatial.size(), 2u);
  const std::size_t place[] = {0, 1, 5};
  for (std::size_t level = 0; level < 2; ++level) {
    ASSERT_EQ(planar[level].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        const double want_ij = spatial[level][place[i]][place[j]];
        const double scale = std::sqrt(std::abs(planar[level][i][i] * planar[level][j][j]));
        EXPECT_NEAR(planar[level][i][j], want_ij, 1e-5 * scale) << level + 1 << ": " << i + 1 << "," << j + 1;
      }
    }
  }
}

// A level the group cannot carry: the soil's reaction is limited (an elastic subgrade with a maximum stress
// transfer), and the lateral load of level 2 is far beyond what the four piles carry, with no step smaller than
// the whole load allowed. Level 1 gives its flexibility; level 2 is marked as not converged in both point
// tables and in the detailed rows, leaves the unit vector in StiffnessPointFile, and the matrix of level 2 has
// no estimate at all. Every other degree of freedom has no load and is skipped.
TEST(DofEstimationRun, LevelNotCarriedIsMarkedEverywhereAndLeavesThePlaceholder) {
  Case c{"LEVEL BEYOND CAPACITY", 1, {{0.0, 400000.0, 0, 0, 0, 0, 0, 0, 0}}, {0.05, 1.0}};
  RunFolder run;
  run.write(RunFolder::kInput, group_input({c}, Group{3, 60, 0.0, 0, true, 1.0, 1.0}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);

  std::string want = "LOAD CASE :     1\n";
  for (int dof = 1; dof <= 6; ++dof) {
    for (int level = 1; level <= 2; ++level) {
      want += "      DOF :     " + std::to_string(dof) + " POINT :     " + std::to_string(level) + "\n";
      if (dof != 2) {
        want += "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n";
      } else {
        want += level == 1 ? "    1 ANALYSIS COMPLETED\n" : "    3 NO CONVERGENCE ON PILE CAP\n";
      }
    }
  }
  const std::string status = case_part(run.read(RunFolder::kStatus), 1);
  EXPECT_EQ(status.substr(0, want.size()), want);

  const std::string results = run.read(RunFolder::kResults);
  const std::string tables = between(results, "     DOF   : 2 (FORCE Y)\n", "     DOF   : 3 (FORCE Z)\n");
  const std::string not_converged = "         2     NO CONVERGENCE ON PILE CAP\n";
  const std::size_t first = tables.find(not_converged);
  ASSERT_NE(first, std::string::npos) << tables;
  EXPECT_NE(tables.find(not_converged, first + 1), std::string::npos) << tables;  // the flexibility table too
  EXPECT_NE(tables.find("\n         1        20.0000 \n"), std::string::npos) << tables;  // level 1: 20 kips

  // The detailed rows of level 2: its negative number and zeros.
  const std::string detailed = between(run.read(RunFolder::kDetailed), "     CAP FLEX., 2, FORCE Y\n", "CAP FLEX., 3");
  const std::vector<std::string> rows = lines_with(detailed, "       -2  ");
  ASSERT_EQ(rows.size(), 1u) << detailed;
  const std::vector<double> values = numbers(rows[0]);
  ASSERT_EQ(values.size(), 9u);
  for (std::size_t k = 1; k < values.size(); ++k) EXPECT_EQ(values[k], 0.0);

  const std::vector<std::string> records = lines_of(run.read(kStiffnessPoints));
  ASSERT_EQ(records.size(), 12u);
  EXPECT_EQ(numbers(records[3]), (std::vector<double>{2, 0, 1, 0, 0, 0, 0}));
  EXPECT_GT(numbers(records[2])[2], 0.0);  // level 1's direct flexibility

  const auto matrices = printed_matrices(results, 6);
  ASSERT_EQ(matrices.size(), 2u);
  EXPECT_GT(matrices[0][1][1], 1.0);
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t j = 0; j < 6; ++j) EXPECT_EQ(matrices[1][i][j], i == j ? 1.0 : 0.0);
  }
  const std::string warning = "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): ";
  EXPECT_EQ(lines_with(results, warning),
            (std::vector<std::string>{warning + "K11, K33, K44, K55, K66  ",
                                      warning + "K11, K22, K33, K44, K55, K66  "}));
}

// The same level applied in quarters, none smaller: the first quarter (100 kips) is carried, the second fails, and
// the level ends carried in part. Its records pair the load actually carried with the displacement it gave: 100
// kips, not the load of the abandoned attempt. Its status line gives the part carried, and the matrix of its level
// is followed by the warning that names its column with that part.
TEST(DofEstimationRun, LevelCarriedInPartPairsTheCarriedLoadWithItsDisplacement) {
  Case c{"LEVEL CARRIED IN PART", 1, {{0.0, 400000.0, 0, 0, 0, 0, 0, 0, 0}}, {0.05, 1.0}};
  RunFolder run;
  run.write(RunFolder::kInput, group_input({c}, Group{3, 60, 0.0, 0, true, 0.25, 0.25}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const std::string status = case_part(run.read(RunFolder::kStatus), 1);
  EXPECT_NE(status.find("      DOF :     2 POINT :     1\n    1 ANALYSIS COMPLETED\n"), std::string::npos);
  EXPECT_NE(status.find("      DOF :     2 POINT :     2\n    2 SOLUTION AT    25.00 % OF THE TOTAL LOAD\n"),
            std::string::npos)
      << status;
  const std::string part =
      "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K22  \n"
      "     WERE TAKEN AT PART OF THE LOAD OF THE LEVEL: QUORL COULD NOT GET SOLUTION FOR 100% OF IT\n"
      "     K22 AT    25.00% OF THE LOAD OF THE LEVEL\n"
      "     THESE STIFFNESS(ES) ARE SECANTS OF THE PART CARRIED\n"
      "\n";
  for (const int file : {RunFolder::kResults, RunFolder::kSummary}) {
    const std::string text = run.read(file);
    const std::size_t level2 = text.find("       N:    2  FACTOR :    1.0000\n");
    ASSERT_NE(level2, std::string::npos) << text;
    EXPECT_NE(text.find(part, level2), std::string::npos) << text;
    EXPECT_EQ(lines_with(text, "WERE TAKEN AT PART").size(), 1u);
    EXPECT_EQ(text.find("WERE NOT RESOLVED"), std::string::npos);
  }
  const std::string log = run.read(RunFolder::kRuntime);
  EXPECT_NE(log.find("STEP     2, TCUR     0.5000, DTCUR     0.2500"), std::string::npos);  // an attempt failed

  // DetailedResultsFile: level, load, the displacement of the degree of freedom, then all six, unconverted.
  const std::string detailed = between(run.read(RunFolder::kDetailed), "     CAP FLEX., 2, FORCE Y\n", "CAP FLEX., 3");
  const std::vector<std::string> rows = lines_with(detailed, "        2  ");
  ASSERT_EQ(rows.size(), 1u) << detailed;
  const std::vector<double> row = numbers(rows[0]);
  ASSERT_EQ(row.size(), 9u);
  EXPECT_EQ(row[1], 100000.0);
  EXPECT_GT(row[2], 0.0);
  // StiffnessPointFile: the flexibility of level 2 is that displacement over that load.
  const std::vector<std::string> records = lines_of(run.read(kStiffnessPoints));
  ASSERT_EQ(records.size(), 12u);
  const std::vector<double> flexibility = numbers(records[3]);
  ASSERT_EQ(flexibility.size(), 7u);
  EXPECT_EQ(flexibility[0], 2.0);
  EXPECT_NEAR(flexibility[2], row[2] / 100000.0, 1e-7 * flexibility[2]);
}

// ---- Stiffness from a small movement of the cap ----

// Four 600 mm pipes at the corners of a 2.4 m square under an embedded cap, in soft clay over dense sand (SI
// units): a torsion of 20 kN-m turns the cap by 2E-7 rad, so its heads move by less than a micrometre, as little as
// the case's pile tolerance of 1E-6 m. The soft clay's curve has no straight start, and piles closed that coarsely
// give the torsion's column a quarter too soft. Each load is one case, "vertical Y moment-Z Z moment-Y moment-X"
// at the cap origin; `tolerances` is the step-control line's cap and pile tolerances; `values` the case's
// stiffness values (the levels, and the target data of a case of kind 11).
std::string small_torsion_input(const std::string& tolerances, const std::vector<std::string>& loads,
                                const std::vector<double>& values, int kind = 1) {
  std::string s =
      "FOUR PIPES UNDER A SMALL TORSION\nSTIFFNESS BY DEGREE OF FREEDOM\nRUN OPTIONS\n"
      "2 3 1 0 0 0 0 1 0 0 0 1 0 0 0 1 0 1 0 0 0 0 0 0\nPILE CAP\n3.0 3.0 1 0.0 0.0 0\nLOAD CASES\n" +
      std::to_string(loads.size()) + " 0 1 10 0\n";
  for (const std::string& load : loads) {
    s += "1 1 0 1 0 100 100\n" + tolerances + " 1.0 0.05\nSTIFFNESS\n0 " + std::to_string(kind) +
         " 1 0 0 0 0 0\n1 10 1.0 0 0.0 0.0 0 0 0 0 0\n0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1\n" +
         load + " 0.0 0.0 0.0\n0\n" + std::to_string(values.size()) + "\n";
    for (double v : values) s += test::subgrade::num(v) + "\n";
    s += "0\n0\n";
  }
  s += "LOAD COMBINATIONS\n0 0 1 5 0\nDISTRIBUTED LOAD SETS\n0\nSOIL MOVEMENT SETS\n0\nPILE ROWS\n4\n";
  for (const char* y : {"-1.2", "1.2"}) {
    for (const char* z : {"-1.2", "1.2"}) {
      s += std::string("2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n1 ") + y + " " + z + " 0.0 90.0 0.0 -1\n";
    }
  }
  return s +
         "PILE TYPES\n1\n1 1\n50 20 1\n0.0 20 1\nCROSS SECTIONS\n1\n1 1 1 0\n'PIPE 600 X 16'\n"
         "600 568 0.0 0.0 0.0 0.0 0.0 0.0\n"
         "77000000 29355.04176 1252403501 1252403501 0.0 192870.1392 0.0 0.0 200000000 0.0 1884.955592 0 0.0 0.0 0\n"
         "0 0 16 1 0 0\n'PIPE 600 X 16'\n"
         "SOIL LAYERS\n2\n1 1\n0.0 6.05\n2 9\n7 20 0.0 0.0 0.0 0.02 0.0 0.0 0.0\n7 35 0.0 0.0 0.0 0.02 0.0 0.0 0.0\n"
         "2 4\n6.05 30\n2 9\n10 0.0 38.0 34000 0.0 0.0 0.0 0.0 0.0\n10 0.0 38.0 34000 0.0 0.0 0.0 0.0 0.0\n"
         "P-Y CURVES TO PRINT\n0\nROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n1\n1\n"
         "ROWS WITH GENERATED TORQUE-ROTATION CURVES\n1\n1\nUSER MOMENT-CURVATURE SETS\n0\n"
         "MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS\n0\nCHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES\n0\n";
}

// At the case's tolerances the torsional and the lateral stiffness of both levels are within 1 % of those of
// piles and cap closed to 1E-9 m, and the couplings the group does not have stay negligible: the torsion's levels
// are solved again with the piles closed finer, and the files hold each level once.
TEST(SmallMovementStiffness, StiffnessAtTheCaseTolerancesIsThatOfTheFineClosure) {
  const std::vector<std::string> load = {"0 200 0 0 0 20"};
  RunFolder run, fine;
  run.write(RunFolder::kInput, small_torsion_input("1e-06 1e-06", load, {0.5, 1.0}));
  fine.write(RunFolder::kInput, small_torsion_input("1e-09 1e-09", load, {0.5, 1.0}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  ASSERT_EQ(fine.call(), 0) << fine.read(RunFolder::kRuntime);
  const auto K = printed_matrices(run.read(RunFolder::kResults), 6);
  const auto want = printed_matrices(fine.read(RunFolder::kResults), 6);
  ASSERT_EQ(K.size(), 2u);
  ASSERT_EQ(want.size(), 2u);
  for (std::size_t level = 0; level < 2; ++level) {
    ASSERT_EQ(K[level].size(), 6u);
    ASSERT_EQ(want[level].size(), 6u);
    for (std::size_t d : {1u, 3u}) {
      EXPECT_NEAR(K[level][d][d], want[level][d][d], 0.01 * want[level][d][d]) << level + 1 << ": K" << d + 1;
    }
    const double scale = std::sqrt(K[level][1][1] * K[level][3][3]);
    EXPECT_LT(std::abs(K[level][1][3]), 1e-6 * scale) << level + 1;
    EXPECT_LT(std::abs(K[level][3][1]), 1e-6 * scale) << level + 1;
  }
  EXPECT_EQ(run.read(RunFolder::kResults).find("NOT RESOLVED"), std::string::npos);
  EXPECT_NE(run.read(RunFolder::kRuntime).find("     DOF :     4 POINT :     1 SOLVED AGAIN, PILE TOLERANCE "),
            std::string::npos);
  std::string status = "LOAD CASE :     1\n";
  for (int dof = 1; dof <= 6; ++dof) {
    for (int level = 1; level <= 2; ++level) {
      status += "      DOF :     " + std::to_string(dof) + " POINT :     " + std::to_string(level) + "\n";
      status += dof == 2 || dof == 4 ? "    1 ANALYSIS COMPLETED\n"
                                     : "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n";
    }
  }
  status += "      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n";
  EXPECT_EQ(case_part(run.read(RunFolder::kStatus), 1), status);
  EXPECT_EQ(lines_of(run.read(kStiffnessPoints)).size(), 12u);
}

// A torsion of 2 kN-m, so small that the heads move little more than the finest closure the level is solved at
// (1E-10 m): that solve is compared with one closed ten times coarser, the two give the same column, and the
// torsion's stiffness is that of piles closed to 1E-9 m, with no warning.
TEST(SmallMovementStiffness, TorsionAtTheFloorIsJudgedByTwoSolvesThatAgree) {
  RunFolder run, fine;
  run.write(RunFolder::kInput, small_torsion_input("1e-06 1e-06", {"0 0 0 0 0 2"}, {1.0}));
  fine.write(RunFolder::kInput, small_torsion_input("1e-09 1e-09", {"0 0 0 0 0 2"}, {1.0}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  ASSERT_EQ(fine.call(), 0) << fine.read(RunFolder::kRuntime);
  const std::string log = run.read(RunFolder::kRuntime);
  EXPECT_EQ(lines_with(log, "SOLVED AGAIN"),
            (std::vector<std::string>{"     DOF :     4 POINT :     1 SOLVED AGAIN, PILE TOLERANCE   0.10000E-09",
                                      "     DOF :     4 POINT :     1 SOLVED AGAIN, PILE TOLERANCE   0.10000E-08"}));
  const auto K = printed_matrices(run.read(RunFolder::kResults), 6);
  const auto want = printed_matrices(fine.read(RunFolder::kResults), 6);
  ASSERT_EQ(K.size(), 1u);
  ASSERT_EQ(want.size(), 1u);
  EXPECT_NEAR(K[0][3][3], want[0][3][3], 0.01 * want[0][3][3]);
  EXPECT_EQ(run.read(RunFolder::kResults).find("WERE NOT RESOLVED"), std::string::npos);
}

// A torsion of 0.146 kN-m on four pinned 762 mm pipes under an embedded cap turns it by a nanoradian: its piles
// closed to 7.62E-11 and to 7.62E-10 m stop at one state, 9 % off the torsion's own, so those two solves say
// nothing of it, and the level is solved a decade finer, which moves. K44 is then within 2 % of piles closed a
// thousand times finer than the case's tolerances.
TEST(SmallMovementStiffness, TwoSolvesStoppedAtOneStateAreJudgedByAThirdThatMoves) {
  const std::string input = test::read_file(std::filesystem::path(QUORL_SOURCE_DIR) / "tests" / "data" /
                                            "group-2x2-pinned-small-torsion-level.in");
  std::string finer = input;
  const std::string tolerances = "7.62e-07 7.62e-07";
  finer.replace(finer.find(tolerances), tolerances.size(), "7.62e-10 7.62e-10");
  RunFolder run, fine;
  run.write(RunFolder::kInput, input);
  fine.write(RunFolder::kInput, finer);
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  ASSERT_EQ(fine.call(), 0) << fine.read(RunFolder::kRuntime);
  EXPECT_EQ(lines_with(run.read(RunFolder::kRuntime), "SOLVED AGAIN"),
            (std::vector<std::string>{"     DOF :     4 POINT :     1 SOLVED AGAIN, PILE TOLERANCE   0.76200E-10",
                                      "     DOF :     4 POINT :     1 SOLVED AGAIN, PILE TOLERANCE   0.76200E-09",
                                      "     DOF :     4 POINT :     1 SOLVED AGAIN, PILE TOLERANCE   0.76200E-11"}));
  const auto K = printed_matrices(run.read(RunFolder::kResults), 6);
  const auto want = printed_matrices(fine.read(RunFolder::kResults), 6);
  ASSERT_EQ(K.size(), 1u);
  ASSERT_EQ(want.size(), 1u);
  EXPECT_NEAR(K[0][3][3], want[0][3][3], 0.02 * want[0][3][3]);
}

// A torsion of 0.05 kN-m turns the four pipes' heads by less than five times the finest closure a level is solved
// at (1E-10 m): no solve could judge it, so the level is not solved again and its column is named at once.
TEST(SmallMovementStiffness, AMovementBelowTheFloorIsNamedWithoutSolvingAgain) {
  RunFolder run;
  run.write(RunFolder::kInput, small_torsion_input("1e-06 1e-06", {"0 0 0 0 0 0.05"}, {1.0}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  EXPECT_TRUE(lines_with(run.read(RunFolder::kRuntime), "SOLVED AGAIN").empty());
  EXPECT_NE(run.read(RunFolder::kResults)
                .find("     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K44  \n"
                      "     WERE NOT RESOLVED SINCE THE CAP MOVED TOO LITTLE AGAINST THE PILE TOLERANCE\n"),
            std::string::npos);
}

// A target of 1E-5 m along Y, as little as ten pile tolerances, for one trial under 2 kN (search mode 0): the
// trial's piles are closed finely enough for the target, and the group's secant stiffness at the origin is that of
// piles closed to 1E-9 m.
TEST(SmallMovementStiffness, SmallTargetGivesTheStiffnessOfTheFineClosure) {
  const std::vector<double> values = target_case({1.0}, 0, 2, 1e-5, 5.0, 10);
  RunFolder run, fine;
  run.write(RunFolder::kInput, small_torsion_input("1e-06 1e-06", {"0 2 0 0 0 0"}, values, 11));
  fine.write(RunFolder::kInput, small_torsion_input("1e-09 1e-09", {"0 2 0 0 0 0"}, values, 11));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  ASSERT_EQ(fine.call(), 0) << fine.read(RunFolder::kRuntime);
  const std::vector<Matrix> K = cap_stiffness_blocks(run.read(kCapStiffness));
  const std::vector<Matrix> want = cap_stiffness_blocks(fine.read(kCapStiffness));
  ASSERT_EQ(K.size(), 1u);
  ASSERT_EQ(want.size(), 1u);
  for (std::size_t d = 0; d < 6; ++d) {
    EXPECT_NEAR(K[0][d][d], want[0][d][d], 0.01 * want[0][d][d]) << "K" << d + 1 << d + 1;
  }
}

// ---- Thread count ----

// A target search and an estimation by degree of freedom in one input give the same bytes on every file on one
// thread and on eight (the timing lines aside); with the caller's default of eight threads the processor lines
// show that the four rows really ran on four threads.
TEST(StiffnessRun, ReportsAreTheSameOnOneThreadAndOnEight) {
  test::CallerThreads caller(8);
  std::string processors[2];
  const std::vector<Case> cases = {
      {"LATERAL TARGET", 11, {{40000.0, 8000.0, 0, 0, 0, 0, 0, 0, 0}}, target_case({0.5, 1.0}, 1, 2, 0.05, 1.0, 10)},
      {"BY DEGREE OF FREEDOM", 1, {{40000.0, 8000.0, 300000.0, 8000.0, 300000.0, 0.0, 0, 0, 0}}, {0.5, 1.0}},
  };
  std::vector<std::string> outputs[2];
  for (int t = 0; t < 2; ++t) {
    RunFolder run;
    run.write(RunFolder::kInput, group_input(cases, Group{3, 60, 40000.0, t == 0 ? 1 : 8}));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    processors[t] = test::processor_lines(run.read(RunFolder::kRuntime));
    for (int file : {RunFolder::kResults, RunFolder::kSummary, RunFolder::kDetailed, RunFolder::kStatus,
                     RunFolder::kCaseSummary, RunFolder::kRuntime, RunFolder::kTrace, kCapStiffness, kDiagnostic,
                     kStiffnessPoints, kEquivStiffness}) {
      std::string text;
      for (const std::string& line : lines_of(test::without_timing(run.read(file)))) {
        if (line.find(" processing :") == std::string::npos) text += line + "\n";
      }
      // From the computation on: the run header above it names the folder.
      const std::size_t at = text.find("COMPUTATION");
      outputs[t].push_back(at == std::string::npos ? text : text.substr(at));
    }
  }
  for (std::size_t f = 0; f < outputs[0].size(); ++f) {
    EXPECT_FALSE(outputs[0][f].empty()) << f;
    EXPECT_TRUE(outputs[0][f] == outputs[1][f]) << f;
  }
  // Two cases and the run.
  EXPECT_EQ(processors[0], test::repeated("     Number Processors :  1/ 8\n", 3));
  EXPECT_EQ(processors[1], test::repeated("     Number Processors :  4/ 8\n", 3));
}

// A rerun in the same folder: the target search of the first run writes the cap stiffness and diagnostic files,
// the total load of the second writes neither, and neither keeps the first run's matrices.
TEST(StiffnessRun, RerunWithoutEstimationLeavesNoEarlierMatrices) {
  const std::array<double, 9> load{40000.0, 8000.0, 0, 0, 0, 0, 0, 0, 0};
  RunFolder run;
  run.write(RunFolder::kInput, group_input({Case{"NO TARGET", 11, {load}, target_case({1.0}, 1, 0, 0.05, 1.0, 10)}},
                                           Group{}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  ASSERT_EQ(cap_stiffness_blocks(run.read(kCapStiffness)).size(), 1u);
  ASSERT_NE(run.read(kDiagnostic), "");
  run.write(RunFolder::kInput, group_input({Case{"TOTAL LOAD", 0, {load}, {}}}, Group{}));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  EXPECT_NE(run.read(RunFolder::kStatus).find("    1 ANALYSIS COMPLETED"), std::string::npos);
  EXPECT_EQ(run.read(kCapStiffness), "");
  EXPECT_EQ(run.read(kDiagnostic), "");
}

}  // namespace stiffness_run_test
}  // namespace
}  // namespace quorl
