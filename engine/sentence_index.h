// Word to the sentences holding it, for the exact and the loose sentence
// searches. Each word's list is in index order and stores every sentence's
// counted length with it, varint-packed so a large table stays small.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/pass_list.h"
#include "engine/posting_lists.h"
#include "engine/prefetch.h"
#include "engine/records.h"
#include "engine/sentence_hash.h"

namespace gadak {

// Per sentence, its RarestWord, whether every counted word of it is that
// one, and, when its counted words are two distinct ones, the other (else
// 0). Apart, so that the flags of a million sentences fit the processor's
// cache.
struct SignatureWords {
  std::vector<std::uint32_t> word;
  std::vector<bool> alone;
  std::vector<std::uint32_t> partner;
};

class SentenceIndex {
 public:
  // `word_limit` is the word table's size. Words from there up can only come
  // from a damaged table; those near it are listed like any other, and the
  // rest are found by reading the sentences. Costs in proportion to the
  // tables. Fills `rarest` with each sentence's signature words, for the
  // answer index.
  void Rebuild(const SentenceTable& zdania, std::size_t word_limit, SignatureWords* rarest);
  // Bytes that Rebuild borrows while it runs, with the `rarest` it fills,
  // for `sentences` sentences and that word limit.
  static std::size_t RebuildScratch(std::size_t sentences, std::size_t word_limit);
  // Makes room for `n` more sentences in the exact search, so that appending
  // them grows nothing. Throws std::bad_alloc, with the index as it was.
  void Reserve(const SentenceTable& zdania, std::size_t n) { exact_.Reserve(zdania, n); }
  // Follows zdania.push_back; `words` is the word table's size.
  void Appended(const SentenceTable& zdania, std::size_t words);

  // How many sentences it has followed.
  std::size_t Size() const { return word_counts_.size(); }
  int CountOf(std::uint32_t sentence) const { return word_counts_[sentence]; }
  // Asks the processor to fetch CountOf(sentence), which is read soon.
  // REQUIRES: sentence < Size().
  void PrefetchCount(std::uint32_t sentence) const { Prefetch(&word_counts_[sentence]); }
  // The counted word of `sentence` with the shortest list; 0 when it has none.
  std::uint32_t RarestWord(const Tzdanie& sentence) const;

  // The lowest sentence resembling `query` at tolerance 0, or zdania.size().
  std::uint32_t FindExact(const SentenceTable& zdania, const Tzdanie& query) const;
  // Whether the loose search for `query` has any candidate.
  bool HasSimilar(const SentenceTable& zdania, const Tzdanie& query) const;
  // Puts every item of the loose search for `query` into `list`, which holds
  // views into this index: use it before the next change. Passes:
  // WordCount(query).
  void CollectSimilar(const SentenceTable& zdania, const Tzdanie& query, PassList& list) const;

 private:
  struct Growing {
    std::vector<std::uint8_t> bytes;
    std::uint32_t next = 0;  // one past the last sentence listed
  };

  // A word's state while Rebuild builds the lists. It sits in one record, so
  // a posting costs one cache line a pass; `next` doubles as the test for a
  // word repeated in one sentence.
  struct Building {
    std::uint64_t cursor = 0;  // pass 1: the list's size; pass 2: where it goes on
    std::uint32_t next = 0;
    std::uint32_t bytes = 0;  // the list's size, capped, to choose the rarest word
  };
  // Rebuild's first pass: counts and empty sentences, each list's size, and
  // the lowest word past the listed ones that a slot holds, or SIZE_MAX.
  std::size_t SizeLists(const SentenceTable& zdania, std::vector<Building>& building);
  // Between the passes: each list's place in the flat array.
  void PlaceLists(std::vector<Building>& building);
  // Rebuild's second pass: each list written in place, and each sentence's
  // signature words into `rarest` when it is given.
  void WriteLists(const SentenceTable& zdania, std::vector<Building>& building,
                  SignatureWords* rarest);

  // Calls visit(sentence, count) over the sentences holding `word` in index
  // order until it returns false.
  template <typename Visit>
  void ForEachHolder(const SentenceTable& zdania, std::uint32_t word, Visit visit) const;
  // Calls visit(sentence, count) over the items of the loose search for
  // `query` in index order, leaving out the sentences with no counted word,
  // until it returns false.
  template <typename Visit>
  void ForEachSimilar(const SentenceTable& zdania, const Tzdanie& query, Visit visit) const;
  // Whether the rebuilt sentences holding `word` must be read to find them.
  bool Unlisted(std::uint32_t word) const { return word >= first_unlisted_; }
  std::size_t ListBytes(std::uint32_t word) const;
  std::uint32_t Rarest(std::span<const std::uint32_t> words) const;
  // Lists `sentence`, of `count` counted words, in the grown part of a word's list.
  void AddToGrowing(Growing& list, std::uint32_t sentence, int count);

  WordCounts word_counts_;            // per sentence
  std::vector<std::uint32_t> empty_;  // sentences with no counted word, ascending
  // Each word's list, as Rebuild wrote it and as grown since. A word past
  // the rebuilt lists has no rebuilt sentence listed: none holds it, unless
  // it is unlisted.
  PostingLists<std::uint8_t, Growing, std::uint64_t> lists_;
  // The lowest word past the lists that a rebuilt sentence holds, which only
  // a damaged file names, or SIZE_MAX. The holders of every word from there
  // up are found by reading the sentences; such a word costs nothing here.
  std::size_t first_unlisted_ = SIZE_MAX;
  std::size_t rebuilt_ = 0;  // sentences listed by the last Rebuild
  // The exact search, for a query whose words all differ, among those learnt since.
  SentenceHash exact_;
};

}  // namespace gadak
