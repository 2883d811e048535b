/*
 * Pins down the rules for sentences held as a fixed row of word numbers, where 0 marks an empty
 * slot. WordCount, Resembles and DistinctWords disregard whatever follows the first empty slot,
 * whereas HoldsAll is told by its caller how many slots to look at.
 */
#include "engine/counted_words.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "tests/engine_support.h"

namespace gadak {
namespace {

using testing::Sentence;

TEST(WordCount, CountsTheSlotsBeforeTheFirstEmptyOne) {
  struct Case {
    const char* name;
    Tzdanie sentence;
    int expected;
  };
  // With all 20 slots taken there is no empty one to stop at, so the count has to end at the row's
  // own length.
  Tzdanie full{};
  full.fill(7);
  const Case cases[] = {
      {"empty", Sentence({}), 0},
      {"three", Sentence({4, 5, 4}), 3},
      {"a word after an empty slot", Sentence({4, 0, 5}), 1},
      {"every slot", full, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordCount(c.sentence), c.expected) << "case: " << c.name;
  }
}

// The order of the arguments matters: at tolerance 0, [x,x] resembles [x,y] because x is found
// there, but not the other way round, as y is missing from [x,x]. Lengths may differ by the
// tolerance at most: 0 and 2 words fail at 1 and pass at 2.
TEST(Resembles, WordTestIsOneWayAndLengthTestUsesTolerance) {
  const std::uint32_t x = 1, y = 2;
  struct Case {
    const char* name;
    Tzdanie a, b;
    std::uint8_t tolerance;
    bool expected;
  };
  const Case cases[] = {
      {"[x,y] ~ [y,x] at 0", Sentence({x, y}), Sentence({y, x}), 0, true},
      {"[x,x] ~ [x,y] at 0", Sentence({x, x}), Sentence({x, y}), 0, true},
      {"[x,y] ~ [x,x] at 0", Sentence({x, y}), Sentence({x, x}), 0, false},
      {"[x] ~ [] at 1", Sentence({x}), Sentence({}), 1, true},
      {"[x] ~ [] at 0", Sentence({x}), Sentence({}), 0, false},
      {"[] ~ [x,y] at 1", Sentence({}), Sentence({x, y}), 1, false},
      {"[] ~ [x,y] at 2", Sentence({}), Sentence({x, y}), 2, true},
      {"[x] ~ [x,y] at 0", Sentence({x}), Sentence({x, y}), 0, false},
      {"[x] ~ [x,y] at 1", Sentence({x}), Sentence({x, y}), 1, true},
      {"slots after the first empty one ignored", Sentence({x, 0, y}), Sentence({x, 0, 3}), 0,
       true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resembles(c.a, c.b, c.tolerance), c.expected) << "case: " << c.name;
  }
}

TEST(DistinctWords, KeepsTheFirstOfEachCountedWordInSlotOrder) {
  struct Case {
    const char* name;
    Tzdanie sentence;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"empty", Sentence({}), {}},
      {"repeats dropped", Sentence({3, 1, 3, 2, 1}), {3, 1, 2}},
      {"slots after the first empty one ignored", Sentence({3, 0, 4}), {3}},
  };
  for (const Case& c : cases) {
    // Left uninitialised on purpose of the check: only the first `distinct` entries are compared,
    // and the rest must not be read. It has room for a sentence whose words all differ.
    std::array<std::uint32_t, kSlotCount> words;
    const int distinct = DistinctWords(c.sentence, words);
    EXPECT_EQ(std::vector<std::uint32_t>(words.begin(), words.begin() + distinct), c.expected)
        << "case: " << c.name;
  }
}

// The count is a hard limit: 3 stands in the third slot of [1,2,3], yet with count 2 it is not
// found. An empty list of words is held by any sentence, even an empty one.
TEST(HoldsAll, LooksOnlyAtTheFirstCountSlots) {
  struct Case {
    const char* name;
    Tzdanie sentence;
    int count;
    std::vector<std::uint32_t> words;
    bool expected;
  };
  const Case cases[] = {
      {"no words", Sentence({}), 0, {}, true},
      {"all there, any order", Sentence({1, 2, 3}), 3, {3, 1}, true},
      {"one missing", Sentence({1, 2, 3}), 3, {1, 4}, false},
      {"a word past count", Sentence({1, 2, 3}), 2, {3}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HoldsAll(c.sentence, c.count, c.words), c.expected) << "case: " << c.name;
  }
}

}  // namespace
}  // namespace gadak
