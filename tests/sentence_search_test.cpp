#include "engine/sentence_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/words_sentences.h"
#include "tests/engine_support.h"

namespace gadak {
namespace {

TEST(FoldCase, LowersAsciiAndTheAccentedCapitals) {
  // "ĄĆĘŁŃÓŚŹŻ ŠŤŽŞĽ ABC" and what stays: ×, ß, digits, small letters.
  EXPECT_EQ(FoldCase("\245\306\312\243\321\323\214\217\257 \212\215\216\252\274 ABC"),
            "\271\346\352\263\361\363\234\237\277 \232\235\236\272\276 abc");
  EXPECT_EQ(FoldCase("\327\337 09 \271\346 xyz"), "\327\337 09 \271\346 xyz");
}

// The straightforward search: each sentence's text, folded, searched.
std::vector<std::uint32_t> ScanTexts(const Engine& engine, std::string_view piece) {
  std::vector<std::uint32_t> found;
  const std::string folded = FoldCase(piece);
  for (std::uint32_t s = 0; s < engine.zdania.size(); ++s) {
    if (FoldCase(RenderSentence(engine, engine.zdania[s])).find(folded) != std::string::npos) {
      found.push_back(s);
    }
  }
  return found;
}

// Words of one to three letters over a few, capitals among them, and now and
// then an empty word past entry 0; sentences with word indices past the word
// table, junk after the first empty slot, and no words at all.
Engine RandomEngine(std::mt19937_64& rng) {
  static const char kLetters[] = {'a', 'b', 'A', '\271', '\245', '\263'};
  Tables t;
  t.slowa.push_back(slowo{});
  for (int w = 0; w < 12; ++w) {
    std::string text;
    for (std::size_t n = rng() % 10 == 0 ? 0 : 1 + rng() % 3; n > 0; --n) {
      text += kLetters[rng() % std::size(kLetters)];
    }
    t.slowa.push_back(testing::Word(text));
  }
  for (int s = 0; s < 60; ++s) {
    Tzdanie sentence{};
    const std::size_t n = rng() % 6;
    for (std::size_t i = 0; i < n; ++i) sentence[i] = 1 + rng() % 14;  // 13 and 14 past the table
    if (rng() % 4 == 0) sentence[n + 1] = 1 + rng() % 12;
    t.zdania.push_back(sentence);
  }
  return testing::EngineWith(std::move(t));
}

// A piece of some sentence's text, with its case changed now and then, or a
// few letters and spaces made up.
std::string RandomPiece(const Engine& engine, std::mt19937_64& rng) {
  static const char kLetters[] = {'a', 'b', 'B', '\271', '\245', '\263', '\243', ' '};
  std::string piece;
  if (rng() % 3 == 0) {
    for (std::size_t n = 1 + rng() % 5; n > 0; --n) piece += kLetters[rng() % std::size(kLetters)];
    return piece;
  }
  const std::string text = RenderSentence(engine, engine.zdania[rng() % engine.zdania.size()]);
  if (text.empty()) return " ";
  const std::size_t from = rng() % text.size();
  piece = text.substr(from, 1 + rng() % (text.size() - from));
  for (char& c : piece) {
    if (c == 'a' && rng() % 2 == 0) c = 'A';
    if (c == '\271' && rng() % 2 == 0) c = '\245';
  }
  return piece;
}

TEST(FindSentences, FindsWhatAScanOfTheFoldedTextsFinds) {
  int found_some = 0, with_spaces = 0;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    std::mt19937_64 rng(seed);
    const Engine engine = RandomEngine(rng);
    for (int p = 0; p < 30; ++p) {
      const std::string piece = RandomPiece(engine, rng);
      const std::vector<std::uint32_t> expected = ScanTexts(engine, piece);
      ASSERT_EQ(FindSentences(engine, piece), expected) << "seed " << seed << ", «" << piece << "»";
      found_some += !expected.empty();
      with_spaces += !expected.empty() && piece.find(' ', 1) != std::string::npos;
      // A longer piece is found among the sentences of a shorter one within it.
      const std::string longer = piece + RandomPiece(engine, rng).substr(0, 2);
      ASSERT_EQ(FindSentences(engine, longer, expected), ScanTexts(engine, longer))
          << "seed " << seed << ", «" << longer << "» within «" << piece << "»";
    }
  }
  EXPECT_GT(found_some, 6000);
  EXPECT_GT(with_spaces, 1000);
}

TEST(FindSentences, AnEmptyPieceFindsEverySentenceGivenThatTheTableHolds) {
  const Engine engine = testing::EngineWith(
      {testing::Words({"a"}), {testing::Sentence({}), testing::Sentence({1})}, {}});
  EXPECT_EQ(FindSentences(engine, ""), (std::vector<std::uint32_t>{0, 1}));
  const std::uint32_t second[] = {1};
  EXPECT_EQ(FindSentences(engine, "", second), std::vector<std::uint32_t>{1});
  // Left from a longer table, as after a load while the list was shown.
  const std::uint32_t stale[] = {1, 2, 7};
  EXPECT_EQ(FindSentences(engine, "", stale), std::vector<std::uint32_t>{1});
  EXPECT_EQ(FindSentences(engine, "a", stale), std::vector<std::uint32_t>{1});
}

}  // namespace
}  // namespace gadak
