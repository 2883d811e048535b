#include "engine/word_hash.h"

#include <bit>
#include <random>

namespace gadak {
namespace {

// SipHash-1-3 under a key drawn once per run: words chosen so that they
// collide would make every lookup walk them all, and without the key nobody
// can choose such words. What is found never depends on the key, only how fast.
struct SipKey {
  std::uint64_t k0, k1;
};

const SipKey& RunKey() {
  static const SipKey key = [] {
    std::random_device device;
    const auto draw = [&device] { return (std::uint64_t{device()} << 32) ^ device(); };
    return SipKey{draw(), draw()};
  }();
  return key;
}

inline void SipRound(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
  v0 += v1;
  v1 = std::rotl(v1, 13) ^ v0;
  v0 = std::rotl(v0, 32);
  v2 += v3;
  v3 = std::rotl(v3, 16) ^ v2;
  v0 += v3;
  v3 = std::rotl(v3, 21) ^ v0;
  v2 += v1;
  v1 = std::rotl(v1, 17) ^ v2;
  v2 = std::rotl(v2, 32);
}

std::uint64_t HashText(std::string_view text) {
  const SipKey& key = RunKey();
  std::uint64_t v0 = key.k0 ^ 0x736f6d6570736575ull;
  std::uint64_t v1 = key.k1 ^ 0x646f72616e646f6dull;
  std::uint64_t v2 = key.k0 ^ 0x6c7967656e657261ull;
  std::uint64_t v3 = key.k1 ^ 0x7465646279746573ull;
  const auto absorb = [&](std::uint64_t m) {
    v3 ^= m;
    SipRound(v0, v1, v2, v3);
    v0 ^= m;
  };
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t m = 0;
    for (int i = 7; i >= 0; --i) m = (m << 8) | static_cast<unsigned char>(text[at + i]);
    absorb(m);
  }
  std::uint64_t last = static_cast<std::uint64_t>(text.size()) << 56;
  for (std::size_t i = 0; at + i < text.size(); ++i) {
    last |= std::uint64_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
  }
  absorb(last);
  v2 ^= 0xff;
  for (int i = 0; i < 3; ++i) SipRound(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace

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

std::uint32_t WordHash::Find(const std::vector<slowo>& slowa, std::string_view token) const {
  const auto none = static_cast<std::uint32_t>(slowa.size());
  // Stored words hold at most 20 characters: a longer token equals none.
  if (slots_.empty() || token.size() > kMaxWordLength) return none;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = HashText(token) & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) return none;
    if (slowa[slot - 1].Text() == token) return slot - 1;
  }
}

void WordHash::Insert(const std::vector<slowo>& slowa, std::uint32_t index) {
  const std::string_view text = slowa[index].Text();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = HashText(text) & mask;; at = (at + 1) & mask) {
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
