// The equivalent-stiffness file: its records as the layout gives them, and the reader that turns the last trial's
// file into the pile-top values and the lumped lateral springs of the linear pile models.
#include "pilegroup/equiv_stiffness_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace equiv_stiffness_file_test {

using test::read_file;
using test::TempDir;
using test::write_file;

// Text right-aligned in w columns.
std::string right(int w, const std::string& text) { return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text; }

// Each test fills the tables or writes text to path(), then lets RDEQST work on the context alone,
// so the context must already hold the file name, the dimension, the row count and each row's pile
// type. The write tables (top, along) and the read tables (top_read, node_read) are separate, so a
// value read back can't be a leftover of what the test stored for writing.
class EquivFile : public ::testing::Test {
 protected:
  // A failed allocation here ends SetUp, and GoogleTest then skips the test body, so no test
  // indexes an unallocated table.
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();  // too large for the stack
    // The tables the file's writer and reader use, at their run capacities.
    WorkArrays& a = ctx_->arrays;
    ASSERT_TRUE(a.equiv.top.allocate(kRowSlots, 4));
    // Three values per node: the depth, then one stiffness for each of the two planes. The
    // two-dimensional model uses the first two.
    ASSERT_TRUE(a.equiv.along.allocate(kRowSlots, kMaxNodes, 3));
    ASSERT_TRUE(a.equiv.node_read.allocate(kRowSlots, kMaxNodes));
    for (auto& t : a.equiv.top_read) ASSERT_TRUE(t.allocate(kRowSlots));
    ASSERT_TRUE(a.row.pile_property.allocate(kRowSlots));
    // RDEQST gets no path argument; it finds the file through this entry.
    ctx_->names.line[19] = path();
  }
  std::string path() const { return (dir_ / "equiv.txt").string(); }
  // Rows with the given increments, one pile type per row.
  void model(int dimension, const std::vector<int>& increments) {
    // A row with n increments has n + 1 nodes, so text written for the reader must hold n + 1 node
    // records for that row.
    ctx_->options.dimension = dimension;
    ctx_->options.pile_rows = static_cast<int>(increments.size());
    for (int r = 1; r <= ctx_->options.pile_rows; ++r) {
      ctx_->arrays.row.pile_property(r) = r;
      // Rows and types count from 1, the vector from 0. Type r belongs to row r alone, so rows can
      // differ in their increments.
      ctx_->sections.type(r).increments = increments[static_cast<std::size_t>(r - 1)];
    }
  }
  // Both arguments count from 1; only the outer array, with one table per pile-top value, counts
  // from 0.
  double top(int value, int row) { return ctx_->arrays.equiv.top_read[static_cast<std::size_t>(value - 1)](row); }
  double spring(int row, int node) { return ctx_->arrays.equiv.node_read(row, node); }

  // Declared before ctx_, so the directory outlives the context: members are destroyed in reverse
  // order.
  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
};

// Matrix records: 5 blanks and the values in 19 columns; what the reader skips.
std::string matrix(int ndof) {
  std::string text = "LOAD CASE :     3\n     * EQV. STIFFNESS MATRIX AT ORIGIN *\n";
  for (int i = 1; i <= ndof; ++i) {
    text += "     ";
    for (int j = 1; j <= ndof; ++j) text += right(19, i == j ? "1.50000E+06" : "0.00000");
    text += " \n";
  }
  return text;
}

// A row block of the three-dimensional file, fields in the columns of the layout.
std::string row_3d(int row, const std::vector<std::string>& top, const std::string& h,
                   const std::vector<std::vector<std::string>>& nodes) {
  // The increment h stands alone on the line after the second heading, before the nodes. The
  // number of nodes is not checked here against the model.
  std::string text = "* PILE GROUP *" + right(6, std::to_string(row)) + "\n       * PILE TOP EQUIVALENT STIFFNESSES\n";
  for (const std::string& v : top) text += right(17, v);
  text += " \n       * EQUIVALENT STIFFNESSES ALONG PILE\n      " + right(16, h) + " \n";
  for (const auto& n : nodes) text += "      " + right(16, n[0]) + right(17, n[1]) + right(17, n[2]) + " \n";
  return text;
}

