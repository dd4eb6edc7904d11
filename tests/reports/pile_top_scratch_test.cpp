// The pile-top scratch records: the eight records of a row as their layouts write them, read back to the values
// the text holds (three-digit exponents included), the extremes along a pile with the depths where they occur,
// and a short or damaged file.
#include "reports/pile_top_scratch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "input/labels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace pile_top_scratch_test {

using test::read_file;
using test::TempDir;
using test::write_file;

using TopSet = std::array<double, kPileTopValues>;

// The value a decimal text stands for.
double text_value(const char* s) { return std::strtod(s, nullptr); }

class PileTopScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();  // too large for the stack
    ctx_->names.line[17] = path();
    ctx_->options.unit_system = 1;  // inches and pounds, printed in feet and kips
    ctx_->options.force_unit_flag = 1;
    UNITS(ctx_->labels, 1, 1);
  }
  std::string path() const { return (dir_ / "scratch.txt").string(); }
  void open_for_writing() { ASSERT_EQ(open_pile_top_scratch_for_writing(ctx_->files, ctx_->names), 0); }
  std::string written() {
    ctx_->files.close(kPileTopScratchFile);
    return read_file(path());
  }
  void open_for_reading() { ASSERT_EQ(open_pile_top_scratch_for_reading(ctx_->files, ctx_->names), 0); }
  ScratchRead read(PileTopScratchRow& row, unsigned records = kAllScratchRecords) {
    return read_pile_top_row(ctx_->files, ctx_->options.dimension, records, row);
  }

  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
  PileResultRecord values_{};
};

// 29 fields, each led by `gap` blanks, from the fields given for some columns and `rest` for the others.
std::string columns(int gap, const std::vector<std::pair<int, std::string>>& given, const std::string& rest) {
  std::string s;
  for (int q = 1; q <= kResultQuantities; ++q) {
    std::string f = rest;
    for (const auto& [c, text] : given) {
      if (c == q) f = text;
    }
    s += std::string(static_cast<std::size_t>(gap), ' ') + f;
  }
  return s;
}

