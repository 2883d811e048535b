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

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "engine/records.h"
#include "engine/segmented.h"

namespace gadak {

// Each sentence's counted length, as the sentence index keeps it.
using WordCounts = Segmented<std::uint8_t, 16>;

class SentenceHash {
 public:
  // `counts` below holds each sentence's counted length, as the sentence
  // index keeps it: a lookup tells most sentences apart by it, without
  // reading their slots.

  // Holds no sentence: those the table has now are left to the lists.
  void Clear();
  // Follows zdania.push_back: holds the new sentence when its counted words
  // all differ and no sentence held has the same ones.
  void Appended(const std::vector<Tzdanie>& zdania, const WordCounts& counts);
  // The lowest sentence held whose counted words are `words` in some order,
  // or zdania.size() when there is none. REQUIRES: 1..20 words, all different.
  std::uint32_t Find(const std::vector<Tzdanie>& zdania, const WordCounts& counts,
                     std::span<const std::uint32_t> words) const;

 private:
  struct FreeCells {
    void operator()(std::uint32_t* cells) const { std::free(cells); }
  };
  // Sentence + 1 in each slot; 0 is a free slot. Linear probing.
  struct Table {
    std::unique_ptr<std::uint32_t[], FreeCells> cells;
    std::size_t size = 0;  // a power of two, or 0
  };
  static Table ZeroTable(std::size_t size);
  static std::uint32_t Lookup(const Table& table, const std::vector<Tzdanie>& zdania,
                              const WordCounts& counts, std::uint64_t hash,
                              std::span<const std::uint32_t> words);
  void Insert(std::uint64_t hash, std::uint32_t sentence);
  // Moves up to `cells` more cells of the table being drained.
  void Drain(const std::vector<Tzdanie>& zdania, std::size_t cells);

  Table table_;
  std::size_t used_ = 0;  // entries in table_
  // The table before the last growth. Its entries are copied into table_ a
  // few at each append, and it answers lookups until all are.
  Table draining_;
  std::size_t drained_ = 0;
};

}  // namespace gadak
