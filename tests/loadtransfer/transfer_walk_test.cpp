// The segment iteration of the load-transfer walk: a strongly softening t-z curve under a soft segment makes
// the mid movement jump between two values for ever; the walk stops at its bound instead of hanging. And the
// node curves the walk reads, at nodes placed on the soil profile.
#include <gtest/gtest.h>

#include "frame/row_log.h"
#include "loadtransfer/transfer_walk.h"

namespace quorl {
namespace {
namespace transfer_walk_test {

// One segment of unit length and perimeter between two nodes with the same curve: 200 at 0.5, nothing from
// 1.5 on. With stiffness 25 the mid movement is 0.4 + t / 200: from 0.4 it goes 1.2, 0.7, 1.2, 0.7 ...
AxialTransferWork softening_segment() {
  AxialTransferWork w;
  EXPECT_TRUE(w.allocate());
  w.nodes = 2;
  w.depth(1) = 0.0;
  w.depth(2) = 1.0;
  for (int k = 1; k <= 2; ++k) {
    w.points(k) = 10;
    for (int p = 1; p <= 10; ++p) w.movement(k, p) = p == 1 ? 0.0 : p == 2 ? 0.5 : p - 1.5;
    w.resistance(k, 2) = 200.0;
  }
  w.sections = 1;
  w.extent(1) = 0.0;
  w.extent(2) = 1.0;
  w.axial_stiffness(1) = w.axial_stiffness(2) = 25.0;
  w.perimeter(1) = w.perimeter(2) = 1.0;
  return w;
}

TEST(TransferWalk, SegmentThatNeverClosesStopsAtTheBound) {
  const AxialTransferWork w = softening_segment();
  WalkSetup s;
  s.n = 1;
  s.h = s.h_vertical = s.length = s.tip_depth = 1.0;
  s.tolerance = 1e-4;
  for (bool stop : {true, false}) {
    s.stop_at_bound = stop;
    int segments = 0;
    const WalkEnd end = transfer_walk(w, s, 0.0, 0.4, [&](int, double, double) { ++segments; });
    EXPECT_FALSE(end.converged);
    // Stopping reports nothing; going on accepts the last pass (mid guess 0.7 or 1.2).
    EXPECT_EQ(segments, stop ? 0 : 1);
    if (!stop) {
      EXPECT_GT(end.force, 0.0);
      EXPECT_GT(end.movement, 0.4);
    }
  }
  // A stiff segment closes.
  AxialTransferWork stiff = softening_segment();
  stiff.axial_stiffness(1) = stiff.axial_stiffness(2) = 1e6;
  EXPECT_TRUE(transfer_walk(stiff, s, 0.0, 0.4, [](int, double, double) {}).converged);
}

// A node meant on a layer top lies on it, and so takes the lower layer's side friction there, and the tip lies at
// head + L: in inches and in metres alike, where adding the increment node by node falls short of the boundary
// (the last case by the product of the node number and the increment too).
TEST(NodeCurves, ANodeMeantOnALayerTopLiesOnIt) {
  struct Case {
    int32_t unit_system;
    double head, length;
    int increments;
    double boundary;
    int node;
  };
  const Case cases[] = {{1, 0.0, 288.0, 10, 144.0, 6},
                        {2, 0.0, 7.3152, 10, 3.6576, 6},
                        {2, 0.0, 12.192, 30, 6.096, 16},
                        {2, 0.3, 0.7, 7, 0.6, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " in " << c.increments);
    // Clay with a side friction of 10 above the boundary and 20 below it, down to the tip.
    SoilCurves soil;
    soil.layers = 2;
    soil.code(1) = soil.code(2) = 1;
    soil.top(1) = c.head;
    soil.bottom(1) = soil.top(2) = c.boundary;
    soil.bottom(2) = c.head + c.length;
    soil.points = soil.weight_points = 4;
    const double depth[] = {c.head, c.boundary, c.boundary, c.head + c.length};
    for (int i = 1; i <= 4; ++i) {
      soil.depth(i) = soil.weight_depth(i) = depth[i - 1];
      soil.side(i) = i <= 2 ? 10.0 : 20.0;
      soil.weight(i) = 0.04;
    }
    TransferSite site;
    site.kind = 2;
    site.unit_system = c.unit_system;
    site.head = site.ground = c.head;
    site.length = site.length_vertical = c.length;
    site.increments = c.increments;
    site.width = 1.0;
    AxialTransferWork w;
    ASSERT_TRUE(w.allocate());
    RowLog log(1);
    Status status = 0;
    build_node_curves(soil, site, 0, w, status, LogSink(log, 1));
    ASSERT_EQ(status, 0);
    EXPECT_EQ(w.depth(c.node), c.boundary);
    EXPECT_EQ(w.side_friction(c.node - 1), 10.0);
    EXPECT_EQ(w.side_friction(c.node), 20.0);
    EXPECT_EQ(w.depth(c.increments + 1), c.head + c.length);
  }
}

}  // namespace transfer_walk_test
}  // namespace
}  // namespace quorl
