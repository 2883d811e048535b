// The answer table's lookups: the lowest entry answering a sentence, and the
// entries whose answered sentence has all its counted words in a query. Entry
// 0 is never indexed; an entry answering a sentence past the sentence table
// waits until that sentence is learnt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/answer_table.h"
#include "engine/pass_list.h"
#include "engine/posting_lists.h"
#include "engine/records.h"
#include "engine/segmented.h"
#include "engine/sentence_index.h"

namespace gadak {

class AnswerIndex {
 public:
  // `rarest` holds each sentence's signature words as SentenceIndex::Rebuild
  // gave them; signatures from `word_limit` up are kept apart.
  // REQUIRES: `sentences` is rebuilt over the sentence table.
  void Rebuild(const AnswerTable& odpowiedzi, const SentenceIndex& sentences,
               std::size_t word_limit, const SignatureWords& rarest);
  // Bytes that Rebuild borrows while it runs, for that word limit.
  static std::size_t RebuildScratch(std::size_t word_limit) {
    return 3 * word_limit * sizeof(std::uint32_t);
  }
  // Follows odpowiedzi.push_back.
  void EntryAppended(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                     const SentenceIndex& sentences, std::size_t words);
  // Follows zdania.push_back, after `sentences` has followed it.
  void SentenceAppended(const SentenceTable& zdania, const SentenceIndex& sentences,
                        std::size_t words);

  // How many sentences and entries it has followed.
  std::size_t SentenceCount() const { return first_entry_.size(); }
  std::size_t EntryCount() const { return entries_; }

  // The lowest entry from 1 up answering `k`, or `entry_count` when there is none.
  std::uint32_t FindKey(std::uint32_t k, std::size_t entry_count) const;

  // Puts every item of the loose key search for sentence `a` into `list`,
  // which holds views into this index: use it before the next change. Passes:
  // odpowiedzi.size() - 1.
  void CollectSimilar(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                      const SentenceIndex& sentences, std::uint32_t a, PassList& list) const;
  // Whether that search has any item within its `passes` passes, stopping at
  // the first: cheaper than collecting them all.
  bool HasSimilar(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                  const SentenceIndex& sentences, std::uint32_t a, std::uint64_t passes) const;

 private:
  struct Source;
  using LengthCounts = std::array<std::size_t, kSlotCount + 1>;
  // Rebuild's steps: forget everything; count each length's entries and
  // each signature's, and gather the waiting ones; place the lists; file
  // every findable entry in them; gather each list's entries of a pair into
  // runs; order its entries of a sentence that repeats its signature alone
  // by length.
  void Clear(const Source& source);
  // `per_word`, `pairs` and `alone` hold a count per signature word, of all
  // its entries, of those of a pair and of those alone, which PlaceLists
  // turns into where FileEntries puts that word's next entry of each kind.
  // After it, `per_word` holds where each word's entries of a pair begin,
  // `pairs` where those alone begin.
  LengthCounts CountEntries(const Source& source, std::vector<std::uint32_t>& per_word,
                            std::vector<std::uint32_t>& pairs, std::vector<std::uint32_t>& alone);
  void PlaceLists(const LengthCounts& lengths, std::vector<std::uint32_t>& per_word,
                  std::vector<std::uint32_t>& pairs, std::vector<std::uint32_t>& alone);
  void FileEntries(const Source& source, std::vector<std::uint32_t>& per_word,
                   std::vector<std::uint32_t>& pairs, std::vector<std::uint32_t>& alone);
  void ArrangePairs(const Source& source, const std::vector<std::uint32_t>& pair_begin,
                    const std::vector<std::uint32_t>& pair_end);
  void SortAlone(const std::vector<std::uint32_t>& alone_begin);
  // Asks for the records of entry j + a few that a pass over the entries
  // reads soon; `by_word` is the array the pass keeps by signature.
  void FetchAhead(const Source& source, std::size_t j, bool first_pass,
                  const std::uint32_t* by_word) const;

  // Calls group(ascending entries, difference) and item(entry, difference)
  // for the loose key search's items until one returns false; false then.
  template <typename Group, typename Item>
  bool ForEachSimilar(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                      const SentenceIndex& sentences, std::uint32_t a, Group group,
                      Item item) const;
  // ForEachSimilar's steps. The items of an empty query: every findable
  // entry, at the length of the sentence it answers.
  template <typename Group>
  bool ForEachFindable(Group& group) const;
  // The entries answering a sentence of `length` counted words, as one or
  // two groups at `difference`.
  template <typename Group>
  bool ForEachOfLength(int length, int difference, Group& group) const;
  // The items filed under the words of the non-empty query `a`, which has
  // `query_count` counted words.
  template <typename Group, typename Item>
  bool ForEachSigned(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                     const SentenceIndex& sentences, std::uint32_t a, int query_count, Group& group,
                     Item& item) const;
  // Makes entry `entry`, answering the learnt sentence `k`, findable.
  // `words` is the word table's size.
  void Activate(const SentenceTable& zdania, const SentenceIndex& sentences, std::size_t words,
                std::uint32_t entry, std::uint32_t k);

  std::size_t entries_ = 0;
  Segmented<std::uint32_t, 12> first_entry_;  // per sentence; 0 when none answers it
  // Entries answering sentences past the table: as rebuilt, sentence << 32 |
  // entry, ascending, in one flat array so that any numbers a file holds cost
  // 8 bytes an entry; then those added since, by sentence, ascending.
  std::vector<std::uint64_t> waiting_rebuilt_;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> waiting_;
  // The rebuilt entries waiting for sentence `k`.
  std::pair<const std::uint64_t*, const std::uint64_t*> RebuiltWaiting(std::uint32_t k) const;
  // Findable entries by the counted length of the sentence they answer,
  // ascending: as rebuilt, then those made findable since, which stay apart
  // so that the rebuilt lists never regrow.
  PostingLists<std::uint32_t, std::vector<std::uint32_t>, std::uint32_t> by_length_;
  // Findable entries with a non-empty answered sentence, filed under one of
  // its words (its signature): as rebuilt, then those filed since.
  PostingLists<std::uint32_t, std::vector<std::uint32_t>, std::uint32_t> signed_;
  // Beside each rebuilt entry of signed_, the counted length of the answered
  // sentence, marked when every counted word of it is its signature, and
  // when it is in a run of a pair. An entry alone is an item of any query
  // holding that word, at a difference known without reading its entry or
  // sentence; a long query of common words finds hundreds of thousands of
  // them. An entry of a pair (a sentence of two distinct counted words, the
  // signature and its partner) is an item exactly when the query holds the
  // partner too. So each word's list holds first the entries to check one by
  // one, then its runs of a pair, by partner, then its entries alone; a run
  // and the entries alone by length, each length's ascending: ready groups.
  std::vector<std::uint8_t> signed_length_;
  // Where a run of a pair begins in signed_; it ends where the next begins,
  // or at the word's entries alone. By word, then place.
  struct PairRun {
    std::uint32_t word;
    std::uint32_t partner;
    std::uint32_t begin;
    bool operator<(const PairRun& other) const {
      return word != other.word ? word < other.word : begin < other.begin;
    }
  };
  std::vector<PairRun> pair_runs_;
};

}  // namespace gadak
