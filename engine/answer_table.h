// The answer table, `odpowiedzi`: each entry's answered sentence and its list
// of answers. Lists are slices of one shared array, so a table of a million
// short lists costs about what its file does; a list that must grow where its
// slice cannot is moved, once, to a list of its own. Entries grow in segments:
// no append copies the table. An entry takes 9 bytes besides its answers (the
// file gives it 8): its sentence, where its list starts, and a byte for the
// list's length; a list too long for that byte is found through a record
// kept apart, or is a list of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/prefetch.h"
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

  std::size_t size() const { return places_.size(); }
  bool empty() const { return places_.empty(); }
  // REQUIRES: e < size().
  AnswerEntry operator[](std::size_t e) const;
  AnswerEntry back() const { return (*this)[size() - 1]; }
  // The sentence entry `e` answers, without its list. REQUIRES: e < size().
  std::uint32_t ZdanieOf(std::size_t e) const { return places_[e].zdanie; }
  // Asks the processor to fetch ZdanieOf(e), which is read soon. REQUIRES: e < size().
  void Prefetch(std::size_t e) const { gadak::Prefetch(&places_[e]); }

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
  void resize(std::size_t n) {
    places_.resize(n);
    counts_.resize(n);
  }
  void push_back(std::uint32_t zdanie, std::span<const std::uint32_t> odp);
  void push_back(const Todpowiedz& entry) { push_back(entry.zdanie, entry.odp); }
  // Appends `value` to entry `e`'s list. REQUIRES: e < size().
  void AppendAnswer(std::size_t e, std::uint32_t value);

  // Taking back what was appended: neither allocates.
  // Removes the last answer of entry `e`. REQUIRES: e < size(), its list is not empty.
  void PopAnswer(std::size_t e);
  // Removes the last entry. REQUIRES: !empty().
  void PopEntry();

  // Editing in place, for forgetting: nothing below allocates, and each edit
  // can be undone exactly, since no list gives up the room it had.
  // `count` answers from values_[start] up to kLongest of them; past that,
  // the slice long_[start] (kLongSlice) or the list grown_[start]
  // (kOwnList): where an entry lies, so that an entry taken out can be put
  // back without its answers being copied.
  struct Slot {
    std::uint32_t zdanie;
    std::uint32_t start;
    std::uint8_t count;
  };
  // Entry `e`'s answers, to be changed in place. REQUIRES: e < size().
  std::span<std::uint32_t> Answers(std::size_t e);
  void SetZdanie(std::size_t e, std::uint32_t zdanie) { places_[e].zdanie = zdanie; }
  // Removes the answers at `positions` (ascending) from entry `e`'s list.
  void EraseAt(std::size_t e, std::span<const std::uint32_t> positions);
  // Undoes EraseAt: puts `value` back at each of `positions`, as they were.
  void InsertAt(std::size_t e, std::span<const std::uint32_t> positions, std::uint32_t value);
  // Puts `slot` in place of entry `e`'s and returns the old one.
  Slot Exchange(std::size_t e, Slot slot);
  // An entry answering `zdanie` with no answers.
  static Slot Empty(std::uint32_t zdanie) { return {zdanie, 0, 0}; }
  // Removes the entries at `drop` (ascending), moving the later ones down,
  // and puts each one's slot into `taken`. REQUIRES: taken.size() == drop.size().
  void RemoveEntries(std::span<const std::uint32_t> drop, std::span<Slot> taken);
  // Undoes RemoveEntries with the same `drop` and `taken`.
  void PutBackEntries(std::span<const std::uint32_t> drop, std::span<const Slot> taken);

  friend bool operator==(const AnswerTable& a, const AnswerTable& b);

 private:
  explicit AnswerTable(std::span<const Todpowiedz> entries);

  static constexpr std::uint8_t kLongest = 253, kLongSlice = 254, kOwnList = 255;

  // A slot without its count, which lies apart so that an entry costs 9
  // bytes, not 12.
  struct Place {
    std::uint32_t zdanie;
    std::uint32_t start;
  };
  // A slice of values_ longer than kLongest.
  struct Slice {
    std::uint32_t start;
    std::uint32_t count;
  };
  // Where entry `e`'s answers are: the list grown_[at] when `own`, else
  // `count` answers from values_[at].
  struct Where {
    bool own;
    std::uint32_t at;
    std::uint32_t count;
  };
  Where Locate(std::size_t e) const;
  Slot SlotOf(std::size_t e) const { return {places_[e].zdanie, places_[e].start, counts_[e]}; }
  void Put(std::size_t e, Slot slot) {
    places_[e] = {slot.zdanie, slot.start};
    counts_[e] = slot.count;
  }
  // Appends `slot`, leaving the table as it was when that runs out of memory.
  void AppendSlot(Slot slot);
  // Makes entry `e`'s slice `count` long. REQUIRES: its list is a slice, and
  // `count` <= kLongest unless it is a long one.
  void SetSliceCount(std::size_t e, std::uint32_t count);

  // 4,096 entries (32 and 4 KiB) a segment, so that a small table holds
  // little it does not use; both always hold size() entries.
  Segmented<Place, 12> places_;
  Segmented<std::uint8_t, 12> counts_;
  std::vector<std::uint32_t> values_;
  // Made only by push_back: a slice that grows past kLongest moves to a list
  // of its own instead.
  std::vector<Slice> long_;
  // Adding a list moves the others' handles, never their answers, so an
  // entry's view stays on its answers. Not a deque: an empty deque allocates,
  // and every table made, moved or emptied then cost two allocations.
  std::vector<std::vector<std::uint32_t>> grown_;
};

}  // namespace gadak
