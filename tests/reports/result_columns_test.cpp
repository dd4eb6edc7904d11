// The result columns a report prints: the selection from the case, combination or envelope options with the
// masks of the model, the axial load and the combinations; the column heads; the tables along a pile on the
// detailed and the results files.
#include "reports/result_columns.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "input/labels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace result_columns_test {

using test::read_file;
using test::TempDir;

class ResultColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();  // too large for the stack
    for (int ch : {kDetailedResultsFile, kResultsFile, kSummaryFile, kCaseSummaryFile}) {
      ASSERT_EQ(ctx_->files.open(ch, path(ch)), 0);
    }
  }
  std::string path(int channel) const { return (dir_ / ("ch" + std::to_string(channel) + ".txt")).string(); }
  std::string text(int channel) {
    ctx_->files.close(channel);
    return read_file(path(channel));
  }
  void labels(int dimension) {
    UNITS(ctx_->labels, 1, 1);  // English units, forces in kips
    COLLAB(ctx_->labels, dimension);
  }

  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
  PileResultRecord values_{};
};

std::set<int> printed(const ColumnFlags& f) {
  std::set<int> s;
  for (int q = 1; q <= kResultQuantities; ++q) {
    if (f(q) == 1) s.insert(q);
  }
  return s;
}

std::set<int> range(int from, int to, const std::set<int>& without = {}) {
  std::set<int> s;
  for (int q = from; q <= to; ++q) {
    if (!without.count(q)) s.insert(q);
  }
  return s;
}

const std::set<int> kAxial{1, 5, 6, 7, 8, 18};
const std::set<int> kPlane{3, 4, 7, 8, 10, 11, 13, 14, 16, 17, 21, 23};

TEST_F(ResultColumns, ReportColumnsFollowTheOptionsAndTheMasks) {
  CaseTables& t = ctx_->cases;
  ctx_->state.current_case = 2;
  t.cases(2).output.fill(1);         // every option of the current case; case 1 and combination 1 none
  t.combinations(3).output.fill(1);
  for (int q : {2, 9, 24}) t.case_envelope.output(q) = 1;
  for (int q : {5, 12, 25}) t.combination_envelope.output(q) = 1;

  struct Case {
    const char* what;
    int dimension, envelope, combination, axial_flag, axial_variation;
    std::set<int> expected;
  };
  const std::set<int> plane_with_axial = range(1, 23, kPlane);
  const Case cases[] = {
      {"3-D load case", 3, 0, 0, 0, 1, range(1, 23)},
      {"3-D load case, input load-settlement curve", 3, 0, 0, 3, 1, range(1, 23, kAxial)},
      {"3-D load case, no axial-load variation", 3, 0, 0, 0, 0, range(1, 23, kAxial)},
      {"3-D load combination", 3, 0, 3, 0, 1, range(1, 25)},
      {"2-D load case: column 3 selected and dropped", 2, 0, 0, 0, 1, plane_with_axial},
      {"2-D load combination, input curve", 2, 0, 3, 1, 1, {2, 9, 12, 15, 19, 20, 22, 24, 25}},
      {"load-case envelopes", 3, 1, 0, 0, 1, {2, 9}},
      {"load-combination envelopes", 3, 2, 3, 0, 1, {5, 12, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx_->case_control.current_combination = c.combination;
    ColumnFlags f;
    f.fill(7);
    PCOLOP(*ctx_, c.envelope, c.axial_flag, c.axial_variation, c.dimension, f);
    EXPECT_EQ(printed(f), c.expected);
    for (int q = 1; q <= kResultQuantities; ++q) EXPECT_TRUE(f(q) == 0 || f(q) == 1) << q;
  }
}

// The flag record of the detailed table: I10 with 29, then the flags in I5; each node record the depth and one
// value per flag, 16 columns each after 6 blanks.
TEST_F(ResultColumns, DetailedTableWritesEveryColumnThePileHas) {
  struct Case {
    const char* what;
    int dimension, row_curve, axial_variation, combination;
    const char* flags;
  };
  const Case cases[] = {
      // 23 columns, then no demand over capacity for a load case, then rotations and hinges in both planes.
      {"3-D load case", 3, 0, 1, 0,
       "        29    1    1    1    1    1    1    1    1    1    1    1    1    1    1    1    1    1    1    1    1"
       "    1    1    1    0    0    1    1    1    1"},
      // Thirteen columns: x, y, X, Y displacements, moment, shear, soil reaction, axial force, stress, rigidity,
      // distributed load, rotation and hinge, all in the bending plane.
      {"2-D load case", 2, 0, 1, 0,
       "        29    1    1    0    0    1    1    0    0    1    0    0    1    0    0    1    0    0    1    1    1"
       "    0    1    0    0    0    1    0    1    0"},
      {"2-D load combination", 2, -1, 1, 4,
       "        29    1    1    0    0    1    1    0    0    1    0    0    1    0    0    1    0    0    1    1    1"
       "    0    1    0    1    1    1    0    1    0"},
      {"3-D combination, input curve", 3, 2, 1, 4,
       "        29    0    1    1    1    0    0    0    0    1    1    1    1    1    1    1    1    1    0    1    1"
       "    1    1    1    1    1    1    1    1    1"},
      {"3-D load case, no axial-load variation", 3, -1, 0, 0,
       "        29    0    1    1    1    0    0    0    0    1    1    1    1    1    1    1    1    1    0    1    1"
       "    1    1    1    0    0    1    1    1    1"},
  };
  const int values_per_node[] = {27, 13, 15, 23, 21};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ctx_->files.open(kDetailedResultsFile, path(kDetailedResultsFile)), 0);
    PCOLSL(ctx_->files, 6, c.row_curve, c.axial_variation, c.combination, c.dimension, 1.0, values_);
    const std::string out = text(kDetailedResultsFile);
    const std::size_t end = out.find('\n');
    EXPECT_EQ(out.substr(0, end), c.flags);
    // Three nodes (4 to 6), each the depth and the values.
    std::vector<std::string> lines;
    for (std::size_t p = end + 1; p < out.size(); p = out.find('\n', p) + 1) lines.push_back(out.substr(p, out.find('\n', p) - p));
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& l : lines) EXPECT_EQ(l.size(), 6u + 16u * (1u + values_per_node[i]));
    ++i;
  }
}

