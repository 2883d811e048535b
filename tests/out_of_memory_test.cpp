// Running out of memory at every allocation of forgetting, a turn and
// teaching from a file: the action either completes as it would have, or
// throws or reports, and the tables and `ostatnie` are as before it, with
// indexes that still answer for them. The allocations fail through a
// replaced operator new (tests/failing_allocation.h): the n-th alone, or the n-th and all after it,
// so that the taking back meets no memory either.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/browse.h"
#include "engine/forget.h"
#include "engine/turn.h"
#include "knowledge/teach_conversation.h"
#include "knowledge/teach_file.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/failing_allocation.h"
#include "tests/random_tables.h"
#include "tests/recording_screen.h"

namespace gadak {
namespace {

using testing::EngineWith;
using testing::TablesOf;
using testing::VectorLog;

enum class Failing { kOne, kAllFromThen };

struct Outcome {
  bool reached = false;  // the action made an n-th allocation, which failed
  bool threw = false;    // and the action gave up
};

// Runs action() with allocation `n` failing.
Outcome FailingAt(long n, Failing failing, const std::function<void()>& action) {
  testing::FailAllocation(n, failing == Failing::kAllFromThen);
  Outcome outcome;
  try {
    action();
  } catch (const std::bad_alloc&) {
    outcome.threw = true;
  }
  outcome.reached = testing::StopFailing();
  return outcome;
}

// What the lookups of `engine` answer over some turns, against an engine built
// afresh on the same tables: any index out of step shows here.
void ExpectAnswersAsBuiltAfresh(Engine& engine, const std::string& name) {
  Engine fresh = EngineWith(TablesOf(engine));
  fresh.ostatnie = engine.ostatnie;
  // A mark builds the indexes when a failed rebuild left none.
  AllOrNothing(engine, [] {});
  std::vector<std::string> said[2];
  for (int i = 0; i < 2; ++i) {
    Engine& e = i == 0 ? engine : fresh;
    e.random.SetScript([n = std::uint64_t{5}](std::uint64_t range) mutable {
      return (n = n * 6364136223846793005u + 11) % range;
    });
    std::mt19937_64 rng(77);
    VectorLog log;
    for (int turn = 0; turn < 12; ++turn) Send(e, testing::RandomLine(rng), log);
    said[i] = log.lines;
  }
  EXPECT_EQ(said[0], said[1]) << "case: " << name;
  EXPECT_EQ(TablesOf(engine), TablesOf(fresh)) << "case: " << name;
}

// Sweeps the failure over every allocation of action(engine), both ways. On
// success the tables must be `done`; on failure, as they were.
void Sweep(const std::string& name, const Tables& start, std::int32_t ostatnie,
           const std::function<void(Engine&)>& action, const Tables& done,
           std::int32_t done_ostatnie) {
  for (const Failing failing : {Failing::kOne, Failing::kAllFromThen}) {
    for (long n = 0;; ++n) {
      const std::string where =
          name + (failing == Failing::kOne ? ", allocation " : ", from ") + std::to_string(n);
      Engine engine = EngineWith(start);
      engine.ostatnie = ostatnie;
      const Outcome outcome = FailingAt(n, failing, [&] { action(engine); });
      const bool failed = outcome.threw;
      EXPECT_EQ(TablesOf(engine), failed ? start : done) << "case: " << where;
      EXPECT_EQ(engine.ostatnie, failed ? ostatnie : done_ostatnie) << "case: " << where;
      if (failed || n % 8 == 0) ExpectAnswersAsBuiltAfresh(engine, where);
      if (!outcome.reached || ::testing::Test::HasFailure()) break;
    }
  }
}

// Forgetting written plainly: a copy of every entry, edited and kept or not.
Tables PlainForget(const Tables& start, const std::function<bool(Todpowiedz&, std::size_t)>& edit) {
  Tables t = start;
  AnswerTable kept;
  for (std::size_t e = 0; e < start.odpowiedzi.size(); ++e) {
    const AnswerEntry held = start.odpowiedzi[e];
    Todpowiedz entry{held.zdanie, {held.odp.begin(), held.odp.end()}};
    const bool was_empty = entry.odp.empty();
    if (edit(entry, e) && (e == 0 || was_empty || !entry.odp.empty())) kept.push_back(entry);
  }
  t.odpowiedzi = kept;
  return t;
}

Tables PlainForgetSentence(const Tables& start, std::uint32_t s) {
  Tables t = PlainForget(start, [s](Todpowiedz& entry, std::size_t e) {
    const auto down = [s](std::uint32_t n) { return n > s ? n - 1 : n; };
    if (entry.zdanie == s) {
      entry = Todpowiedz{};
      return e == 0;
    }
    entry.zdanie = down(entry.zdanie);
    std::erase(entry.odp, s);
    for (std::uint32_t& v : entry.odp) v = down(v);
    return true;
  });
  t.zdania.Erase(s);
  return t;
}

Tables PlainForgetAnswer(const Tables& start, std::uint32_t k, std::uint32_t v, Repeats repeats) {
  std::size_t latest = 0;
  for (std::size_t e = 1; e < start.odpowiedzi.size(); ++e) {
    const AnswerEntry entry = start.odpowiedzi[e];
    if (entry.zdanie == k && std::ranges::find(entry.odp, v) != entry.odp.end()) latest = e;
  }
  return PlainForget(start, [&](Todpowiedz& entry, std::size_t e) {
    if (e == 0 || entry.zdanie != k) return true;
    if (repeats == Repeats::kAll) {
      std::erase(entry.odp, v);
    } else if (e == latest) {
      entry.odp.erase(std::prev(std::find(entry.odp.rbegin(), entry.odp.rend(), v).base()));
    }
    return true;
  });
}

TEST(OutOfMemory, ForgettingEndsAsAPlainEditOrLeavesTheTablesAsTheyWere) {
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    std::mt19937_64 rng(seed * 104729);
    Tables start = testing::RandomTables(rng);
    // Entry 0 answering the sentence forgotten stays, emptied.
    if (seed == 1) start.odpowiedzi.Exchange(0, AnswerTable::Slot{5, 0, 0});
    const auto s = static_cast<std::uint32_t>(1 + rng() % (start.zdania.size() - 1));
    const std::string name = "seed " + std::to_string(seed);
    const std::int32_t said = static_cast<std::int32_t>(s) + 1;
    Sweep(
        name + ", sentence " + std::to_string(s), start, said,
        [s](Engine& e) { ForgetSentence(e, s); }, PlainForgetSentence(start, s), said - 1);
    // An answer of a sentence that has some, every repeat and the latest one.
    for (std::uint32_t k = 0; k < start.zdania.size(); ++k) {
      Engine probe = EngineWith(start);
      const std::vector<Taught> answers = LearntAnswers(probe, k);
      if (answers.empty() || (answers.size() == 1 && answers[0].times == 1)) continue;
      const std::uint32_t v = answers.back().sentence;
      for (const Repeats repeats : {Repeats::kAll, Repeats::kOne}) {
        Sweep(
            name + ", answer " + std::to_string(v) + " of " + std::to_string(k), start, 3,
            [=](Engine& e) { ForgetAnswer(e, k, v, repeats); },
            PlainForgetAnswer(start, k, v, repeats), 3);
      }
      break;
    }
  }
}

// Knowledge from a real conversation, to talk on and to teach into.
Tables Conversation() {
  Engine engine;
  engine.random.SetScript([n = std::uint64_t{1}](std::uint64_t range) mutable {
    return (n = n * 6364136223846793005u + 3) % range;
  });
  std::mt19937_64 rng(4);
  VectorLog log;
  for (int turn = 0; turn < 150; ++turn) Send(engine, testing::RandomLine(rng), log);
  return TablesOf(engine);
}

TEST(OutOfMemory, ATurnIsTakenBackWhole) {
  const Tables start = Conversation();
  const auto turn = [](Engine& e) {
    e.random.SetScript([](std::uint64_t range) { return range - 1; });
    VectorLog log;
    AllOrNothing(e, [&] { Send(e, "co nowego, panie ala? nowe slowa tu", log); });
  };
  Engine whole = EngineWith(start);
  whole.ostatnie = 4;
  turn(whole);
  Sweep("a turn", start, 4, turn, TablesOf(whole), whole.ostatnie);
}

TEST(OutOfMemory, TeachingFromAFileLearnsAllOrNothingAndSaysSo) {
  const Tables start = Conversation();
  testing::TempDir dir;
  std::string text;
  for (int i = 0; i < 16; ++i) {
    text += "linia " + std::to_string(i) + " nowa\nodpowiedz " + std::to_string(i % 7) + "\n\n";
  }
  testing::WriteBytes(dir / "rozmowy.txt", text);
  std::vector<std::string> errors;
  const auto teach = [&](Engine& e) {
    testing::RecordingProgress progress;
    testing::RecordingErrors shown;
    VectorLog log;
    LearnFromFile(e, dir / "rozmowy.txt", progress, shown, log);
    for (const testing::ShownError& error : shown.shown) errors.push_back(error.text);
    if (!shown.shown.empty()) throw std::bad_alloc();
  };
  Engine whole = EngineWith(start);
  teach(whole);
  ASSERT_TRUE(errors.empty());
  Sweep("teaching", start, 0, teach, TablesOf(whole), 0);
  // Each failure inside learning was shown as the want of memory it was.
  ASSERT_FALSE(errors.empty());
  for (const std::string& error : errors) {
    EXPECT_EQ(error, "Przerwano naukę: nic z tego pliku nie zostało zapamiętane.\nza mało pamięci");
  }
}

TEST(OutOfMemory, TeachingAConversationLearnsAllOrNothingAndSaysSo) {
  const Tables start = Conversation();
  gadak::Conversation chat;
  chat.speakers = {"ala", "ola"};
  for (std::uint32_t i = 0; i < 24; ++i) {
    chat.turns.push_back({"wypowiedz " + std::to_string(i % 9) + " nowa", i % 2, i % 8 == 0});
  }
  std::vector<std::string> errors;
  const auto teach = [&](Engine& e) {
    testing::RecordingProgress progress;
    testing::RecordingErrors shown;
    VectorLog log;
    LearnConversation(e, chat, {false, true}, "czat.txt", progress, shown, log);
    for (const testing::ShownError& error : shown.shown) errors.push_back(error.text);
    if (!shown.shown.empty()) throw std::bad_alloc();
  };
  Engine whole = EngineWith(start);
  teach(whole);
  ASSERT_TRUE(errors.empty());
  Sweep("teaching a conversation", start, 0, teach, TablesOf(whole), 0);
  ASSERT_FALSE(errors.empty());
  for (const std::string& error : errors) {
    EXPECT_EQ(error, "Przerwano naukę: nic z tego pliku nie zostało zapamiętane.\nza mało pamięci");
  }
}

}  // namespace
}  // namespace gadak
