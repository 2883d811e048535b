// Indexes built on a second thread while the tables are already in use: what
// the engine is asked meanwhile waits for them where it needs them, so every
// conversation, teaching, forget and save ends in the same tables, log and
// files as with the indexes built first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/forget.h"
#include "engine/tables.h"
#include "engine/teach.h"
#include "engine/turn.h"
#include "knowledge/knowledge_files.h"
#include "tests/generated_tables.h"

namespace gadak {
namespace {

using testing::TablesOf;
using testing::VectorLog;

// Large enough that a build takes a while, so that the first steps of each
// case run while it goes on.
const Tables& Base() {
  static const Tables base = TablesOf(testing::GeneratedTables(11, 3000, 60'000, 40'000));
  return base;
}

void Script(Engine& engine) {
  engine.random.SetScript([n = std::uint64_t{5}](std::uint64_t range) mutable {
    return (n = n * 6364136223846793005u + 7) % range;
  });
}

void Talk(Engine& engine, VectorLog& log) {
  for (std::string_view line : {"czesc", "co robisz", "jak leci", "nic ciekawego", "czesc"}) {
    Send(engine, line, log);
  }
  IdleRemark(engine, log);
}

struct Case {
  const char* name;
  std::function<void(Engine&, VectorLog&)> steps;
};

std::vector<Case> Cases() {
  return {
      {"turns", Talk},
      {"an idle remark first",
       [](Engine& e, VectorLog& log) {
         IdleRemark(e, log);
         Talk(e, log);
       }},
      {"teaching, then undoing it",
       [](Engine& e, VectorLog& log) {
         e.BeginLesson();
         Lesson lesson;
         for (std::string_view line : {"czesc", "siema", "", "jak leci", "dobrze"}) {
           LearnLine(e, line, lesson);
         }
         e.EndLesson();
         Talk(e, log);
         e.UndoLesson();
         Talk(e, log);
       }},
      {"forgetting",
       [](Engine& e, VectorLog& log) {
         ForgetSentence(e, 7);
         Talk(e, log);
       }},
      {"a turn taken back",
       [](Engine& e, VectorLog& log) {
         EXPECT_THROW(AllOrNothing(e,
                                   [&] {
                                     Send(e, "czesc", log);
                                     throw std::bad_alloc();
                                   }),
                      std::bad_alloc);
         Talk(e, log);
       }},
      {"the tables taken and put back",
       [](Engine& e, VectorLog& log) {
         Tables taken = e.TakeTables();
         e.ReplaceTablesIndexingMeanwhile(std::move(taken));
         Talk(e, log);
       }},
      {"the engine moved",
       [](Engine& e, VectorLog& log) {
         Engine moved(std::move(e));
         Talk(moved, log);
         e = std::move(moved);
       }},
      {"only reading the tables", [](Engine& e, VectorLog&) { EXPECT_EQ(TablesOf(e), Base()); }},
  };
}

TEST(IndexingMeanwhile, EndsAsWithTheIndexesBuiltFirst) {
  for (const Case& c : Cases()) {
    Engine first;
    first.ReplaceTables(Base());
    Script(first);
    VectorLog first_log;
    c.steps(first, first_log);

    Engine meanwhile;
    meanwhile.ReplaceTablesIndexingMeanwhile(Base());
    Script(meanwhile);
    VectorLog meanwhile_log;
    c.steps(meanwhile, meanwhile_log);

    EXPECT_EQ(TablesOf(meanwhile), TablesOf(first)) << "case: " << c.name;
    EXPECT_EQ(meanwhile_log.lines, first_log.lines) << "case: " << c.name;
    EXPECT_EQ(meanwhile.ostatnie, first.ostatnie) << "case: " << c.name;
    meanwhile.WaitForIndexes();
    EXPECT_TRUE(meanwhile.IndexesReady()) << "case: " << c.name;
    EXPECT_EQ(meanwhile.index().sentences.Size(), meanwhile.zdania.size()) << "case: " << c.name;
  }
}

TEST(IndexingMeanwhile, AnEngineGoneBeforeTheBuildEndsWaitsForIt) {
  for (int i = 0; i < 3; ++i) {
    Engine engine;
    engine.ReplaceTablesIndexingMeanwhile(Base());
  }
  Engine replaced;
  replaced.ReplaceTablesIndexingMeanwhile(Base());
  replaced.ReplaceTablesIndexingMeanwhile(Tables{{slowo{}}, {}, {}});
  replaced.WaitForIndexes();
  EXPECT_EQ(replaced.index().words.Size(), 1u);
}

// Loading as the window does, then saving, teaching and loading again at
// once: the files written are those the old way writes.
TEST(IndexingMeanwhile, LoadedFilesSaveAndReloadAsBefore) {
  const Engine base = testing::EngineWith(Base());
  const std::array<std::string, 3> bytes = testing::SavedBytes(base);
  testing::TempDir dir;
  testing::RecordingProgress progress;
  testing::RecordingErrors errors;
  ASSERT_TRUE(testing::SaveKnowledge(base, dir.path(), progress, errors));

  for (Indexing indexing : {Indexing::kBeforeReturning, Indexing::kMeanwhile}) {
    const char* name = indexing == Indexing::kMeanwhile ? "meanwhile" : "before returning";
    Engine engine;
    LoadedFiles loaded;
    ASSERT_TRUE(
        LoadKnowledge(engine, loaded, dir.path(), progress, errors, DefaultFileLayer(), indexing));
    EXPECT_EQ(TablesOf(engine), Base()) << "case: " << name;
    // A save reads the tables alone, with the indexes still being built.
    testing::TempDir other;
    ASSERT_TRUE(testing::SaveKnowledge(engine, other.path(), progress, errors));
    EXPECT_EQ(testing::ReadBytes(other / "zdania.dat"), bytes[1]) << "case: " << name;
    EXPECT_EQ(testing::ReadBytes(other / "odpwdz.dat"), bytes[2]) << "case: " << name;
    // Loading again replaces tables that may still be being indexed.
    ASSERT_TRUE(LoadKnowledge(engine, loaded, other.path(), progress, errors, DefaultFileLayer(),
                              indexing));
    Lesson lesson;
    engine.BeginLesson();
    LearnLine(engine, "czesc", lesson);
    engine.EndLesson();
    EXPECT_EQ(engine.zdania.size(), Base().zdania.size() + 1) << "case: " << name;
    EXPECT_TRUE(errors.shown.empty()) << "case: " << name;
  }
}

}  // namespace
}  // namespace gadak
