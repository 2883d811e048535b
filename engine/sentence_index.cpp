#include "engine/sentence_index.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/batch.h"
#include "engine/build_stop.h"
#include "engine/counted_words.h"
#include "engine/large_pages.h"
#include "engine/matching_rule.h"
#include "engine/prefetch.h"
#include "engine/varint.h"

namespace gadak {
namespace {

// A list entry is one varint: the gap from the previous sentence listed (less
// one) above 5 bits of the sentence's counted length, 1..20.
constexpr int kCountBits = 5;

std::uint64_t Packed(std::uint32_t sentence, std::uint32_t next, int count) {
  return (static_cast<std::uint64_t>(sentence - next) << kCountBits) |
         static_cast<std::uint64_t>(count);
}

// Words past the word table that the sentences hold, which only a damaged
// file names, are listed as far as this many past it, and no further than
// one word a sentence, so that a rebuild costs in proportion to the tables.
// A word held further on, and every word from the lowest such one up, is
// found by reading the sentences: the program's own words reach it only by
// learning that many after loading such a file.
constexpr std::size_t kWordsListedAhead = 65'536;

// What an unlisted word's list is taken to cost: more than any list, so that
// it is the rarest word only of a sentence with no other.
constexpr std::size_t kUnlistedBytes = std::numeric_limits<std::size_t>::max() - 1;

// Calls visit(sentence, count) over one packed list until it returns false;
// returns false if it was stopped.
template <typename Visit>
bool WalkList(const std::uint8_t* at, const std::uint8_t* end, Visit& visit) {
  std::uint32_t next = 0;
  while (at < end) {
    const std::uint64_t value = GetVarint(at);
    const std::uint32_t sentence = next + static_cast<std::uint32_t>(value >> kCountBits);
    next = sentence + 1;
    if (!visit(sentence, static_cast<int>(value & ((1u << kCountBits) - 1)))) return false;
  }
  return true;
}

}  // namespace

void SentenceIndex::Rebuild(const SentenceTable& zdania, std::size_t word_limit,
                            SignatureWords* rarest) {
  word_counts_.resize(zdania.size());
  empty_.clear();
  lists_.ResetGrown(word_limit);
  // Two passes, as for any inverted file: sizes first, then each list written
  // in place.
  std::vector<Building> building(word_limit + std::min(kWordsListedAhead, zdania.size()));
  first_unlisted_ = SizeLists(zdania, building);
  PlaceLists(building);
  WriteLists(zdania, building, rarest);
  rebuilt_ = zdania.size();
  exact_.Clear();
}

std::size_t SentenceIndex::RebuildScratch(std::size_t sentences, std::size_t word_limit) {
  return (word_limit + std::min(kWordsListedAhead, sentences)) * sizeof(Building) +
         2 * sentences * sizeof(std::uint32_t) + sentences / 8 + 1;
}

namespace {

// The words of one sentence lie anywhere in the word records, and their lists
// anywhere in the index, so both passes ask for a sentence's word records some
// sentences ahead, and the second for the list ends once those have come.
constexpr std::size_t kAhead = 8, kListAhead = 4;

template <typename Fetch>
void ForEachCountedWord(const Tzdanie& sentence, std::size_t word_limit, Fetch fetch) {
  for (std::size_t i = 0; i < kSlotCount && sentence[i] != 0; ++i) {
    if (sentence[i] < word_limit) fetch(sentence[i]);
  }
}

// Asks for the word records of the sentence kAhead after `j`.
template <typename Building>
void FetchWordsAhead(const SentenceTable& zdania, std::size_t j, std::vector<Building>& building) {
  if (j + kAhead < zdania.size()) {
    ForEachCountedWord(zdania[j + kAhead], building.size(),
                       [&](std::uint32_t word) { PrefetchForWrite(&building[word]); });
  }
}

// A sentence's signature words: its counted word with the shortest list,
// whether every counted word of it is that one, and the other of exactly two
// distinct ones, or 0.
struct Signature {
  std::uint32_t word = 0;
  bool alone = true;
  std::uint32_t partner = 0;
};

// Writes the postings of `sentence`, `s` with `count` counted words, where
// `building` says each list goes on in `base`; returns its signature.
template <typename Building>
Signature WriteSentence(const Tzdanie& s, std::uint32_t sentence, int count,
                        std::vector<Building>& building, std::uint8_t* base) {
  Signature signature;
  std::size_t best_bytes = std::numeric_limits<std::size_t>::max();
  std::uint32_t second = 0;  // the first word unlike s[0]
  bool two = true;           // no third distinct word met
  for (int i = 0; i < count; ++i) {
    const std::uint32_t word = s[i];
    std::size_t bytes;
    if (word >= building.size()) {
      // Any word of a sentence can sign it; an unlisted one is chosen only
      // when there is no other.
      bytes = kUnlistedBytes;
    } else {
      Building& w = building[word];
      if (w.next != sentence + 1) {
        w.cursor = PutVarint(base + w.cursor, Packed(sentence, w.next, count)) - base;
        w.next = sentence + 1;
      }
      bytes = w.bytes;
    }
    if (bytes < best_bytes) {
      signature.word = word;
      best_bytes = bytes;
    }
    signature.alone = signature.alone && word == s[0];
    if (word != s[0]) {
      if (second == 0) second = word;
      two = two && word == second;
    }
  }
  if (two && second != 0) signature.partner = signature.word == s[0] ? second : s[0];
  return signature;
}

}  // namespace

std::size_t SentenceIndex::SizeLists(const SentenceTable& zdania, std::vector<Building>& building) {
  std::size_t first_unlisted = SIZE_MAX;
  for (std::size_t j = 0; j < zdania.size(); ++j) {
    StopPointAt(j);
    FetchWordsAhead(zdania, j, building);
    const auto sentence = static_cast<std::uint32_t>(j);
    const Tzdanie& s = zdania[j];
    const int count = WordCount(s);
    word_counts_[j] = static_cast<std::uint8_t>(count);
    if (count == 0) empty_.push_back(sentence);
    for (int i = 0; i < count; ++i) {
      const std::uint32_t word = s[i];
      if (word >= building.size()) {
        first_unlisted = std::min<std::size_t>(first_unlisted, word);
        continue;
      }
      Building& w = building[word];
      if (w.next != sentence + 1) {
        w.cursor += VarintSize(Packed(sentence, w.next, count));
        w.next = sentence + 1;
      }
    }
  }
  return first_unlisted;
}

void SentenceIndex::PlaceLists(std::vector<Building>& building) {
  lists_.Place(building.size(), [&building](std::size_t word, std::uint64_t start) {
    Building& w = building[word];
    const std::uint64_t size = w.cursor;
    w.bytes = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(size, std::numeric_limits<std::uint32_t>::max()));
    w.cursor = start;
    w.next = 0;
    return size;
  });
}

