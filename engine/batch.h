// A few items gathered before they are checked. The indexes' lists name
// sentences and entries that lie anywhere in large tables: each is fetched
// as it joins a batch (by its caller), anything more it needs as the batch
// is drained, and only then are the items checked, in the order they came,
// so that the processor waits for all of their records at once.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace gadak {

template <typename T, std::size_t kSize>
class Batch {
 public:
  // Adds `item`; true when the batch is full and must be drained before the next.
  bool Add(const T& item) {
    items_[size_++] = item;
    return size_ == kSize;
  }
  // Empties the batch: calls fetch(item) over its items, then check(item)
  // over them in the order added until one returns false; false then.
  template <typename Fetch, typename Check>
  bool Drain(Fetch fetch, Check check) {
    const std::size_t size = std::exchange(size_, 0);
    for (std::size_t i = 0; i < size; ++i) fetch(items_[i]);
    for (std::size_t i = 0; i < size; ++i) {
      if (!check(items_[i])) return false;
    }
    return true;
  }
  // The same, with nothing more to fetch.
  template <typename Check>
  bool Drain(Check check) {
    return Drain([](const T&) {}, check);
  }

 private:
  std::array<T, kSize> items_;
  std::size_t size_ = 0;
};

}  // namespace gadak
