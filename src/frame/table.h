// Tables with the 1-based slot numbers the engine's formulas use (rows 1..n+1, nodes 1..207, points 1..50).
//
// The large per-row tables are allocated zeroed but untouched: each one is a mapping of its own, whose pages the
// system provides, zeroed, only when first written, and gives back when the table is released. The row index is
// the slowest-varying one, so the memory a run actually uses grows with the number of rows it fills, not with
// the capacity, on every call of a host that runs many analyses (memory from the heap would be zeroed, and so
// kept resident, whenever the allocator hands out a block it had before). Bounds are checked in the test build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "frame/check.h"

namespace quorl {

// Zeroed memory of `bytes` bytes (above 0): blocks of a page or more are mappings of their own, smaller ones come
// from the heap. Null when the memory cannot be had. Released by release_zeroed with the same size.
inline constexpr std::size_t kOwnMappingBytes = 4096;
void* allocate_zeroed(std::size_t bytes);
void release_zeroed(void* block, std::size_t bytes);

// Zeroed memory of `bytes` bytes (above 0) for a block that is written whole at once, such as a record value-
// initialised in it: a mapping in whole huge pages, which the system then provides a few at a time (where it has
// them) instead of one small page at a time. Null when the memory cannot be had. Released by release_written
// with the same size.
void* allocate_written(std::size_t bytes);
void release_written(void* block, std::size_t bytes);

// Owning block of zero-initialised elements of a trivially copyable type.
template <class T>
class ZeroBlock {
  static_assert(std::is_trivially_copyable_v<T>, "tables hold plain numbers");

 public:
  ZeroBlock() = default;
  ZeroBlock(const ZeroBlock&) = delete;
  ZeroBlock& operator=(const ZeroBlock&) = delete;
  ZeroBlock(ZeroBlock&& other) noexcept : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  ZeroBlock& operator=(ZeroBlock&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~ZeroBlock() { release(); }

  // Returns false (and holds nothing) when the memory cannot be had.
  bool allocate(std::size_t count) {
    release();
    if (count == 0) return true;
    if (count > SIZE_MAX / sizeof(T)) return false;
    void* p = allocate_zeroed(count * sizeof(T));
    if (p == nullptr) return false;
    data_ = static_cast<T*>(p);
    size_ = count;
    return true;
  }
  void release() {
    if (data_ != nullptr) release_zeroed(data_, size_ * sizeof(T));
    data_ = nullptr;
    size_ = 0;
  }
  bool allocated() const { return data_ != nullptr; }
  std::size_t size() const { return size_; }
  T* data() { return data_; }
  const T* data() const { return data_; }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

// Table(i), i = 1..n.
template <class T>
class Table1 {
 public:
  bool allocate(int n) {
    n_ = 0;
    if (!block_.allocate(static_cast<std::size_t>(n))) return false;
    n_ = n;
    return true;
  }
  void release() {
    block_.release();
    n_ = 0;
  }
  bool allocated() const { return block_.allocated(); }
  int extent() const { return n_; }
  T& operator()(int i) {
    QUORL_ASSERT(i >= 1 && i <= n_);
    return block_.data()[i - 1];
  }
  const T& operator()(int i) const {
    QUORL_ASSERT(i >= 1 && i <= n_);
    return block_.data()[i - 1];
  }
  T* data() { return block_.data(); }

 private:
  ZeroBlock<T> block_;
  int n_ = 0;
};

// Table(i, j), i = 1..n1 (slowest), j = 1..n2.
template <class T>
class Table2 {
 public:
  bool allocate(int n1, int n2) {
    n1_ = n2_ = 0;
    if (!block_.allocate(static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2))) return false;
    n1_ = n1;
    n2_ = n2;
    return true;
  }
  void release() {
    block_.release();
    n1_ = n2_ = 0;
  }
  bool allocated() const { return block_.allocated(); }
  int extent1() const { return n1_; }
  int extent2() const { return n2_; }
  T& operator()(int i, int j) {
    QUORL_ASSERT(i >= 1 && i <= n1_ && j >= 1 && j <= n2_);
    return block_.data()[static_cast<std::size_t>(i - 1) * n2_ + (j - 1)];
  }
  const T& operator()(int i, int j) const {
    QUORL_ASSERT(i >= 1 && i <= n1_ && j >= 1 && j <= n2_);
    return block_.data()[static_cast<std::size_t>(i - 1) * n2_ + (j - 1)];
  }
  // The n2 elements of slot i, contiguous.
  T* row(int i) {
    QUORL_ASSERT(i >= 1 && i <= n1_);
    return block_.data() + static_cast<std::size_t>(i - 1) * n2_;
  }

 private:
  ZeroBlock<T> block_;
  int n1_ = 0, n2_ = 0;
};

// Table(i, j, k), i = 1..n1 (slowest), j = 1..n2, k = 1..n3.
template <class T>
class Table3 {
 public:
  bool allocate(int n1, int n2, int n3) {
    n1_ = n2_ = n3_ = 0;
    if (!block_.allocate(static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2) * static_cast<std::size_t>(n3)))
      return false;
    n1_ = n1;
    n2_ = n2;
    n3_ = n3;
    return true;
  }
  void release() {
    block_.release();
    n1_ = n2_ = n3_ = 0;
  }
  bool allocated() const { return block_.allocated(); }
  int extent1() const { return n1_; }
  int extent2() const { return n2_; }
  int extent3() const { return n3_; }
  T& operator()(int i, int j, int k) {
    QUORL_ASSERT(i >= 1 && i <= n1_ && j >= 1 && j <= n2_ && k >= 1 && k <= n3_);
    return block_.data()[(static_cast<std::size_t>(i - 1) * n2_ + (j - 1)) * n3_ + (k - 1)];
  }
  const T& operator()(int i, int j, int k) const {
    QUORL_ASSERT(i >= 1 && i <= n1_ && j >= 1 && j <= n2_ && k >= 1 && k <= n3_);
    return block_.data()[(static_cast<std::size_t>(i - 1) * n2_ + (j - 1)) * n3_ + (k - 1)];
  }

 private:
  ZeroBlock<T> block_;
  int n1_ = 0, n2_ = 0, n3_ = 0;
};

// Small fixed tables inside records: Array1<T, N>(i), i = 1..N; value-initialised.
template <class T, int N>
struct Array1 {
  std::array<T, N> v{};
  T& operator()(int i) {
    QUORL_ASSERT(i >= 1 && i <= N);
    return v[static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(int i) const {
    QUORL_ASSERT(i >= 1 && i <= N);
    return v[static_cast<std::size_t>(i - 1)];
  }
  static constexpr int extent() { return N; }
  void fill(const T& x) { v.fill(x); }
};

// Array2<T, N1, N2>(i, j), i = 1..N1 (slowest), j = 1..N2; value-initialised.
template <class T, int N1, int N2>
struct Array2 {
  std::array<T, static_cast<std::size_t>(N1) * N2> v{};
  T& operator()(int i, int j) {
    QUORL_ASSERT(i >= 1 && i <= N1 && j >= 1 && j <= N2);
    return v[static_cast<std::size_t>(i - 1) * N2 + (j - 1)];
  }
  const T& operator()(int i, int j) const {
    QUORL_ASSERT(i >= 1 && i <= N1 && j >= 1 && j <= N2);
    return v[static_cast<std::size_t>(i - 1) * N2 + (j - 1)];
  }
  static constexpr int extent1() { return N1; }
  static constexpr int extent2() { return N2; }
  void fill(const T& x) { v.fill(x); }
};

}  // namespace quorl
