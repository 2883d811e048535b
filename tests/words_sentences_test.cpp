/*
 * Checks how text becomes a sentence of word indexes and how words and sentences are then looked
 * up. Tokenize fills slots and adds unknown words to the engine's word table, where index 0 is
 * reserved and doubles as the empty slot. Counting and rendering stop at the first empty slot. The
 * sentence tests cover the exact search and the loose one, whose random pick is scripted so that
 * the order of its candidates shows.
 */
#include "engine/words_sentences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/index.h"
#include "tests/engine_support.h"

namespace gadak {
namespace {

using testing::Sentence;
using testing::Words;
using testing::WordTexts;

TEST(Tokenize, SplitsAtDelimitersAndLearnsNewWords) {
  struct Case {
    const char* name;
    std::string text;
    Tzdanie slots;
    std::vector<std::string> words;  // the word table afterwards
    int count;
  };
  const std::string long_token = "abcdefghijklmnopqrstuvwxy";  // 25 characters
  // A delimiter that ends a word leaves no slot of its own, but one with no word before it leaves
  // a 0. So "ala, ma kota" gives 1, 0, 2, 3: the comma ends "ala" and the space after it makes the
  // 0. WordCount stops there and gives 1, though later words are still learnt.
  const Case cases[] = {
      {"three words", "ala ma kota", Sentence({1, 2, 3}), {"", "ala", "ma", "kota"}, 3},
      {"leading delimiter", "?ala", Sentence({0, 1}), {"", "ala"}, 0},
      {"two delimiters at the end", "kota?!", Sentence({1, 0}), {"", "kota"}, 1},
      {"one delimiter at the end", "kota.", Sentence({1}), {"", "kota"}, 1},
      {"comma and space", "ala, ma kota", Sentence({1, 0, 2, 3}), {"", "ala", "ma", "kota"}, 1},
      {"empty text", "", Sentence({}), {""}, 0},
      {"case matters", "Ala ala", Sentence({1, 2}), {"", "Ala", "ala"}, 2},
      {"repeated word", "ala ala", Sentence({1, 1}), {"", "ala"}, 2},
      {"long token", long_token, Sentence({1}), {"", long_token.substr(0, 20)}, 1},
      {"every delimiter",
       "a b.c,d?e!f",
       Sentence({1, 2, 3, 4, 5, 6}),
       {"", "a", "b", "c", "d", "e", "f"},
       6},
  };
  for (const Case& c : cases) {
    Engine engine;
    engine.ReplaceTables({Words({}), {}, {}});
    EXPECT_EQ(Tokenize(engine, c.text), c.slots) << "case: " << c.name;
    EXPECT_EQ(WordTexts(engine), c.words) << "case: " << c.name;
    EXPECT_EQ(WordCount(c.slots), c.count) << "case: " << c.name;
  }
}

TEST(Tokenize, KnownWordsAreNotLearntAgainButLongTokensAre) {
  Engine engine;
  engine.ReplaceTables({Words({}), {}, {}});
  const Tzdanie first = Tokenize(engine, "ala ma kota");
  EXPECT_EQ(Tokenize(engine, "ala ma kota"), first);
  EXPECT_EQ(engine.slowa.size(), 4u);

  // A stored word holds at most 20 characters, so a longer token never equals
  // one and is learnt again each time.
  const std::string long_token(25, 'x');
  // The reserved entry and the three words take indexes 0 to 3, so the long token is filed at 4
  // and then at 5, with the same text in both.
  EXPECT_EQ(Tokenize(engine, long_token), Sentence({4}));
  EXPECT_EQ(Tokenize(engine, long_token), Sentence({5}));
  EXPECT_EQ(engine.slowa[4].Text(), std::string(20, 'x'));
  EXPECT_EQ(engine.slowa[5].Text(), std::string(20, 'x'));
  // A word of full length leaves no zero byte at its end, so code that reads the characters must
  // go by the length.
  for (char c : engine.slowa[5].chars) EXPECT_NE(c, 0);
}

TEST(Tokenize, TokensPastTheTwentiethSlotAreDropped) {
  Engine engine;
  engine.ReplaceTables({Words({}), {}, {}});
  std::string text;
  for (int i = 1; i <= 25; ++i) text += "w" + std::to_string(i) + " ";
  const Tzdanie sentence = Tokenize(engine, text);
  EXPECT_EQ(WordCount(sentence), 20);
  EXPECT_EQ(sentence[19], 20u);
  // The reserved entry and twenty words: tokens without a slot are not learnt either.
  ASSERT_EQ(engine.slowa.size(), 21u);
  EXPECT_EQ(engine.slowa[20].Text(), "w20");
  EXPECT_FALSE(WordExists(engine, "w21"));
}

// With no reserved entry in place, "ala" would take index 0 and read as an empty slot, so Tokenize
// has to add that entry before the first word.
TEST(Tokenize, EmptyWordTableGetsTheReservedEntryFirst) {
  Engine engine;  // as after loading a word file with no records
  EXPECT_EQ(Tokenize(engine, "ala"), Sentence({1}));
  EXPECT_EQ(WordTexts(engine), (std::vector<std::string>{"", "ala"}));
}

TEST(Words, AddWordZeroFillsAndFindWordTakesTheLowest) {
  Engine engine;
  engine.ReplaceTables({Words({"ala", "ma"}), {}, {}});
  // AddWord does not look for duplicates: this second "ala" goes to index 3, while FindWord still
  // answers 1.
  AddWord(engine, "ala");
  EXPECT_TRUE(WordExists(engine, "ala"));
  EXPECT_EQ(FindWord(engine, "ala"), 1u);
  EXPECT_EQ(FindWord(engine, ""), 0u);
  EXPECT_FALSE(WordExists(engine, "al"));
  EXPECT_EQ(engine.slowa[3].length, 3);
  for (std::size_t i = 3; i < kMaxWordLength; ++i) EXPECT_EQ(engine.slowa[3].chars[i], 0);

  Engine empty;
  // The empty word is found at 0 only through the reserved entry, which a new engine does not have
  // yet.
  EXPECT_FALSE(WordExists(empty, ""));
}

// The word hash grows a few cells at each word added; while it moves its
// cells, every word must still be found at its lowest index, a damaged table's
// repeated words and the words added since alike.
TEST(Words, FindWordTakesTheLowestWhileTheHashGrows) {
  Engine engine;
  engine.ReplaceTables({Words({"b", "a", "b", "c", "a"}), {}, {}});
  std::vector<std::string> texts = {"", "b", "a", "b", "c", "a"};
  // At i = 2 the table ends in w0, w1, so w0 is added again at index 8 and must still be found at
  // 6.
  for (int i = 0; i < 3000; ++i) {
    // Every third word repeats one added before, which must not be found there.
    const std::string text = i % 3 == 2 ? texts[texts.size() - 2] : "w" + std::to_string(i);
    AddWord(engine, text);
    texts.push_back(text);
    // Looking up the whole table at each step would be slow, so it is done every 97 steps and
    // after each of the last ten.
    if (i % 97 != 0 && i < 2990) continue;
    for (std::size_t w = 0; w < texts.size(); ++w) {
      const auto lowest = static_cast<std::uint32_t>(
          std::find(texts.begin(), texts.end(), texts[w]) - texts.begin());
      ASSERT_EQ(FindWord(engine, texts[w]), lowest) << "after " << i << ", word " << w;
    }
    // A word that was never added must end its search too, even while cells are being moved.
    ASSERT_FALSE(WordExists(engine, "x" + std::to_string(i))) << "after " << i;
  }
}

TEST(Words, IsDelimiterTakesFiveCharacters) {
  std::string delimiters;
  for (int c = 0; c < 256; ++c) {
    if (IsDelimiter(static_cast<char>(c))) delimiters += static_cast<char>(c);
  }
  EXPECT_EQ(delimiters, " !,.?");
}

TEST(RenderSentence, SpacesEachCountedWord) {
  Engine engine;
  engine.ReplaceTables({Words({"ala", "ma", "kota"}), {}, {}});
  EXPECT_EQ(RenderSentence(engine, Sentence({1, 2, 3})), " ala ma kota");
  EXPECT_EQ(RenderSentence(engine, Sentence({1, 0, 2, 3})), " ala");
  EXPECT_EQ(RenderSentence(engine, Sentence({0, 1})), "");
  // Only a damaged file can put a word index past the table.
  EXPECT_EQ(RenderSentence(engine, Sentence({1, 99, 3})), " ala  kota");
}

TEST(Sentences, ExactSearchFindsTheLowestIncludingEntryZero) {
  Engine engine;
  EXPECT_FALSE(SentenceExists(engine, Sentence({1})));
  // An index of 0 can mean the first sentence or an empty table, so only SentenceExists tells a
  // match from a miss.
  EXPECT_EQ(FindSentence(engine, Sentence({1})), 0u);

  AddSentence(engine, Sentence({1, 0, 7}));
  AddSentence(engine, Sentence({2, 1}));
  AddSentence(engine, Sentence({1, 2}));
  EXPECT_EQ(engine.zdania[0], Sentence({1, 0, 7})) << "slots after the first empty one are kept";
  // The comparison ends at the first empty slot, so the 7 stored behind it does not keep entry 0
  // from matching.
  EXPECT_EQ(FindSentence(engine, Sentence({1})), 0u);
  EXPECT_EQ(FindSentence(engine, Sentence({1, 2})), 1u);
  EXPECT_FALSE(SentenceExists(engine, Sentence({1, 3})));
  // A miss returns the table's size, here 3, which is not a valid index.
  EXPECT_EQ(FindSentence(engine, Sentence({1, 3})), 3u);
}

TEST(Sentences, LooseSearchNeverConsidersEntryZero) {
  Engine engine;
  AddSentence(engine, Sentence({1, 2}));
  EXPECT_FALSE(SimilarSentenceExists(engine, Sentence({1, 2})));
  // With no candidates the pick is 0, the entry that the loose search skips, even though it holds
  // the very sentence asked for.
  EXPECT_EQ(PickSimilarSentence(engine, Sentence({1, 2})), 0u);
  AddSentence(engine, Sentence({1, 2, 3}));
  EXPECT_TRUE(SimilarSentenceExists(engine, Sentence({1, 2})));
  EXPECT_FALSE(SimilarSentenceExists(engine, Sentence({})));
}

TEST(Sentences, PickSimilarDrawsFromPassMajorList) {
  const std::uint32_t a = 1, b = 2, c = 3;
  Engine engine;
  AddSentence(engine, Sentence({a}));
  AddSentence(engine, Sentence({a, b}));
  AddSentence(engine, Sentence({a, b, c}));
  // Candidates: pass 1 gives 1, 2; pass 2 gives 1, 2 again.
  const std::vector<std::uint32_t> expected = {1, 2, 1, 2};
  auto draws = testing::ScriptDraws(engine, {0, 1, 2, 3});
  for (std::uint32_t want : expected) {
    EXPECT_EQ(PickSimilarSentence(engine, Sentence({a, b})), want);
  }
  // Each draw is asked for over the length of the candidate list, repeats included.
  EXPECT_EQ(draws->asked, (std::vector<std::uint64_t>{4, 4, 4, 4}));
}

TEST(Sentences, CloserSentencesEnterMorePasses) {
  Engine engine;
  AddSentence(engine, Sentence({9}));
  AddSentence(engine, Sentence({1, 2, 3, 4}));        // d = 1: passes 1..3
  AddSentence(engine, Sentence({1, 2, 3, 4, 5, 6}));  // d = 3: pass 3 only
  AddSentence(engine, Sentence({}));                  // empty: d = 3, pass 3
  auto draws = testing::ScriptDraws(engine, {0, 1, 2, 3, 4});
  std::vector<std::uint32_t> drawn;
  for (int i = 0; i < 5; ++i) drawn.push_back(PickSimilarSentence(engine, Sentence({1, 2, 3})));
  // Passes 1 and 2 each add entry 1, and pass 3 adds 1, 2 and 3. The closest sentence therefore
  // holds three of the five places and is the likeliest pick.
  EXPECT_EQ(drawn, (std::vector<std::uint32_t>{1, 1, 1, 2, 3}));
  EXPECT_EQ(draws->asked[0], 5u);
}

}  // namespace
}  // namespace gadak
