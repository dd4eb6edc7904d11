// The bytes of heap the test program holds: handed out by the allocator and not yet freed, by any thread.
#ifndef QUORL_TESTS_SUPPORT_HEAP_IN_USE_H
#define QUORL_TESTS_SUPPORT_HEAP_IN_USE_H

#include <cstddef>

namespace quorl::test {

// Under a sanitizer, its allocator's own count; otherwise the count of the test program's own malloc family
// (heap_in_use.cpp), which then stands in for glibc's in the whole program.
std::size_t heap_in_use();

// True where the sanitizer's allocator counts (a build with QUORL_SANITIZE or QUORL_TSAN), false where the test
// program's own malloc family does.
bool heap_counted_by_sanitizer();

}  // namespace quorl::test

#endif  // QUORL_TESTS_SUPPORT_HEAP_IN_USE_H
