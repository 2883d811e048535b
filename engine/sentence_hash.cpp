#include "engine/sentence_hash.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/counted_words.h"
#include "engine/keyed_hash.h"
#include "engine/prefetch.h"

namespace gadak {
namespace {

// The same for a set of words in any order.
std::uint64_t HashOfSet(std::span<const std::uint32_t> words) {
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

// Whether `held`, a sentence the hash holds, has the counted words `words`:
// as it has as many of them, all different, it is enough that it holds them all.
bool HasWords(const SentenceTable& zdania, const WordCounts& counts, std::uint32_t held,
              std::span<const std::uint32_t> words) {
  return counts[held] == words.size() &&
         HoldsAll(zdania[held], static_cast<int>(words.size()), words);
}

// What the hash asks of a sentence it holds when it moves its cell.
auto HashOfHeld(const SentenceTable& zdania) {
  return [&zdania](std::uint32_t held) { return HashOfSet(HeldWords(zdania[held])); };
}
auto FetchHeld(const SentenceTable& zdania) {
  return [&zdania](std::uint32_t held) { Prefetch(&zdania[held]); };
}

}  // namespace

void SentenceHash::Clear() { hash_.Reset(); }

std::uint64_t SentenceHash::HashOf(std::span<const std::uint32_t> words) const {
  if (std::ranges::equal(words, std::span(last_words_).first(last_count_))) return last_hash_;
  return HashOfSet(words);
}

void SentenceHash::Reserve(const SentenceTable& zdania, std::size_t n) {
  hash_.Reserve(n, HashOfHeld(zdania), FetchHeld(zdania));
}

void SentenceHash::Appended(const SentenceTable& zdania, const WordCounts& counts) {
  const auto words = HeldWords(zdania.back());
  if (words.empty()) return;
  hash_.Add(
      HashOf(words), static_cast<std::uint32_t>(zdania.size() - 1),
      [&](std::uint32_t held) { return HasWords(zdania, counts, held, words); }, HashOfHeld(zdania),
      FetchHeld(zdania));
}

std::uint32_t SentenceHash::Find(const SentenceTable& zdania, const WordCounts& counts,
                                 std::span<const std::uint32_t> words) const {
  last_hash_ = HashOf(words);
  std::copy(words.begin(), words.end(), last_words_.begin());
  last_count_ = words.size();
  const std::uint32_t found = hash_.Find(
      last_hash_, [&](std::uint32_t held) { return HasWords(zdania, counts, held, words); });
  return found != GrowingHash::kNone ? found : static_cast<std::uint32_t>(zdania.size());
}

}  // namespace gadak