void SentenceIndex::WriteLists(const SentenceTable& zdania, std::vector<Building>& building,
                               SignatureWords* rarest) {
  if (rarest != nullptr) {
    ReserveLarge(rarest->word, zdania.size());
    rarest->word.resize(zdania.size());
    rarest->alone.assign(zdania.size(), false);
    ReserveLarge(rarest->partner, zdania.size());
    rarest->partner.resize(zdania.size());
  }
  std::uint8_t* const base = lists_.Rebuilt();
  for (std::size_t j = 0; j < zdania.size(); ++j) {
    StopPointAt(j);
    FetchWordsAhead(zdania, j, building);
    if (j + kListAhead < zdania.size()) {
      ForEachCountedWord(zdania[j + kListAhead], building.size(), [&](std::uint32_t word) {
        PrefetchForWrite(base + building[word].cursor);
      });
    }
    const Signature signature =
        WriteSentence(zdania[j], static_cast<std::uint32_t>(j), word_counts_[j], building, base);
    if (rarest != nullptr) {
      rarest->word[j] = signature.word;
      rarest->alone[j] = signature.alone;
      rarest->partner[j] = signature.partner;
    }
  }
}

void SentenceIndex::Appended(const SentenceTable& zdania, std::size_t words) {
  const auto sentence = static_cast<std::uint32_t>(zdania.size() - 1);
  const Tzdanie& s = zdania.back();
  const int count = WordCount(s);
  word_counts_.push_back(static_cast<std::uint8_t>(count));
  if (count == 0) empty_.push_back(sentence);
  // Each word's record, and the end of its list, lie anywhere in memory: all
  // of the sentence's are asked for before the first is written, so that the
  // processor waits for them together.
  std::array<Growing*, kSlotCount> grown;
  for (int i = 0; i < count; ++i) {
    grown[i] = &lists_.Grow(s[i], words);
    PrefetchForWrite(grown[i]);
  }
  for (int i = 0; i < count; ++i) {
    PrefetchForWrite(grown[i]->bytes.data() + grown[i]->bytes.size());
  }
  for (int i = 0; i < count; ++i) AddToGrowing(*grown[i], sentence, count);
  exact_.Appended(zdania, word_counts_);
}

