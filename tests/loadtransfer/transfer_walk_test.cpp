// The segment iteration of the load-transfer walk: a strongly softening t-z curve under a soft segment makes
// the mid movement jump between two values for ever; the walk stops at its bound instead of hanging.
#include <gtest/gtest.h>

#include "loadtransfer/transfer_walk.h"

namespace quorl {
namespace {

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

}  // namespace
}  // namespace quorl
