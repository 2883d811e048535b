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

std::uint64_t Load(const char* at, std::size_t bytes) {
  std::uint64_t value = 0;
  std::memcpy(&value, at, bytes);
  return value;
}

// The last `n` (0..7) bytes from `at` as one word, lowest first, in two or
// three fixed-size loads that overlap where the bytes are fewer: a copy of
// a length known only at run time is a library call and a trip through
// memory, which for words of a few letters cost more than the rounds.
std::uint64_t Tail(const char* at, std::size_t n) {
  if (n >= 4) return Load(at, 4) | Load(at + n - 4, 4) << (8 * (n - 4));
  if (n == 0) return 0;
  return Load(at, 1) | Load(at + n / 2, 1) << (8 * (n / 2)) | Load(at + n - 1, 1) << (8 * (n - 1));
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
  // value but how evenly it spreads. One load a word, not a step a byte; the
  // last word holds what is left and the length. Absorbed in one place, so
  // that the state stays in registers.
  const std::size_t whole = text.size() / 8;
  for (std::size_t w = 0; w <= whole; ++w) {
    const std::uint64_t m = w < whole ? Load(text.data() + 8 * w, 8)
                                      : Tail(text.data() + 8 * w, text.size() - 8 * w) |
                                            static_cast<std::uint64_t>(text.size()) << 56;
    v3 ^= m;
    SipRound(v0, v1, v2, v3);
    v0 ^= m;
  }
  v2 ^= 0xff;
  for (int i = 0; i < 3; ++i) SipRound(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace gadak
