// Stopping a build of the indexes early: a build on a thread marked to stop
// throws BuildStopped from within its long loops once asked; one not asked,
// or on a thread not marked, runs to its end and builds what it always did.
#include "engine/build_stop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "engine/index.h"
#include "tests/generated_tables.h"

namespace gadak {
namespace {

const Engine& Base() {
  static const Engine base = testing::GeneratedTables(3, 500, 20'000, 15'000);
  return base;
}

struct Case {
  const char* name;
  std::function<void()> rebuild;
};

TEST(BuildStop, AMarkedBuildAskedToStopThrowsFromItsLoops) {
  const Engine& base = Base();
  SignatureWords rarest;
  SentenceIndex sentences;
  sentences.Rebuild(base.zdania, base.slowa.size(), &rarest);
  const Case cases[] = {
      {"the sentence index",
       [&] {
         SentenceIndex fresh;
         SignatureWords signatures;
         fresh.Rebuild(base.zdania, base.slowa.size(), &signatures);
         EXPECT_EQ(fresh.Size(), base.zdania.size());
       }},
      {"the answer index",
       [&] {
         AnswerIndex fresh;
         fresh.Rebuild(base.odpowiedzi, sentences, base.slowa.size(), rarest);
         EXPECT_EQ(fresh.EntryCount(), base.odpowiedzi.size());
       }},
  };
  for (const Case& c : cases) {
    std::atomic<bool> stop{false};
    {
      const StopBuildingWhen marked(stop);
      EXPECT_NO_THROW(c.rebuild()) << "case: " << c.name << ", not asked";
      stop = true;
      EXPECT_THROW(c.rebuild(), BuildStopped) << "case: " << c.name << ", asked";
    }
    EXPECT_NO_THROW(c.rebuild()) << "case: " << c.name << ", asked, on a thread not marked";
  }
}

}  // namespace
}  // namespace gadak
