// The indexed engine against the plain scans of tests/oracle.h while it talks
// and forgets: random turns mixed with removals of answers and sentences,
// each lookup checked after every step on the tables as they stand.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "engine/browse.h"
#include "engine/forget.h"
#include "engine/turn.h"
#include "tests/engine_support.h"
#include "tests/lookup_check.h"
#include "tests/random_tables.h"

namespace gadak {
namespace {

struct Steps {
  int turns = 0, answers_forgotten = 0, sentences_forgotten = 0;
};

// Forgets one answer of a random sentence that has some, every repeat or one.
bool ForgetRandomAnswer(Engine& engine, std::mt19937_64& rng) {
  if (engine.zdania.empty()) return false;
  const auto k = static_cast<std::uint32_t>(rng() % engine.zdania.size());
  const std::vector<Taught> answers = LearntAnswers(engine, k);
  if (answers.empty()) return false;
  const Taught& chosen = answers[rng() % answers.size()];
  const Repeats repeats = rng() % 2 == 0 ? Repeats::kAll : Repeats::kOne;
  const std::size_t removed = ForgetAnswer(engine, k, chosen.sentence, repeats);
  EXPECT_EQ(removed, repeats == Repeats::kAll ? chosen.times : 1u);
  return true;
}

void Converse(std::uint64_t seed, Tables start, int steps, testing::LookupCounts& counts,
              Steps& done) {
  // Two generators keep the choice of steps apart from the draws the engine makes, so one seed
  // replays the same run. The script holds `draws` by reference and is installed again after the
  // checks, so the next turn draws from it whatever the checks left in the engine.
  std::mt19937_64 rng(seed), draws(seed * 31);
  Engine engine = testing::EngineWith(std::move(start));
  engine.random.SetScript([&draws](std::uint64_t n) { return draws() % n; });
  for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
    // Kinds 0 and 1 remove a sentence, 2 and 3 an answer, the rest are turns. A step that finds
    // nothing to remove becomes a turn instead: with a single sentence, kind 1 first tries an
    // answer, and only if there is none does it talk. Exactly one counter therefore grows per
    // step.
    const std::uint64_t kind = rng() % 10;
    if (kind < 2 && engine.zdania.size() > 1) {
      // Sentence 0 is never picked: with 5 sentences, 1 + rng() % 4 gives 1 to 4.
      ForgetSentence(engine, static_cast<std::uint32_t>(1 + rng() % (engine.zdania.size() - 1)));
      ++done.sentences_forgotten;
    } else if (kind < 4 && ForgetRandomAnswer(engine, rng)) {
      ++done.answers_forgotten;
    } else {
      testing::VectorLog log;
      Send(engine, testing::RandomLine(rng), log);
      ++done.turns;
    }
    const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(step);
    testing::ExpectWordLookupsAgree(engine, testing::kLineVocabulary, where);
    testing::ExpectNextTurnLookupsAgree(engine, rng, counts, where);
    engine.random.SetScript([&draws](std::uint64_t n) { return draws() % n; });
  }
}

TEST(ForgetDifferential, FromEmptyKnowledgeLookupsAgreeAfterEveryRemovalAndTurn) {
  testing::LookupCounts counts;
  Steps done;
  for (std::uint64_t seed = 1; seed <= 150 && !::testing::Test::HasFailure(); ++seed) {
    Converse(seed, {}, 120, counts, done);
  }
  // These floors show that the removals really took place. 150 seeds of 120 steps make 18000
  // steps, of which about a fifth, 3600, draw a sentence removal.
  EXPECT_GT(done.sentences_forgotten, 3000);
  EXPECT_GT(done.answers_forgotten, 1000);
  EXPECT_GT(counts.similar_keys, 10000);
}

TEST(ForgetDifferential, OnDamagedTablesLookupsAgreeAfterEveryRemovalAndTurn) {
  testing::LookupCounts counts;
  Steps done;
  for (std::uint64_t seed = 3000; seed < 3020 && !::testing::Test::HasFailure(); ++seed) {
    std::mt19937_64 tables_rng(seed * 7919);
    Converse(seed, testing::RandomTables(tables_rng), 60, counts, done);
  }
  EXPECT_GT(done.sentences_forgotten, 200);
  EXPECT_GT(done.answers_forgotten, 120);
  EXPECT_GT(counts.wrapped_keys, 400);
}

}  // namespace
}  // namespace gadak
