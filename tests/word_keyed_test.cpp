// Per-word records: one record a word, wherever it is filed, even for a
// number filed before the word table reached it.
#include "engine/word_keyed.h"

#include <gtest/gtest.h>

#include <vector>

namespace gadak {
namespace {

using Records = WordKeyed<std::vector<int>>;

std::vector<int> Of(const Records& records, std::uint32_t word) {
  const std::vector<int>* found = records.Find(word);
  return found != nullptr ? *found : std::vector<int>{};
}

TEST(WordKeyed, EachWordKeepsOneRecordWhereverItIsFiled) {
  Records records;
  records.Reset(10);                 // words 0..9 were there at the rebuild
  records.Get(3, 10).push_back(1);   // an older word
  records.Get(12, 13).push_back(2);  // learnt since
  records.Get(15, 13).push_back(3);  // past the word table
  records.Get(14, 16).push_back(4);  // learnt since, below that number
  // The table has grown past 15: its record stays the one filed before.
  records.Get(15, 16).push_back(5);
  records.Get(16, 17).push_back(6);
  records.Get(12, 17).push_back(7);

  EXPECT_EQ(Of(records, 3), (std::vector<int>{1}));
  EXPECT_EQ(Of(records, 12), (std::vector<int>{2, 7}));
  EXPECT_EQ(Of(records, 14), (std::vector<int>{4}));
  EXPECT_EQ(Of(records, 15), (std::vector<int>{3, 5}));
  EXPECT_EQ(Of(records, 16), (std::vector<int>{6}));
  EXPECT_TRUE(Of(records, 11).empty()) << "a word never filed, among those by number";
  EXPECT_EQ(records.Find(99), nullptr) << "a word never filed, past them";

  records.Reset(0);
  EXPECT_TRUE(Of(records, 3).empty());
  EXPECT_TRUE(Of(records, 12).empty());
}

}  // namespace
}  // namespace gadak
