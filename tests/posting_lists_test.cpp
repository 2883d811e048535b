#include "engine/posting_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gadak {
namespace {

using Lists = PostingLists<std::uint32_t, std::vector<std::uint32_t>, std::uint32_t>;

std::vector<std::uint32_t> ListOf(const Lists& lists, std::uint32_t word) {
  const auto list = lists.RebuiltList(word);
  return {list.begin(), list.end()};
}

// Sizes 2, 0, 3: each word's list starts where the one before it ends, and
// what is written through Rebuilt() is what each word's list reads.
TEST(PostingLists, PlaceLaysTheListsOutOneAfterAnother) {
  const std::vector<std::uint32_t> sizes = {2, 0, 3};
  std::vector<std::uint32_t> starts;
  Lists lists;
  lists.Place(sizes.size(), [&](std::size_t word, std::uint32_t start) {
    starts.push_back(start);
    return sizes[word];
  });
  EXPECT_EQ(starts, (std::vector<std::uint32_t>{0, 2, 2}));
  ASSERT_EQ(lists.RebuiltSize(), 5u);
  for (std::uint32_t i = 0; i < 5; ++i) lists.Rebuilt()[i] = 10 + i;
  EXPECT_EQ(ListOf(lists, 0), (std::vector<std::uint32_t>{10, 11}));
  EXPECT_TRUE(ListOf(lists, 1).empty());
  EXPECT_EQ(ListOf(lists, 2), (std::vector<std::uint32_t>{12, 13, 14}));
  EXPECT_EQ(lists.RebuiltRange(2), (std::pair<std::uint32_t, std::uint32_t>{2, 5}));
  // A word past the lists, as a damaged table names, has an empty list.
  EXPECT_TRUE(ListOf(lists, 3).empty());
  EXPECT_TRUE(ListOf(lists, 0xFFFFFFFF).empty());
}

// What is added since stays apart from the rebuilt lists, older words and
// words learnt since alike, until ResetGrown forgets it; the rebuilt lists stay.
TEST(PostingLists, GrownPartsStayApartUntilReset) {
  Lists lists;
  lists.ResetGrown(2);
  lists.Place(2, [](std::size_t, std::uint32_t) { return 1; });
  lists.Rebuilt()[0] = 7;
  lists.Grow(0, 3).push_back(8);  // an older word
  lists.Grow(2, 3).push_back(9);  // a word learnt since
  EXPECT_EQ(ListOf(lists, 0), (std::vector<std::uint32_t>{7}));
  ASSERT_NE(lists.GrownOf(0), nullptr);
  EXPECT_EQ(*lists.GrownOf(0), (std::vector<std::uint32_t>{8}));
  ASSERT_NE(lists.GrownOf(2), nullptr);
  EXPECT_EQ(*lists.GrownOf(2), (std::vector<std::uint32_t>{9}));
  EXPECT_EQ(lists.GrownOf(1), nullptr);
  lists.ResetGrown(3);
  EXPECT_EQ(lists.GrownOf(0), nullptr);
  EXPECT_EQ(lists.GrownOf(2), nullptr);
  EXPECT_EQ(ListOf(lists, 0), (std::vector<std::uint32_t>{7}));
}

}  // namespace
}  // namespace gadak
