// The engine's mark and roll-back: whatever a conversation or a taught
// dialogue appended since a mark goes, and the engine is then the one it was,
// down to the next turn's draws.
#include "engine/tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/forget.h"
#include "engine/teach.h"
#include "engine/turn.h"
#include "tests/engine_support.h"
#include "tests/random_tables.h"

namespace gadak {
namespace {

using testing::EngineWith;
using testing::TablesOf;
using testing::VectorLog;

// Draws that depend only on the range asked and a counter, so that two
// engines handed the same script draw alike.
void Script(Engine& engine, std::uint64_t seed) {
  engine.random.SetScript([n = seed](std::uint64_t range) mutable {
    return (n = n * 6364136223846793005u + 7) % range;
  });
}

// Knowledge taught and talked into: entries to append to, sentences to find.
Engine Base() {
  Engine engine;
  Lesson lesson;
  for (std::string_view line : {"start", "", "czesc", "siema", "co robisz", "nic", "", "czesc",
                                "spadaj", "", "jak leci", "dobrze", "a tobie", "tez dobrze"}) {
    LearnLine(engine, line, lesson);
  }
  Script(engine, 3);
  VectorLog log;
  for (std::string_view line : {"czesc", "co robisz", "jak leci"}) Send(engine, line, log);
  return engine;
}

void Converse(Engine& engine, std::uint64_t seed, int turns) {
  Script(engine, seed);
  std::mt19937_64 rng(seed);
  VectorLog log;
  for (int i = 0; i < turns; ++i) {
    // Known lines append to entries found; random ones bring new words.
    Send(engine, i % 2 == 0 ? std::string("czesc") : testing::RandomLine(rng), log);
  }
}

void Teach(Engine& engine) {
  Lesson lesson;
  for (std::string_view line : {"czesc", "siema", "", "jak leci", "zle", "bardzo zle", "", "czesc",
                                "dzien dobry panu", "dzien dobry", ""}) {
    LearnLine(engine, line, lesson);
  }
}

// The answers the entries below `entries` hold in all.
std::size_t AnswersBelow(const Engine& engine, std::size_t entries) {
  std::size_t answers = 0;
  for (std::size_t e = 0; e < entries; ++e) answers += engine.odpowiedzi[e].odp.size();
  return answers;
}

struct Case {
  std::string name;
  std::function<void(Engine&)> add;
};

std::vector<Case> Cases() {
  return {
      {"a scripted conversation", [](Engine& e) { Converse(e, 11, 40); }},
      {"a taught dialogue", [](Engine& e) { Teach(e); }},
      {"a dialogue taught, then talked about, then an idle remark",
       [](Engine& e) {
         Teach(e);
         Converse(e, 12, 10);
         VectorLog log;
         IdleRemark(e, log);
       }},
  };
}

TEST(RollBack, LeavesTheTablesAsAtTheMarkAndTheNextTurnAsItWouldHaveBeen) {
  for (const Case& c : Cases()) {
    Engine engine = Base();
    engine.ostatnie = 2;
    const Tables before = TablesOf(engine);
    const std::size_t answers_before = AnswersBelow(engine, before.odpowiedzi.size());

    const Engine::Mark mark = engine.SetMark();
    c.add(engine);
    // What is taken back must have reached every table and older entries' lists.
    ASSERT_GT(engine.slowa.size(), before.slowa.size()) << "case: " << c.name;
    ASSERT_GT(engine.zdania.size(), before.zdania.size()) << "case: " << c.name;
    ASSERT_GT(engine.odpowiedzi.size(), before.odpowiedzi.size()) << "case: " << c.name;
    ASSERT_GT(AnswersBelow(engine, before.odpowiedzi.size()), answers_before) << "case: " << c.name;
    engine.RollBack(mark);
    engine.DropMark();
    EXPECT_EQ(TablesOf(engine), before) << "case: " << c.name;
    EXPECT_EQ(engine.ostatnie, 2) << "case: " << c.name;

    // The same turns from here, and from a copy that never had the rest.
    Engine never = EngineWith(before);
    never.ostatnie = 2;
    for (Engine* e : {&engine, &never}) Converse(*e, 5, 30);
    EXPECT_EQ(TablesOf(engine), TablesOf(never)) << "case: " << c.name;
    EXPECT_EQ(engine.ostatnie, never.ostatnie) << "case: " << c.name;
    VectorLog said, said_never;
    for (auto [e, log] : {std::pair{&engine, &said}, std::pair{&never, &said_never}}) {
      Script(*e, 9);
      for (std::string_view line : {"czesc", "jak leci", "dzien dobry", "co robisz"}) {
        Send(*e, line, *log);
      }
    }
    EXPECT_EQ(said.lines, said_never.lines) << "case: " << c.name;
  }
}

TEST(RollBack, NestedMarksGoBackOneAtATime) {
  Engine engine = Base();
  const Tables at_first = TablesOf(engine);
  const Engine::Mark first = engine.SetMark();
  Converse(engine, 21, 6);
  const Tables at_second = TablesOf(engine);
  const std::int32_t said_at_second = engine.ostatnie;
  const Engine::Mark second = engine.SetMark();
  Teach(engine);
  Converse(engine, 22, 6);

  engine.RollBack(second);
  engine.DropMark();
  EXPECT_EQ(TablesOf(engine), at_second);
  EXPECT_EQ(engine.ostatnie, said_at_second);
  // What the first mark covers is still remembered after the second is dropped.
  Converse(engine, 23, 6);
  engine.RollBack(first);
  engine.DropMark();
  EXPECT_EQ(TablesOf(engine), at_first);
}

TEST(RollBack, OnDamagedTablesAsWell) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    std::mt19937_64 rng(seed * 7919);
    Engine engine = EngineWith(testing::RandomTables(rng));
    const Tables before = TablesOf(engine);
    const Engine::Mark mark = engine.SetMark();
    Converse(engine, seed, 20);
    engine.RollBack(mark);
    engine.DropMark();
    EXPECT_EQ(TablesOf(engine), before) << "case: seed " << seed;
  }
}

