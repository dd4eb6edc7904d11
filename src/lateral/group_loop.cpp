/*
 * Sets up the node constants and the storage that group_loop indexes by row and by thread, and
 * returns false as soon as an allocation fails.
 */
#include "lateral/group_loop.h"

#include <algorithm>
#include <new>
#include <utility>

#include "lateral/node.h"

namespace quorl {

bool GroupKernelWork::allocate(RunContext& ctx) {
  set_node_constants(ctx);
  rows = std::max(ctx.options.pile_rows, 0);
  // A thread's number picks its record, so group_loop limits its team to this count.
  const int n = std::max(ctx.timers.processors_available, 1);
  threads.clear();
  for (int t = 0; t < n; ++t) {
    std::unique_ptr<PileResponseWork> w(new (std::nothrow) PileResponseWork);
    if (!w || !w->allocate()) return false;
    threads.push_back(std::move(w));
  }
  contribution.reset(new (std::nothrow) Matrix6[static_cast<std::size_t>(std::max(rows, 1))]);
  if (!contribution || !slots.allocate(rows)) return false;
  log.resize(rows);
  return true;
}

}  // namespace quorl
