// The plastic hinges of a step: adjacent hinged nodes join into one hinge kept at the shallowest node, the
// counts per row and direction, the counter of piles with hinges, only nodes 4..L written; and the listing of a
// small group compared whole on both report files, in three and two dimensions.
#include "reports/hinge_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace hinge_tables_test {

using test::read_file;
using test::TempDir;

constexpr int kRows = 3;
constexpr double kStale = 9.0;  // a mark an earlier step left in the table

class HingeTables : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    values_ = std::make_unique<PileResultRecord>();
    HingeTable& h = ctx_->arrays.hinge;
    ASSERT_TRUE(h.value_z.allocate(kRows + 1, kMaxNodes));
    ASSERT_TRUE(h.value_y.allocate(kRows + 1, kMaxNodes));
    ASSERT_TRUE(h.count_z.allocate(kRows + 1));
    ASSERT_TRUE(h.count_y.allocate(kRows + 1));
    ASSERT_TRUE(ctx_->arrays.row.pile_property.allocate(kRows + 1));
  }
  // Opens the two report files, fixes the group (rows 1 and 3 of type 1, row 2 of type 2) and the units.
  void group(int dimension, int unit_system, double length1, int increments1, double length2, int increments2) {
    RunContext& c = *ctx_;
    c.options.pile_rows = kRows;
    c.options.dimension = dimension;
    c.options.unit_system = unit_system;
    c.sections.type(1).length = length1;
    c.sections.type(1).increments = increments1;
    c.sections.type(2).length = length2;
    c.sections.type(2).increments = increments2;
    c.arrays.row.pile_property(1) = 1;
    c.arrays.row.pile_property(2) = 2;
    c.arrays.row.pile_property(3) = 1;
    for (int ch : {kSummaryFile, kResultsFile}) ASSERT_EQ(c.files.open(ch, path(ch)), 0);
  }
  // The hinge values of one column of the pile record: 1 at the nodes given, 0 elsewhere.
  void hinged(int column, const std::vector<int>& nodes) {
    NodeValues& v = (*values_)(column);
    for (int k = 1; k <= kMaxNodes; ++k) v(k) = 0.0;
    for (int k : nodes) v(k) = 1.0;
  }
  std::string path(int channel) const { return (dir_ / ("ch" + std::to_string(channel) + ".txt")).string(); }
  std::string written(int channel) {
    ctx_->files.close(channel);
    return read_file(path(channel));
  }

  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
  std::unique_ptr<PileResultRecord> values_;
};

TEST_F(HingeTables, AdjacentHingedNodesJoinAtTheShallowestNode) {
  struct Case {
    const char* what;
    int last_node;
    std::vector<double> at;       // hinge values of nodes 1..24 (0 beyond)
    std::vector<int> marked;      // nodes 1..24 left with a positive mark
    int count;
    int counter_rise;
  };
  auto values = [](std::vector<std::pair<int, double>> given) {
    std::vector<double> v(25, 0.0);
    for (auto [k, x] : given) v[static_cast<std::size_t>(k)] = x;
    return v;
  };
  const std::vector<Case> cases = {
      {"two runs", 24, values({{10, 1.0}, {11, 2.0}, {12, 1.0}, {20, 0.5}}), {10, 20}, 2, 1},
      {"hinge at the head", 24, values({{4, 1.0}, {5, 1.0}, {7, 1.0}}), {4, 7}, 2, 1},
      {"hinge at the tip", 14, values({{14, 1.0}}), {14}, 1, 1},
      {"a gap of one node", 24, values({{8, 1.0}, {10, 1.0}}), {8, 10}, 2, 1},
      {"zero and negative are no hinge", 24, values({{8, 0.0}, {9, -1.0}}), {}, 0, 0},
      {"nodes beyond L not read", 14, values({{15, 1.0}, {16, 1.0}}), {}, 0, 0},
      {"a pile without nodes", 3, values({{4, 1.0}}), {}, 0, 0},
  };
  HingeTable& t = ctx_->arrays.hinge;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 1; k <= kMaxNodes; ++k) t.value_y(2, k) = kStale;
    t.count_y(2) = 7;
    NodeValues& v = (*values_)(29);
    for (int k = 1; k <= kMaxNodes; ++k) v(k) = k < 25 ? c.at[static_cast<std::size_t>(k)] : 0.0;
    int counter = 5;
    HINGST(t, 2, counter, c.last_node, *values_);
    EXPECT_EQ(t.count_y(2), c.count);
    EXPECT_EQ(counter, 5 + c.counter_rise);
    for (int k = 1; k <= 24; ++k) {
      SCOPED_TRACE(k);
      if (k < 4 || k > c.last_node) {
        EXPECT_EQ(t.value_y(2, k), kStale);  // never written
      } else {
        // A kept mark is the value as given, a node joined to the hinge above holds 0, the others the value.
        const double x = c.at[static_cast<std::size_t>(k)];
        const bool kept = std::find(c.marked.begin(), c.marked.end(), k) != c.marked.end();
        EXPECT_EQ(t.value_y(2, k), kept || x <= 0.0 ? x : 0.0);
      }
    }
  }
}

