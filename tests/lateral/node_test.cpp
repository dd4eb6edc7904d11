// The node layout of a pile: node depths and coordinates, the node ranges of the soil layers with the imaginary
// nodes above the head, and the stop below the deepest layer.
#include "lateral/node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace node_test {

constexpr int kRow = 1;
constexpr int kType = 1;

// One layout: the pile, the profile (layer tops; each bottom is the next top, the deepest one given) and the
// expected ranges of the layers.
struct Layout1 {
  const char* name;
  double head, length;
  int increments;
  std::vector<double> tops;
  double deepest;
  double batter;  // radians, with the batter-depth option on when not 0
  Status status;
  std::vector<std::pair<int, int>> ranges;
};

// With the pile top at depth 0, length 10 and 10 increments unless the case says otherwise.
const double kCosHalf = std::acos(0.5);
const std::vector<Layout1> kLayouts = {
    {"two layers", 0.0, 10.0, 10, {0.0, 5.0}, 20.0, 0.0, 0, {{1, 5}, {6, 11}}},
    {"three layers", 0.0, 10.0, 10, {0.0, 5.0, 7.0}, 20.0, 0.0, 0, {{1, 5}, {6, 7}, {8, 11}}},
    {"thin layer", 0.0, 10.0, 10, {0.0, 5.5, 5.7}, 20.0, 0.0, 0, {{1, 6}, {7, 7}, {8, 11}}},
    {"short pile", 0.0, 4.0, 4, {0.0, 5.0, 7.0}, 20.0, 0.0, 0, {{1, 5}, {0, 0}, {0, 0}}},
    {"head above the ground", -2.0, 10.0, 10, {0.0, 5.0}, 20.0, 0.0, 0, {{3, 7}, {8, 11}}},
    {"head in the first layer", 4.0, 10.0, 5, {0.0, 10.0}, 30.0, 0.0, 0, {{0, 3}, {4, 6}}},
    {"head in the second layer", 4.0, 10.0, 5, {0.0, 3.0, 10.0}, 30.0, 0.0, 0, {{1, 1}, {2, 3}, {4, 6}}},
    {"below the deepest layer", 0.0, 25.0, 5, {0.0, 5.0}, 20.0, 0.0, 3, {}},
    {"battered", 0.0, 10.0, 10, {0.0, 5.0, 7.0}, 20.0, kCosHalf, 0, {{1, 11}, {0, 0}, {0, 0}}},
};

class NodeLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    UNITS(c.labels, 1, 1);
    c.options.pile_rows = 1;
    c.sections.type_count = 1;
    c.arrays.row.pile_property(kRow) = kType;
    for (int ch : {kResultsFile, kRuntimeFile})
      ASSERT_EQ(c.files.open(ch, (dir_ / ("f" + std::to_string(ch))).string()), 0);
  }
  void set(const Layout1& l) {
    RunContext& c = *ctx_;
    c.sections.type(kType).length = l.length;
    c.sections.type(kType).increments = l.increments;
    c.arrays.row.head_x(kRow) = l.head;
    c.arrays.row.batter_angle(kRow) = l.batter;
    c.options.batter_depth_switch = l.batter != 0.0 ? 1 : 0;
    SoilCurves& s = c.soil_curves;
    s.layers = static_cast<int32_t>(l.tops.size());
    for (int L = 1; L <= s.layers; ++L) {
      s.top(L) = l.tops[static_cast<std::size_t>(L - 1)];
      s.bottom(L) = L < s.layers ? l.tops[static_cast<std::size_t>(L)] : l.deepest;
    }
    set_node_constants(c);
  }
  Status node(Status status = 99) {
    NodeWrites out = node_writes(*ctx_, LogSink(ctx_->files));
    NODE(*ctx_, out, kRow, status);
    return status;
  }
  std::pair<int, int> range(int L) const {
    return {ctx_->arrays.layer_nodes.first_node(kRow, L), ctx_->arrays.layer_nodes.last_node(kRow, L)};
  }
  std::string text(int channel) {
    ctx_->files.flush(channel);
    return test::read_file(dir_ / ("f" + std::to_string(channel)));
  }

  std::unique_ptr<RunContext> ctx_;
  test::TempDir dir_;
};

