#include "frame/workarrays.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

#include <fstream>

namespace quorl {
namespace {

// Resident memory of this process, in bytes.
std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

TEST(WorkArrays, FullCapacityTablesCostMemoryOnlyForTheRowsFilled) {
  auto ctx = std::make_unique<RunContext>();
  const std::size_t before = resident_bytes();
  Status status = -1;
  ALLOCA(*ctx, status);
  ASSERT_EQ(status, 0);
  EXPECT_GT(work_array_bytes(*ctx), std::size_t{440} * 1000 * 1000);

  WorkArrays& a = ctx->arrays;
  // Every per-row table has the cap's pseudo-row 2501.
  EXPECT_EQ(a.nodes.depth.extent1(), kRowSlots);
  EXPECT_EQ(a.row_load.load_depth.extent1(), kRowSlots);
  EXPECT_EQ(a.hinge.value_z.extent1(), kRowSlots);
  // Four piles filled, node by node, through every result quantity; tables start zeroed.
  for (int row = 1; row <= 4; ++row) {
    for (int node = 1; node <= kMaxNodes; ++node) {
      for (int q = 1; q <= kResultQuantities; ++q) {
        EXPECT_EQ(a.node_env.current(row, node, q), 0.0);
        a.node_env.maximum(row, node, q) = 1.0;
        a.node_env.minimum(row, node, q) = -1.0;
        a.node_env.current(row, node, q) = 0.5;
      }
      a.nodes.depth(row, node) = node;
      a.equiv.along(row, node, 3) = 2.0;
    }
  }
  a.node_env.current(kRowSlots, kMaxNodes, kResultQuantities) = 7.0;
  const std::size_t grown = resident_bytes() - before;
  RecordProperty("resident_bytes_after_four_rows", std::to_string(grown));
  EXPECT_LT(grown, std::size_t{100} * 1000 * 1000);

  FREEAL(*ctx, status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(a.node_env.current.allocated());
  EXPECT_FALSE(a.torque_curves.points.allocated());
}

TEST(WorkArrays, AFailedAllocationLeavesNothingAllocated) {
  for (int fail_at : {1, 20, 60, 99}) {
    auto owned = std::make_unique<RunContext>();  // too large for the stack
    RunContext& ctx = *owned;
    ctx.fail_allocation_at = fail_at;
    Status status = 0;
    ALLOCA(ctx, status);
    EXPECT_EQ(status, status::kWorkArrays) << fail_at;
    EXPECT_FALSE(ctx.arrays.pile_top.maximum[0].allocated());
    EXPECT_FALSE(ctx.arrays.row.head_x.allocated());
    EXPECT_FALSE(ctx.arrays.axial_curves.points.allocated());
  }
}

TEST(WorkArrays, TwoRunsDoNotShareContents) {
  for (int run = 1; run <= 2; ++run) {
    auto owned = std::make_unique<RunContext>();  // too large for the stack
    RunContext& ctx = *owned;
    Status status = 0;
    ALLOCA(ctx, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ctx.arrays.row.head_x(1), 0.0) << "run " << run;
    ctx.arrays.row.head_x(1) = 99.0;
    FREEAL(ctx, status);
  }
}

}  // namespace
}  // namespace quorl
