// The pile rows of a report formatted on several threads, a block of rows at a time: the threads take the block's
// rows as they come free, each formatting a row into that row's own buffers, and then hand the block's text on to
// the files, one channel per thread, in row order. Every file so holds the same bytes whatever the number of
// threads.
//
// An exception must not leave a parallel region (the run-time would end the process). One thrown while a row is
// formatted or a channel's text handed on (a buffer that cannot grow) is kept: the rows of that block are still
// formatted, nothing more of the block reaches the files, no further block is begun, and after the region the
// exception of the lowest-numbered failing row (else of the lowest channel) is thrown again in the calling thread.
#pragma once

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace quorl {

// format_row(r, slot) formats row r (1..n) into the buffers of `slot` (0..block-1, the row's place in its block);
// hand_on(c, first, last) hands the text of rows first..last on to the files of channel c (0..channels-1).
template <class FormatRow, class HandOn>
void rows_in_blocks(int threads, int32_t n, int32_t block, int channels, FormatRow&& format_row, HandOn&& hand_on) {
  std::vector<std::exception_ptr> row_failed(static_cast<std::size_t>(std::max(block, 1)));
  std::vector<std::exception_ptr> channel_failed(static_cast<std::size_t>(std::max(channels, 0)));
  // One flag per loop: each is written only inside its loop and read after the loop's closing barrier, before any
  // thread can reach the next loop that writes it, so every thread reads the same value and leaves the blocks at
  // the same point.
  std::atomic<bool> format_failed{false};
  std::atomic<bool> hand_on_failed{false};
#pragma omp parallel num_threads(threads)
  for (int32_t first = 1; first <= n; first += block) {
    const int32_t last = std::min(n, first + block - 1);
#pragma omp for schedule(dynamic, 1)
    for (int32_t r = first; r <= last; ++r) {
      try {
        format_row(r, static_cast<std::size_t>(r - first));
      } catch (...) {
        row_failed[static_cast<std::size_t>(r - first)] = std::current_exception();
        format_failed = true;
      }
    }
    if (format_failed.load()) break;
#pragma omp for schedule(static, 1)
    for (int c = 0; c < channels; ++c) {
      try {
        hand_on(c, first, last);
      } catch (...) {
        channel_failed[static_cast<std::size_t>(c)] = std::current_exception();
        hand_on_failed = true;
      }
    }
    if (hand_on_failed.load()) break;
  }
  for (const std::exception_ptr& e : row_failed) {
    if (e) std::rethrow_exception(e);
  }
  for (const std::exception_ptr& e : channel_failed) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace quorl