TEST_F(ResultColumns, DetailedTableValues) {
  // A two-dimensional load case, input curve: columns 2, 9, 12, 15, 19, 20, 22, 26, 28.
  for (int q = 1; q <= kResultQuantities; ++q) {
    values_(q)(4) = q;
    values_(q)(5) = 10.0 * q;
    values_(q)(6) = -99.0;  // beyond the last node
  }
  values_(9)(4) = 1e-60;
  values_(12)(4) = -2.5e-5;
  values_(20)(4) = 1.25e9;
  PCOLSL(ctx_->files, 5, 1, 1, 0, 2, 2.5, values_);
  // Fixed notation with 8 significant digits and 4 blanks, or 1P exponent notation, 16 columns each.
  EXPECT_EQ(text(kDetailedResultsFile),
            "        29    0    1    0    0    0    0    0    0    1    0    0    1    0    0    1    0    0    0    1"
            "    1    0    1    0    0    0    1    0    1    0\n"
            "      "
            "   0.0000000    " "   2.0000000    " "   0.0000000    " " -2.50000000E-05" "   15.000000    "
            "   19.000000    " "  1.25000000E+09" "   22.000000    " "   26.000000    " "   28.000000    " "\n"
            "      "
            "   2.5000000    " "   20.000000    " "   90.000000    " "   120.00000    " "   150.00000    "
            "   190.00000    " "   200.00000    " "   220.00000    " "   260.00000    " "   280.00000    " "\n");
}

