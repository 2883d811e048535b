#include "engine/word_hash.h"

#include "engine/keyed_hash.h"
#include "engine/prefetch.h"

namespace gadak {

void WordHash::Rebuild(const WordTable& slowa) {
  hash_.Reset(slowa.size());
  followed_ = 0;
  // In index order, so that of equal texts the lowest index is the one kept.
  while (followed_ < slowa.size()) Appended(slowa);
}

void WordHash::Appended(const WordTable& slowa) {
  const auto index = static_cast<std::uint32_t>(followed_++);
  const std::string_view text = slowa[index].Text();
  hash_.Add(
      KeyedHash(text), index, [&](std::uint32_t held) { return slowa[held].Text() == text; },
      [&](std::uint32_t held) { return KeyedHash(slowa[held].Text()); },
      [&](std::uint32_t held) { Prefetch(&slowa[held]); });
}

WordHash::Probing WordHash::Probe(std::string_view token) const {
  const Probing probe{token, KeyedHash(token)};
  hash_.Prefetch(probe.hash);
  return probe;
}

void WordHash::PrefetchWord(const WordTable& slowa, const Probing& probe) const {
  const std::uint32_t first = hash_.First(probe.hash);
  if (first < slowa.size()) Prefetch(&slowa[first]);
}

std::uint32_t WordHash::Find(const WordTable& slowa, const Probing& probe) const {
  const auto none = static_cast<std::uint32_t>(slowa.size());
  // Stored words hold at most 20 characters: a longer token equals none.
  if (probe.token.size() > kMaxWordLength) return none;
  const std::uint32_t found =
      hash_.Find(probe.hash, [&](std::uint32_t held) { return slowa[held].Text() == probe.token; });
  return found != GrowingHash::kNone ? found : none;
}

}  // namespace gadak
