// The keyed hash reads every byte of a text and none past it, whatever its
// length: the word and sentence hashes rely on the first, and on the last,
// as their texts end where the line or the record does.
#include "engine/keyed_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace gadak {
namespace {

TEST(KeyedHash, EveryByteOfEveryLengthCounts) {
  // Lengths across a whole word and each size of the last one; each text in
  // a block of its own size, so that a read past it is one past the block.
  for (std::size_t length = 0; length <= 24; ++length) {
    const auto bytes = std::make_unique<char[]>(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i);
    const std::string_view text(bytes.get(), length);
    const std::uint64_t original = KeyedHash(text);
    EXPECT_EQ(KeyedHash(std::string(text)), original) << "length " << length;
    std::set<std::uint64_t> seen = {original};
    for (std::size_t i = 0; i < length; ++i) {
      // Each byte changed alone, by a low bit and by the top one.
      for (const char flip : {'\x01', '\x80'}) {
        bytes[i] = static_cast<char>(bytes[i] ^ flip);
        EXPECT_TRUE(seen.insert(KeyedHash(text)).second)
            << "length " << length << ", byte " << i << " changed by " << int(flip & 0xff);
        bytes[i] = static_cast<char>(bytes[i] ^ flip);
      }
    }
    // The length counts apart from the bytes: a text and its zero-padded
    // longer self differ.
    if (length < 24) {
      const auto longer = std::make_unique<char[]>(length + 1);
      std::copy_n(bytes.get(), length, longer.get());
      longer[length] = '\0';
      EXPECT_NE(KeyedHash(std::string_view(longer.get(), length + 1)), original)
          << "length " << length;
    }
  }
}

}  // namespace
}  // namespace gadak
