// The shipped inputs that the user pages explain, each run whole and checked against what an engineer checks by
// hand: the embedded cap's group balances its load (piles and cap together, forces and moments about the origin)
// and its soil reactions lie on the soft-clay curve; a load above the group's capacity ends at a balanced part,
// which a smaller minimum step never lowers; the cap stiffness matrix is the inverse of the printed flexibilities;
// and the single pile given in English units gives the SI results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace examples_run_test {

namespace fs = std::filesystem;
using test::RunFolder;
using Row = std::vector<double>;

std::string shipped(const std::string& name) { return test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / name); }

// Whether every blank-separated word of `line` is a number; the numbers go to `row`.
bool numeric(const std::string& line, Row& row) {
  row.clear();
  std::istringstream words(line);
  for (std::string w; words >> w;) {
    char* end = nullptr;
    const double x = std::strtod(w.c_str(), &end);
    if (end == w.c_str() || *end != '\0') return false;
    row.push_back(x);
  }
  return !row.empty();
}

// The first `count` lines of numbers only after the `nth` (from 0) line holding `marker`.
std::vector<Row> rows_after(const std::string& text, const std::string& marker, std::size_t count, int nth = 0) {
  std::size_t at = text.find(marker);
  for (int k = 0; k < nth && at != std::string::npos; ++k) at = text.find(marker, at + 1);
  std::vector<Row> rows;
  if (at == std::string::npos) return rows;
  std::istringstream lines(text.substr(at));
  std::string line;
  std::getline(lines, line);
  for (Row row; rows.size() < count && std::getline(lines, line);) {
    if (numeric(line, row)) rows.push_back(row);
  }
  return rows;
}

// A run of `input` to its end, its reports kept.
struct Reports {
  std::string status, results, detailed, runtime;
};

