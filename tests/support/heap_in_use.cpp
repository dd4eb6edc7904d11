// The test program's count of the heap it holds (heap_in_use.h).
#include "support/heap_in_use.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

// Which allocator counts is decided by the build: its sanitizer options (QUORL_SANITIZE, QUORL_TSAN) define
// QUORL_SANITIZER_BUILD. A malloc family of the program's own would take the place of the one the sanitizer puts in
// (under ThreadSanitizer the program dies at start-up in it), so a sanitizer build leaves the allocator alone. The
// compilers' own reports of a sanitizer (GCC's macros, clang's __has_feature; neither compiler has the other's) only
// check that no sanitizer was switched on past those options, which would put the two allocators together.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORL_COMPILER_SANITIZES 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUORL_COMPILER_SANITIZES 1
#endif
#endif
#if defined(QUORL_COMPILER_SANITIZES) && !defined(QUORL_SANITIZER_BUILD)
#error "a sanitizer is on but the build did not define QUORL_SANITIZER_BUILD: build with QUORL_SANITIZE or QUORL_TSAN"
#endif

#ifdef QUORL_SANITIZER_BUILD
// The sanitizer allocator's count of the bytes allocated and not yet freed (its allocator interface).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
// The test program's own malloc family over glibc's, counting the bytes handed out and not yet freed by every thread
// of the program (the engine's, the threading run-time's, the standard library's). glibc's own count of the bytes
// in use (mallinfo2) also counts the blocks that a thread freed and keeps in a cache of its own for its next
// allocations, which fill by a few hundred bytes now and then as the threads free blocks in another order.
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* p);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace quorl::counting_heap {
std::atomic<long long> in_use{0};

void* counted(void* p) {
  if (p != nullptr) in_use += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void uncounted(void* p) {
  if (p != nullptr) in_use -= static_cast<long long>(malloc_usable_size(p));
}
}  // namespace quorl::counting_heap

extern "C" void* malloc(std::size_t size) noexcept {
  return quorl::counting_heap::counted(__libc_malloc(size));
}
extern "C" void free(void* p) noexcept {
  quorl::counting_heap::uncounted(p);
  __libc_free(p);
}
extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
  return quorl::counting_heap::counted(__libc_calloc(count, size));
}
extern "C" void* realloc(void* p, std::size_t size) noexcept {
  namespace heap = quorl::counting_heap;
  heap::uncounted(p);
  void* moved = __libc_realloc(p, size);
  if (moved == nullptr && size != 0) return heap::counted(p);  // failed: the block stays as it was
  heap::counted(moved);
  return moved;
}
extern "C" void* memalign(std::size_t alignment, std::size_t size) noexcept {
  return quorl::counting_heap::counted(__libc_memalign(alignment, size));
}
extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  return quorl::counting_heap::counted(__libc_memalign(alignment, size));
}
extern "C" int posix_memalign(void** p, std::size_t alignment, std::size_t size) noexcept {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  *p = quorl::counting_heap::counted(__libc_memalign(alignment, size));
  return *p == nullptr ? ENOMEM : 0;
}
extern "C" void* valloc(std::size_t size) noexcept {
  return quorl::counting_heap::counted(__libc_valloc(size));
}
extern "C" void* pvalloc(std::size_t size) noexcept {
  return quorl::counting_heap::counted(__libc_pvalloc(size));
}
#endif

namespace quorl::test {

std::size_t heap_in_use() {
#ifdef QUORL_SANITIZER_BUILD
  return __sanitizer_get_current_allocated_bytes();
#else
  return static_cast<std::size_t>(counting_heap::in_use.load());
#endif
}

bool heap_counted_by_sanitizer() {
#ifdef QUORL_SANITIZER_BUILD
  return true;
#else
  return false;
#endif
}

}  // namespace quorl::test
