// The cells of the indexes' hashes keyed per run: open addressing over the
// numbers of a table's items. It grows into a table twice as large by moving
// a few cells at each addition, so no addition rehashes it whole; until every
// cell is moved both tables answer, and each number is held in one of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/prefetch.h"

namespace gadak {

class GrowingHash {
 public:
  // Holds nothing, with room for `n` numbers before it grows.
  void Reset(std::size_t n = 0) {
    std::size_t size = 0;
    if (n > 0) {
      size = 16;
      while (size < 2 * n) size *= 2;
    }
    table_ = ZeroTable(size);
    used_ = 0;
    draining_ = Table();
    drained_ = 0;
  }

  // The number held along `hash`'s probe for which held(number) is true, or
  // kNone.
  static constexpr std::uint32_t kNone = UINT32_MAX;
  template <typename Held>
  std::uint32_t Find(std::uint64_t hash, Held held) const {
    // A number the new table lacks is looked for in the old one too: while
    // it drains, both first cells are asked for at once.
    if (draining_.size != 0) gadak::Prefetch(&draining_.cells[hash & (draining_.size - 1)]);
    const std::uint32_t found = Lookup(table_, hash, held);
    return found != kNone ? found : Lookup(draining_, hash, held);
  }

  // Adds `number` under `hash` unless a held number is the same by
  // same(number held): then it is left out, and false. `hash_of(held)` gives
  // a held number's hash, and fetch(held) starts fetching what it names, for
  // moving cells. REQUIRES: number < kNone.
  template <typename Same, typename HashOf, typename Fetch>
  bool Add(std::uint64_t hash, std::uint32_t number, Same same, HashOf hash_of, Fetch fetch) {
    Drain(kDrainPerAddition, hash_of, fetch);
    if (Find(hash, same) != kNone) return false;
    if (2 * (used_ + 1) > table_.size) {
      Drain(draining_.size, hash_of, fetch);
      draining_ = std::move(table_);
      drained_ = 0;
      table_ = ZeroTable(std::max<std::size_t>(16, 2 * draining_.size));
      used_ = 0;
    }
    Insert(hash, number);
    return true;
  }

  // Makes room for `n` more numbers, so that adding them moves no cell: the
  // old table is drained and all moved at once into one large enough.
  // Throws std::bad_alloc when there is no room, holding the same numbers.
  // REQUIRES: n < kNone.
  template <typename HashOf, typename Fetch>
  void Reserve(std::size_t n, HashOf hash_of, Fetch fetch) {
    if (n == 0) return;
    // First, so that every number is in table_ and used_ counts them all.
    Drain(draining_.size, hash_of, fetch);
    std::size_t size = std::max<std::size_t>(16, table_.size);
    while (size < 2 * (used_ + n)) size *= 2;
    if (size == table_.size) return;
    Table larger = ZeroTable(size);
    draining_ = std::move(table_);
    drained_ = 0;
    table_ = std::move(larger);
    used_ = 0;
    Drain(draining_.size, hash_of, fetch);
  }

  // Starts fetching the cell `hash`'s probe starts at.
  void Prefetch(std::uint64_t hash) const {
    if (table_.size != 0) gadak::Prefetch(&table_.cells[hash & (table_.size - 1)]);
  }
  // The number in that cell, or kNone.
  std::uint32_t First(std::uint64_t hash) const {
    return table_.size != 0 ? table_.cells[hash & (table_.size - 1)] - 1 : kNone;
  }

 private:
  // Cells moved at each addition. Growth starts at half load, so the old
  // table's cells must be gone within half as many additions: two each would
  // do.
  static constexpr std::size_t kDrainPerAddition = 4;

  struct FreeCells {
    void operator()(std::uint32_t* cells) const { std::free(cells); }
  };
  // Number + 1 in each cell; 0 is a free cell. Linear probing.
  struct Table {
    std::unique_ptr<std::uint32_t[], FreeCells> cells;
    std::size_t size = 0;  // a power of two, or 0
  };

  static Table ZeroTable(std::size_t size) {
    Table table;
    if (size == 0) return table;
    // calloc: a large block comes zeroed from the system and its pages are
    // touched only as they fill, so growing never costs one addition a pass
    // over the whole new table.
    auto* cells = static_cast<std::uint32_t*>(std::calloc(size, sizeof(std::uint32_t)));
    if (cells == nullptr) throw std::bad_alloc();
    table.cells.reset(cells);
    table.size = size;
    return table;
  }

  template <typename Held>
  static std::uint32_t Lookup(const Table& table, std::uint64_t hash, Held held) {
    if (table.size == 0) return kNone;
    const std::size_t mask = table.size - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint32_t cell = table.cells[at];
      if (cell == 0) return kNone;
      if (held(cell - 1)) return cell - 1;
    }
  }

  void Insert(std::uint64_t hash, std::uint32_t number) {
    const std::size_t mask = table_.size - 1;
    std::size_t at = hash & mask;
    while (table_.cells[at] != 0) at = (at + 1) & mask;
    table_.cells[at] = number + 1;
    ++used_;
  }

  template <typename HashOf, typename Fetch>
  void Drain(std::size_t cells, HashOf hash_of, Fetch fetch) {
    // Moved cells stay filled, so that lookups probing past them still reach
    // what lies beyond. What they name lies anywhere in a large table: each is
    // fetched a few cells ahead.
    constexpr std::size_t kAhead = 8;
    for (; cells > 0 && drained_ < draining_.size; --cells, ++drained_) {
      if (drained_ + kAhead < draining_.size && draining_.cells[drained_ + kAhead] != 0) {
        fetch(draining_.cells[drained_ + kAhead] - 1);
      }
      const std::uint32_t cell = draining_.cells[drained_];
      if (cell != 0) Insert(hash_of(cell - 1), cell - 1);
    }
    if (draining_.size != 0 && drained_ == draining_.size) draining_ = Table();
  }

  Table table_;
  std::size_t used_ = 0;  // numbers in table_
  // The table before the last growth, answering until all its cells are moved.
  Table draining_;
  std::size_t drained_ = 0;
};

}  // namespace gadak