TEST(AllOrNothing, TakesBackWhatAThrowingActionAppended) {
  Engine engine = Base();
  const Tables before = TablesOf(engine);
  const std::int32_t said = engine.ostatnie;
  EXPECT_THROW(AllOrNothing(engine,
                            [&] {
                              Teach(engine);
                              throw std::bad_alloc();
                            }),
               std::bad_alloc);
  EXPECT_EQ(TablesOf(engine), before);
  EXPECT_EQ(engine.ostatnie, said);
  AllOrNothing(engine, [&] { Teach(engine); });
  EXPECT_GT(engine.zdania.size(), before.zdania.size());
}

// A lesson undone leaves the engine as one that never had it, down to the
// next turns' draws, even when the conversation learnt after the lesson: the
// undo takes that back too.
TEST(LastLesson, UndoneLeavesTheEngineAsIfNeverTaught) {
  const std::vector<Case> afterwards = {
      {"nothing", [](Engine&) {}},
      {"a conversation learning", [](Engine& e) { Converse(e, 13, 12); }},
      {"turns with learning off",
       [](Engine& e) {
         Script(e, 14);
         VectorLog log;
         for (std::string_view line : {"czesc", "dzien dobry", "nowe slowo"}) {
           Send(e, line, log, Learning::kOff);
         }
       }},
  };
  for (const Case& c : afterwards) {
    Engine engine = Base();
    engine.ostatnie = 3;
    const Tables before = TablesOf(engine);

    engine.BeginLesson();
    Teach(engine);
    engine.EndLesson();
    ASSERT_TRUE(engine.HasLesson()) << "case: " << c.name;
    EXPECT_FALSE(engine.LearntSinceLesson()) << "case: " << c.name;
    c.add(engine);
    engine.UndoLesson();
    EXPECT_FALSE(engine.HasLesson()) << "case: " << c.name;
    EXPECT_EQ(TablesOf(engine), before) << "case: " << c.name;
    EXPECT_EQ(engine.ostatnie, 3) << "case: " << c.name;

    Engine never = EngineWith(before);
    never.ostatnie = 3;
    VectorLog said, said_never;
    for (auto [e, log] : {std::pair{&engine, &said}, std::pair{&never, &said_never}}) {
      Script(*e, 9);
      for (std::string_view line : {"czesc", "jak leci", "dzien dobry", "co robisz", "zle"}) {
        Send(*e, line, *log);
      }
    }
    EXPECT_EQ(said.lines, said_never.lines) << "case: " << c.name;
    EXPECT_EQ(TablesOf(engine), TablesOf(never)) << "case: " << c.name;
    // A lesson begun after the undo is undone alone.
    engine.BeginLesson();
    Teach(engine);
    engine.EndLesson();
    engine.UndoLesson();
    EXPECT_EQ(TablesOf(engine), TablesOf(never)) << "case: " << c.name;
  }
}

