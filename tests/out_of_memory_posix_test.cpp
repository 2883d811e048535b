// Running out of memory for real: each action runs in a forked child under an
// address-space limit a little above what the child already holds, for a
// range of room left. Whatever the room, the child must not abort; when the
// action did not fit, it must say so and keep the tables it had.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/code_page.h"
#include "engine/forget.h"
#include "engine/turn.h"
#include "knowledge/teach_file.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/memory_limit.h"
#include "tests/quiet_screen.h"

namespace gadak {
namespace {

using testing::EngineWith;
using testing::TablesOf;

// How an action under a limit ended, as the child's exit code: it fitted; it
// was refused before it changed anything; it ran out of memory part-way and
// was taken back; or the child found a fault.
enum Ended {
  kFitted = 0,
  kRefused = 1,
  kTakenBack = 2,
  kWrongTables = 3,
  kWrongMessage = 4,
};

// A base large enough that its indexes take megabytes: 200,000 sentences of
// three words from 32,767, each answered by two others. With the empty word,
// 32,768 words fill the word hash to the point where the next word grows it,
// so that a turn needs more than the room it sets aside.
constexpr std::uint32_t kWords = 32'767;
Tables LargeBase() {
  Tables t;
  t.slowa.push_back(slowo{});
  for (std::uint32_t w = 1; w <= kWords; ++w) {
    t.slowa.push_back(testing::Word("s" + std::to_string(w)));
  }
  std::mt19937_64 rng(5);
  const auto word = [&] { return static_cast<std::uint32_t>(1 + rng() % kWords); };
  for (int s = 0; s < 200'000; ++s) t.zdania.push_back(testing::Sentence({word(), word(), word()}));
  const auto sentence = [&] { return static_cast<std::uint32_t>(rng() % 200'000); };
  for (int e = 0; e < 200'000; ++e) t.odpowiedzi.push_back({sentence(), {sentence(), sentence()}});
  return t;
}

// The room left in each run: from none to more than any of the actions
// needs, in steps of `step`.
std::vector<std::size_t> Rooms(std::size_t step, std::size_t most) {
  std::vector<std::size_t> rooms;
  for (std::size_t room = 0; room <= most; room += step) rooms.push_back(room);
  rooms.push_back(256 << 20);
  return rooms;
}

// Runs `action` on the base with each of `rooms`. A run that fits must
// end with `done`; one that does not, with the base. Some must fit and some
// not, and when `taken_back`, some must run out part-way.
void ExpectFitsOrKeepsTheBase(const std::string& name, const Engine& base, const Tables& done,
                              bool taken_back, const std::vector<std::size_t>& rooms,
                              const std::function<Ended(Engine&)>& action) {
  const Tables before = TablesOf(base);
  int fitted = 0, refused = 0, part_way = 0;
  // Made before the limit, which leaves room for the action alone; each child
  // changes its own copy.
  Engine engine = EngineWith(before);
  engine.ostatnie = base.ostatnie;
  for (std::size_t room : rooms) {
    const int ended = testing::RunWithRoom(room, [&] {
      const Ended result = action(engine);
      if (result > kTakenBack) return result;
      // Compared in place: a copy would need room the child may not have.
      const Tables& expected = result == kFitted ? done : before;
      if (!(engine.slowa == expected.slowa && engine.zdania == expected.zdania &&
            engine.odpowiedzi == expected.odpowiedzi)) {
        return kWrongTables;
      }
      return result;
    });
    EXPECT_TRUE(ended >= kFitted && ended <= kTakenBack)
        << "case: " << name << ", " << room / 1024 << " KiB of room: ended " << ended
        << " (-1: the child died)";
    if (ended == kTakenBack) {
      std::printf("%s: taken back part-way with %zu KiB of room\n", name.c_str(), room / 1024);
    }
    fitted += ended == kFitted;
    refused += ended == kRefused || ended == kTakenBack;
    part_way += ended == kTakenBack;
  }
  std::printf("%s: fitted %d times, did not fit %d times\n", name.c_str(), fitted, refused);
  EXPECT_GT(fitted, 0) << "case: " << name;
  EXPECT_GT(refused, 0) << "case: " << name;
  if (taken_back) {
    EXPECT_GT(part_way, 0) << "case: " << name;
  }
}

class UnderALimit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { base_ = new Engine(EngineWith(LargeBase())); }
  static void TearDownTestSuite() { delete base_; }
  void SetUp() override {
    if (testing::kNoLimitHere != nullptr) GTEST_SKIP() << testing::kNoLimitHere;
  }
  static Engine* base_;
};
Engine* UnderALimit::base_ = nullptr;

TEST_F(UnderALimit, ForgettingASentenceFitsOrLeavesTheTablesAsTheyWere) {
  Engine done = EngineWith(TablesOf(*base_));
  ForgetSentence(done, 150'000);
  // Forgetting frees the old indexes before it builds the new ones, so under
  // a real limit it fits whenever the room it sets aside first does.
  ExpectFitsOrKeepsTheBase("forgetting a sentence", *base_, TablesOf(done), false,
                           Rooms(1 << 20, 8 << 20), [](Engine& engine) {
                             try {
                               ForgetSentence(engine, 150'000);
                             } catch (const std::bad_alloc&) {
                               return kRefused;
                             }
                             return kFitted;
                           });
}

TEST_F(UnderALimit, ATurnFitsOrIsRefusedBeforeItBegins) {
  const auto turn = [](Engine& engine, testing::VectorLog& log) {
    engine.random.SetScript([](std::uint64_t n) { return n / 2; });
    AllOrNothing(engine, [&] { Send(engine, "s17 s4 zupelnie nowe slowa tutaj", log); });
  };
  Engine done = EngineWith(TablesOf(*base_));
  testing::VectorLog said;
  turn(done, said);
  // In small steps: a turn takes little beyond the room set aside for it.
  // That room is the largest thing a turn asks for, and it asks first: every
  // run that did not fit here failed on it, before the line was echoed, and
  // what the turn adds afterwards comes out of memory the heap already holds.
  // So under a real limit a begun turn runs out nowhere; out_of_memory_test's
  // failing allocator takes one back part-way at each allocation instead.
  ExpectFitsOrKeepsTheBase("a turn", *base_, TablesOf(done), false, Rooms(64 << 10, 4 << 20),
                           [&](Engine& engine) {
                             testing::VectorLog log;
                             try {
                               turn(engine, log);
                             } catch (const std::bad_alloc&) {
                               // The line is echoed first thing: the turn had begun.
                               return log.lines.empty() ? kRefused : kTakenBack;
                             }
                             return kFitted;
                           });
}

TEST_F(UnderALimit, TeachingABigFileLearnsAllOrNothingAndSaysSo) {
  testing::TempDir dir;
  std::string text;
  for (int i = 0; i < 100'000; ++i) {
    text += "nowe" + std::to_string(i) + " slowo" + std::to_string(i % 5000) + " s" +
            std::to_string(1 + i % kWords) + "\n";
    if (i % 3 == 2) text += "\n";
  }
  testing::WriteBytes(dir / "rozmowy.txt", text);
  testing::QuietScreen quiet;
  Engine done = EngineWith(TablesOf(*base_));
  LearnFromFile(done, dir / "rozmowy.txt", quiet, quiet, quiet);
  ASSERT_EQ(quiet.errors, 0) << quiet.first_error;
  ExpectFitsOrKeepsTheBase(
      "teaching a big file", *base_, TablesOf(done), true, Rooms(2 << 20, 32 << 20),
      [&](Engine& engine) {
        struct : Progress {
          std::int64_t advanced = 0;
          void SetCaption(std::string_view) override {}
          void SetLabel(std::string_view) override {}
          void SetPosition(std::int64_t) override {}
          void SetMaximum(std::int64_t) override {}
          void Show() override {}
          void Advance() override { ++advanced; }
          void Close() override {}
        } progress;
        // As the bytes came: converting them would need memory the child may lack.
        struct : ErrorBox {
          std::vector<std::string> shown;
          void ShowError(std::string_view text, std::string_view caption) override {
            shown.push_back(std::string(caption) + ": " + std::string(text));
          }
        } errors;
        testing::VectorLog log;
        try {
          LearnFromFile(engine, dir / "rozmowy.txt", progress, errors, log);
        } catch (const std::bad_alloc&) {
          // Before learning began: the window says so.
          return kRefused;
        }
        if (errors.shown.empty()) return kFitted;
        const std::string expected(
            "Nauka z pliku: Przerwano naukę: nic z tego pliku nie zostało zapamiętane.\n"
            "za mało pamięci"_cp1250);
        if (errors.shown != std::vector{expected}) {
          for (const std::string& shown : errors.shown)
            std::fprintf(stderr, "shown: %s\n", shown.c_str());
          return kWrongMessage;
        }
        return progress.advanced > 0 ? kTakenBack : kRefused;
      });
}

}  // namespace
}  // namespace gadak
