#include "engine/answers.h"

#include <gtest/gtest.h>

#include "engine/index.h"
#include "engine/words_sentences.h"
#include "tests/engine_support.h"

namespace gadak {
namespace {

using testing::Sentence;

TEST(RecordAnswer, ExtendsTheLowestEntryFromOneOrAppends) {
  struct Case {
    const char* name;
    std::vector<Todpowiedz> before;
    std::int32_t ostatnie;
    std::uint32_t v;
    std::vector<Todpowiedz> after;
  };
  const Case cases[] = {
      {"first answer on empty knowledge", {}, 0, 0, {{0, {0}}}},
      {"extends the matching entry", {{0, {0}}, {3, {5}}}, 3, 7, {{0, {0}}, {3, {5, 7}}}},
      {"repeats are kept", {{0, {0}}, {3, {5, 7}}}, 3, 5, {{0, {0}}, {3, {5, 7, 5}}}},
      {"entry 0 is never extended", {{0, {0}}}, 0, 2, {{0, {0}}, {0, {2}}}},
      {"lowest of two matching entries",
       {{0, {0}}, {4, {1}}, {4, {2}}},
       4,
       9,
       {{0, {0}}, {4, {1, 9}}, {4, {2}}}},
  };
  for (const Case& c : cases) {
    Engine engine;
    engine.ReplaceTables({{}, {}, c.before});
    engine.ostatnie = c.ostatnie;
    RecordAnswer(engine, c.v);
    EXPECT_EQ(engine.odpowiedzi, c.after) << "case: " << c.name;
  }
}

TEST(Keys, EntryZeroIsNeverFound) {
  Engine engine;
  engine.ReplaceTables({{}, {}, {{0, {0}}}});
  EXPECT_FALSE(KeyExists(engine, 0));
  EXPECT_FALSE(KeyExists(engine, 1));
  engine.AppendEntry({0, {4}});
  EXPECT_TRUE(KeyExists(engine, 0));
  EXPECT_EQ(FindKey(engine, 0), 1u);
  EXPECT_FALSE(KeyExists(Engine{}, 0));
}

// Sentences: 0 «jak», 1 «jak sie», 2 «jak sie masz», 3 «nic», with words
// jak = 1, sie = 2, masz = 3, nic = 4.
// The answer table is `odpowiedzi`.
Engine JakEngine(std::vector<Todpowiedz> odpowiedzi) {
  Engine engine;
  engine.ReplaceTables({testing::Words({"jak", "sie", "masz", "nic"}),
                        {Sentence({1}), Sentence({1, 2}), Sentence({1, 2, 3}), Sentence({4})},
                        std::move(odpowiedzi)});
  return engine;
}

TEST(SimilarKey, OnePassWhenTheTableHasTwoEntries) {
  // Entry 1 answers «jak»
  Engine engine = JakEngine({{0, {0}}, {0, {3}}});
  EXPECT_TRUE(SimilarKeyExists(engine, 1)) << "«jak sie» differs by 1";
  EXPECT_FALSE(SimilarKeyExists(engine, 2)) << "«jak sie masz» differs by 2";
  EXPECT_EQ(PickSimilarKey(engine, 2), 0u);
}

TEST(SimilarKey, MatchesFromTheSecondPassWithThreeEntries) {
  // Entry 2 answers «nic»
  Engine engine = JakEngine({{0, {0}}, {0, {3}}, {3, {0}}});
  ASSERT_TRUE(SimilarKeyExists(engine, 2));
  auto draws = testing::ScriptDraws(engine, {0});
  EXPECT_EQ(PickSimilarKey(engine, 2), 1u);
  EXPECT_EQ(draws->asked, (std::vector<std::uint64_t>{1})) << "entry 1 enters pass 2 only";
}

TEST(SimilarKey, WordTestRunsFromTheAnsweredSentenceIntoTheQuery) {
  // Entry 1 answers «jak sie masz»
  Engine engine = JakEngine({{0, {0}}, {2, {3}}, {3, {0}}});
  EXPECT_FALSE(SimilarKeyExists(engine, 0)) << "«sie» and «masz» are not in «jak»";
}

TEST(SimilarKey, ToleranceWrapsAtPass256) {
  // Entry 1 answers «jak», one word short of the query «jak sie»; 256 more
  // entries answer «nic» and never match. Passes run 1..257 with tolerances
  // 1..255, 0, 1: entry 1 is a candidate in all but pass 256.
  std::vector<Todpowiedz> odpowiedzi = {{0, {0}}, {0, {3}}};
  for (int i = 0; i < 256; ++i) odpowiedzi.push_back({3, {0}});
  Engine engine = JakEngine(std::move(odpowiedzi));
  auto draws = testing::ScriptDraws(engine, {255});
  EXPECT_EQ(PickSimilarKey(engine, 1), 1u);
  EXPECT_EQ(draws->asked, (std::vector<std::uint64_t>{256}));
}

TEST(SimilarKey, CandidatesArePassMajorWithRepeats) {
  // Query «jak sie masz». Entry 1 answers «jak sie» (d = 1), entry 2 «jak»
  // (d = 2), entry 3 «nic» (never). Passes 1..3: [1], [1, 2], [1, 2].
  Engine engine = JakEngine({{0, {0}}, {1, {0}}, {0, {0}}, {3, {0}}});
  const std::vector<std::uint32_t> expected = {1, 1, 2, 1, 2};
  auto draws = testing::ScriptDraws(engine, {0, 1, 2, 3, 4});
  for (std::uint32_t want : expected) EXPECT_EQ(PickSimilarKey(engine, 2), want);
  EXPECT_EQ(draws->asked[0], 5u);
}

TEST(SimilarKey, IndicesPastTheSentenceTableNeverMatch) {
  Engine engine = JakEngine({{0, {0}}, {99, {0}}, {0, {0}}});
  EXPECT_FALSE(SimilarKeyExists(engine, 3)) << "entry 1 points past the table";
  auto draws = testing::ScriptDraws(engine, {0});
  EXPECT_EQ(PickSimilarKey(engine, 1), 2u);
  EXPECT_FALSE(SimilarKeyExists(engine, 99)) << "the query itself is past the table";
}

}  // namespace
}  // namespace gadak