TEST(LastLesson, LearntSinceCountsOnlyWhatTheTablesGained) {
  Engine engine = Base();
  engine.BeginLesson();
  Teach(engine);
  engine.EndLesson();
  VectorLog log;
  Script(engine, 4);
  // An idle remark and a turn that learns nothing change only `ostatnie`.
  IdleRemark(engine, log);
  Send(engine, "czesc", log, Learning::kOff);
  EXPECT_FALSE(engine.LearntSinceLesson());
  // A known line said again appends no word, sentence or entry, only an answer.
  const Tables at_end = TablesOf(engine);
  Send(engine, "siema", log);
  ASSERT_EQ(engine.zdania.size(), at_end.zdania.size());
  EXPECT_TRUE(engine.LearntSinceLesson());
}

// What may not be undone any more, and what then holds no lesson.
TEST(LastLesson, EndsWhereAMarkCouldNotTakeTheTablesBack) {
  const std::vector<Case> cases = {
      {"kept, as after a save", [](Engine& e) { e.KeepLesson(); }},
      {"tables replaced, as by a load", [](Engine& e) { e.ReplaceTables(TablesOf(e)); }},
      {"an answer forgotten",
       [](Engine& e) {
         ASSERT_GT(ForgetAnswer(e, e.odpowiedzi.ZdanieOf(1), e.odpowiedzi[1].odp[0], Repeats::kAll),
                   0u);
       }},
      {"a sentence forgotten", [](Engine& e) { ForgetSentence(e, 1); }},
  };
  for (const Case& c : cases) {
    Engine engine = Base();
    engine.BeginLesson();
    Teach(engine);
    engine.EndLesson();
    c.add(engine);
    EXPECT_FALSE(engine.HasLesson()) << "case: " << c.name;
    const Tables now = TablesOf(engine);
    engine.UndoLesson();
    EXPECT_EQ(TablesOf(engine), now) << "case: " << c.name;
    // A lesson begun afterwards is undone alone.
    engine.BeginLesson();
    Converse(engine, 31, 4);
    engine.UndoLesson();
    EXPECT_EQ(TablesOf(engine), now) << "case: " << c.name;
  }
}

TEST(LastLesson, OnlyTheLastOneIsUndoneAndAnEmptyOneLeavesNone) {
  Engine engine = Base();
  engine.BeginLesson();
  Teach(engine);
  engine.EndLesson();
  const Tables after_first = TablesOf(engine);
  engine.BeginLesson();
  Converse(engine, 41, 10);
  engine.EndLesson();
  engine.UndoLesson();
  EXPECT_EQ(TablesOf(engine), after_first);
  EXPECT_FALSE(engine.HasLesson());

  // A lesson that appended nothing leaves nothing to undo.
  engine.BeginLesson();
  engine.EndLesson();
  EXPECT_FALSE(engine.HasLesson());
  EXPECT_FALSE(engine.LearntSinceLesson());
}

}  // namespace
}  // namespace gadak
