/*
 * Builds the run context inside a raw block, so its deleter runs the destructor before it releases
 * the block.
 */
#include "frame/run_context.h"

#include <new>

#include "frame/table.h"

namespace quorl {

void RunContextRelease::operator()(RunContext* ctx) const {
  ctx->~RunContext();
  release_written(ctx, sizeof(RunContext));
}

RunContextPtr new_run_context() {
  void* block = allocate_written(sizeof(RunContext));
  if (block == nullptr) return nullptr;
  try {
    return RunContextPtr(new (block) RunContext());
  } catch (...) {
    // No owner exists yet, so the block is released here.
    release_written(block, sizeof(RunContext));
    throw;
  }
}

}  // namespace quorl
