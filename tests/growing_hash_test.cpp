// The hash's growth steps: room made ahead, while the old table still drains
// or not, keeps every number findable, and adding within it moves no cell.
#include "engine/growing_hash.h"

#include <gtest/gtest.h>

namespace gadak {
namespace {

std::uint64_t Mix(std::uint32_t number) { return number * 0x9E3779B97F4A7C15ull; }

TEST(GrowingHash, RoomMadeAheadKeepsEveryNumberAndMovesNothingAfter) {
  // Numbers held when the room is made: 9..12 and 17..24 are while the
  // table grown at the 9th and 17th still drains, 16 and 100 between growths.
  for (const std::uint32_t before : {9u, 10u, 12u, 16u, 17u, 20u, 24u, 100u}) {
    for (const std::size_t room : {std::size_t{1}, std::size_t{40}, std::size_t{500}}) {
      GrowingHash hash;
      std::size_t moved = 0;
      const auto hash_of = [&moved](std::uint32_t held) {
        ++moved;
        return Mix(held);
      };
      const auto fetch = [](std::uint32_t) {};
      const auto add = [&](std::uint32_t number) {
        return hash.Add(
            Mix(number), number, [number](std::uint32_t held) { return held == number; }, hash_of,
            fetch);
      };
      for (std::uint32_t n = 0; n < before; ++n) ASSERT_TRUE(add(n));
      hash.Reserve(room, hash_of, fetch);
      moved = 0;
      for (std::uint32_t n = before; n < before + room; ++n) ASSERT_TRUE(add(n));
      EXPECT_EQ(moved, 0u) << "held " << before << ", room for " << room;
      for (std::uint32_t n = 0; n < before + room; ++n) {
        EXPECT_EQ(hash.Find(Mix(n), [n](std::uint32_t held) { return held == n; }), n)
            << "held " << before << ", room for " << room << ", number " << n;
        EXPECT_FALSE(add(n)) << "held " << before << ", room for " << room << ", number " << n;
      }
    }
  }
}

}  // namespace
}  // namespace gadak
