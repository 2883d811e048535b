#include "engine/sentence_index.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

#include "engine/words_sentences.h"

namespace gadak {
namespace {

// A list entry is one varint: the gap from the previous sentence listed (less
// one) above 5 bits of the sentence's counted length, 1..20.
constexpr int kCountBits = 5;

std::uint64_t Packed(std::uint32_t sentence, std::uint32_t next, int count) {
  return (static_cast<std::uint64_t>(sentence - next) << kCountBits) |
         static_cast<std::uint64_t>(count);
}

// Without a loop: the sizes vary from posting to posting, so a loop's exit
// would be mispredicted often.
int VarintSize(std::uint64_t value) { return 1 + (63 - std::countl_zero(value | 1)) / 7; }

// Calls put(byte) for each byte of `value` as a varint.
template <typename Put>
void EncodeVarint(std::uint64_t value, Put put) {
  for (; value >= 0x80; value >>= 7) put(static_cast<std::uint8_t>(value | 0x80));
  put(static_cast<std::uint8_t>(value));
}

std::uint8_t* PutVarint(std::uint8_t* out, std::uint64_t value) {
  EncodeVarint(value, [&out](std::uint8_t byte) { *out++ = byte; });
  return out;
}

// Calls visit(sentence, count) over one packed list until it returns false;
// returns false if it was stopped.
template <typename Visit>
bool WalkList(const std::uint8_t* at, const std::uint8_t* end, Visit& visit) {
  std::uint32_t next = 0;
  while (at < end) {
    std::uint64_t value = 0;
    int shift = 0;
    std::uint8_t byte;
    do {
      byte = *at++;
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      shift += 7;
    } while (byte & 0x80);
    const std::uint32_t sentence = next + static_cast<std::uint32_t>(value >> kCountBits);
    next = sentence + 1;
    if (!visit(sentence, static_cast<int>(value & ((1u << kCountBits) - 1)))) return false;
  }
  return true;
}

}  // namespace

int DistinctWords(const Tzdanie& sentence, std::array<std::uint32_t, kSlotCount>& words) {
  const int count = WordCount(sentence);
  int distinct = 0;
  for (int i = 0; i < count; ++i) {
    if (std::find(words.begin(), words.begin() + distinct, sentence[i]) ==
        words.begin() + distinct) {
      words[distinct++] = sentence[i];
    }
  }
  return distinct;
}

bool HoldsAll(const Tzdanie& sentence, int count, std::span<const std::uint32_t> words) {
  const auto end = sentence.begin() + count;
  for (std::uint32_t word : words) {
    if (std::find(sentence.begin(), end, word) == end) return false;
  }
  return true;
}

void SentenceIndex::Rebuild(const std::vector<Tzdanie>& zdania, std::size_t word_limit,
                            std::vector<std::uint32_t>* rarest) {
  word_counts_.resize(zdania.size());
  empty_.clear();
  growing_.Reset(word_limit);
  far_.clear();
  // Two passes, as for any inverted file: sizes first, then each list written
  // in place.
  std::vector<Building> building(word_limit);
  const std::size_t far_count = SizeLists(zdania, building);
  PlaceLists(building);
  if (far_count > 0) CollectFarWords(zdania, word_limit, far_count);
  WriteLists(zdania, building, rarest);
  rebuilt_ = zdania.size();
  exact_.Clear();
}

std::size_t SentenceIndex::SizeLists(const std::vector<Tzdanie>& zdania,
                                     std::vector<Building>& building) {
  std::size_t far_count = 0;
  for (std::size_t j = 0; j < zdania.size(); ++j) {
    const auto sentence = static_cast<std::uint32_t>(j);
    const Tzdanie& s = zdania[j];
    const int count = WordCount(s);
    word_counts_[j] = static_cast<std::uint8_t>(count);
    if (count == 0) empty_.push_back(sentence);
    for (int i = 0; i < count; ++i) {
      const std::uint32_t word = s[i];
      if (word >= building.size()) {
        ++far_count;
        continue;
      }
      Building& w = building[word];
      if (w.next != sentence + 1) {
        w.cursor += VarintSize(Packed(sentence, w.next, count));
        w.next = sentence + 1;
      }
    }
  }
  return far_count;
}

void SentenceIndex::PlaceLists(std::vector<Building>& building) {
  const std::size_t word_limit = building.size();
  base_start_.resize(word_limit + 1);
  std::uint64_t total = 0;
  for (std::size_t w = 0; w < word_limit; ++w) {
    base_start_[w] = total;
    total += building[w].cursor;
    building[w].bytes = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(building[w].cursor, std::numeric_limits<std::uint32_t>::max()));
    building[w].cursor = base_start_[w];
    building[w].next = 0;
  }
  base_start_[word_limit] = total;
  base_.resize(total);
  base_.shrink_to_fit();
}

