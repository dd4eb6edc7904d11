#include "quorl.h"

#include <memory>
#include <new>

#include "frame/run_context.h"
#include "frame/table.h"
#include "run/runanl.h"

extern "C" __attribute__((visibility("default"))) int32_t IQUORL(int32_t first, int32_t second) {
  if (first != QUORL_INTERFACE_FIRST) return 2;
  if (second != QUORL_INTERFACE_SECOND) return 1;
  // Nothing may escape into the host: whatever fails is reported by a status code.
  try {
    // The run context holds the input's tables at their full capacity, all value-initialised at once: its block
    // comes in huge pages, so zeroing it costs a few page faults rather than one for each small page.
    struct Release {
      void operator()(quorl::RunContext* ctx) const {
        ctx->~RunContext();
        quorl::release_written(ctx, sizeof(quorl::RunContext));
      }
    };
    void* block = quorl::allocate_written(sizeof(quorl::RunContext));
    if (block == nullptr) return quorl::status::kWorkArrays;
    quorl::RunContext* made = nullptr;
    try {
      made = new (block) quorl::RunContext();
    } catch (...) {
      quorl::release_written(block, sizeof(quorl::RunContext));
      throw;
    }
    std::unique_ptr<quorl::RunContext, Release> ctx(made);
    return quorl::RUNANL(*ctx);
  } catch (const std::bad_alloc&) {
    return quorl::status::kWorkArrays;
  } catch (...) {
    return quorl::status::kInternal;
  }
}