void SentenceIndex::AddToGrowing(Growing& list, std::uint32_t sentence, int count) {
  if (list.next == sentence + 1) return;  // a repeated word of the same sentence
  // Room for a few postings at once: growing from nothing a byte at a time
  // would allocate at the first, second, third and fifth.
  if (list.bytes.capacity() == 0) list.bytes.reserve(8);
  // Byte by byte: a range insert of one to three bytes costs a call and a copy.
  EncodeVarint(Packed(sentence, list.next, count),
               [&list](std::uint8_t byte) { list.bytes.push_back(byte); });
  list.next = sentence + 1;
}

template <typename Visit>
void SentenceIndex::ForEachHolder(const SentenceTable& zdania, std::uint32_t word,
                                  Visit visit) const {
  // The rebuilt part lists lower sentences than the grown part.
  if (Unlisted(word)) {
    // Only a damaged table gets here: the program's own words reach a word
    // it holds past the lists only by learning as many after loading it.
    for (std::size_t j = 0; j < rebuilt_; ++j) {
      const int count = word_counts_[j];
      const auto end = zdania[j].begin() + count;
      if (std::find(zdania[j].begin(), end, word) != end &&
          !visit(static_cast<std::uint32_t>(j), count)) {
        return;
      }
    }
  } else if (const std::span<const std::uint8_t> rebuilt = lists_.RebuiltList(word);
             !WalkList(rebuilt.data(), rebuilt.data() + rebuilt.size(), visit)) {
    return;
  }
  if (const Growing* grown = lists_.GrownOf(word)) {
    WalkList(grown->bytes.data(), grown->bytes.data() + grown->bytes.size(), visit);
  }
}

std::size_t SentenceIndex::ListBytes(std::uint32_t word) const {
  if (Unlisted(word)) return kUnlistedBytes;
  std::size_t bytes = lists_.RebuiltList(word).size();
  if (const Growing* grown = lists_.GrownOf(word)) bytes += grown->bytes.size();
  return bytes;
}

std::uint32_t SentenceIndex::Rarest(std::span<const std::uint32_t> words) const {
  std::uint32_t best = 0;
  std::size_t best_bytes = std::numeric_limits<std::size_t>::max();
  for (std::uint32_t word : words) {
    const std::size_t bytes = ListBytes(word);
    if (bytes < best_bytes) {
      best = word;
      best_bytes = bytes;
    }
  }
  return best;
}

std::uint32_t SentenceIndex::RarestWord(const Tzdanie& sentence) const {
  return Rarest(std::span(sentence).first(WordCount(sentence)));
}