void SentenceIndex::CollectFarWords(const std::vector<Tzdanie>& zdania, std::size_t word_limit,
                                    std::size_t far_count) {
  far_.reserve(far_count);
  for (std::size_t j = 0; j < zdania.size(); ++j) {
    for (int i = 0; i < word_counts_[j]; ++i) {
      const std::uint32_t word = zdania[j][i];
      if (word >= word_limit) far_.push_back(std::uint64_t{word} << 32 | j);
    }
  }
  std::sort(far_.begin(), far_.end());
  // A word repeated in one sentence is listed once.
  far_.erase(std::unique(far_.begin(), far_.end()), far_.end());
}

void SentenceIndex::WriteLists(const std::vector<Tzdanie>& zdania, std::vector<Building>& building,
                               std::vector<std::uint32_t>* rarest) {
  if (rarest != nullptr) rarest->resize(zdania.size());
  for (std::size_t j = 0; j < zdania.size(); ++j) {
    const auto sentence = static_cast<std::uint32_t>(j);
    const Tzdanie& s = zdania[j];
    const int count = word_counts_[j];
    std::uint32_t best = 0;
    std::size_t best_bytes = std::numeric_limits<std::size_t>::max();
    for (int i = 0; i < count; ++i) {
      const std::uint32_t word = s[i];
      std::size_t bytes;
      if (word >= building.size()) {
        // Any word of a sentence can sign it; one past the table is chosen
        // only when there is no other, as looking up its list's size here
        // would cost a search of the whole far array per slot.
        bytes = std::numeric_limits<std::size_t>::max() - 1;
      } else {
        Building& w = building[word];
        if (w.next != sentence + 1) {
          w.cursor =
              PutVarint(base_.data() + w.cursor, Packed(sentence, w.next, count)) - base_.data();
          w.next = sentence + 1;
        }
        bytes = w.bytes;
      }
      if (bytes < best_bytes) {
        best = word;
        best_bytes = bytes;
      }
    }
    if (rarest != nullptr) (*rarest)[j] = best;
  }
}

void SentenceIndex::Appended(const std::vector<Tzdanie>& zdania, std::size_t words) {
  const auto sentence = static_cast<std::uint32_t>(zdania.size() - 1);
  const Tzdanie& s = zdania.back();
  const int count = WordCount(s);
  word_counts_.push_back(static_cast<std::uint8_t>(count));
  if (count == 0) empty_.push_back(sentence);
  for (int i = 0; i < count; ++i) AddToGrowing(s[i], words, sentence, count);
  exact_.Appended(zdania, word_counts_);
}

void SentenceIndex::AddToGrowing(std::uint32_t word, std::size_t words, std::uint32_t sentence,
                                 int count) {
  Growing& list = growing_.Get(word, words);
  if (list.next == sentence + 1) return;  // a repeated word of the same sentence
  // Byte by byte: a range insert of one to three bytes costs a call and a copy.
  EncodeVarint(Packed(sentence, list.next, count),
               [&list](std::uint8_t byte) { list.bytes.push_back(byte); });
  list.next = sentence + 1;
}

std::pair<const std::uint64_t*, const std::uint64_t*> SentenceIndex::FarList(
    std::uint32_t word) const {
  const std::uint64_t first = std::uint64_t{word} << 32;
  const auto begin = std::lower_bound(far_.begin(), far_.end(), first);
  const auto end = std::lower_bound(begin, far_.end(), first + (std::uint64_t{1} << 32));
  return {far_.data() + (begin - far_.begin()), far_.data() + (end - far_.begin())};
}