// The first n lines of a text, each with its line end.
std::string first_lines(const std::string& text, int n) {
  std::size_t end = 0;
  for (int i = 0; i < n && end < text.size(); ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

TEST_F(PileTopScratch, ThreeDimensionalRowWrittenAndReadBack) {
  ctx_->options.dimension = 3;
  // Displacements (in, rad), reactions (lb, lb-in), stress (psi).
  const TopSet global{0.5, -0.012345678, 0.0, 1.23456789e-3, 2.0e-105, -7.5,
                      1500.0, -2.5e5, 1.23456789e108, 0.04, 123456.0, -99999.0, 2.5e4};
  const TopSet local{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 1000.0, 2000.0, 3000.0, 4000.0, 5000.0, 6000.0, 9.9e9};
  // Along the pile, three nodes 12 in apart; the columns not set are 0 everywhere.
  const std::array<std::pair<int, std::array<double, 3>>, 6> along{{
      {1, {3.0, 1.0, 2.0}},
      {2, {5.0, 5.0, 5.0}},               // constant: both extremes at the head
      {9, {-2e6, 4e6, 4e6}},              // lb-in; the tie keeps the shallower node
      {19, {1.23456789e108, 0.0, -1.5e-103}},  // psi
      {24, {0.5, 0.25, 0.75}},
      {29, {-1.0, -1.0, -3.0}},
  }};
  for (const auto& [q, v] : along) {
    for (int k = 4; k <= 6; ++k) values_(q)(k) = v[static_cast<std::size_t>(k - 4)];
  }
  values_(1)(7) = -50.0;  // beyond the last node

  open_for_writing();
  write_pile_top_records(ctx_->files, ctx_->options, 2, global, local);
  PMINMX(ctx_->files, ctx_->options, ctx_->labels, 2, 6, 12.0, values_);

  const std::string lead = "          2      ";  // 5X I6 6X
  const std::string zero_e = " 0.00000E+00";
  const std::string zero_f = "     0.0000";
  const std::string expected =
      lead + " 0.50000    " "  " "-1.23457E-02" "  " "  0.0000    " "  " " 1.23457E-03" "  " " 2.00000-105" "  " +
      " -7.5000    \n" +
      lead + "  1.5000    " "  " " -250.00    " "  " " 1.23457+105" "  " " 4.00000E-05" "  " "  123.46    " "  " +
      " -99.999    " "  " "  25.000    \n" +
      lead + "  1.0000    " "  " "  2.0000    " "  " "  3.0000    " "  " "  4.0000    " "  " "  5.0000    " "  " +
      "  6.0000    \n" +
      lead + "  1.0000    " "  " "  2.0000    " "  " "  3.0000    " "  " "  4.0000    " "  " "  5.0000    " "  " +
      "  6.0000    " "  " "  25.000    \n" +
      // Minima in kips and kip-in for columns 9 to 23, at depths in feet.
      "        2  " +
      columns(2, {{1, " 0.10000E+01"}, {2, " 0.50000E+01"}, {9, "-0.20000E+04"}, {19, "-0.15000-105"},
                  {24, " 0.25000E+00"}, {29, "-0.30000E+01"}},
              zero_e) +
      "\n     x(FT) " + columns(3, {{1, "     1.0000"}, {19, "     2.0000"}, {24, "     1.0000"}, {29, "     2.0000"}}, zero_f) +
      "\n        2  " +
      columns(2, {{1, " 0.30000E+01"}, {2, " 0.50000E+01"}, {9, " 0.40000E+04"}, {19, " 0.12346+106"},
                  {24, " 0.75000E+00"}, {29, "-0.10000E+01"}},
              zero_e) +
      "\n     x(FT) " + columns(3, {{9, "     1.0000"}, {24, "     2.0000"}}, zero_f) + "\n";
  EXPECT_EQ(written(), expected);

  open_for_reading();
  PileTopScratchRow row;
  ASSERT_TRUE(read(row));
  for (int r = 0; r < 4; ++r) EXPECT_EQ(row.top_row[static_cast<std::size_t>(r)], 2);
  EXPECT_EQ(row.minimum_row, 2);
  EXPECT_EQ(row.maximum_row, 2);
  // The values as the text holds them; a record of six values reads 0 for the seventh.
  const std::array<std::array<double, 7>, 4> top{{
      {0.5, text_value("-1.23457E-02"), 0.0, text_value("1.23457E-03"), text_value("2.00000e-105"), -7.5, 0.0},
      {1.5, -250.0, text_value("1.23457e105"), text_value("4.0e-5"), text_value("123.46"), text_value("-99.999"), 25.0},
      {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 0.0},
      {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 25.0},
  }};
  EXPECT_EQ(row.top, top);
  EXPECT_EQ(row.minimum_depth_text, "x(FT)");
  EXPECT_EQ(row.maximum_depth_text, "x(FT)");
  EXPECT_EQ(row.minimum[18], text_value("-0.15000e-105"));
  EXPECT_EQ(row.maximum[18], text_value("0.12346e106"));
  EXPECT_EQ(row.minimum[8], -2000.0);
  EXPECT_EQ(row.maximum_depth[8], 1.0);
  EXPECT_EQ(row.minimum_depth[0], 1.0);
  EXPECT_EQ(row.minimum_depth[28], 2.0);
  EXPECT_EQ(row.maximum_depth[28], 0.0);
  EXPECT_EQ(read(row).kind, ScratchRead::kMissing);
}

TEST_F(PileTopScratch, TwoDimensionalRowsInOrder) {
  ctx_->options.dimension = 2;
  // X, Y, rotation, forces X, Y, moment, stress; values 8 to 13 unused.
  const TopSet global{0.25, -0.5, 1e-3, 2000.0, -3000.0, 4.5e6, 1.2e4, 77.0, 77.0, 77.0, 77.0, 77.0, 77.0};
  const TopSet local{1.0, 2.0, 3.0, 4000.0, 5000.0, 6000.0, 99.0, 77.0, 77.0, 77.0, 77.0, 77.0, 77.0};
  open_for_writing();
  for (int r = 1; r <= 3; ++r) {
    TopSet g = global;
    g[0] = 0.25 * r;
    write_pile_top_records(ctx_->files, ctx_->options, r, g, local);
    for (int k = 4; k <= 5; ++k) values_(18)(k) = 1000.0 * r * (k - 3);  // axial force, lb
    PMINMX(ctx_->files, ctx_->options, ctx_->labels, r, 5, 6.0, values_);
  }
  const std::string text = written();
  const std::string lead = "          1      ";
  EXPECT_EQ(first_lines(text, 4),
            lead + " 0.25000    " "  " "-0.50000    " "  " " 1.00000E-03\n" +
            lead + "  2.0000    " "  " " -3.0000    " "  " "  4500.0    " "  " "  12.000    \n" +
            lead + "  1.0000    " "  " "  2.0000    " "  " "  3.0000    \n" +
            lead + "  4.0000    " "  " "  5.0000    " "  " "  6.0000    " "  " "  12.000    \n");

  open_for_reading();
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    PileTopScratchRow row;
    ASSERT_TRUE(read(row));
    EXPECT_EQ(row.top_row, (std::array<int32_t, 4>{r, r, r, r}));
    EXPECT_EQ(row.top[0], (std::array<double, 7>{0.25 * r, -0.5, 1e-3, 0, 0, 0, 0}));
    EXPECT_EQ(row.top[3], (std::array<double, 7>{4.0, 5.0, 6.0, 12.0, 0, 0, 0}));
    EXPECT_EQ(row.minimum_row, r);
    EXPECT_EQ(row.maximum_row, r);
    EXPECT_EQ(row.minimum[17], 1.0 * r);  // kips, at the head
    EXPECT_EQ(row.maximum[17], 2.0 * r);  // one increment down: 0.5 ft
    EXPECT_EQ(row.minimum_depth[17], 0.0);
    EXPECT_EQ(row.maximum_depth[17], 0.5);
  }
}

TEST_F(PileTopScratch, ExtremesOfAPileWithoutIncrements) {
  ctx_->options.dimension = 3;
  for (int q = 1; q <= kResultQuantities; ++q) {
    values_(q)(4) = -q;
    values_(q)(5) = 1000.0;  // beyond the last node
  }
  open_for_writing();
  PMINMX(ctx_->files, ctx_->options, ctx_->labels, 1, 4, 12.0, values_);  // the head alone
  PMINMX(ctx_->files, ctx_->options, ctx_->labels, 2, 3, 12.0, values_);  // no real node
  const std::string text = written();
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < text.size(); p = text.find('\n', p) + 1) {
    lines.push_back(text.substr(p, text.find('\n', p) - p));
  }
  ASSERT_EQ(lines.size(), 8u);
  // Pile 1: the head's values (columns 9 to 23 in kips) are both the minima and the maxima, at depth 0.
  const std::string head =
      "        1  "
      "  -0.10000E+01  -0.20000E+01  -0.30000E+01  -0.40000E+01  -0.50000E+01  -0.60000E+01  -0.70000E+01"
      "  -0.80000E+01  -0.90000E-02  -0.10000E-01  -0.11000E-01  -0.12000E-01  -0.13000E-01  -0.14000E-01"
      "  -0.15000E-01  -0.16000E-01  -0.17000E-01  -0.18000E-01  -0.19000E-01  -0.20000E-01  -0.21000E-01"
      "  -0.22000E-01  -0.23000E-01  -0.24000E+02  -0.25000E+02  -0.26000E+02  -0.27000E+02  -0.28000E+02"
      "  -0.29000E+02";
  const std::string depths = "     x(FT) " + columns(3, {}, "     0.0000");
  EXPECT_EQ(lines[0], head);
  EXPECT_EQ(lines[2], head);
  EXPECT_EQ(lines[1], depths);
  EXPECT_EQ(lines[3], depths);
  // Pile 2: zeros.
  const std::string zeros = "        2  " + columns(2, {}, " 0.00000E+00");
  EXPECT_EQ(lines[4], zeros);
  EXPECT_EQ(lines[6], zeros);
  EXPECT_EQ(lines[5], depths);
  EXPECT_EQ(lines[7], depths);
}

