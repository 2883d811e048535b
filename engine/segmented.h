// A table that grows in segments of a fixed number of items. Appending never
// copies what it holds, so no append costs more than the items it writes; a
// fresh segment is only address space until its items are written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace gadak {

template <typename T, unsigned kShift>
class Segmented {
  // Segments are allocated without being written, and copied as bytes.
  static_assert(std::is_trivial_v<T>);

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
  Segmented(Segmented&&) noexcept = default;
  Segmented& operator=(Segmented&&) noexcept = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return segments_[i >> kShift][i & (kSegment - 1)]; }
  T& operator[](std::size_t i) { return segments_[i >> kShift][i & (kSegment - 1)]; }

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
    if (s == segments_.size()) segments_.push_back(std::make_unique_for_overwrite<T[]>(kSegment));
    return segments_[s].get();
  }

  std::vector<std::unique_ptr<T[]>> segments_;
  std::size_t size_ = 0;
};

}  // namespace gadak