template <typename Visit>
void SentenceIndex::ForEachHolder(std::uint32_t word, Visit visit) const {
  // The rebuilt part lists lower sentences than the grown part.
  if (word + std::size_t{1} < base_start_.size() &&
      !WalkList(base_.data() + base_start_[word], base_.data() + base_start_[word + 1], visit)) {
    return;
  }
  const auto [far_begin, far_end] = FarList(word);
  for (const std::uint64_t* at = far_begin; at != far_end; ++at) {
    const auto sentence = static_cast<std::uint32_t>(*at);
    if (!visit(sentence, static_cast<int>(word_counts_[sentence]))) return;
  }
  if (const Growing* grown = growing_.Find(word)) {
    WalkList(grown->bytes.data(), grown->bytes.data() + grown->bytes.size(), visit);
  }
}

std::size_t SentenceIndex::ListBytes(std::uint32_t word) const {
  std::size_t bytes = 0;
  if (word + std::size_t{1} < base_start_.size()) {
    bytes = base_start_[word + 1] - base_start_[word];
  }
  // About what each would take packed, so rare far words are chosen as rare.
  const auto [far_begin, far_end] = FarList(word);
  bytes += 2 * static_cast<std::size_t>(far_end - far_begin);
  if (const Growing* grown = growing_.Find(word)) bytes += grown->bytes.size();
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

std::uint32_t SentenceIndex::FindExact(const std::vector<Tzdanie>& zdania,
                                       const Tzdanie& query) const {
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
  constexpr int kBatch = 8;
  std::array<std::uint32_t, kBatch> batch;
  int pending = 0;
  const auto check_batch = [&] {
    for (int i = 0; i < pending; ++i) {
      if (HoldsAll(zdania[batch[i]], count, distinct)) {
        found = batch[i];
        return true;
      }
    }
    pending = 0;
    return false;
  };
  ForEachHolder(Rarest(distinct), [&](std::uint32_t j, int c) {
    if (all_differ && j >= rebuilt_) return false;
    if (c != count) return true;
    __builtin_prefetch(&zdania[j][0]);
    __builtin_prefetch(&zdania[j][count - 1]);
    batch[pending++] = j;
    return pending < kBatch || !check_batch();
  });
  if (found == zdania.size()) check_batch();
  if (all_differ && found == zdania.size()) return exact_.Find(zdania, word_counts_, distinct);
  return found;
}

bool SentenceIndex::HasSimilar(const std::vector<Tzdanie>& zdania, const Tzdanie& query) const {
  const int count = WordCount(query);
  if (count == 0) return false;
  // A sentence with no counted word passes the word test and enters the last pass.
  if (!empty_.empty() && empty_.back() >= 1) return true;
  std::array<std::uint32_t, kSlotCount> words;
  const auto distinct = std::span(words).first(DistinctWords(query, words));
  bool found = false;
  ForEachHolder(Rarest(distinct), [&](std::uint32_t j, int c) {
    found = j >= 1 && c <= 2 * count && HoldsAll(zdania[j], c, distinct);
    return !found;
  });
  return found;
}

void SentenceIndex::CollectSimilar(const std::vector<Tzdanie>& zdania, const Tzdanie& query,
                                   PassList& list) const {
  const int count = WordCount(query);
  if (count == 0) return;
  // Entry 0 is never a candidate.
  std::span<const std::uint32_t> empty(empty_);
  if (!empty.empty() && empty.front() == 0) empty = empty.subspan(1);
  list.AddGroup(empty, count);
  std::array<std::uint32_t, kSlotCount> words;
  const auto distinct = std::span(words).first(DistinctWords(query, words));
  // A sentence longer than twice the query differs by more than the last pass allows.
  ForEachHolder(Rarest(distinct), [&](std::uint32_t j, int c) {
    if (j >= 1 && c <= 2 * count && HoldsAll(zdania[j], c, distinct)) {
      list.AddItem(j, std::abs(count - c));
    }
    return true;
  });
}

}  // namespace gadak