TEST_F(PileTopScratch, ShortOrDamagedFile) {
  ctx_->options.dimension = 3;
  const std::string good = "          1       0.50000    \n";
  const std::string damaged = "          1          abc     \n";
  // Rows of eight records; the second row's third record is damaged, the third row ends after seven records.
  std::string text;
  for (int r = 0; r < 8; ++r) text += good;
  for (int r = 0; r < 8; ++r) text += r == 2 ? damaged : good;
  for (int r = 0; r < 7; ++r) text += good;
  write_file(path(), text);
  open_for_reading();
  PileTopScratchRow row;
  EXPECT_TRUE(read(row));
  // A reader that does not want record 3 passes over it; one that does stops at its line.
  const unsigned some = scratch_record(1) | scratch_record(2) | scratch_record(5);
  EXPECT_TRUE(read(row, some));
  ScratchRead r = read(row);
  EXPECT_EQ(r.kind, ScratchRead::kMissing);
  EXPECT_EQ(r.line, 23);

  ctx_->files.close(kPileTopScratchFile);
  open_for_reading();
  ASSERT_TRUE(read(row));
  r = read(row);
  EXPECT_EQ(r.kind, ScratchRead::kUnreadable);
  EXPECT_EQ(r.line, 11);
}

TEST_F(PileTopScratch, EachReportStartsTheFileAnew) {
  write_file(path(), "records of an earlier report\n");
  open_for_writing();  // a report of no pile rows
  EXPECT_EQ(written(), "");
  open_for_reading();
  PileTopScratchRow row;
  EXPECT_EQ(read(row).kind, ScratchRead::kMissing);
}

}  // namespace pile_top_scratch_test
}  // namespace
}  // namespace quorl
