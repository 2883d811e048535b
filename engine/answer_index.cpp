#include "engine/answer_index.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <tuple>
#include <utility>

#include "engine/batch.h"
#include "engine/build_stop.h"
#include "engine/counted_words.h"
#include "engine/large_pages.h"
#include "engine/matching_rule.h"
#include "engine/prefetch.h"

namespace gadak {
namespace {

// In signed_length_, above the length: beside an entry whose sentence
// repeats its signature alone, and beside one in a run of a pair.
constexpr std::uint8_t kAlone = 0x80, kPair = 0x40;
constexpr std::uint8_t kLength = 0x3F;
static_assert(kSlotCount <= kLength);

// A pair's entries form a run only from this many: a shorter one is checked
// as any other entry, and costs no record.
constexpr std::size_t kShortestRun = 4;

}  // namespace

// What Rebuild reads, handed to each of its steps.
struct AnswerIndex::Source {
  const AnswerTable& odpowiedzi;
  const SentenceIndex& sentences;
  const SignatureWords& rarest;
  std::size_t word_limit;
};

void AnswerIndex::Rebuild(const AnswerTable& odpowiedzi, const SentenceIndex& sentences,
                          std::size_t word_limit, const SignatureWords& rarest) {
  const Source source{odpowiedzi, sentences, rarest, word_limit};
  Clear(source);
  // Sizes first, then each signature's entries written in place.
  std::vector<std::uint32_t> per_word(word_limit), pairs(word_limit), alone(word_limit);
  PlaceLists(CountEntries(source, per_word, pairs, alone), per_word, pairs, alone);
  FileEntries(source, per_word, pairs, alone);
  ArrangePairs(source, per_word, pairs);
  SortAlone(pairs);
}

void AnswerIndex::Clear(const Source& source) {
  entries_ = source.odpowiedzi.size();
  first_entry_.clear();
  first_entry_.resize(source.sentences.Size(), 0);
  waiting_.clear();
  waiting_rebuilt_ = {};
  pair_runs_ = {};
  // Lengths are keys from 0 up, all "new" to WordKeyed: what is added to
  // each is kept in its array, by number, never in its map.
  by_length_.ResetGrown(0);
  signed_.ResetGrown(source.word_limit);
}

void AnswerIndex::FetchAhead(const Source& source, std::size_t j, bool first_pass,
                             const std::uint32_t* by_word) const {
  // The entries answer sentences anywhere in the tables, so each pass asks
  // for an entry's records of its sentence some entries ahead, and for those
  // of its signature word once the signature has come.
  constexpr std::size_t kAhead = 16, kWordAhead = 8;
  const AnswerTable& odpowiedzi = source.odpowiedzi;
  const std::size_t sentences = source.sentences.Size();
  if (j + kAhead < odpowiedzi.size()) {
    const std::uint32_t k = odpowiedzi.ZdanieOf(j + kAhead);
    if (k < sentences) {
      if (first_pass) Prefetch(&first_entry_[k]);
      source.sentences.PrefetchCount(k);
      Prefetch(&source.rarest.word[k]);
      Prefetch(&source.rarest.partner[k]);
    }
  }
  if (j + kWordAhead < odpowiedzi.size()) {
    const std::uint32_t k = odpowiedzi.ZdanieOf(j + kWordAhead);
    if (k < sentences && source.rarest.word[k] < source.word_limit) {
      Prefetch(by_word + source.rarest.word[k]);
    }
  }
}

AnswerIndex::LengthCounts AnswerIndex::CountEntries(const Source& source,
                                                    std::vector<std::uint32_t>& per_word,
                                                    std::vector<std::uint32_t>& pairs,
                                                    std::vector<std::uint32_t>& alone) {
  const AnswerTable& odpowiedzi = source.odpowiedzi;
  const std::size_t sentences = source.sentences.Size();
  // Sized exactly: a damaged file can make nearly every entry wait, and an
  // array grown by doubling would hold up to twice them.
  std::size_t waiting = 0;
  for (std::size_t j = kFirstCandidate; j < odpowiedzi.size(); ++j)
    waiting += odpowiedzi.ZdanieOf(j) >= sentences;
  waiting_rebuilt_.reserve(waiting);

  LengthCounts lengths{};
  for (std::size_t j = kFirstCandidate; j < odpowiedzi.size(); ++j) {
    StopPointAt(j);
    FetchAhead(source, j, /*first_pass=*/true, per_word.data());
    const std::uint32_t k = odpowiedzi.ZdanieOf(j);
    const auto entry = static_cast<std::uint32_t>(j);
    if (k >= sentences) {
      // In entry order, so the array is sorted once by sentence alone.
      waiting_rebuilt_.push_back(std::uint64_t{k} << 32 | entry);
      continue;
    }
    if (first_entry_[k] == 0) first_entry_[k] = entry;
    const int count = source.sentences.CountOf(k);
    ++lengths[count];
    if (count == 0) continue;
    const std::uint32_t word = source.rarest.word[k];
    if (word < source.word_limit) {
      ++per_word[word];
      alone[word] += source.rarest.alone[k];
      pairs[word] += source.rarest.partner[k] != 0;
    } else {
      signed_.Grow(word, source.word_limit).push_back(entry);
    }
  }
  std::sort(waiting_rebuilt_.begin(), waiting_rebuilt_.end());
  return lengths;
}

void AnswerIndex::PlaceLists(const LengthCounts& lengths, std::vector<std::uint32_t>& per_word,
                             std::vector<std::uint32_t>& pairs, std::vector<std::uint32_t>& alone) {
  by_length_.Place(lengths.size(),
                   [&lengths](std::size_t length, std::uint32_t) { return lengths[length]; });
  signed_.Place(per_word.size(), [&](std::size_t word, std::uint32_t start) {
    const std::uint32_t size = std::exchange(per_word[word], start);
    alone[word] = start + size - alone[word];
    pairs[word] = alone[word] - pairs[word];
    return size;
  });
  // Every place is written by FileEntries: what the array held goes unread.
  signed_length_.clear();
  ReserveLarge(signed_length_, signed_.RebuiltSize());
  signed_length_.resize(signed_.RebuiltSize());
  signed_length_.shrink_to_fit();
}

void AnswerIndex::FileEntries(const Source& source, std::vector<std::uint32_t>& per_word,
                              std::vector<std::uint32_t>& pairs,
                              std::vector<std::uint32_t>& alone) {
  const AnswerTable& odpowiedzi = source.odpowiedzi;
  std::uint32_t* const entries = signed_.Rebuilt();
  std::uint32_t* const of_length = by_length_.Rebuilt();
  std::array<std::uint32_t, kSlotCount + 1> at_length;
  for (std::uint32_t c = 0; c <= kSlotCount; ++c) at_length[c] = by_length_.RebuiltRange(c).first;
  for (std::size_t j = kFirstCandidate; j < odpowiedzi.size(); ++j) {
    StopPointAt(j);
    FetchAhead(source, j, /*first_pass=*/false, per_word.data());
    const std::uint32_t k = odpowiedzi.ZdanieOf(j);
    if (k >= source.sentences.Size()) continue;
    const auto entry = static_cast<std::uint32_t>(j);
    const int count = source.sentences.CountOf(k);
    of_length[at_length[count]++] = entry;
    const std::uint32_t word = source.rarest.word[k];
    if (count == 0 || word >= source.word_limit) continue;
    if (source.rarest.alone[k]) {
      signed_length_[alone[word]] = static_cast<std::uint8_t>(count | kAlone);
      entries[alone[word]++] = entry;
    } else if (source.rarest.partner[k] != 0) {
      signed_length_[pairs[word]] = static_cast<std::uint8_t>(count | kPair);
      entries[pairs[word]++] = entry;
    } else {
      signed_length_[per_word[word]] = static_cast<std::uint8_t>(count);
      entries[per_word[word]++] = entry;
    }
  }
}

void AnswerIndex::ArrangePairs(const Source& source, const std::vector<std::uint32_t>& pair_begin,
                               const std::vector<std::uint32_t>& pair_end) {
  std::uint32_t* const entries = signed_.Rebuilt();
  struct Key {
    std::uint32_t partner;
    std::uint8_t length;
    std::uint32_t entry;
    bool operator<(const Key& other) const {
      return std::tie(partner, length, entry) < std::tie(other.partner, other.length, other.entry);
    }
  };
  std::vector<Key> keys;
  for (std::size_t word = 0; word < pair_begin.size(); ++word) {
    const std::uint32_t begin = pair_begin[word], end = pair_end[word];
    if (begin == end) continue;
    keys.clear();
    for (std::uint32_t i = begin; i < end; ++i) {
      // The entries and their sentences' partners lie anywhere: each is asked
      // for some entries ahead, the partner once the entry has come.
      constexpr std::uint32_t kAhead = 16, kPartnerAhead = 8;
      if (i + kAhead < end) source.odpowiedzi.Prefetch(entries[i + kAhead]);
      if (i + kPartnerAhead < end) {
        Prefetch(&source.rarest.partner[source.odpowiedzi.ZdanieOf(entries[i + kPartnerAhead])]);
      }
      const std::uint32_t k = source.odpowiedzi.ZdanieOf(entries[i]);
      keys.push_back({source.rarest.partner[k], signed_length_[i], entries[i]});
    }
    std::sort(keys.begin(), keys.end());
    // The short runs join the entries checked one by one, just before; the
    // others follow, each with its record.
    std::uint32_t short_at = begin, run_at = end;
    for (std::size_t r = keys.size(); r > 0;) {
      std::size_t first = r - 1;
      while (first > 0 && keys[first - 1].partner == keys[r - 1].partner) --first;
      if (r - first < kShortestRun) {
        for (std::size_t i = first; i < r; ++i) {
          signed_length_[short_at] = keys[i].length & kLength;
          entries[short_at++] = keys[i].entry;
        }
      } else {
        run_at -= static_cast<std::uint32_t>(r - first);
        for (std::size_t i = first; i < r; ++i) {
          signed_length_[run_at + (i - first)] = keys[i].length;
          entries[run_at + (i - first)] = keys[i].entry;
        }
        pair_runs_.push_back({static_cast<std::uint32_t>(word), keys[first].partner, run_at});
      }
      r = first;
    }
  }
  // Filled from each word's last run down.
  std::sort(pair_runs_.begin(), pair_runs_.end());
  pair_runs_.shrink_to_fit();
}

void AnswerIndex::SortAlone(const std::vector<std::uint32_t>& alone_begin) {
  std::uint32_t* const entries = signed_.Rebuilt();
  std::vector<std::uint64_t> keys;
  for (std::size_t word = 0; word < alone_begin.size(); ++word) {
    const std::uint32_t begin = alone_begin[word];
    const std::uint32_t end = signed_.RebuiltRange(static_cast<std::uint32_t>(word)).second;
    if (std::is_sorted(signed_length_.begin() + begin, signed_length_.begin() + end)) continue;
    // Filed in entry order, so a sort by length alone keeps each length's
    // entries ascending.
    keys.clear();
    for (std::uint32_t i = begin; i < end; ++i) {
      keys.push_back(std::uint64_t{signed_length_[i]} << 32 | entries[i]);
    }
    std::sort(keys.begin(), keys.end());
    for (std::uint32_t i = begin; i < end; ++i) {
      signed_length_[i] = static_cast<std::uint8_t>(keys[i - begin] >> 32);
      entries[i] = static_cast<std::uint32_t>(keys[i - begin]);
    }
  }
}

void AnswerIndex::EntryAppended(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                                const SentenceIndex& sentences, std::size_t words) {
  entries_ = odpowiedzi.size();
  const auto entry = static_cast<std::uint32_t>(odpowiedzi.size() - 1);
  if (entry < kFirstCandidate) return;
  const std::uint32_t k = odpowiedzi.back().zdanie;
  if (k >= zdania.size()) {
    waiting_[k].push_back(entry);
  } else {
    Activate(zdania, sentences, words, entry, k);
  }
}

void AnswerIndex::SentenceAppended(const SentenceTable& zdania, const SentenceIndex& sentences,
                                   std::size_t words) {
  first_entry_.push_back(0);
  const auto k = static_cast<std::uint32_t>(zdania.size() - 1);
  // The rebuilt entries are older than any added since. They stay in their
  // array, which is never asked about a sentence in the table.
  const auto [begin, end] = RebuiltWaiting(k);
  for (const std::uint64_t* at = begin; at != end; ++at) {
    Activate(zdania, sentences, words, static_cast<std::uint32_t>(*at), k);
  }
  if (waiting_.empty()) return;
  const auto waiting = waiting_.find(k);
  if (waiting == waiting_.end()) return;
  for (std::uint32_t entry : waiting->second) Activate(zdania, sentences, words, entry, k);
  waiting_.erase(waiting);
}

std::pair<const std::uint64_t*, const std::uint64_t*> AnswerIndex::RebuiltWaiting(
    std::uint32_t k) const {
  const std::uint64_t first = std::uint64_t{k} << 32;
  const auto begin = std::lower_bound(waiting_rebuilt_.begin(), waiting_rebuilt_.end(), first);
  const auto end =
      std::lower_bound(begin, waiting_rebuilt_.end(), first + (std::uint64_t{1} << 32));
  return {waiting_rebuilt_.data() + (begin - waiting_rebuilt_.begin()),
          waiting_rebuilt_.data() + (end - waiting_rebuilt_.begin())};
}

void AnswerIndex::Activate(const SentenceTable& zdania, const SentenceIndex& sentences,
                           std::size_t words, std::uint32_t entry, std::uint32_t k) {
  // Waiting entries are activated in ascending order, so the first one is the lowest.
  if (first_entry_[k] == 0) first_entry_[k] = entry;
  const int count = sentences.CountOf(k);
  // Entries that waited for their sentence may be older than ones already
  // here; a new entry, as teaching makes them, is the newest of all.
  std::vector<std::uint32_t>& same_length =
      by_length_.Grow(static_cast<std::uint32_t>(count), kSlotCount + 1);
  if (same_length.empty() || same_length.back() < entry) {
    same_length.push_back(entry);
  } else {
    same_length.insert(std::upper_bound(same_length.begin(), same_length.end(), entry), entry);
  }
  if (count != 0) signed_.Grow(sentences.RarestWord(zdania[k]), words).push_back(entry);
}

std::uint32_t AnswerIndex::FindKey(std::uint32_t k, std::size_t entry_count) const {
  const auto none = static_cast<std::uint32_t>(entry_count);
  if (k < first_entry_.size()) return first_entry_[k] != 0 ? first_entry_[k] : none;
  const auto [begin, end] = RebuiltWaiting(k);
  if (begin != end) return static_cast<std::uint32_t>(*begin);
  const auto waiting = waiting_.find(k);
  return waiting != waiting_.end() ? waiting->second.front() : none;
}

void AnswerIndex::CollectSimilar(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                                 const SentenceIndex& sentences, std::uint32_t a,
                                 PassList& list) const {
  ForEachSimilar(
      zdania, odpowiedzi, sentences, a,
      [&](std::span<const std::uint32_t> entries, int difference) {
        list.AddGroup(entries, difference);
        return true;
      },
      [&](std::uint32_t entry, int difference) {
        list.AddItem(entry, difference);
        return true;
      });
}

bool AnswerIndex::HasSimilar(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                             const SentenceIndex& sentences, std::uint32_t a,
                             std::uint64_t passes) const {
  if (passes == 0) return false;
  const auto limit =
      static_cast<int>(std::min<std::uint64_t>(HighestTolerance(passes), kMaxDifference));
  return !ForEachSimilar(
      zdania, odpowiedzi, sentences, a,
      [&](std::span<const std::uint32_t> entries, int difference) {
        return entries.empty() || difference > limit;
      },
      [&](std::uint32_t, int difference) { return difference > limit; });
}

template <typename Group, typename Item>
bool AnswerIndex::ForEachSimilar(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                                 const SentenceIndex& sentences, std::uint32_t a, Group group,
                                 Item item) const {
  if (odpowiedzi.size() < 2 || a >= zdania.size()) return true;
  const int query_count = sentences.CountOf(a);
  if (query_count == 0) return ForEachFindable(group);
  // An empty answered sentence passes the word test against any query.
  return ForEachOfLength(0, query_count, group) &&
         ForEachSigned(zdania, odpowiedzi, sentences, a, query_count, group, item);
}

template <typename Group>
bool AnswerIndex::ForEachFindable(Group& group) const {
  // Every counted word passes against an empty query.
  for (int c = 0; c <= static_cast<int>(kSlotCount); ++c) {
    if (!ForEachOfLength(c, c, group)) return false;
  }
  return true;
}

template <typename Group>
bool AnswerIndex::ForEachOfLength(int length, int difference, Group& group) const {
  const auto key = static_cast<std::uint32_t>(length);
  const std::vector<std::uint32_t>* since = by_length_.GrownOf(key);
  return group(by_length_.RebuiltList(key), difference) &&
         group(since != nullptr ? std::span<const std::uint32_t>(*since)
                                : std::span<const std::uint32_t>(),
               difference);
}

template <typename Group, typename Item>
bool AnswerIndex::ForEachSigned(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                                const SentenceIndex& sentences, std::uint32_t a, int query_count,
                                Group& group, Item& item) const {
  const auto consider = [&](std::uint32_t entry, int count) {
    const std::uint32_t k = odpowiedzi.ZdanieOf(entry);
    return !HoldsAll(zdania[a], query_count, std::span(zdania[k]).first(count)) ||
           item(entry, std::abs(count - query_count));
  };
  const std::uint32_t* const entries = signed_.Rebuilt();
  const std::uint8_t* const lengths = signed_length_.data();
  // The rebuilt entries whose sentences repeat their signature alone are
  // items, a group for each length, found without reading one of them. The
  // others lie anywhere in large tables, and their sentences too: a batch of
  // them (by their place in signed_) is gathered, each entry fetched as it
  // joins, then their sentences, then they are checked. The order of the
  // items does not matter to either caller.
  const auto fetch_sentence = [&](std::uint32_t i) {
    const Tzdanie& sentence = zdania[odpowiedzi.ZdanieOf(entries[i])];
    Prefetch(&sentence[0]);
    Prefetch(&sentence[lengths[i] - 1]);  // these entries' lengths are 1 .. 20
  };
  const auto check = [&](std::uint32_t i) { return consider(entries[i], lengths[i]); };
  Batch<std::uint32_t, 32> batch;
  // Entries from..to of signed_, as groups of one length each.
  const auto groups_by_length = [&](std::uint32_t from, std::uint32_t to) {
    while (from < to) {
      const auto next = static_cast<std::uint32_t>(
          std::upper_bound(lengths + from, lengths + to, lengths[from]) - lengths);
      const int length = lengths[from] & kLength;
      if (!group(std::span(entries + from, entries + next), std::abs(length - query_count))) {
        return false;
      }
      from = next;
    }
    return true;
  };
  std::array<std::uint32_t, kSlotCount> words;
  const auto distinct = std::span(words).first(DistinctWords(zdania[a], words));
  // An item's answered sentence has all its words in the query, so its
  // signature is one of the query's words.
  for (std::uint32_t word : distinct) {
    // Named apart: clang 14 cannot capture a structured binding.
    const auto range = signed_.RebuiltRange(word);
    const auto begin = range.first, end = range.second;
    const auto first_at_least = [&](std::uint8_t mark) {
      return static_cast<std::uint32_t>(std::lower_bound(lengths + begin, lengths + end, mark,
                                                         [](std::uint8_t length, std::uint8_t m) {
                                                           return (length & ~kLength) < m;
                                                         }) -
                                        lengths);
    };
    const std::uint32_t pairs_begin = first_at_least(kPair), alone_begin = first_at_least(kAlone);
    for (std::uint32_t i = begin; i < pairs_begin; ++i) {
      odpowiedzi.Prefetch(entries[i]);
      if (batch.Add(i) && !batch.Drain(fetch_sentence, check)) return false;
    }
    const auto runs =
        std::equal_range(pair_runs_.begin(), pair_runs_.end(), PairRun{word, 0, 0},
                         [](const PairRun& x, const PairRun& y) { return x.word < y.word; });
    for (auto run = runs.first; run != runs.second; ++run) {
      if (std::find(distinct.begin(), distinct.end(), run->partner) == distinct.end()) continue;
      const std::uint32_t run_end = run + 1 != runs.second ? run[1].begin : alone_begin;
      if (!groups_by_length(run->begin, run_end)) return false;
    }
    if (!groups_by_length(alone_begin, end)) return false;
    if (const std::vector<std::uint32_t>* since = signed_.GrownOf(word)) {
      for (std::uint32_t entry : *since) {
        if (!consider(entry, sentences.CountOf(odpowiedzi.ZdanieOf(entry)))) return false;
      }
    }
  }
  return batch.Drain(fetch_sentence, check);
}

}  // namespace gadak
