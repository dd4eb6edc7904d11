#include "quorl.h"

#include <memory>
#include <new>

#include "frame/run_context.h"
#include "run/runanl.h"

extern "C" __attribute__((visibility("default"))) int32_t IQUORL(int32_t first, int32_t second) {
  if (first != QUORL_INTERFACE_FIRST) return 2;
  if (second != QUORL_INTERFACE_SECOND) return 1;
  // Nothing may escape into the host: whatever fails is reported by a status code.
  try {
    quorl::RunContextPtr ctx = quorl::new_run_context();
    if (ctx == nullptr) return quorl::status::kWorkArrays;
    return quorl::RUNANL(*ctx);
  } catch (const std::bad_alloc&) {
    return quorl::status::kWorkArrays;
  } catch (...) {
    return quorl::status::kInternal;
  }
}