Reports run_input(const std::string& input) {
  RunFolder run;
  run.write(RunFolder::kInput, input);
  const int status = run.call();
  EXPECT_EQ(status, 0) << run.read(RunFolder::kRuntime);
  return {run.read(RunFolder::kStatus), run.read(RunFolder::kResults), run.read(RunFolder::kDetailed),
          run.read(RunFolder::kRuntime)};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The global pile-top line of each pile of the first load: DISP X Y Z, ROT X Y Z, FOR X Y Z, MOM X Y Z, stress.
std::vector<Row> pile_tops(const std::string& detailed, int piles) {
  std::vector<Row> tops;
  for (int p = 0; p < piles; ++p) {
    const auto rows = rows_after(detailed, "* PILE TOP DISP. AND REACT. GLOBAL", 1, p);
    if (rows.size() == 1 && rows[0].size() == 13) tops.push_back(rows[0]);
  }
  return tops;
}

// The soft-clay curve of a static load below 8 y50: p = 0.5 pu (y / y50)^(1/3), pu = (3 + gamma z / c + J z / b) c b
// at most 9 c b, y50 = 2.5 e50 b (kN, m).
double soft_clay_p(double y, double z, double c, double gamma, double e50, double b) {
  const double np = std::min(3.0 + gamma * z / c + 0.5 * z / b, 9.0);
  return 0.5 * np * c * b * std::cbrt(y / (2.5 * e50 * b));
}

// The tutorial's group: four 600 mm piles with their heads 1 m below the ground at the cap's bottom, the cap 3 m x
// 3 m x 1 m buried to its top, in soft clay (c from 20 kPa at the ground to 70 kPa at 25 m, 8 kN/m3, e50 0.01),
// under 1600 kN down and 120 and 60 kN along Y and Z at the origin, the top of the cap.
TEST(ExamplesRun, EmbeddedCapGroupBalancesItsLoadOnTheSoftClayCurve) {
  const Reports r = run_input(shipped("embedded-cap-clay.in"));
  EXPECT_NE(r.status.find("ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n"), std::string::npos) << r.status;
  const std::vector<Row> tops = pile_tops(r.detailed, 4);
  ASSERT_EQ(tops.size(), 4u) << r.detailed;
  const auto cap = rows_after(r.results, "* PASSIVE RESISTANCE IN PILE CAP *", 1);
  ASSERT_EQ(cap.size(), 1u);
  ASSERT_EQ(cap[0].size(), 4u);
  const double hy = cap[0][0], hz = cap[0][1], position = cap[0][2];

  // Statics of the cap: the pile-top forces and the cap's resistance add up to the load, and their moments about
  // the origin to none (the heads at X = 1 m, Y and Z = -0.9 or 0.9 m, in the order of the rows).
  const double heads[4][3] = {{1.0, -0.9, -0.9}, {1.0, -0.9, 0.9}, {1.0, 0.9, -0.9}, {1.0, 0.9, 0.9}};
  double force[3] = {0.0, hy, hz};
  double moment[3] = {0.0, -position * hz, position * hy};
  for (int p = 0; p < 4; ++p) {
    const double* x = heads[p];
    const Row& t = tops[static_cast<std::size_t>(p)];
    for (int k = 0; k < 3; ++k) force[k] += t[static_cast<std::size_t>(6 + k)];
    moment[0] += t[9] + x[1] * t[8] - x[2] * t[7];
    moment[1] += t[10] + x[2] * t[6] - x[0] * t[8];
    moment[2] += t[11] + x[0] * t[7] - x[1] * t[6];
  }
  EXPECT_NEAR(force[0], 1600.0, 1e-6);
  EXPECT_NEAR(force[1], 120.0, 1e-3);  // the cap's part is printed to 6 digits
  EXPECT_NEAR(force[2], 60.0, 1e-3);
  for (double m : moment) EXPECT_NEAR(m, 0.0, 1e-3);

  // One p-y point: pile 1 at its head, 1 m below the ground (c 22 kPa), its resultant deflection and soil reaction
  // (columns 4 and 17 of the table along the pile, the first row after its column flags).
  const auto along = rows_after(r.detailed, "* EFFECTS FOR LATERALLY LOADED PILE *", 2);
  ASSERT_EQ(along.size(), 2u);
  ASSERT_EQ(along[1].size(), 22u);
  const double y = along[1][3], p = along[1][12];
  EXPECT_EQ(along[1][0], 0.0);
  EXPECT_NEAR(p, soft_clay_p(y, 1.0, 22.0, 8.0, 0.01, 0.6), 1e-6 * p);

  // The cap's resistance: the same clay read with the cap's diagonal as the width, spread as a triangle over the
  // metre buried, its resultant a third of it above the heads, split between Y and Z as the heads move (2 to 1).
  const double h = soft_clay_p(y, 1.0, 22.0, 8.0, 0.01, std::sqrt(18.0)) * 1.0 / 2.0;
  EXPECT_NEAR(hy + hz, h, 2e-5 * h);
  EXPECT_NEAR(hy, 2.0 * hz, 2e-5 * hy);
  EXPECT_NEAR(position, 1.0 - 1.0 / 3.0, 1e-5);
  EXPECT_NEAR(cap[0][3], std::sqrt(18.0), 1e-5);
}

// The percentage of "2 SOLUTION AT nn.nn %" on status.txt, or -1.
double part_carried(const std::string& status) {
  const std::string head = "    2 SOLUTION AT ";
  const std::size_t at = status.find(head);
  return at == std::string::npos ? -1.0 : std::strtod(status.c_str() + at + head.size(), nullptr);
}

// Three times the bridge pier's vertical load on its nine pipes: carried in part, the tables the balanced state of
// that part. A smaller minimum step takes the same steps and then more halvings, so it carries at least as much.
TEST(ExamplesRun, LoadAboveCapacityEndsAtABalancedPartThatASmallerMinimumStepNeverLowers) {
  const std::string input = shipped("pipe-group-overload.in");
  const Reports r = run_input(input);
  const double part = part_carried(r.status);
  ASSERT_GT(part, 0.0) << r.status;
  EXPECT_LT(part, 100.0);
  const auto load = rows_after(r.detailed, "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *", 1);
  ASSERT_EQ(load.size(), 1u);
  EXPECT_NEAR(load[0][0], part / 100.0 * 5.4e6, 0.005 / 100.0 * 5.4e6);  // lb, the percentage to 2 decimals
  const std::vector<Row> tops = pile_tops(r.detailed, 9);
  ASSERT_EQ(tops.size(), 9u);
  double piles = 0.0;
  for (const Row& t : tops) piles += t[6];
  EXPECT_NEAR(piles, load[0][0], 1e-6 * load[0][0]);

  const Reports finer = run_input(replaced(input, "\n1.0E-5 1.0E-5 1.0 0.05\n", "\n1.0E-5 1.0E-5 1.0 0.01\n"));
  const double finer_part = part_carried(finer.status);
  EXPECT_GE(finer_part, part) << finer.status;
  EXPECT_LT(finer_part, 100.0);
}

// The inverse of a small matrix by Gauss-Jordan elimination with partial pivoting.
std::vector<Row> inverse(std::vector<Row> a) {
  const std::size_t n = a.size();
  std::vector<Row> b(n, Row(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) b[i][i] = 1.0;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t i = c + 1; i < n; ++i)
      if (std::abs(a[i][c]) > std::abs(a[pivot][c])) pivot = i;
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    const double d = a[c][c];
    for (std::size_t k = 0; k < n; ++k) {
      a[c][k] /= d;
      b[c][k] /= d;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (i == c) continue;
      const double f = a[i][c];
      for (std::size_t k = 0; k < n; ++k) {
        a[i][k] -= f * a[c][k];
        b[i][k] -= f * b[c][k];
      }
    }
  }
  return b;
}

