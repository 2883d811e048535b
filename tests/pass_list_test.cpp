// The pass list against its list written out, for lists short enough to sort
// by comparison and long enough to sort by digits, with indices that use the
// low bits only, most of them, or all 32.
#include "engine/pass_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace gadak {
namespace {

// Pass k (1-based) holds every item of difference at most PassTolerance(k), in index order.
std::vector<std::uint32_t> WrittenOut(const std::vector<std::pair<std::uint32_t, int>>& items,
                                      std::uint64_t passes) {
  std::vector<std::uint32_t> list;
  for (std::uint64_t k = 1; k <= passes; ++k) {
    std::vector<std::uint32_t> pass;
    for (const auto& [index, difference] : items) {
      if (static_cast<std::uint64_t>(difference) <= PassTolerance(k)) pass.push_back(index);
    }
    std::sort(pass.begin(), pass.end());
    list.insert(list.end(), pass.begin(), pass.end());
  }
  return list;
}

TEST(PassList, LengthsAndItemsAgreeWithTheListWrittenOut) {
  struct Case {
    const char* name;
    std::size_t items;
    int index_bits;
  };
  const Case cases[] = {
      {"no items", 0, 8},
      {"a few", 40, 8},
      {"just below the digit sort", 511, 16},
      {"many, indices of 11 bits", 3000, 11},
      {"many, indices of 21 bits", 3000, 21},
      {"many, indices of 32 bits", 3000, 32},
  };
  for (const Case& c : cases) {
    std::mt19937_64 rng(c.items + static_cast<std::uint64_t>(c.index_bits));
    const std::uint64_t mask = (std::uint64_t{1} << c.index_bits) - 1;
    // A group beside the items, as the searches add one.
    const std::vector<std::uint32_t> group = {0, 5, 77};
    std::vector<std::pair<std::uint32_t, int>> items;
    for (std::uint32_t index : group) items.emplace_back(index, 3);
    PassList list;
    list.AddGroup(group, 3);
    for (std::size_t i = 0; i < c.items; ++i) {
      // The top index, and repeats of one index at several differences.
      const auto index = static_cast<std::uint32_t>(i == 0 ? mask : i % 7 == 0 ? 5 : rng() & mask);
      const int difference = static_cast<int>(rng() % (kMaxDifference + 1));
      items.emplace_back(index, difference);
      list.AddItem(index, difference);
    }
    list.Finish();

    for (std::uint64_t passes : {1, 2, 20, 21, 100, 255, 256, 259, 512, 513}) {
      const std::string where = std::string(c.name) + ", passes " + std::to_string(passes);
      const std::vector<std::uint32_t> expected = WrittenOut(items, passes);
      ASSERT_EQ(list.Length(passes), expected.size()) << where;
      if (expected.empty()) continue;
      std::vector<std::uint64_t> positions = {0, expected.size() - 1, expected.size() / 2};
      for (int i = 0; i < 20; ++i) positions.push_back(rng() % expected.size());
      for (std::uint64_t position : positions) {
        EXPECT_EQ(list.At(passes, position), expected[position])
            << where << ", position " << position;
      }
    }
  }
}

}  // namespace
}  // namespace gadak