std::uint32_t SentenceIndex::FindExact(const SentenceTable& zdania, const Tzdanie& query) const {
  auto found = static_cast<std::uint32_t>(zdania.size());
  const int count = WordCount(query);
  // An empty query resembles exactly the sentences with no counted word.
  if (count == 0) return empty_.empty() ? found : empty_.front();
  std::array<std::uint32_t, kSlotCount> words;
  const auto distinct = std::span(words).first(DistinctWords(query, words));
  // The hash holds the sentences learnt since the rebuild that such a query
  // can find; the lists are walked only for those older.
  const bool all_differ = static_cast<int>(distinct.size()) == count;
  if (all_differ && rebuilt_ == 0) return exact_.Find(zdania, word_counts_, distinct);
  // Sentences of the query's length lie anywhere in a large table: a few are
  // fetched together, then checked in index order, so the lowest still wins.
  Batch<std::uint32_t, 8> batch;
  const auto not_found = [&](std::uint32_t j) {
    if (!HoldsAll(zdania[j], count, distinct)) return true;
    found = j;
    return false;
  };
  bool stopped = false;
  ForEachHolder(zdania, Rarest(distinct), [&](std::uint32_t j, int c) {
    if (all_differ && j >= rebuilt_) return false;
    if (c != count) return true;
    Prefetch(&zdania[j][0]);
    Prefetch(&zdania[j][count - 1]);
    stopped = batch.Add(j) && !batch.Drain(not_found);
    return !stopped;
  });
  if (!stopped) batch.Drain(not_found);
  if (all_differ && found == zdania.size()) return exact_.Find(zdania, word_counts_, distinct);
  return found;
}

template <typename Visit>
void SentenceIndex::ForEachSimilar(const SentenceTable& zdania, const Tzdanie& query,
                                   Visit visit) const {
  const int count = WordCount(query);
  std::array<std::uint32_t, kSlotCount> words;
  const auto distinct = std::span(words).first(DistinctWords(query, words));
  // The sentences that a short query of common words must read lie anywhere
  // in a large table: a few are fetched together, then checked in index
  // order.
  Batch<std::pair<std::uint32_t, int>, 16> batch;
  const auto check = [&](std::pair<std::uint32_t, int> holder) {
    const auto [j, c] = holder;
    return !HoldsAll(zdania[j], c, distinct) || visit(j, c);
  };
  bool stopped = false;
  ForEachHolder(zdania, Rarest(distinct), [&](std::uint32_t j, int c) {
    if (j < kFirstCandidate || !WithinSentencePasses(count, c)) return true;
    Prefetch(&zdania[j][0]);
    Prefetch(&zdania[j][c - 1]);
    stopped = batch.Add({j, c}) && !batch.Drain(check);
    return !stopped;
  });
  if (!stopped) batch.Drain(check);
}

bool SentenceIndex::HasSimilar(const SentenceTable& zdania, const Tzdanie& query) const {
  if (WordCount(query) == 0) return false;
  // A sentence with no counted word passes the word test and enters the last pass.
  if (!empty_.empty() && empty_.back() >= kFirstCandidate) return true;
  bool found = false;
  ForEachSimilar(zdania, query, [&](std::uint32_t, int) {
    found = true;
    return false;
  });
  return found;
}

void SentenceIndex::CollectSimilar(const SentenceTable& zdania, const Tzdanie& query,
                                   PassList& list) const {
  const int count = WordCount(query);
  if (count == 0) return;
  std::span<const std::uint32_t> empty(empty_);
  if (!empty.empty() && empty.front() < kFirstCandidate) empty = empty.subspan(1);
  list.AddGroup(empty, count);
  ForEachSimilar(zdania, query, [&](std::uint32_t j, int c) {
    list.AddItem(j, std::abs(count - c));
    return true;
  });
}

}  // namespace gadak
