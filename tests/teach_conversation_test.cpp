/*
 * Teaches conversations, given as turns with speakers, to an engine and compares the tables, the
 * returned flag, the progress calls and the log with what is expected. Teach runs
 * LearnConversation on a fixture and keeps its result there, ThreePeople builds the chat that
 * several tests share, and Answers flattens the answer table into pairs. The tests cover which
 * speakers' turns are filed as answers, lessons that change nothing, lessons stopped or undone,
 * and agreement with LearnFromFile on the same text. The tables hold Windows-1250, so literals
 * with Polish letters pass through Cp1250.
 */
#include "knowledge/teach_conversation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/code_page.h"
#include "engine/teach.h"
#include "engine/turn.h"
#include "knowledge/teach_file.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/taught.h"

namespace gadak {
namespace {

using testing::VectorLog;

using testing::Cp1250;

// What LearnConversation returned: whether the tables changed.
struct Taught : testing::Taught {
  bool changed = false;
};

// An empty `says` chooses everybody. The expected log lines and progress label carry the name
// given here, and the comparison with LearnFromFile needs its file to be called the same.
void Teach(Taught& t, const Conversation& conversation, const std::vector<bool>& says) {
  t.changed =
      LearnConversation(t.engine, conversation, says, "czat.txt", t.progress, t.errors, t.log);
}

// Three people in two dialogues, every turn a different sentence; Ola's
// last turn of the first is blank.
Conversation ThreePeople() {
  Conversation c;
  c.kind = ConversationKind::kWhatsApp;
  c.speakers = {"Ala", "Ola", "Ela"};
  // Nine turns, eight with words: the blank one is turn 4, so turns 5 to 8 make sentences 4 to 7.
  // The expected numbers below rest on this order.
  const std::pair<std::uint32_t, const char*> turns[] = {
      {0, "Cześć!"}, {1, "Hej co słychać?"}, {0, "Dobrze."}, {2, "A u mnie źle."}, {1, " \t"},
      {0, "Czemu?"}, {1, "Kto do kina?"},    {2, "Ja idę."}, {0, "Ja też idę."},
  };
  for (const auto& [speaker, text] : turns) c.turns.push_back({Cp1250(text), speaker, false});
  c.turns[0].opens_dialogue = true;
  c.turns[6].opens_dialogue = true;
  // No character above is lost; the 2 is set by hand, and the log line must repeat it.
  c.lost_characters = 2;
  return c;
}

// The answers recorded, as (sentence, answer) pairs, without entry 0, which
// no lookup reads.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Answers(const Engine& engine) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (std::size_t e = 1; e < engine.odpowiedzi.size(); ++e) {
    for (std::uint32_t a : engine.odpowiedzi[e].odp)
      pairs.emplace_back(engine.odpowiedzi[e].zdanie, a);
  }
  // Sorted, so that the order of the entries does not matter; a pair filed twice stays twice.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

TEST(LearnConversation, OnlyTheChosenSpeakersTurnsAreFiledAsAnswers) {
  // Sentences in the order the turns that are not blank were said.
  const std::vector<std::string> sentences = {"cześć", "hej co słychać", "dobrze", "a u mnie źle",
                                              "czemu", "kto do kina",    "ja idę", "ja też idę"};
  // Each turn's sentence and the one it follows in its dialogue.
  struct Follows {
    std::uint32_t speaker, previous, sentence;
  };
  // Sentences 0 and 5 open their dialogues and so have no row. In {0, 3, 4} Ala's «Czemu?» follows
  // Ela's sentence 3, because Ola's blank turn between them is passed over.
  const Follows follows[] = {{1, 0, 1}, {0, 1, 2}, {2, 2, 3}, {0, 3, 4}, {2, 5, 6}, {0, 6, 7}};
  struct Case {
    const char* name;
    std::vector<bool> says;
  };
  const Case cases[] = {
      {"all chosen", {true, true, true}},  {"nobody named: all", {}},
      {"Ala alone", {true, false, false}}, {"Ola and Ela", {false, true, true}},
      {"nobody", {false, false, false}},
  };
  for (const Case& c : cases) {
    Taught t;
    t.engine.ostatnie = 3;
    Teach(t, ThreePeople(), c.says);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
    for (const Follows& f : follows) {
      // A speaker beyond the end of `says` counts as chosen, so the empty list expects all six
      // pairs and {false, false, false} none. Ala alone gives (1, 2), (3, 4) and (6, 7).
      if (f.speaker >= c.says.size() || c.says[f.speaker])
        expected.emplace_back(f.previous, f.sentence);
    }
    std::sort(expected.begin(), expected.end());

    std::vector<std::string> learnt;
    for (std::uint32_t s = 0; s < t.engine.zdania.size(); ++s) {
      learnt.push_back(LessonLine(t.engine, s));
    }
    // The choice of speakers decides only which answers are filed: all eight sentences are learnt
    // in every case, so even with nobody chosen the tables change.
    EXPECT_EQ(learnt,
              [&] {
                std::vector<std::string> cp;
                for (const std::string& s : sentences) cp.push_back(Cp1250(s));
                return cp;
              }())
        << "case: " << c.name;
    EXPECT_EQ(Answers(t.engine), expected) << "case: " << c.name;
    EXPECT_EQ(t.engine.ostatnie, 3) << "case: " << c.name;
    EXPECT_TRUE(t.changed) << "case: " << c.name;
    EXPECT_TRUE(t.errors.shown.empty()) << "case: " << c.name;
    ASSERT_EQ(t.log.lines.size(), 1u) << "case: " << c.name;
    EXPECT_EQ(t.log.lines[0],
              Cp1250("Nauka z pliku czat.txt: wypowiedzi: 8, nowych słów: 16, nowych zdań: 8, "
                     "odpowiedzi: " +
                     std::to_string(expected.size()) + ", znaków spoza Windows-1250: 2"))
        << "case: " << c.name;
  }
}

TEST(LearnConversation, ATurnOfSomeoneNotChosenIsStillAnswered) {
  Taught t;
  Teach(t, ThreePeople(), {true, false, false});
  // Ola's «Hej co słychać?» was never filed, yet Ala answers it.
  VectorLog said;
  // The first answer is drawn, and with Ala alone chosen the entry of this sentence holds just
  // one.
  auto draws = testing::ScriptDraws(t.engine, {0});
  Send(t.engine, Cp1250("Hej co słychać?"), said);
  EXPECT_EQ(said.lines.back(), " dobrze");
}

TEST(LearnConversation, ShowsItsProgressOverTheTurns) {
  Taught t;
  Teach(t, ThreePeople(), {});
  // The blank turn advances the progress as well, hence 9 here against the 8 turns the log counts.
  EXPECT_EQ(t.progress.Calls(),
            (std::vector<std::string>{"caption Nauka ... ", "label czat.txt", "position 0",
                                      "maximum 9", "show", "offer stop", "advance x9", "close"}));
}

TEST(LearnConversation, KnownTurnsAloneChangeNothing) {
  Taught t;
  Teach(t, ThreePeople(), {});
  const Tables before = testing::TablesOf(t.engine);
  Conversation alone;
  // Each turn opens a dialogue of its own, so neither is an answer to the other, and both
  // sentences are known already.
  alone.turns = {{Cp1250("Cześć!"), kNoSpeaker, true}, {"Czemu?", kNoSpeaker, true}};
  Teach(t, alone, {});
  EXPECT_FALSE(t.changed);
  EXPECT_EQ(testing::TablesOf(t.engine), before);
  EXPECT_EQ(t.log.lines.back(),
            "Nauka z pliku czat.txt: wierszy: 2, nowych s\xB3\xF3w: 0, nowych zda\xF1: 0, "
            "odpowiedzi: 0");
}

// A lesson stopped at any turn, or undone after it ended, leaves the
// tables as they were before it, the knowledge taught earlier kept.
TEST(LearnConversation, StoppedOrUndoneItLeavesTheTablesAsTheyWere) {
  // The log is emptied after the earlier lesson, so that the stopped one must account for its
  // whole content.
  const auto knowledge_before = [] {
    Taught t;
    Conversation earlier;
    earlier.turns = {{Cp1250("Cześć!"), kNoSpeaker, true}, {"Co nowego?", kNoSpeaker, false}};
    Teach(t, earlier, {});
    t.log.lines.clear();
    return t;
  };
  // 9 asks for the stop after the last turn, and even then the lesson is taken back.
  for (const std::int64_t stop_after : {0, 1, 5, 9}) {
    Taught t = knowledge_before();
    const Tables before = testing::TablesOf(t.engine);
    t.progress.stop_after = stop_after;
    Teach(t, ThreePeople(), {true, false, true});
    EXPECT_FALSE(t.changed) << "case: stop after " << stop_after;
    EXPECT_EQ(testing::TablesOf(t.engine), before) << "case: stop after " << stop_after;
    // The earlier lesson is no longer there to undo either, though its knowledge stays.
    EXPECT_FALSE(t.engine.HasLesson()) << "case: stop after " << stop_after;
    EXPECT_EQ(t.log.lines,
              std::vector<std::string>{
                  Cp1250("Przerwano naukę z pliku czat.txt: nic z niego nie zostało zapamiętane.")})
        << "case: stop after " << stop_after;
    // No turn is learnt once the stop is asked for, and the window goes.
    EXPECT_EQ(t.progress.position, std::max<std::int64_t>(stop_after, 1))
        << "case: stop after " << stop_after;
    EXPECT_FALSE(t.progress.visible) << "case: stop after " << stop_after;
  }
  Taught t = knowledge_before();
  const Tables before = testing::TablesOf(t.engine);
  Teach(t, ThreePeople(), {true, false, true});
  EXPECT_TRUE(t.changed);
  ASSERT_TRUE(t.engine.HasLesson());
  EXPECT_NE(testing::TablesOf(t.engine), before);
  t.engine.UndoLesson();
  EXPECT_EQ(testing::TablesOf(t.engine), before);
}

TEST(LearnConversation, ADialogueFileIsFiledAsLearnFromFileFilesIt) {
  const std::string text = Cp1250(
      "Cześć!\nJak się masz?\nDobrze, a ty?\n\nJak się masz?\r\n...\nDobrze, a ty?\n \t\n"
      "Cześć!\nCześć!\n");
  testing::TempDir dir;
  testing::WriteBytes(dir / "czat.txt", text);
  Taught from_file, from_turns;
  for (Taught* t : {&from_file, &from_turns}) {
    // Both engines first learn the same chat, so the lessons compared meet known sentences as well
    // as new ones.
    t->engine.ostatnie = 1;
    Teach(*t, ThreePeople(), {false, true, false});
  }
  LearnFromFile(from_file.engine, dir / "czat.txt", from_file.progress, from_file.errors,
                from_file.log);
  Teach(from_turns, ReadConversation(text, ConversationKind::kDialogue), {});
  EXPECT_EQ(testing::TablesOf(from_turns.engine), testing::TablesOf(from_file.engine));
  EXPECT_EQ(from_turns.engine.ostatnie, 1);
  EXPECT_EQ(from_turns.log.lines, from_file.log.lines);
}

}  // namespace
}  // namespace gadak