// The bridge pier's wind case with a torsion, its stiffness estimated at levels 0.5 and 1.0: every degree of
// freedom carried at each level, and each level's stiffness matrix the inverse of its flexibility columns
// S(k,i) = d(k) / P as results.txt prints them (6 digits each).
TEST(ExamplesRun, StiffnessMatrixOfEachLevelIsTheInverseOfItsFlexibilities) {
  const Reports r = run_input(shipped("pipe-group-stiffness.in"));
  for (int dof = 1; dof <= 6; ++dof) {
    for (int level = 1; level <= 2; ++level) {
      const std::string line = "      DOF :     " + std::to_string(dof) + " POINT :     " + std::to_string(level) +
                               "\n    1 ANALYSIS COMPLETED\n";
      EXPECT_NE(r.status.find(line), std::string::npos) << line;
    }
  }
  const std::string matrices = r.results.substr(r.results.find("* PILE CAP STIFFNESS ESTIMATION *"));
  for (int level = 1; level <= 2; ++level) {
    std::vector<Row> s(6, Row(6, 0.0));
    for (std::size_t i = 0; i < 6; ++i) {
      const auto rows = rows_after(r.results, "S1" + std::to_string(i + 1) + "  ", 2);
      ASSERT_EQ(rows.size(), 2u);
      const Row& column = rows[static_cast<std::size_t>(level - 1)];
      ASSERT_EQ(column.size(), 7u);
      EXPECT_EQ(column[0], level);
      for (std::size_t k = 0; k < 6; ++k) s[k][i] = column[k + 1];
    }
    const auto k_rows = rows_after(matrices, "FACTOR :    " + std::string(level == 1 ? "0.5000" : "1.0000"), 6);
    ASSERT_EQ(k_rows.size(), 6u);
    const std::vector<Row> expected = inverse(s);
    for (std::size_t i = 0; i < 6; ++i) {
      const Row& row = k_rows[i];
      ASSERT_EQ(row.size(), 7u);
      double largest = 0.0;
      for (std::size_t k = 0; k < 6; ++k) largest = std::max(largest, std::abs(row[k + 1]));
      for (std::size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(row[k + 1], expected[i][k], 5e-5 * largest) << "level " << level << " K" << i + 1 << k + 1;
    }
  }
}

// The single pile in clay given in SI and, every value converted with the exact factors, in English units: the
// same cap displacement and load at the origin in both cases (the free head and the head held against rotation).
TEST(ExamplesRun, SinglePileInEnglishUnitsGivesTheSiResults) {
  const Reports si = run_input(shipped("single-pile-clay.in"));
  const Reports english = run_input(shipped("single-pile-clay-english.in"));
  constexpr double kInch = 0.0254, kPound = 4.4482216152605e-3;  // m, kN
  const double displacement[3] = {kInch, kInch, 1.0};
  const double load[3] = {kPound, kPound, kPound * kInch};
  for (int load_case = 0; load_case < 2; ++load_case) {
    for (const auto& [marker, factors] : {std::pair{"* DISPLACEMENT OF PILE CAP AT ORIGIN *", displacement},
                                         std::pair{"* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *", load}}) {
      const auto a = rows_after(si.detailed, marker, 1, load_case);
      const auto b = rows_after(english.detailed, marker, 1, load_case);
      ASSERT_EQ(a.size(), 1u);
      ASSERT_EQ(b.size(), 1u);
      ASSERT_EQ(a[0].size(), 3u);
      ASSERT_EQ(b[0].size(), 3u);
      for (std::size_t k = 0; k < 3; ++k) {
        const double converted = b[0][k] * factors[k];
        EXPECT_NEAR(converted, a[0][k], 1e-6 * std::abs(a[0][k]) + 1e-12) << marker << " case " << load_case + 1;
      }
    }
  }
}

}  // namespace examples_run_test
}  // namespace
}  // namespace quorl
