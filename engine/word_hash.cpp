#include "engine/word_hash.h"

#include "engine/keyed_hash.h"

namespace gadak {

void WordHash::Rebuild(const std::vector<slowo>& slowa) {
  std::size_t capacity = 16;
  while (capacity < 2 * slowa.size()) capacity *= 2;
  slots_.assign(capacity, 0);
  used_ = 0;
  followed_ = slowa.size();
  // In index order, so that of equal texts the lowest index is the one kept.
  for (std::size_t i = 0; i < slowa.size(); ++i) Insert(slowa, static_cast<std::uint32_t>(i));
}

void WordHash::Appended(const std::vector<slowo>& slowa) {
  ++followed_;
  if (2 * (used_ + 1) > slots_.size()) Grow(slowa);
  Insert(slowa, static_cast<std::uint32_t>(slowa.size() - 1));
}

WordHash::Probing WordHash::Probe(std::string_view token) const {
  const Probing probe{token, KeyedHash(token)};
  if (!slots_.empty()) __builtin_prefetch(&slots_[probe.hash & (slots_.size() - 1)]);
  return probe;
}

void WordHash::PrefetchWord(const std::vector<slowo>& slowa, const Probing& probe) const {
  if (slots_.empty()) return;
  const std::uint32_t slot = slots_[probe.hash & (slots_.size() - 1)];
  if (slot != 0 && slot <= slowa.size()) __builtin_prefetch(&slowa[slot - 1]);
}

std::uint32_t WordHash::Find(const std::vector<slowo>& slowa, const Probing& probe) const {
  const auto none = static_cast<std::uint32_t>(slowa.size());
  // Stored words hold at most 20 characters: a longer token equals none.
  if (slots_.empty() || probe.token.size() > kMaxWordLength) return none;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = probe.hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) return none;
    if (slowa[slot - 1].Text() == probe.token) return slot - 1;
  }
}

void WordHash::Insert(const std::vector<slowo>& slowa, std::uint32_t index) {
  const std::string_view text = slowa[index].Text();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = KeyedHash(text) & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) {
      slots_[at] = index + 1;
      ++used_;
      return;
    }
    if (slowa[slot - 1].Text() == text) return;
  }
}

void WordHash::Grow(const std::vector<slowo>& slowa) {
  const std::vector<std::uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : 2 * old.size(), 0);
  used_ = 0;
  // The held texts are all different, so their order of insertion is free.
  for (std::uint32_t slot : old) {
    if (slot != 0) Insert(slowa, slot - 1);
  }
}

}  // namespace gadak