TEST_F(NodeLayout, LayersHoldTheirNodesWithImaginaryNodesAboveTheHead) {
  for (const Layout1& l : kLayouts) {
    SCOPED_TRACE(l.name);
    set(l);
    // Stale ranges of an earlier layout must not survive.
    for (int L = 1; L <= 3; ++L) ctx_->arrays.layer_nodes.first_node(kRow, L) = 77;
    ASSERT_EQ(node(), l.status);
    if (l.status != 0) continue;
    EXPECT_EQ(ctx_->py.increment(kType), l.length / l.increments);
    for (int L = 1; L <= static_cast<int>(l.ranges.size()); ++L) {
      EXPECT_EQ(range(L), l.ranges[static_cast<std::size_t>(L - 1)]) << "layer " << L;
    }
  }
}

TEST_F(NodeLayout, NodeDepthsFollowTheBatterAndCoordinatesTheAxis) {
  set(kLayouts.back());
  ASSERT_EQ(node(), 0);
  for (int i = 1; i <= 11; ++i) {
    EXPECT_NEAR(ctx_->arrays.nodes.depth(kRow, i), 0.5 * (i - 1), 1e-12) << i;
    EXPECT_EQ(ctx_->arrays.nodes.coordinate(kRow, i), 1.0 * (i - 1)) << i;
  }
  // Without the option the depths advance by the whole increment.
  ctx_->options.batter_depth_switch = 0;
  ASSERT_EQ(node(), 0);
  EXPECT_EQ(ctx_->arrays.nodes.depth(kRow, 11), 10.0);
  EXPECT_EQ(range(2), std::make_pair(6, 7));
}

TEST_F(NodeLayout, PileBelowTheDeepestLayerStopsWithTheFatalMessage) {
  set(kLayouts[7]);
  EXPECT_EQ(node(), status::kPileBelowDeepestLayer);
  // The tables as far as they were filled: node 6 at 25 is the first below the bottom at 20.
  EXPECT_EQ(ctx_->arrays.nodes.depth(kRow, 6), 25.0);
  const std::string expected =
      "\n\n\n"
      "     **** FATAL ERROR ****\n"
      "     THE PILE LENGTH,   0.25E+02( IN), EXTENDS BELOW THE\n"
      "     BOTTOM OF THE DEEPEST LAYER.\n";
  EXPECT_EQ(text(kResultsFile), expected);
  EXPECT_EQ(text(kRuntimeFile), expected);

  // Without any soil layer every pile is below the profile.
  set(kLayouts[0]);
  ctx_->soil_curves.layers = 0;
  EXPECT_EQ(node(), status::kPileBelowDeepestLayer);
  set(kLayouts[7]);

  // A tip less than 1e-8 below the bottom is still inside the profile.
  ctx_->soil_curves.bottom(2) = 25.0 - 0.5e-8;
  EXPECT_EQ(node(), 0);
  EXPECT_EQ(range(2), std::make_pair(2, 6));
}

TEST_F(NodeLayout, TwoDimensionalRowKeepsTheStatusAndFailsWith13) {
  set(kLayouts[0]);
  Status status = 5;
  NodeWrites out = node_writes(*ctx_, LogSink(ctx_->files));
  NODE2D(*ctx_, out, kRow, status);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(range(2), std::make_pair(6, 11));
  set(kLayouts[7]);
  status = 0;
  NODE2D(*ctx_, out, kRow, status);
  EXPECT_EQ(status, status::kPileBelowDeepestLayer2D);
}

TEST_F(NodeLayout, InputCurvesNeedNoLayers) {
  set(kLayouts[7]);  // a pile deeper than the profile
  ctx_->options.user_py_switch = 1;
  ctx_->arrays.row.py_set(kRow) = 1;
  for (int L = 1; L <= 2; ++L) ctx_->arrays.layer_nodes.first_node(kRow, L) = 4;
  EXPECT_EQ(node(), 0);
  EXPECT_EQ(ctx_->arrays.nodes.depth(kRow, 6), 25.0);
  EXPECT_EQ(range(1), std::make_pair(0, 0));
  EXPECT_EQ(range(2), std::make_pair(0, 0));
  EXPECT_EQ(text(kResultsFile), "");
}

// A horizontal pile under the batter-depth option has a vertical step of h cos(90 degrees), 6e-17 h: the walk
// above its head, below the first layer top, would never reach that top.
TEST_F(NodeLayout, HorizontalPileWithItsHeadInTheSoilEnds) {
  Layout1 l = kLayouts[5];
  l.batter = std::acos(-1.0) / 2.0;
  set(l);
  ASSERT_EQ(node(), 0);
  // The depths stay at the head's within the roundings of cos(90 degrees).
  for (int i = 1; i <= 6; ++i) EXPECT_DOUBLE_EQ(ctx_->arrays.nodes.depth(kRow, i), 4.0) << i;
  EXPECT_EQ(ctx_->arrays.nodes.coordinate(kRow, 6), 14.0);
}

