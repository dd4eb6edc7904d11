#include "frame/workarrays.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

namespace quorl {
namespace {
namespace workarrays_test {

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

// Resident pages among the whole pages of a block.
std::size_t resident_pages(const void* block, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + page - 1) / page * page, end = (start + bytes) / page * page;
  if (end <= first) return 0;
  std::vector<unsigned char> in_core((end - first) / page);
  if (::mincore(reinterpret_cast<void*>(first), end - first, in_core.data()) != 0) return SIZE_MAX;
  std::size_t n = 0;
  for (unsigned char c : in_core) n += c & 1u;
  return n;
}

// A host that runs many analyses in one process: every call's large tables are fresh pages, untouched until the
// call writes them, whatever the earlier calls wrote and gave back (memory the heap hands out again would be
// zeroed by the allocator, and so resident, in full).
TEST(WorkArrays, EveryCallStartsFromUntouchedPagesWhateverEarlierCallsWrote) {
  for (int call = 1; call <= 4; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    auto ctx = std::make_unique<RunContext>();
    Status status = -1;
    ALLOCA(*ctx, status);
    ASSERT_EQ(status, 0);
    WorkArrays& a = ctx->arrays;
    struct Block {
      const char* name;
      const void* data;
      std::size_t bytes;
    };
    const std::size_t nodes = std::size_t{kRowSlots} * kMaxNodes;
    const Block blocks[] = {
        {"node envelope", &a.node_env.current(1, 1, 1), nodes * kResultQuantities * sizeof(double)},
        {"equivalent stiffness along the piles", &a.equiv.along(1, 1, 1), nodes * 3 * sizeof(double)},
        {"node depths", a.nodes.depth.row(1), nodes * sizeof(double)},
        {"hinges", a.hinge.value_z.row(1), nodes * sizeof(double)},
        {"node readings", a.equiv.node_read.row(1), nodes * sizeof(int32_t)},
        {"load-settlement displacements", a.axial_curves.displacement.row(1),
         std::size_t{kCurveSlots} * kMaxCurvePoints * sizeof(double)},
        {"layer nodes", a.layer_nodes.first_node.row(1), std::size_t{kRowSlots} * kMaxSoilLayers * sizeof(int32_t)},
        {"head positions", a.row.head_x.data(), std::size_t{kRowSlots} * sizeof(double)},
        {"pile properties", a.row.pile_property.data(), std::size_t{kRowSlots} * sizeof(int32_t)},
    };
    for (const Block& b : blocks) {
      ASSERT_GE(b.bytes, kOwnMappingBytes) << b.name;
      EXPECT_EQ(resident_pages(b.data, b.bytes), 0u) << b.name;
    }
    // The call writes four rows of these tables, then gives them back.
    for (int row = 1; row <= 4; ++row) {
      for (int node = 1; node <= kMaxNodes; ++node) {
        for (int q = 1; q <= kResultQuantities; ++q) a.node_env.current(row, node, q) = 1.0;
        for (int k = 1; k <= 3; ++k) a.equiv.along(row, node, k) = 1.0;
        a.nodes.depth(row, node) = a.hinge.value_z(row, node) = 1.0;
        a.equiv.node_read(row, node) = 1;
      }
      for (int k = 1; k <= kMaxCurvePoints; ++k) a.axial_curves.displacement(row, k) = 1.0;
      for (int k = 1; k <= kMaxSoilLayers; ++k) a.layer_nodes.first_node(row, k) = 1;
      a.row.head_x(row) = 1.0;
      a.row.pile_property(row) = 1;
    }
    EXPECT_GT(resident_pages(blocks[0].data, blocks[0].bytes), 0u);
    FREEAL(*ctx, status);
    ASSERT_EQ(status, 0);
  }
}

// A block written whole at once starts zeroed on a huge-page boundary, and every byte of it can be written.
TEST(WorkArrays, ABlockWrittenWholeIsZeroedAndOnAHugePageBoundary) {
  for (std::size_t bytes : {std::size_t{1}, sizeof(RunContext), std::size_t{2} * 1024 * 1024}) {
    SCOPED_TRACE(bytes);
    auto* block = static_cast<unsigned char*>(allocate_written(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::size_t{2} * 1024 * 1024), 0u);
    EXPECT_EQ(std::count(block, block + bytes, 0), static_cast<std::ptrdiff_t>(bytes));
    std::fill(block, block + bytes, 1);
    release_written(block, bytes);
  }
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

}  // namespace workarrays_test
}  // namespace
}  // namespace quorl