// One increment of 120, hence two nodes. 1.23456789+100 is the Fortran form of a three-digit
// exponent, which drops the E, and must be read as 1.23456789e100.
const std::string kRow1 = row_3d(1, {"-1250.50000", "2.50000000E+05", "1.23456789+100"}, "120.000000",
                                 {{"0.00000000", "10.0000000", "30.0000000"}, {"120.000000", "50.0000000", "20.0000000"}});
// Two increments of 2.5. The larger plane changes along the pile: a tie at the head, the second
// plane (8) at the middle node, the first (6 against -2) at the tip.
const std::string kRow2 =
    row_3d(2, {"0.50000000", "12.2500000", "0.00000000"}, "2.50000000",
           {{"0.00000000", "4.00000000", "4.00000000"}, {"2.50000000", "1.00000000E-03", "8.00000000"},
            {"5.00000000", "6.00000000", "-2.00000000"}});

TEST_F(EquivFile, ReadsTheThreeDimensionalLayout) {
  model(3, {1, 2});
  write_file(path(), matrix(6) + kRow1 + kRow2);
  ASSERT_TRUE(RDEQST(*ctx_));
  // The reader closes the file itself.
  EXPECT_FALSE(ctx_->files.is_open(kEquivStiffnessFile));
  EXPECT_EQ(top(1, 1), -1250.5);
  EXPECT_EQ(top(2, 1), 2.5e5);
  EXPECT_EQ(top(3, 1), 1.23456789e100);
  EXPECT_EQ(top(1, 2), 0.5);
  EXPECT_EQ(top(2, 2), 12.25);
  EXPECT_EQ(top(3, 2), 0.0);
  // The larger plane, times half the increment at the ends and the whole increment inside.
  EXPECT_EQ(spring(1, 1), 30.0 * 60.0);
  // With a single increment both nodes are ends, so each gets 120 / 2 = 60. Row 2 also has an
  // inner node: 4 x 1.25 = 5, 8 x 2.5 = 20 and 6 x 1.25 = 7.5.
  EXPECT_EQ(spring(1, 2), 50.0 * 60.0);
  EXPECT_EQ(spring(2, 1), 4.0 * 1.25);
  EXPECT_EQ(spring(2, 2), 8.0 * 2.5);
  EXPECT_EQ(spring(2, 3), 6.0 * 1.25);
}

TEST_F(EquivFile, ReadsTheTwoDimensionalLayout) {
  model(2, {1});
  // The plane layout has a 3 by 3 matrix, two pile-top values and one stiffness per node. With h =
  // 2 the half increment is 1, so the springs equal the stiffnesses in the file.
  write_file(path(), matrix(3) +
                         "* PILE GROUP *     1\n       * PILE TOP EQUIVALENT STIFFNESSES\n" + right(17, "-3.50000000") +
                         right(17, "7.00000000") + " \n       * EQUIVALENT STIFFNESSES ALONG PILE\n      " +
                         right(16, "2.00000000") + " \n      " + right(16, "0.00000000") + right(17, "5.00000000") +
                         " \n      " + right(16, "2.00000000") + right(17, "9.00000000") + " \n");
  ASSERT_TRUE(RDEQST(*ctx_));
  EXPECT_EQ(top(1, 1), -3.5);
  EXPECT_EQ(top(2, 1), 7.0);
  EXPECT_EQ(spring(1, 1), 5.0);
  EXPECT_EQ(spring(1, 2), 9.0);
}

