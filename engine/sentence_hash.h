// The sentences learnt since the indexes were built, by the set of their
// counted words, for the exact sentence search. A query whose counted words
// all differ resembles at tolerance 0 exactly the sentences that count as
// many words, the query's among them: its words in some order. One lookup
// finds the lowest of them, where a walk along a word's list would check
// every sentence holding that word. Queries repeating a word are left to that
// walk: a sentence need not hold their words only. So are the sentences the
// indexes were built over, so that loading builds and holds nothing more.
//
// Keyed per run like the word hash, so no choice of sentences makes a lookup
// slow; it grows by moving a few entries at each append, so no append rehashes
// it whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/growing_hash.h"
#include "engine/records.h"
#include "engine/segmented.h"

namespace gadak {

// Each sentence's counted length, as the sentence index keeps it.
using WordCounts = Segmented<std::uint8_t, 12>;

class SentenceHash {
 public:
  // `counts` below holds each sentence's counted length, as the sentence
  // index keeps it: a lookup tells most sentences apart by it, without
  // reading their slots.

  // Holds no sentence: those the table has now are left to the lists.
  void Clear();
  // Makes room for `n` more sentences, so that appending them grows nothing.
  // Throws std::bad_alloc when there is none, holding the same sentences.
  void Reserve(const SentenceTable& zdania, std::size_t n);
  // Follows zdania.push_back: holds the new sentence when its counted words
  // all differ and no sentence held has the same ones.
  void Appended(const SentenceTable& zdania, const WordCounts& counts);
  // The lowest sentence held whose counted words are `words` in some order,
  // or zdania.size() when there is none. REQUIRES: 1..20 words, all different.
  // It keeps the hash of the words it was given last, for Appended: so it is
  // not to be called from two threads at once.
  std::uint32_t Find(const SentenceTable& zdania, const WordCounts& counts,
                     std::span<const std::uint32_t> words) const;

 private:
  // The hash of `words`, as the last Find saw them or afresh.
  std::uint64_t HashOf(std::span<const std::uint32_t> words) const;

  GrowingHash hash_;
  // The words the last Find was given, in their order, and their hash: a new
  // line is looked for and then appended, and the hash, sorting and all, is
  // then reused. It depends on nothing but the words, so it never goes stale.
  mutable std::array<std::uint32_t, kSlotCount> last_words_{};
  mutable std::size_t last_count_ = 0;
  mutable std::uint64_t last_hash_ = 0;
};

}  // namespace gadak