TEST_F(ResultColumns, HeadsOfTheFlaggedColumns) {
  labels(3);
  ColumnFlags some;
  some.fill(0);
  for (int q : {2, 9, 19}) some(q) = 1;
  ColumnFlags none;
  none.fill(0);
  struct Case {
    int mode;
    const ColumnFlags* flags;
    int channel;
    const char* expected;
  };
  // Each text in a 10-column (6-column) field framed by blanks; every line ends with a blank.
  const Case cases[] = {
      {0, &some, kResultsFile,
       " \n"
       "  " "      x     " "   DISPL.   " "   MOMENT   " "    TOTAL   " " \n"
       "  " "            " "    y-DIR   " "    z-DIR   " "   STRESS   " " \n"
       "  " "     FT     " "     IN     " "   KIP-IN   " "  KIP/IN**2 " " \n"
       "  " " ********** " " ********** " " ********** " " ********** " " \n"},
      {1, &some, kSummaryFile,
       " \n"
       "   " "  PILE  " "   DISPL.   " "   MOMENT   " "    TOTAL   " " \n"
       "   " "        " "    y-DIR   " "    z-DIR   " "   STRESS   " " \n"
       "   " "        " "     IN     " "   KIP-IN   " "  KIP/IN**2 " " \n"
       "   " " ****** " " ********** " " ********** " " ********** " " \n"},
      {4, &some, kSummaryFile,
       " \n"
       "       " "  PILE  " "   DISPL.   " "   MOMENT   " "    TOTAL   " " \n"
       "       " "        " "    y-DIR   " "    z-DIR   " "   STRESS   " " \n"
       "       " "        " "     IN     " "   KIP-IN   " "  KIP/IN**2 " " \n"},
      {2, &none, kCaseSummaryFile,
       " \n"
       "   " "  PILE  " " \n"
       "   " "        " " \n"
       "   " "        " " \n"
       "   " " ****** " " \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    COLHDR(ctx_->files, ctx_->labels, *c.flags, c.mode);
    EXPECT_EQ(text(c.channel), c.expected);
    ASSERT_EQ(ctx_->files.open(c.channel, path(c.channel)), 0);
  }
}

TEST_F(ResultColumns, HeadsEndThePendingLineFirst) {
  labels(2);
  ColumnFlags none;
  none.fill(0);
  ctx_->files.put(kResultsFile, "PENDING");
  COLHDR(ctx_->files, ctx_->labels, none, 3);
  EXPECT_EQ(text(kResultsFile),
            "PENDING \n"
            "       " "  PILE  " " \n"
            "       " "        " " \n"
            "       " "        " " \n");
}

TEST_F(ResultColumns, TableRowsAtTheNodeInterval) {
  ctx_->options.unit_system = 2;  // SI: depths as computed
  ColumnFlags none;
  none.fill(0);
  struct Case {
    int last_node, interval;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {14, 3, {"      0.0000", "      3.0000", "      6.0000", "      9.0000"}},
      {14, 20, {"      0.0000", "      10.000"}},
      {14, 10, {"      0.0000", "      10.000"}},
      {14, 0, {"      0.0000"}},
      {14, -2, {"      0.0000"}},
      {4, 5, {"      0.0000"}},  // a pile of no increments: the head
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.last_node << " " << c.interval);
    ASSERT_EQ(ctx_->files.open(kResultsFile, path(kResultsFile)), 0);
    PTABLE(ctx_->files, ctx_->options, none, c.last_node, c.interval, 1.0, values_);
    std::string expected;
    for (const std::string& r : c.rows) expected += " " + r + "\n";
    EXPECT_EQ(text(kResultsFile), expected);
  }
}

TEST_F(ResultColumns, TableRowsConvertDepthsAndForces) {
  ctx_->options.unit_system = 1;  // inches and pounds, printed in feet and kips
  ctx_->options.force_unit_flag = 1;
  ColumnFlags f;
  f.fill(0);
  for (int q : {2, 9, 19, 24}) f(q) = 1;
  values_(2)(4) = 0.0123;     // in
  values_(9)(4) = 1.5e6;      // lb-in
  values_(19)(4) = 2.5e4;     // psi
  values_(24)(4) = 0.75;
  values_(2)(5) = -0.5;
  values_(9)(5) = -2.0e7;
  values_(19)(5) = 1.0e3;
  values_(24)(5) = 1.25;
  PTABLE(ctx_->files, ctx_->options, f, 5, 1, 24.0, values_);
  EXPECT_EQ(text(kResultsFile),
            "       0.0000  1.2300E-02      1500.0      25.000      0.7500\n"
            "       2.0000     -0.5000 -2.0000E+04      1.0000      1.2500\n");
}

}  // namespace result_columns_test
}  // namespace
}  // namespace quorl