TEST_F(EquivFile, AFileThatEndsEarlyOrHoldsNoNumberIsAFailedPoint) {
  model(3, {1, 2});
  // Cases three and four cut this text from its end. The search from size - 2 steps over the final
  // newline and finds the one before the last record. The last 19 characters are the 17-column
  // second plane, a blank and the newline.
  const std::string full = matrix(6) + kRow1 + kRow2;
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"the case record alone: the trial ended without the stiffness block", "LOAD CASE :     3\n"},
      {"an empty file", ""},
      {"the last node record missing", full.substr(0, full.rfind('\n', full.size() - 2) + 1)},
      {"a node record cut before its second plane", full.substr(0, full.size() - 19) + "\n"},
      {"a field that is no number", matrix(6) + row_3d(1, {"-1250.50000", "*****************", "0.0"}, "1.0",
                                                        {{"0", "1", "1"}, {"1", "1", "1"}}) + kRow2},
  };
  // All cases share one path and one context, so a failed read must also leave the file closed
  // before the next case rewrites it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(path(), c.text);
    EXPECT_FALSE(RDEQST(*ctx_));
    EXPECT_FALSE(ctx_->files.is_open(kEquivStiffnessFile));
  }
  // A file that can't be opened gives the same false result as a damaged one.
  std::filesystem::remove(path());
  EXPECT_FALSE(RDEQST(*ctx_));
}

TEST_F(EquivFile, WritesTheLayoutOfTheTwoDimensionalModel) {
  model(2, {1});
  EquivStiffness& e = ctx_->arrays.equiv;
  e.top(1, 1) = -1250.5;
  e.top(1, 2) = 2.5e5;
  e.top(1, 3) = 77.0;  // no torsion in the plane model
  // The fourth value is the increment h, which the file holds after the along-pile heading.
  e.top(1, 4) = 120.0;
  // In the write table the pile head is node 4 and the next node 5; in the table read back the
  // head is node 1.
  e.along(1, 4, 1) = 0.0;
  e.along(1, 4, 2) = 10.0;
  e.along(1, 5, 1) = 120.0;
  e.along(1, 5, 2) = 1.5e120;
  const double k[9] = {1000.0, -2.5, 0.0, -2.5, 1.5e6, 3.0, 0.0, 3.0, 0.125};  // by columns

  ASSERT_EQ(ctx_->files.open(kEquivStiffnessFile, path()), 0);
  write_equiv_case_record(ctx_->files, 12);
  write_stiffness_matrix(ctx_->files, kEquivStiffnessFile, 3, k, 3);
  write_equiv_rows(*ctx_);
  // Closed before the comparison, so that everything written is in the file, and before RDEQST
  // opens it again.
  ctx_->files.close(kEquivStiffnessFile);
  // Matrix entries carry six significant digits, row values nine. So 1.5e6 needs an exponent in
  // the matrix, while 2.5e5 still fits as 250000.000 in the row; 1.5e120 loses its E.
  const std::string expected =
      "LOAD CASE :    12\n"
      "     * EQV. STIFFNESS MATRIX AT ORIGIN *\n"
      "                 1000.00           -2.50000            0.00000 \n"
      "                -2.50000        1.50000E+06            3.00000 \n"
      "                 0.00000            3.00000            0.12500 \n"
      "* PILE GROUP *     1\n"
      "       * PILE TOP EQUIVALENT STIFFNESSES\n"
      "      -1250.50000       250000.000 \n"
      "       * EQUIVALENT STIFFNESSES ALONG PILE\n"
      "            120.000000 \n"
      "            0.00000000       10.0000000 \n"
      "            120.000000   1.50000000+120 \n";
  EXPECT_EQ(read_file(path()), expected);

  ASSERT_TRUE(RDEQST(*ctx_));
  EXPECT_EQ(top(1, 1), -1250.5);
  EXPECT_EQ(top(2, 1), 2.5e5);
  // Half of 120 times 10.
  EXPECT_EQ(spring(1, 1), 600.0);
  EXPECT_EQ(spring(1, 2), 1.5e120 * 60.0);
}

