/*
 * Mixes the text into a 256-bit state as little-endian 64-bit words, one round each, then folds
 * the state to 64 bits after three closing rounds. The key is drawn at the first hash and then
 * kept, so hashes compare only within one run.
 */
#include "engine/keyed_hash.h"

#include <bit>
#include <random>

namespace gadak {
namespace {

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

}  // namespace

std::uint64_t KeyedHash(std::string_view text) {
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
    // Going from byte 7 down leaves text[at] lowest, whatever the machine's byte order.
    for (int i = 7; i >= 0; --i) m = (m << 8) | static_cast<unsigned char>(text[at + i]);
    absorb(m);
  }
  // The length modulo 256 fills the top byte, above at most seven leftover bytes: 11 bytes of text
  // give 0x0B on top and three bytes at the bottom.
  std::uint64_t last = static_cast<std::uint64_t>(text.size()) << 56;
  for (std::size_t i = 0; at + i < text.size(); ++i) {
    last |= std::uint64_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
  }
  absorb(last);
  v2 ^= 0xff;
  for (int i = 0; i < 3; ++i) SipRound(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace gadak
