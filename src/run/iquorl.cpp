#include "quorl.h"

extern "C" __attribute__((visibility("default"))) int32_t IQUORL(int32_t first, int32_t second) {
  if (first != QUORL_INTERFACE_FIRST) return 2;
  if (second != QUORL_INTERFACE_SECOND) return 1;
  return 0;
}
