#include "engine/listings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "tests/engine_support.h"

namespace gadak {
namespace {

using testing::Sentence;

TEST(Listings, WordsOneLineEach) {
  Engine engine;
  engine.ReplaceTables({testing::Words({"ala"}), {}, {}});
  EXPECT_EQ(ListWords(engine), (std::vector<std::string>{" [[ 0.  ]] ", " [[ 1. ala ]] "}));
  // Without ReplaceTables there is not even the empty word 0, so no line appears.
  EXPECT_TRUE(ListWords(Engine{}).empty());
}

TEST(Listings, SentencesAndAnswersOneLineEach) {
  Engine engine;
  // Word numbers start at 1 because 0 is the empty word: {4} is "dobrze".
  engine.ReplaceTables({testing::Words({"jak", "sie", "masz", "dobrze"}),
                        {Sentence({1, 2, 3}), Sentence({4}), Sentence({0, 1})},
                        {{0, {0}}, {0, {1, 2, 1}}, {1, {}}, {9, {0, 7}}}});

  // A zero slot ends the text, so {0, 1} lists as empty despite the "jak" behind it.
  EXPECT_EQ(ListSentences(engine), (std::vector<std::string>{
                                       " [[ 0. jak sie masz ]] ",
                                       " [[ 1. dobrze ]] ",
                                       " [[ 2. ]] ",
                                   }));
  // Repeated answers stay, and empty sentence 2 leaves a gap between the bars. Only sentences 0 to
  // 2 exist, so 9 and 7 appear as #9 and #7.
  EXPECT_EQ(ListAnswers(engine), (std::vector<std::string>{
                                     " [[ 0. jak sie masz => jak sie masz ]] ",
                                     " [[ 1. jak sie masz => dobrze | | dobrze ]] ",
                                     " [[ 2. dobrze => ]] ",
                                     " [[ 3. #9 => jak sie masz | #7 ]] ",
                                 }));
  EXPECT_TRUE(ListSentences(Engine{}).empty());
  EXPECT_TRUE(ListAnswers(Engine{}).empty());
}

// A word shows as its record holds it: all 20 letters of a full one, 20 of a
// damaged one that claims more, none of one past the table, and its
// Windows-1250 bytes as they are.
TEST(Listings, SentenceShowsEachWordAsStored) {
  slowo damaged = testing::Word("abcdefghijklmnopqrst");
  damaged.length = 25;
  Engine engine;
  engine.ReplaceTables({testing::Words({"a", "abcdefghijklmnopqrst", testing::Cp1250("żółć")}),
                        {Sentence({1, 2, 3}), Sentence({4, 9, 1})},
                        {}});
  Tables tables = testing::TablesOf(engine);
  tables.slowa.push_back(damaged);
  Tzdanie full;
  full.fill(2);
  tables.zdania.push_back(full);
  engine.ReplaceTables(std::move(tables));

  std::string twenty_words;
  for (int i = 0; i < 20; ++i) twenty_words += " abcdefghijklmnopqrst";
  EXPECT_EQ(ListSentences(engine),
            (std::vector<std::string>{
                " [[ 0. a abcdefghijklmnopqrst " + testing::Cp1250("żółć") + " ]] ",
                " [[ 1. abcdefghijklmnopqrst  a ]] ",
                " [[ 2." + twenty_words + " ]] ",
            }));
}

// The lines of a listing long enough to be made in many blocks on other
// threads, each while later ones are read ahead, against the same lines
// spelt out plainly.
TEST(Listings, LongListingMatchesEachEntrySpeltOut) {
  Tables tables;
  tables.slowa.push_back(slowo{});
  for (int w = 1; w < 300; ++w)
    tables.slowa.push_back(testing::Word(std::string(w % 21, 'a' + w % 26)));
  std::mt19937 random(7);
  const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  for (int s = 0; s < 2000; ++s) {
    Tzdanie sentence{};
    const std::uint32_t words = below(21);
    // A few words past the table.
    for (std::uint32_t i = 0; i < words; ++i) sentence[i] = 1 + below(310);
    tables.zdania.push_back(sentence);
  }
  std::vector<Todpowiedz> entries;
  for (int e = 0; e < 30000; ++e) {
    Todpowiedz entry{below(2010), {}};
    for (std::uint32_t a = below(6); a > 0; --a) entry.odp.push_back(below(2010));
    entries.push_back(entry);
  }
  tables.odpowiedzi = AnswerTable(entries);
  const Engine engine = testing::EngineWith(tables);

  const auto spelt = [&](std::uint32_t s) {
    if (s >= tables.zdania.size()) return " #" + std::to_string(s);
    std::string text;
    for (std::uint32_t w : tables.zdania[s]) {
      if (w == 0) break;
      text += ' ';
      if (w < tables.slowa.size()) text += tables.slowa[w].Text();
    }
    return text;
  };
  std::vector<std::string> expected;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    std::string line = " [[ " + std::to_string(e) + "." + spelt(entries[e].zdanie) + " =>";
    for (std::size_t a = 0; a < entries[e].odp.size(); ++a) {
      line += (a > 0 ? " |" : "") + spelt(entries[e].odp[a]);
    }
    expected.push_back(line + " ]] ");
  }
  // Made on the calling thread alone, in one block and the first line of the
  // next, and in many blocks.
  for (const std::size_t count :
       {std::size_t{1}, kListingBlock, kListingBlock + 1, entries.size()}) {
    std::vector<std::string> lines;
    MakeListing(engine, count, AnswerLine,
                [&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_EQ(lines.size(), count);
    for (std::size_t e = 0; e < count; ++e) {
      ASSERT_EQ(lines[e], expected[e]) << "entry " << e << " of " << count;
    }
  }
  EXPECT_EQ(ListAnswers(engine), expected);
}

// A line that cannot be made, or a taker that gives up, ends the listing with
// its exception on the calling thread, the lines before it taken in order.
TEST(Listings, FailureEndsTheListingOnTheCallingThread) {
  const Engine engine;
  constexpr std::size_t kLines = 100'000;
  const ListingLine failing_at_half = [](const Engine&, std::size_t n, std::string& line) {
    if (n == kLines / 2) throw std::bad_alloc();
    line = std::to_string(n);
  };
  const ListingLine numbered = [](const Engine&, std::size_t n, std::string& line) {
    line = std::to_string(n);
  };
  struct Case {
    const char* name;
    ListingLine line;
    std::size_t taker_gives_up_at;
  } cases[] = {
      {"a line fails", failing_at_half, kLines},
      {"the taker gives up", numbered, kLines / 3},
  };
  for (const Case& c : cases) {
    std::size_t taken = 0;
    bool in_order = true;
    EXPECT_THROW(MakeListing(engine, kLines, c.line,
                             [&](std::string_view line) {
                               if (taken == c.taker_gives_up_at) throw std::bad_alloc();
                               in_order = in_order && line == std::to_string(taken);
                               ++taken;
                             }),
                 std::bad_alloc)
        << "case: " << c.name;
    EXPECT_TRUE(in_order) << "case: " << c.name;
    EXPECT_LE(taken, std::min(c.taker_gives_up_at, kLines / 2)) << "case: " << c.name;
  }
}

}  // namespace
}  // namespace gadak