// A node meant to lie on a layer top lies on it exactly and starts the lower layer, for piles whose increment
// added up node by node misses the boundary (in metres mostly: 12.192 m over 30 increments reaches 6.096 m a
// rounding short); and the tip lies exactly at head + L. In the last two the product itself misses by a rounding.
TEST_F(NodeLayout, ANodeMeantOnALayerTopLiesOnItAndStartsTheLowerLayer) {
  struct Case {
    double head, length;
    int increments;
    double boundary;
    int node;
  };
  const Case cases[] = {
      {0.0, 480.0, 30, 240.0, 16},  // 40 ft in inches
      {0.0, 12.192, 30, 6.096, 16},  // the same pile in metres
      {0.0, 9.144, 30, 3.048, 11},    {0.0, 12.0, 30, 4.0, 11},     {0.0, 7.0, 70, 3.0, 31},
      {0.0, 18.288, 60, 6.096, 21},   {0.0, 0.7, 7, 0.3, 4},        {0.3, 0.7, 7, 0.6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " in " << c.increments << ", boundary " << c.boundary);
    set({"", c.head, c.length, c.increments, {c.head, c.boundary}, 2.0 * c.length, 0.0, 0, {}});
    ASSERT_EQ(node(), 0);
    EXPECT_EQ(ctx_->arrays.nodes.depth(kRow, c.node), c.boundary);
    EXPECT_EQ(ctx_->arrays.nodes.coordinate(kRow, c.node), c.boundary);
    EXPECT_EQ(ctx_->arrays.nodes.depth(kRow, c.increments + 1), c.head + c.length);
    EXPECT_EQ(range(1), std::make_pair(1, c.node - 1));
    EXPECT_EQ(range(2), std::make_pair(c.node, c.increments + 1));
  }
}

// The group loops lay out many piles at once: each writes its own row, the shared increment is only read, and the
// fatal messages leave the rows' logs in pile order, whatever the number of threads.
TEST_F(NodeLayout, PilesLaidOutConcurrentlyGiveTheLayoutOfOneThread) {
  constexpr int kPiles = 48;
  set(kLayouts[6]);  // head at 4 below three layer tops
  RunContext& c = *ctx_;
  c.options.pile_rows = kPiles;
  for (int r = 1; r <= kPiles; ++r) {
    c.arrays.row.pile_property(r) = kType;
    c.arrays.row.head_x(r) = 0.5 * r;  // rows 41 and on reach below the bottom at 30
  }
  set_node_constants(c);
  struct Result {
    std::vector<double> depth;
    std::vector<int> ranges;
    std::vector<Status> status;
    std::string text;
  };
  auto run = [&](int threads, const std::string& name) {
    Result res;
    res.status.assign(kPiles, -1);
    const std::string path = (dir_ / name).string();
    c.files.close(kResultsFile);
    EXPECT_EQ(c.files.open(kResultsFile, path), 0);
    RowLog log(kPiles);
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int r = 1; r <= kPiles; ++r) {
      NodeWrites out = node_writes(c, LogSink(log, r));
      NODE(c, out, r, res.status[static_cast<std::size_t>(r - 1)]);
    }
    log.flush(c.files);
    for (int r = 1; r <= kPiles; ++r) {
      for (int i = 1; i <= 6; ++i) res.depth.push_back(c.arrays.nodes.depth(r, i));
      for (int L = 1; L <= 3; ++L) {
        res.ranges.push_back(c.arrays.layer_nodes.first_node(r, L));
        res.ranges.push_back(c.arrays.layer_nodes.last_node(r, L));
      }
    }
    c.files.flush(kResultsFile);
    res.text = test::read_file(path);
    return res;
  };
  const Result one = run(1, "one.txt"), many = run(6, "many.txt");
  EXPECT_EQ(one.depth, many.depth);
  EXPECT_EQ(one.ranges, many.ranges);
  EXPECT_EQ(one.status, many.status);
  EXPECT_EQ(one.text, many.text);
  EXPECT_EQ(many.status[15], 0);  // head at 4: the layout of the table
  EXPECT_EQ(many.status[40], status::kPileBelowDeepestLayer);
  EXPECT_EQ(std::count(many.text.begin(), many.text.end(), '*'), 8 * 8);  // one message per failing pile
}

}  // namespace node_test
}  // namespace
}  // namespace quorl