TEST_F(HingeTables, EachDirectionReadsItsOwnColumnAndCountsPilesNotHinges) {
  hinged(28, {6, 7, 12});
  hinged(29, {9});
  HingeTable& t = ctx_->arrays.hinge;
  int counter_z = 0, counter_y = 0;
  hinge_marks_z(t, 1, counter_z, 24, *values_);
  HINGST(t, 1, counter_y, 24, *values_);
  EXPECT_EQ(t.count_z(1), 2);
  EXPECT_EQ(t.count_y(1), 1);
  EXPECT_EQ(counter_z, 1);
  EXPECT_EQ(counter_y, 1);
  EXPECT_EQ(t.value_z(1, 6), 1.0);
  EXPECT_EQ(t.value_z(1, 7), 0.0);
  EXPECT_EQ(t.value_z(1, 9), 0.0);
  EXPECT_EQ(t.value_y(1, 9), 1.0);
  EXPECT_EQ(t.value_y(1, 6), 0.0);
}

// Three-dimensional group in English units at print level 2: rows 1 and 3 of 10 increments over 120 in (1 ft a
// node), row 2 of 20 over 120 in (0.5 ft a node). Row 1 also holds a mark beyond its last node from an earlier
// step, which is not listed.
TEST_F(HingeTables, ListingOfAGroupInThreeDimensions) {
  group(3, 1, 120.0, 10, 120.0, 20);
  HingeTable& t = ctx_->arrays.hinge;
  t.value_z(1, 20) = kStale;
  int counter_z = 0, counter_y = 0;
  hinged(28, {4, 5, 8});
  hinged(29, {});
  hinge_marks_z(t, 1, counter_z, 14, *values_);
  HINGST(t, 1, counter_y, 14, *values_);
  hinged(28, {8});
  hinged(29, {10, 11, 12, 24});
  hinge_marks_z(t, 2, counter_z, 24, *values_);
  HINGST(t, 2, counter_y, 24, *values_);
  hinged(28, {});
  hinged(29, {});
  hinge_marks_z(t, 3, counter_z, 14, *values_);
  HINGST(t, 3, counter_y, 14, *values_);
  ASSERT_EQ(counter_z, 2);
  ASSERT_EQ(counter_y, 1);
  hinge_listing(*ctx_, 2, counter_z, counter_y);
  const std::string expected =
      "\n"
      "       * FORMATION OF PLASTIC HINGES IN PILES *   \n"
      "\n"
      "        PILE     DIR          DEPTH  (FT)         \n"
      "          1     Z-DIR            0.0000 \n"
      "          1     Z-DIR            4.0000 \n"
      "          2     Z-DIR            2.0000 \n"
      "          2     Y-DIR            3.0000 \n"
      "          2     Y-DIR            10.000 \n";
  EXPECT_EQ(written(kSummaryFile), expected);
  EXPECT_EQ(written(kResultsFile), expected);
}

// Two-dimensional group in SI units: no direction text, no y lines even with y marks in the table, and at print
// level 1 nothing on ResultsFile.
TEST_F(HingeTables, ListingOfAGroupInTwoDimensions) {
  group(2, 2, 10.0, 10, 10.0, 20);
  HingeTable& t = ctx_->arrays.hinge;
  int counter_z = 0, counter_y = 0;
  hinged(28, {6});
  hinged(29, {6});
  hinge_marks_z(t, 1, counter_z, 14, *values_);
  HINGST(t, 1, counter_y, 14, *values_);
  hinged(28, {6, 7});
  hinge_marks_z(t, 2, counter_z, 24, *values_);
  hinged(28, {});
  hinge_marks_z(t, 3, counter_z, 14, *values_);
  hinge_listing(*ctx_, 1, counter_z, counter_y);
  EXPECT_EQ(written(kSummaryFile),
            "\n"
            "       * FORMATION OF PLASTIC HINGES IN PILES *   \n"
            "\n"
            "        PILE                  DEPTH  (M)          \n"
            "          1                      2.0000 \n"
            "          2                      1.0000 \n");
  EXPECT_EQ(written(kResultsFile), "");
}

TEST_F(HingeTables, AStepWithoutHingesWritesNothing) {
  group(3, 2, 10.0, 10, 10.0, 10);
  HingeTable& t = ctx_->arrays.hinge;
  t.count_z(1) = 1;  // left by an earlier step: the counters of this step decide
  t.value_z(1, 6) = 1.0;
  hinge_listing(*ctx_, 2, 0, 0);
  EXPECT_EQ(written(kSummaryFile), "");
  EXPECT_EQ(written(kResultsFile), "");
}

}  // namespace hinge_tables_test
}  // namespace
}  // namespace quorl
