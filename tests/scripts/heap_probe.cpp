// Prints which allocator counts the test program's heap in this build ("sanitizer" or "counting") and the bytes a
// block of 1 MiB added to the count; fails where the count did not see the block. tests/scripts/sanitizer_heap_test.sh
// builds it with each sanitizer option.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "support/heap_in_use.h"

int main() {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  const std::size_t before = quorl::test::heap_in_use();
  void* volatile block = std::malloc(kBlock);
  if (block == nullptr) return 1;
  const std::size_t added = quorl::test::heap_in_use() - before;
  std::free(block);
  std::printf("%s %zu\n", quorl::test::heap_counted_by_sanitizer() ? "sanitizer" : "counting", added);
  return added >= kBlock ? 0 : 1;
}
