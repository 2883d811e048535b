/*
 * Checks forgetting a sentence or an answer in two ways. Table cases run one forget call on a
 * small hand-built engine and compare its tables, its last-said sentence and the returned count
 * with values written by hand, then save and load the result to see that nothing shifts on disk.
 * The conversation tests teach short dialogues instead, forget something, and sample many replies
 * to see what can still be said. Sentence numbers are positions in zdania, so removing one
 * sentence must renumber each later reference to it in odpowiedzi and ostatnie.
 */
#include "engine/forget.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/browse.h"
#include "engine/teach.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "knowledge/knowledge_files.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/quiet_screen.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using gadak::testing::LoadKnowledge;
using gadak::testing::SaveKnowledge;

using testing::EngineWith;
using testing::Sentence;
using testing::TablesOf;
using testing::Words;

// Five sentences over four words. Entry 0 is as the first turn leaves it;
// entry 1 answers the same sentence and is the one found; sentence 2
// answers itself; entry 5 holds nothing but sentence 3.
Tables Base(const Todpowiedz& entry0 = {0, {1}}) {
  Tables t;
  t.slowa = Words({"a", "b", "c", "d"});
  t.zdania = {Sentence({1}), Sentence({2}), Sentence({3}), Sentence({4}), Sentence({1, 2})};
  // Each entry pairs an answered sentence with the sentences that answer it, as positions in
  // zdania. Repeats are kept: {0, {1, 2, 1}} means sentence 0 was answered by 1, then 2, then 1
  // again.
  t.odpowiedzi = {entry0, {0, {1, 2, 1}}, {1, {2, 3}}, {2, {2}}, {3, {4, 1}}, {4, {3}}};
  return t;
}

// The base with `zdania` and `odpowiedzi` replaced; the words never change.
Tables Expected(SentenceTable zdania, std::vector<Todpowiedz> odpowiedzi) {
  Tables t = Base();
  t.zdania = std::move(zdania);
  t.odpowiedzi = std::move(odpowiedzi);
  return t;
}

// The tables before and after one forget call. ostatnie is held apart from them because it is set
// on the engine and compared by itself.
struct Case {
  std::string name;
  Tables start;
  std::int32_t ostatnie;
  std::function<std::size_t(Engine&)> forget;  // returns the answers that went
  Tables expected;
  std::int32_t expected_ostatnie;
  std::size_t expected_removed;
};

// Expected tables are spelled out rather than computed, so a mistake in renumbering cannot repeat
// itself in the expectation.
std::vector<Case> Cases() {
  const Tzdanie a = Sentence({1}), b = Sentence({2}), c = Sentence({3}), d = Sentence({4}),
                ab = Sentence({1, 2});
  // Returns a fixed 0 so that both kinds of call fit one signature; expected_removed therefore
  // says nothing in the sentence cases. The number is captured by value because the closure is
  // called after this one has returned.
  const auto sentence = [](std::uint32_t s) {
    return [s](Engine& e) -> std::size_t {
      ForgetSentence(e, s);
      return 0;
    };
  };
  const auto answer = [](std::uint32_t k, std::uint32_t v, Repeats r) {
    return [=](Engine& e) { return ForgetAnswer(e, k, v, r); };
  };
  const Tables entry0_answers_it = Base({2, {3, 1}});
  // Sentence 1 now has two entries, both holding answer 3. Forgetting one repeat must take it from
  // the later entry, leaving {1, {4}}, while {1, {2, 3}} stays whole.
  Tables twice_answered = Base();
  twice_answered.odpowiedzi.push_back({1, {3, 4}});
  // In the first case sentence 1 goes, so 2, 3 and 4 become 1, 2 and 3. Entry {0, {1, 2, 1}} loses
  // both 1s and its 2 turns into 1, giving {0, {1}}; {3, {4, 1}} becomes {2, {3}}, and ostatnie
  // drops from 3 to 2. When the forgotten sentence is itself the last said, ostatnie falls back to
  // 0.
  return {
      {"first sentence after 0: its entry goes, entry 0 stays emptied, numbers move down", Base(),
       3, sentence(1), Expected({a, c, d, ab}, {{0, {}}, {0, {1}}, {1, {1}}, {2, {3}}, {3, {2}}}),
       2, 0},
      {"middle sentence that answers itself", Base(), 1, sentence(2),
       Expected({a, b, d, ab}, {{0, {1}}, {0, {1, 1}}, {1, {2}}, {2, {3, 1}}, {3, {2}}}), 1, 0},
      {"last sentence", Base(), 0, sentence(4),
       Expected({a, b, c, d}, {{0, {1}}, {0, {1, 2, 1}}, {1, {2, 3}}, {2, {2}}, {3, {1}}}), 0, 0},
      {"the sentence said last; an entry left empty goes", Base(), 3, sentence(3),
       Expected({a, b, c, ab}, {{0, {1}}, {0, {1, 2, 1}}, {1, {2}}, {2, {2}}}), 0, 0},
      {"answered by entry 0, which stays in place, emptied, answering 0", entry0_answers_it, 2,
       sentence(2),
       Expected({a, b, d, ab}, {{0, {}}, {0, {1, 1}}, {1, {2}}, {2, {3, 1}}, {3, {2}}}), 0, 0},
      {"an answer, every repeat; entry 0 is never found and keeps its own", Base(), 2,
       answer(0, 1, Repeats::kAll),
       Expected(Base().zdania, {{0, {1}}, {0, {2}}, {1, {2, 3}}, {2, {2}}, {3, {4, 1}}, {4, {3}}}),
       2, 2},
      {"an answer, the latest repeat", Base(), 2, answer(0, 1, Repeats::kOne),
       Expected(Base().zdania,
                {{0, {1}}, {0, {1, 2}}, {1, {2, 3}}, {2, {2}}, {3, {4, 1}}, {4, {3}}}),
       2, 1},
      {"an answer that leaves its entry empty: the entry goes", Base(), 2,
       answer(2, 2, Repeats::kAll),
       Expected(Base().zdania, {{0, {1}}, {0, {1, 2, 1}}, {1, {2, 3}}, {3, {4, 1}}, {4, {3}}}), 2,
       1},
      {"the latest repeat lies in the last of two entries answering the sentence", twice_answered,
       0, answer(1, 3, Repeats::kOne),
       Expected(Base().zdania,
                {{0, {1}}, {0, {1, 2, 1}}, {1, {2, 3}}, {2, {2}}, {3, {4, 1}}, {4, {3}}, {1, {4}}}),
       0, 1},
      {"an answer never learnt changes nothing", Base(), 4, answer(1, 4, Repeats::kAll), Base(), 4,
       0},
  };
}

