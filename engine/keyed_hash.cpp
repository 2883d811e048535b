#include "engine/keyed_hash.h"

#include <bit>
#include <cstring>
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
  // Words are read in the machine's byte order: SipHash's little-endian on
  // every platform the program is built for, and nothing depends on the
  // value but how evenly it spreads. One copy a word, not a step a byte; the
  // last word holds what is left and the length. Absorbed in one place, so
  // that the state stays in registers.
  const std::size_t whole = text.size() / 8;
  for (std::size_t w = 0; w <= whole; ++w) {
    std::uint64_t m = 0;
    if (w < whole) {
      std::memcpy(&m, text.data() + 8 * w, sizeof m);
    } else {
      // An empty view may point nowhere, which memcpy may not be given.
      if (text.size() > 8 * w) std::memcpy(&m, text.data() + 8 * w, text.size() - 8 * w);
      m |= static_cast<std::uint64_t>(text.size()) << 56;
    }
    v3 ^= m;
    SipRound(v0, v1, v2, v3);
    v0 ^= m;
  }
  v2 ^= 0xff;
  for (int i = 0; i < 3; ++i) SipRound(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace gadak
