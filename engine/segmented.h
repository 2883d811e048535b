// A table that grows in segments of a fixed number of items. Appending never
// copies what it holds, so no append costs more than the items it writes; a
// fresh segment is only address space until its items are written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace gadak {

// Storage for items of a record type that is never written before its items
// are: such a type's objects begin where their bytes are allocated, and
// nothing runs when they end.
template <typename T>
struct RawItems {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  struct Free {
    void operator()(T* items) const { ::operator delete(items); }
  };
  using Block = std::unique_ptr<T[], Free>;
  static Block Allocate(std::size_t n) {
    // A count from a damaged file must not wrap the size into a small block.
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return Block(static_cast<T*>(::operator new(n * sizeof(T))));
  }
};

template <typename T, unsigned kShift>
class Segmented {
 public:
  static constexpr std::size_t kSegment = std::size_t{1} << kShift;

  Segmented() = default;
  Segmented(const Segmented& other) { *this = other; }
  Segmented& operator=(const Segmented& other) {
    if (this == &other) return *this;
    clear();
    for (std::size_t s = 0; s * kSegment < other.size_; ++s) {
      const std::size_t items = std::min(kSegment, other.size_ - s * kSegment);
      T* segment = Segment(s);
      std::copy_n(other.segments_[s].get(), items, segment);
    }
    size_ = other.size_;
    return *this;
  }
  // A table moved from is left empty.
  Segmented(Segmented&& other) noexcept { *this = std::move(other); }
  Segmented& operator=(Segmented&& other) noexcept {
    segments_ = std::move(other.segments_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return segments_[i >> kShift][i & (kSegment - 1)]; }
  T& operator[](std::size_t i) { return segments_[i >> kShift][i & (kSegment - 1)]; }
  // The items from `i` to the end of its segment or of the table, which lie
  // one after another in memory. REQUIRES: i < size().
  std::span<const T> RunFrom(std::size_t i) const {
    const std::size_t in_segment = i & (kSegment - 1);
    return {&segments_[i >> kShift][in_segment], std::min(kSegment - in_segment, size_ - i)};
  }

  void push_back(const T& item) {
    Segment(size_ >> kShift)[size_ & (kSegment - 1)] = item;
    ++size_;
  }
  // Keeps the segments, so that filling the table again allocates nothing.
  void clear() { size_ = 0; }
  // Makes the table `n` items long; items added hold `value`.
  void resize(std::size_t n, const T& value = T{}) {
    if (n < size_) size_ = n;
    while (size_ < n) push_back(value);
  }

 private:
  // Segment `s`, allocated when first asked for; REQUIRES: s <= segments_.size().
  T* Segment(std::size_t s) {
    if (s == segments_.size()) segments_.push_back(RawItems<T>::Allocate(kSegment));
    return segments_[s].get();
  }

  std::vector<typename RawItems<T>::Block> segments_;
  std::size_t size_ = 0;
};

}  // namespace gadak
