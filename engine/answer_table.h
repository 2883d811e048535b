// The answer table, `odpowiedzi`: each entry's answered sentence and its list
// of answers. Lists are slices of one shared array, so a table of a million
// short lists costs about what its file does; a list that must grow where its
// slice cannot is moved, once, to a list of its own. Entries grow in segments:
// no append copies the table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/records.h"
#include "engine/segmented.h"

namespace gadak {

// One entry as the table holds it: valid until the table next changes.
struct AnswerEntry {
  AnswerEntry(std::uint32_t sentence, std::span<const std::uint32_t> answers)
      : zdanie(sentence), odp(answers) {}
  AnswerEntry(const Todpowiedz& entry) : zdanie(entry.zdanie), odp(entry.odp) {}

  std::uint32_t zdanie;
  std::span<const std::uint32_t> odp;

  friend bool operator==(const AnswerEntry& a, const AnswerEntry& b) {
    return a.zdanie == b.zdanie && std::ranges::equal(a.odp, b.odp);
  }
};

class AnswerTable {
 public:
  AnswerTable() = default;
  AnswerTable(std::initializer_list<Todpowiedz> entries) : AnswerTable(std::span(entries)) {}
  AnswerTable(const std::vector<Todpowiedz>& entries) : AnswerTable(std::span(entries)) {}

  std::size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  // REQUIRES: e < size().
  AnswerEntry operator[](std::size_t e) const;
  AnswerEntry back() const { return (*this)[size() - 1]; }
  // The sentence entry `e` answers, without its list. REQUIRES: e < size().
  std::uint32_t ZdanieOf(std::size_t e) const { return slots_[e].zdanie; }
  // Asks the processor to fetch entry `e`, which is read soon. REQUIRES: e < size().
  void Prefetch(std::size_t e) const { __builtin_prefetch(&slots_[e]); }

  class Iterator {
   public:
    Iterator(const AnswerTable& table, std::size_t e) : table_(&table), e_(e) {}
    AnswerEntry operator*() const { return (*table_)[e_]; }
    Iterator& operator++() {
      ++e_;
      return *this;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const AnswerTable* table_;
    std::size_t e_;
  };
  using iterator = Iterator;
  using const_iterator = Iterator;
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, size()}; }

  // Makes the shared array hold `answers` in all. Lists appended beyond that
  // get lists of their own, so the array is never copied to grow.
  // REQUIRES: answers < 2^32.
  void Reserve(std::size_t answers);
  // Empties the table, keeping what it has allocated.
  void clear();
  // Keeps the first `n` entries, as a damaged file leaves them. REQUIRES: n <= size().
  void resize(std::size_t n) { slots_.resize(n); }
  void push_back(std::uint32_t zdanie, std::span<const std::uint32_t> odp);
  void push_back(const Todpowiedz& entry) { push_back(entry.zdanie, entry.odp); }
  // Appends `value` to entry `e`'s list. REQUIRES: e < size().
  void AppendAnswer(std::size_t e, std::uint32_t value);

  friend bool operator==(const AnswerTable& a, const AnswerTable& b);

 private:
  explicit AnswerTable(std::span<const Todpowiedz> entries);

  // `count` answers from values_[start], or, when `count` is kOwnList, the
  // list grown_[start].
  struct Slot {
    std::uint32_t zdanie;
    std::uint32_t start;
    std::uint32_t count;
  };
  static constexpr std::uint32_t kOwnList = UINT32_MAX;

  // 4,096 entries (48 KiB) a segment, so that a small table holds little it
  // does not use.
  Segmented<Slot, 12> slots_;
  std::vector<std::uint32_t> values_;
  // A deque, so that adding a list never moves the others.
  std::deque<std::vector<std::uint32_t>> grown_;
};

}  // namespace gadak
