#include "engine/sentence_hash.h"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>

#include "engine/keyed_hash.h"
#include "engine/sentence_index.h"
#include "engine/words_sentences.h"

namespace gadak {
namespace {

// Slots of the old table moved at each append. Growth starts at half load, so
// the old table's cells must be gone within half as many appends: two each
// would do.
constexpr std::size_t kDrainPerAppend = 4;

// The same for a set of words in any order.
std::uint64_t HashOf(std::span<const std::uint32_t> words) {
  std::array<std::uint32_t, kSlotCount> sorted;
  std::copy(words.begin(), words.end(), sorted.begin());
  std::sort(sorted.begin(), sorted.begin() + words.size());
  return KeyedHash(std::string_view(reinterpret_cast<const char*>(sorted.data()),
                                    words.size() * sizeof(std::uint32_t)));
}

// The counted words of `sentence` when there are some and they all differ;
// empty otherwise.
std::span<const std::uint32_t> HeldWords(const Tzdanie& sentence) {
  const int count = WordCount(sentence);
  for (int i = 1; i < count; ++i) {
    if (std::find(sentence.begin(), sentence.begin() + i, sentence[i]) != sentence.begin() + i) {
      return {};
    }
  }
  return std::span(sentence).first(count);
}

}  // namespace

SentenceHash::Table SentenceHash::ZeroTable(std::size_t size) {
  // calloc: a large block comes zeroed from the system and its pages are
  // touched only as they fill, so growing never costs one append a pass over
  // the whole new table.
  auto* cells = static_cast<std::uint32_t*>(std::calloc(size, sizeof(std::uint32_t)));
  if (cells == nullptr) throw std::bad_alloc();
  Table table;
  table.cells.reset(cells);
  table.size = size;
  return table;
}

void SentenceHash::Clear() {
  table_ = Table();
  used_ = 0;
  draining_ = Table();
  drained_ = 0;
}

void SentenceHash::Appended(const std::vector<Tzdanie>& zdania, const WordCounts& counts) {
  Drain(zdania, kDrainPerAppend);
  const auto words = HeldWords(zdania.back());
  if (words.empty()) return;
  const std::uint64_t hash = HashOf(words);
  if (Lookup(table_, zdania, counts, hash, words) != 0 ||
      Lookup(draining_, zdania, counts, hash, words) != 0) {
    return;  // a lower sentence has the same words
  }
  if (2 * (used_ + 1) > table_.size) {
    Drain(zdania, draining_.size);
    draining_ = std::move(table_);
    drained_ = 0;
    table_ = ZeroTable(std::max<std::size_t>(16, 2 * draining_.size));
    used_ = 0;
  }
  Insert(hash, static_cast<std::uint32_t>(zdania.size() - 1));
}

std::uint32_t SentenceHash::Find(const std::vector<Tzdanie>& zdania, const WordCounts& counts,
                                 std::span<const std::uint32_t> words) const {
  const std::uint64_t hash = HashOf(words);
  std::uint32_t slot = Lookup(table_, zdania, counts, hash, words);
  if (slot == 0) slot = Lookup(draining_, zdania, counts, hash, words);
  return slot != 0 ? slot - 1 : static_cast<std::uint32_t>(zdania.size());
}

std::uint32_t SentenceHash::Lookup(const Table& table, const std::vector<Tzdanie>& zdania,
                                   const WordCounts& counts, std::uint64_t hash,
                                   std::span<const std::uint32_t> words) {
  if (table.size == 0) return 0;
  const std::size_t mask = table.size - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = table.cells[at];
    if (slot == 0) return 0;
    // A held sentence's words all differ, so as many of them, the query's
    // among them, are the query's words.
    if (counts[slot - 1] == words.size() &&
        HoldsAll(zdania[slot - 1], static_cast<int>(words.size()), words)) {
      return slot;
    }
  }
}

void SentenceHash::Insert(std::uint64_t hash, std::uint32_t sentence) {
  const std::size_t mask = table_.size - 1;
  std::size_t at = hash & mask;
  while (table_.cells[at] != 0) at = (at + 1) & mask;
  table_.cells[at] = sentence + 1;
  ++used_;
}

void SentenceHash::Drain(const std::vector<Tzdanie>& zdania, std::size_t cells) {
  // Moved cells stay filled, so that lookups probing past them still reach
  // what lies beyond; each set is held once in either table.
  // The sentences named lie anywhere in a large table: each is fetched a few
  // cells ahead.
  constexpr std::size_t kAhead = 8;
  for (; cells > 0 && drained_ < draining_.size; --cells, ++drained_) {
    if (drained_ + kAhead < draining_.size && draining_.cells[drained_ + kAhead] != 0) {
      __builtin_prefetch(&zdania[draining_.cells[drained_ + kAhead] - 1]);
    }
    const std::uint32_t slot = draining_.cells[drained_];
    if (slot != 0) Insert(HashOf(HeldWords(zdania[slot - 1])), slot - 1);
  }
  if (draining_.size != 0 && drained_ == draining_.size) draining_ = Table();
}

}  // namespace gadak
