#include "frame/table.h"

#include <sys/mman.h>

#include <cstdlib>

namespace quorl {

void* allocate_zeroed(std::size_t bytes) {
  if (bytes < kOwnMappingBytes) return std::calloc(1, bytes);
  // An anonymous private mapping: zero pages that cost memory only once written, whatever the heap holds.
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void release_zeroed(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (bytes < kOwnMappingBytes) {
    std::free(block);
    return;
  }
  ::munmap(block, bytes);
}

}  // namespace quorl