TEST(Forget, TablesAsWrittenByHandAndTheSameAfterSavingAndLoading) {
  for (const Case& c : Cases()) {
    Engine engine = EngineWith(c.start);
    engine.ostatnie = c.ostatnie;
    EXPECT_EQ(c.forget(engine), c.expected_removed) << "case: " << c.name;
    EXPECT_EQ(TablesOf(engine), c.expected) << "case: " << c.name;
    EXPECT_EQ(engine.ostatnie, c.expected_ostatnie) << "case: " << c.name;

    testing::TempDir dir;
    testing::QuietScreen screen;
    // Saved after the forgetting, so an emptied entry 0 and the moved numbers must survive the
    // round trip too. ostatnie is not compared after loading.
    SaveKnowledge(engine, dir.path(), screen, screen);
    Engine loaded;
    LoadKnowledge(loaded, dir.path(), screen, screen);
    EXPECT_EQ(screen.errors, 0) << "case: " << c.name << ": " << screen.first_error;
    EXPECT_EQ(TablesOf(loaded), c.expected) << "case: " << c.name;
  }
}

// Teaches `lines` (a blank line between dialogues) into `engine`.
void Teach(Engine& engine, std::initializer_list<std::string_view> lines) {
  // One lesson spans the whole call, since an answer is learnt from the line before it.
  Lesson lesson;
  for (std::string_view line : lines) LearnLine(engine, line, lesson);
}

// What the program replies to `line` over many turns, each from a fresh copy
// of `engine` with its own draws.
std::set<std::string> Replies(const Engine& engine, std::string_view line) {
  std::set<std::string> replies;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    Engine copy = EngineWith(TablesOf(engine));
    // The closure keeps its own n, which advances with each draw, so a seed gives the same replies
    // on every run. Seeds 1 and 2 first draw from 10 and 17, which differ modulo 2, so a choice
    // between two answers can go both ways.
    copy.random.SetScript(
        [n = seed](std::uint64_t range) mutable { return (n = n * 7 + 3) % range; });
    testing::VectorLog log;
    Send(copy, line, log);
    // The reply is the second logged line; at() throws if the turn logged fewer than two.
    replies.insert(log.lines.at(1));
  }
  return replies;
}

class Conversation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sentence 0, which every first line answers, is a line of its own.
    Teach(engine_, {"start", "", "czesc", "siema", "", "czesc", "spadaj", "", "czesc", "spadaj", "",
                    "spadaj", "sam spadaj", "", "jak leci", "dobrze"});
    // Both answers must be reachable beforehand, or their absence after forgetting would prove
    // nothing.
    ASSERT_EQ(Replies(engine_, "czesc"), (std::set<std::string>{" siema", " spadaj"}));
  }

  // A sentence that is not found comes back as zdania.size(), which the last check below relies
  // on.
  std::uint32_t SentenceOf(std::string_view text) {
    return FindSentence(engine_, Tokenize(engine_, text));
  }

  Engine engine_;
};

TEST_F(Conversation, AForgottenAnswerIsNeverSaidAgain) {
  // "czesc" was taught "spadaj" in two dialogues, so two repeats go and "siema" is left.
  EXPECT_EQ(ForgetAnswer(engine_, SentenceOf("czesc"), SentenceOf("spadaj"), Repeats::kAll), 2u);
  EXPECT_EQ(Replies(engine_, "czesc"), (std::set<std::string>{" siema"}));
  EXPECT_EQ(Replies(engine_, "jak leci"), (std::set<std::string>{" dobrze"}));
}

TEST_F(Conversation, AForgottenSentenceIsNeverSaidAndLaterOnesStillAnswer) {
  const std::uint32_t spadaj = SentenceOf("spadaj");
  const std::uint32_t sam_spadaj = SentenceOf("sam spadaj");
  // Only a sentence behind the forgotten one moves down, so the later check for sam_spadaj - 1
  // needs this order.
  ASSERT_GT(sam_spadaj, spadaj);
  const std::size_t sentences = engine_.zdania.size();
  ForgetSentence(engine_, spadaj);
  EXPECT_EQ(engine_.zdania.size(), sentences - 1);
  EXPECT_EQ(Replies(engine_, "czesc"), (std::set<std::string>{" siema"}));
  EXPECT_EQ(Replies(engine_, "jak leci"), (std::set<std::string>{" dobrze"}));
  // What it was answered with stays, answering nothing now.
  EXPECT_EQ(AnsweredSentences(engine_, SentenceOf("sam spadaj")).size(), 0u);
  EXPECT_EQ(SentenceOf("sam spadaj"), sam_spadaj - 1);
  // It is a stranger now: said again, it would be filed anew at the end.
  EXPECT_EQ(SentenceOf("spadaj"), engine_.zdania.size());
}

}  // namespace
}  // namespace gadak