// Three pile-top values on the first line, the fourth after the along-pile heading, three values per node; a pile
// type without increments writes its head node only.
TEST_F(EquivFile, WritesTheLayoutOfTheThreeDimensionalModel) {
  model(3, {0, 1});
  EquivStiffness& e = ctx_->arrays.equiv;
  const double tops[2][4] = {{-1250.5, 2.5e5, 3.0, 120.0}, {0.5, 12.25, 0.0, 2.5}};
  for (int r = 1; r <= 2; ++r) {
    for (int v = 1; v <= 4; ++v) e.top(r, v) = tops[r - 1][v - 1];
  }
  // The first line is row 1's head node, the other two are row 2's nodes.
  const double nodes[3][3] = {{0.0, 10.0, 30.0}, {0.0, 4.0, 4.0}, {2.5, 1.0e-3, 8.0}};
  for (int v = 1; v <= 3; ++v) {
    e.along(1, 4, v) = nodes[0][v - 1];
    e.along(2, 4, v) = nodes[1][v - 1];
    e.along(2, 5, v) = nodes[2][v - 1];
  }
  // The writer must stop at the row's own node count and not print what the table holds below it.
  e.along(1, 5, 2) = 99.0;  // beyond the tip of row 1
  ASSERT_EQ(ctx_->files.open(kEquivStiffnessFile, path()), 0);
  write_equiv_rows(*ctx_);
  ctx_->files.close(kEquivStiffnessFile);
  // The expected text comes from the same helper as the reader's input, which ties the written
  // layout to the one read.
  EXPECT_EQ(read_file(path()),
            row_3d(1, {"-1250.50000", "250000.000", "3.00000000"}, "120.000000",
                   {{"0.00000000", "10.0000000", "30.0000000"}}) +
                row_3d(2, {"0.50000000", "12.2500000", "0.00000000"}, "2.50000000",
                       {{"0.00000000", "4.00000000", "4.00000000"}, {"2.50000000", "1.00000000E-03", "8.00000000"}}));
}

TEST_F(EquivFile, TheThreeDimensionalRecordsReadBackAsWritten) {
  model(3, {2});
  EquivStiffness& e = ctx_->arrays.equiv;
  // These values have few enough digits to survive nine-digit output, so exact equality holds
  // after the round trip.
  e.top(1, 1) = 812.25;
  e.top(1, 2) = 3.0e-7;
  e.top(1, 3) = -4.5e11;
  e.top(1, 4) = 0.5;
  const double planes[3][3] = {{0.0, 2.0, 3.0}, {0.5, 7.0, 6.0}, {1.0, 1.0e-30, 2.0e-30}};
  for (int k = 0; k < 3; ++k) {
    for (int v = 0; v < 3; ++v) e.along(1, 4 + k, 1 + v) = planes[k][v];
  }
  // Zeros will do, since the reader passes over the matrix.
  double matrix6[36] = {};
  ASSERT_EQ(ctx_->files.open(kEquivStiffnessFile, path()), 0);
  write_equiv_case_record(ctx_->files, 1);
  write_stiffness_matrix(ctx_->files, kEquivStiffnessFile, 6, matrix6, 6);
  write_equiv_rows(*ctx_);
  ctx_->files.close(kEquivStiffnessFile);

  ASSERT_TRUE(RDEQST(*ctx_));
  EXPECT_EQ(top(1, 1), 812.25);
  EXPECT_EQ(top(2, 1), 3.0e-7);
  EXPECT_EQ(top(3, 1), -4.5e11);
  // h is 0.5, so the ends take 0.25: 3 x 0.25 = 0.75, then 7 x 0.5 = 3.5 inside, where the first
  // plane is the larger.
  EXPECT_EQ(spring(1, 1), 3.0 * 0.25);
  EXPECT_EQ(spring(1, 2), 7.0 * 0.5);
  EXPECT_EQ(spring(1, 3), 2.0e-30 * 0.25);
}

}  // namespace equiv_stiffness_file_test
}  // namespace
}  // namespace quorl
