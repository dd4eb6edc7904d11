#include "frame/table.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace quorl {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} * 1024 * 1024;

std::size_t whole_huge_pages(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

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

void* allocate_written(std::size_t bytes) {
  if (bytes > SIZE_MAX - 2 * kHugePage) return nullptr;
  const std::size_t size = whole_huge_pages(bytes);
  // Mapped with a huge page's room to spare, then cut to the huge-page boundaries inside it.
  void* p = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(p, aligned - start);
  const std::uintptr_t end = start + size + kHugePage;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* block = reinterpret_cast<void*>(aligned);
  // A hint only: without huge pages the block is made of small ones.
  ::madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void release_written(void* block, std::size_t bytes) {
  if (block != nullptr) ::munmap(block, whole_huge_pages(bytes));
}

}  // namespace quorl
