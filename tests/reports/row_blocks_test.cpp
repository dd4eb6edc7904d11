// The pile rows of a report in blocks on several threads: the text reaches the files in row order whatever the
// thread count, and a failure inside the region comes back to the caller instead of ending the process.
#include "reports/row_blocks.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorl {
namespace {
namespace row_blocks_test {

// Ten rows in blocks of four over two channels: each row formats "r" into its slot, each channel hands the block
// on as "c:r" lines. `fail_row` throws `Failure` while that row is formatted; `fail_channel` throws while that
// channel hands on the block that holds `fail_row`.
struct Outcome {
  std::vector<std::string> handed;  // per channel, in the order handed on
  std::vector<int> formatted;       // the rows formatted
  std::string thrown;               // what came back, "" for nothing
};

template <class Failure>
Outcome run_blocks(int threads, int fail_row, int fail_channel) {
  constexpr int32_t kRows = 10;
  constexpr int32_t kBlock = 4;
  Outcome o;
  o.handed.resize(2);
  std::vector<int> slot(kBlock);
  std::vector<char> formatted(kRows + 1, 0);
  try {
    rows_in_blocks(
        threads, kRows, kBlock, 2,
        [&](int32_t r, std::size_t s) {
          formatted[static_cast<std::size_t>(r)] = 1;
          if (r == fail_row && fail_channel < 0) throw Failure("row " + std::to_string(r));
          slot[s] = r;
        },
        [&](int c, int32_t first, int32_t last) {
          if (c == fail_channel && first <= fail_row && fail_row <= last) throw Failure("channel");
          for (int32_t r = first; r <= last; ++r) {
            o.handed[static_cast<std::size_t>(c)] += std::to_string(c) + ":" + std::to_string(slot[r - first]) + " ";
          }
        });
  } catch (const Failure& e) {
    o.thrown = e.what();
  }
  for (int r = 1; r <= kRows; ++r) {
    if (formatted[static_cast<std::size_t>(r)] != 0) o.formatted.push_back(r);
  }
  return o;
}

struct AllocationFailure : std::bad_alloc {
  explicit AllocationFailure(std::string what) : what_(std::move(what)) {}
  const char* what() const noexcept override { return what_.c_str(); }
  std::string what_;
};

TEST(RowBlocks, TheTextGoesOnInRowOrderOnAnyNumberOfThreads) {
  for (const int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    const Outcome o = run_blocks<std::runtime_error>(threads, 0, -1);
    EXPECT_EQ(o.thrown, "");
    EXPECT_EQ(o.handed[0], "0:1 0:2 0:3 0:4 0:5 0:6 0:7 0:8 0:9 0:10 ");
    EXPECT_EQ(o.handed[1], "1:1 1:2 1:3 1:4 1:5 1:6 1:7 1:8 1:9 1:10 ");
  }
}

// A row that cannot be formatted (its buffer cannot grow) comes back as the exception it threw, on every thread
// count: the blocks before it are on the files whole, its own block's rows are formatted but none reaches the
// files, and no later block is begun.
TEST(RowBlocks, AFailureInsideTheRegionComesBackToTheCaller) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    const Outcome row = run_blocks<AllocationFailure>(threads, 6, -1);
    EXPECT_EQ(row.thrown, "row 6");
    EXPECT_EQ(row.handed[0], "0:1 0:2 0:3 0:4 ");
    EXPECT_EQ(row.handed[1], "1:1 1:2 1:3 1:4 ");
    EXPECT_EQ(row.formatted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    const Outcome channel = run_blocks<std::runtime_error>(threads, 6, 1);
    EXPECT_EQ(channel.thrown, "channel");
    EXPECT_EQ(channel.handed[0], "0:1 0:2 0:3 0:4 0:5 0:6 0:7 0:8 ");
    EXPECT_EQ(channel.handed[1], "1:1 1:2 1:3 1:4 ");
    EXPECT_EQ(channel.formatted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  }
}

}  // namespace row_blocks_test
}  // namespace
}  // namespace quorl
