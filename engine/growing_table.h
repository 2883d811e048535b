// The word and sentence tables: what a file fills lies in one block, sized
// once, and what the conversation adds goes into segments after it. No append
// ever moves what the table holds, as a vector's regrowth would copy a whole
// large table inside one turn, and a table filled from a file costs one
// allocation that can take large pages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>

#include "engine/large_pages.h"
#include "engine/segmented.h"

namespace gadak {

template <typename T>
class GrowingTable {
 public:
  GrowingTable() = default;
  GrowingTable(std::initializer_list<T> items) {
    std::ranges::copy(items, Fill(items.size()).begin());
  }
  GrowingTable(const GrowingTable& other) { *this = other; }
  GrowingTable& operator=(const GrowingTable& other) {
    if (this == &other) return *this;
    const std::span<T> items = Fill(other.size());
    std::copy(other.begin(), other.end(), items.begin());
    return *this;
  }
  // A table moved from is left empty.
  GrowingTable(GrowingTable&& other) noexcept { *this = std::move(other); }
  GrowingTable& operator=(GrowingTable&& other) noexcept {
    block_ = std::move(other.block_);
    capacity_ = std::exchange(other.capacity_, 0);
    filled_ = std::exchange(other.filled_, 0);
    added_ = std::move(other.added_);
    return *this;
  }

  std::size_t size() const { return filled_ + added_.size(); }
  bool empty() const { return size() == 0; }
  const T& operator[](std::size_t i) const { return i < filled_ ? block_[i] : added_[i - filled_]; }
  T& operator[](std::size_t i) { return i < filled_ ? block_[i] : added_[i - filled_]; }
  const T& back() const { return (*this)[size() - 1]; }
  // The items from `i` on that lie one after another in memory, at least
  // one: the rest of the filled block, or of the added segment `i` is in, so
  // that a writer can hand them on whole. REQUIRES: i < size().
  std::span<const T> RunFrom(std::size_t i) const {
    if (i < filled_) return {block_.get() + i, filled_ - i};
    return added_.RunFrom(i - filled_);
  }

  void push_back(const T& item) { added_.push_back(item); }
  // Replaces the contents with `n` items in one block, for the caller to
  // write through the span before reading any of them. The block is reused
  // when it is large enough, so that loading again allocates nothing. Throws
  // std::bad_alloc when there is no room, leaving the table empty.
  std::span<T> Fill(std::size_t n) {
    added_.clear();
    // Empty until the block is there: a failed allocation leaves an empty table.
    filled_ = 0;
    if (n > capacity_) {
      // The old block goes first, so that both are never held at once.
      block_.reset();
      capacity_ = 0;
      block_ = RawItems<T>::Allocate(n);
      capacity_ = n;
      AdviseLargePages(block_.get(), n * sizeof(T));
    }
    filled_ = n;
    return {block_.get(), n};
  }
  // Keeps the first `n` items, or adds items of value T{} up to `n`.
  void resize(std::size_t n) {
    if (n <= filled_) {
      filled_ = n;
      added_.clear();
    } else {
      added_.resize(n - filled_);
    }
  }
  void clear() { resize(0); }
  // Puts `item` at `i`, moving the later ones up; REQUIRES: i <= size().
  // Allocates nothing when it puts back what Erase(i) removed: the table
  // grows by one where Erase shrank it.
  void Insert(std::size_t i, const T& item) {
    if (added_.empty() && filled_ < capacity_) {
      ++filled_;
    } else {
      added_.push_back(item);
    }
    for (std::size_t j = size() - 1; j > i; --j) (*this)[j] = (*this)[j - 1];
    (*this)[i] = item;
  }
  // Removes item `i`, moving the later ones down; REQUIRES: i < size().
  void Erase(std::size_t i) {
    for (; i + 1 < size(); ++i) (*this)[i] = (*this)[i + 1];
    resize(size() - 1);
  }

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    Iterator() = default;
    Iterator(const GrowingTable* table, std::size_t i) : table_(table), i_(i) {}
    const T& operator*() const { return (*table_)[i_]; }
    const T* operator->() const { return &(*table_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    Iterator operator++(int) { return Iterator(table_, i_++); }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.i_ == b.i_; }

   private:
    const GrowingTable* table_ = nullptr;
    std::size_t i_ = 0;
  };
  using value_type = T;
  using const_iterator = Iterator;
  using iterator = Iterator;
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

  friend bool operator==(const GrowingTable& a, const GrowingTable& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  // Items are added in segments of 256 (20 KB of sentences), so that the many
  // small tables of tests and fuzzing runs cost little to make and free, and a
  // conversation's appends allocate rarely.
  static constexpr unsigned kAddedShift = 8;

  typename RawItems<T>::Block block_;
  std::size_t capacity_ = 0;
  std::size_t filled_ = 0;  // items in block_, first in the table
  Segmented<T, kAddedShift> added_;
};

}  // namespace gadak
