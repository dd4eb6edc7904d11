// Allocation and release of the work arrays of a run.
#pragma once

#include "frame/run_context.h"

namespace quorl {

// Allocates the three sets in order. On a failure the status is kWorkArrays and nothing stays allocated.
void ALLOCA(RunContext& ctx, Status& status);
// Releases every work array; the status is the release status (0).
void FREEAL(RunContext& ctx, Status& status);

// Bytes the work arrays hold at full capacity (address space, not resident memory).
std::size_t work_array_bytes(const RunContext& ctx);

}  // namespace quorl
