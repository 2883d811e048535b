#include "engine/turn.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "engine/answers.h"
#include "engine/forget.h"
#include "engine/index.h"
#include "engine/words_sentences.h"
#include "tests/engine_support.h"

namespace gadak {
namespace {

using testing::EmptyKnowledge;
using testing::ScriptDraws;
using testing::Sentence;
using testing::VectorLog;
using testing::Words;
using testing::WordTexts;

// Polish lower-case letters from UTF-8 to Windows-1250, written out here so
// that the stock replies are checked against the texts as a person reads them.
std::string ToCp1250(std::string_view utf8) {
  static const std::pair<std::string_view, char> kLetters[] = {
      {"ą", '\xB9'}, {"ć", '\xE6'}, {"ę", '\xEA'}, {"ł", '\xB3'}, {"ń", '\xF1'},
      {"ó", '\xF3'}, {"ś", '\x9C'}, {"ź", '\x9F'}, {"ż", '\xBF'}};
  std::string out;
  // The index moves by the whole letter on a match and by one byte otherwise, so ASCII passes
  // through unchanged. A letter missing from the table would come out as its raw UTF-8 bytes and
  // fail the comparison.
  for (std::size_t i = 0; i < utf8.size();) {
    bool matched = false;
    for (const auto& [letter, byte] : kLetters) {
      if (utf8.substr(i, letter.size()) == letter) {
        out += byte;
        i += letter.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += utf8[i++];
  }
  return out;
}

TEST(StockReplies, AreTheSixteenTextsInWindows1250) {
  const std::string_view expected[kStockReplyCount] = {
      "masz ryj jak ",
      "eee?",
      "co?",
      "że jak?",
      "nie czaje...",
      "głupi jestes!",
      "mówże po ludzku...",
      "nie bardzo rozumiem...",
      "dopiero się uczę, musisz być wyrozumiały.",
      "bądź cierpliwy!",
      "musisz mnie nauczyć mówić :)",
      "jestem zajebisty, ale nie aż tak!",
      "zawsze byłeś tępy, ale żeby aż tak...",
      "przechodzisz samego siebie, nawet ja nie rozumiem!",
      "musze sprawdzić w encyklopedii, o co ci chodzi",
      "wytłumacz mi to!",
  };
  for (std::size_t i = 0; i < kStockReplyCount; ++i) {
    EXPECT_EQ(odzywki[i], ToCp1250(expected[i])) << "stock reply " << i;
  }
  // These two bytes are compared without ToCp1250, so a mistake in the helper cannot hide here:
  // "że" must begin with BF, and the second letter of "mówże" must be F3.
  EXPECT_EQ(odzywki[3][0], '\xBF');
  EXPECT_EQ(odzywki[6][1], '\xF3');
}

TEST(Send, FirstTurnOnEmptyKnowledge) {
  struct Case {
    std::uint64_t stock_reply;
    std::string reply;
    std::vector<std::string> words;
    Tzdanie reply_sentence;
  };
  const Case cases[] = {
      {0, "masz ryj jak czesc", {"", "czesc", "masz", "ryj", "jak"}, Sentence({2, 3, 4, 1})},
      {2, "co?", {"", "czesc", "co"}, Sentence({2})},
  };
  for (const Case& c : cases) {
    Engine engine = EmptyKnowledge();
    VectorLog log;
    auto draws = ScriptDraws(engine, {c.stock_reply});
    EXPECT_EQ(Send(engine, "Czesc", log).line, "czesc");
    EXPECT_EQ(log.lines, (std::vector<std::string>{" <TY> czesc", c.reply}))
        << "case: stock reply " << c.stock_reply;
    EXPECT_EQ(WordTexts(engine), c.words) << "case: stock reply " << c.stock_reply;
    EXPECT_EQ(engine.zdania, (SentenceTable{Sentence({1}), c.reply_sentence}))
        << "case: stock reply " << c.stock_reply;
    EXPECT_EQ(engine.odpowiedzi, (std::vector<Todpowiedz>{{0, {0}}}));
    EXPECT_EQ(engine.ostatnie, 1);
    EXPECT_EQ(draws->asked, (std::vector<std::uint64_t>{16}));
  }
}

TEST(Send, PolishCapitalsAreKept) {
  Engine engine = EmptyKnowledge();
  VectorLog log;
  auto draws = ScriptDraws(engine, {1});
  EXPECT_EQ(Send(engine, "\243Adny", log).line, "\243adny");
  EXPECT_EQ(log.lines[0], " <TY> \243adny");
  EXPECT_EQ(engine.slowa[1].Text(), "\243adny");
}

TEST(Send, StockRepliesAreLearntAsSentences) {
  struct Case {
    std::uint64_t b;
    std::string rendered;  // the sentence learnt, as said back later
  };
  const Case cases[] = {
      {0, " masz ryj jak hej"},
      {1, " eee"},
      {4, " nie czaje"},
      {8, " dopiero si\xEA ucz\xEA"},  // ", " yields an empty token that ends it
      {13, " przechodzisz samego siebie"},
  };
  for (const Case& c : cases) {
    Engine engine = EmptyKnowledge();
    VectorLog log;
    auto draws = ScriptDraws(engine, {c.b});
    Send(engine, "hej", log);
    // Only reply 0 has the user's line added; the others are logged as they stand, with their
    // punctuation, although the learnt sentence loses it.
    const std::string expected_line =
        c.b == 0 ? std::string(odzywki[0]) + "hej" : std::string(odzywki[c.b]);
    EXPECT_EQ(log.lines[1], expected_line) << "case: " << c.b;
    EXPECT_EQ(RenderSentence(engine, engine.zdania[engine.ostatnie]), c.rendered)
        << "case: " << c.b;
    // The user's line makes the one entry. The bot's own reply is stored as a sentence but not
    // filed as an answer to anything.
    EXPECT_EQ(engine.odpowiedzi.size(), 1u) << "case: " << c.b;
  }
}

TEST(Send, KnownStockReplyIsNotStoredAgain) {
  Engine engine = EmptyKnowledge();
  // "co" is word 1 and stands twice, as sentences 1 and 2, so the check on `ostatnie` can tell the
  // lower match from the higher.
  engine.ReplaceTables({Words({"co", "hej"}), {Sentence({2}), Sentence({1}), Sentence({1})}, {}});
  VectorLog log;
  auto draws = ScriptDraws(engine, {2});  // "co?"
  Send(engine, "hej", log);
  EXPECT_EQ(log.lines[1], "co?");
  EXPECT_EQ(engine.zdania.size(), 3u);
  EXPECT_EQ(engine.ostatnie, 1) << "the first sentence resembling it";
}

// Sentences 0 «witaj», 1 «dobrze», 2 «nic»; entry 1 answers «witaj» with
// «dobrze», «nic», «dobrze».
TEST(Send, RecordedAnswerIsDrawnByItsShareOfTheList) {
  const Tables tables{Words({"witaj", "dobrze", "nic"}),
                      {Sentence({1}), Sentence({2}), Sentence({3})},
                      {{0, {2}}, {0, {1, 2, 1}}}};
  const std::string said[] = {" dobrze", " nic", " dobrze"};
  // The list {1, 2, 1} keeps its repeats, so "dobrze" holds two of three positions and is twice as
  // likely as "nic". A fresh engine for each position keeps what one turn learns out of the next.
  for (std::uint64_t position = 0; position < 3; ++position) {
    Engine e;
    e.ReplaceTables(tables);
    e.ostatnie = 2;  // so the user's line is filed under another entry
    VectorLog log;
    auto draws = ScriptDraws(e, {position});
    Send(e, "witaj", log);
    EXPECT_EQ(log.lines[1], said[position]) << "case: position " << position;
    EXPECT_EQ(e.ostatnie, position == 1 ? 2 : 1) << "case: position " << position;
    EXPECT_EQ(draws->asked, (std::vector<std::uint64_t>{3})) << "case: position " << position;
  }
}

TEST(Send, AnswersUnderEntryZeroAreNeverUsed) {
  Engine engine = EmptyKnowledge();
  // Entry 0 does list "dobrze" as an answer to "witaj", yet the draw of 1 must land among the
  // stock replies. With `ostatnie` at 1 the user's line is filed under sentence 1, so it gives
  // "witaj" no entry of its own.
  engine.ReplaceTables({Words({"witaj", "dobrze"}), {Sentence({1}), Sentence({2})}, {{0, {1}}}});
  engine.ostatnie = 1;
  VectorLog log;
  auto draws = ScriptDraws(engine, {1});
  Send(engine, "witaj", log);
  EXPECT_EQ(log.lines[1], "eee?");
}

TEST(Send, LooseKeySearchFindsAnswersToAShorterSentence) {
  Engine engine = EmptyKnowledge();
  // Entry 1 answers «jak».
  engine.ReplaceTables({Words({"jak", "sie", "masz", "dobrze", "nic"}),
                        {Sentence({5}), Sentence({1}), Sentence({4})},
                        {{0, {0}}, {1, {2}}, {0, {1}}}});
  VectorLog log;
  auto draws = ScriptDraws(engine, {0, 0});
  Send(engine, "jak sie masz", log);
  EXPECT_EQ(engine.zdania.size(), 4u) << "«jak sie masz» is stored as new";
  // Entries 0 and 2 both have key 0, the value of `ostatnie` here. The new sentence 3 must join
  // entry 2, so filing passes over entry 0 just as answering does.
  const std::span<const std::uint32_t> answers = engine.odpowiedzi[2].odp;
  EXPECT_EQ(std::vector<std::uint32_t>(answers.begin(), answers.end()),
            (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(log.lines[1], " dobrze");
  EXPECT_EQ(engine.ostatnie, 2);
  // Two draws, each from a single candidate: first the entry found by the loose search, then an
  // answer from its list {2}.
  EXPECT_EQ(draws->asked, (std::vector<std::uint64_t>{1, 1})) << "entry 1 enters pass 2 only";
}

TEST(Send, DamagedAnswersFallBackToAStockReply) {
  struct Case {
    const char* name;
    Todpowiedz entry;
    std::vector<std::uint64_t> draws;
  };
  // An empty list must be noticed before drawing, so the script holds only the stock draw. The
  // index 77 shows itself only after it is drawn, so a draw of 0 comes first there.
  const Case cases[] = {
      {"empty answer list", {0, {}}, {3}},
      {"answer past the sentence table", {0, {77}}, {0, 3}},
  };
  for (const Case& c : cases) {
    Engine engine = EmptyKnowledge();
    engine.ReplaceTables({Words({"witaj"}), {Sentence({1})}, {{0, {0}}, c.entry}});
    engine.ostatnie = 500;  // as a reload that shortened the tables could leave it
    VectorLog log;
    auto draws = ScriptDraws(engine, c.draws);
    Send(engine, "witaj", log);
    EXPECT_EQ(log.lines[1], std::string(odzywki[3])) << "case: " << c.name;
    // The key 500 is filed unchanged although there is no such sentence; it is a key only and is
    // not used to look one up here.
    EXPECT_EQ(engine.odpowiedzi.back(), (Todpowiedz{500, {0}})) << "case: " << c.name;
    EXPECT_EQ(RenderSentence(engine, engine.zdania[engine.ostatnie]), " \277e jak")
        << "case: " << c.name;
  }
}

TEST(IdleRemark, SaysARandomSentenceOrNothingWhenThereIsNone) {
  Engine engine = EmptyKnowledge();
  engine.ostatnie = 0;
  VectorLog log;
  // An empty script: with no sentences there must be no draw at all, as a draw from zero
  // candidates has no valid result.
  auto none = ScriptDraws(engine, {});
  IdleRemark(engine, log);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(engine.ostatnie, 0);
  EXPECT_TRUE(none->asked.empty());

  engine.ReplaceTables({Words({"ala", "ma"}), {Sentence({1}), Sentence({1, 2})}, {}});
  auto draws = ScriptDraws(engine, {1});
  IdleRemark(engine, log);
  EXPECT_EQ(log.lines, (std::vector<std::string>{" ala ma"}));
  // An idle remark also sets `ostatnie`, so the user's next line will be filed as an answer to it.
  EXPECT_EQ(engine.ostatnie, 1);
  EXPECT_EQ(draws->asked, (std::vector<std::uint64_t>{2}));
}

// A conversation from empty knowledge through every kind of reply, worked out
// by hand: a stock reply, a reply from an exact key, one from the loose key
// search, an idle remark, and a line stored as similar to a known one.
TEST(Send, ScriptedConversation) {
  Engine engine = EmptyKnowledge();
  VectorLog log;
  auto draws = ScriptDraws(engine, {2, 4, 0, 0, 0, 3, 0, 0});
  std::vector<Reply> replies;
  using enum Reply::Kind;
  replies.push_back(Send(engine, "Czesc", log).reply);   // new; stock reply 2
  replies.push_back(Send(engine, "Nic", log).reply);     // new, answers «co»; stock reply 4
  replies.push_back(Send(engine, "Co?", log).reply);     // known «co», answers «nie czaje»;
                                                         // entry 1, key «co», gives «nic»
  replies.push_back(Send(engine, "co nic", log).reply);  // new; loose key: entries 1 and 3,
                                                         // three passes; entry 1 drawn
  replies.push_back(IdleRemark(engine, log));            // sentence 3
  replies.push_back(Send(engine, "nie", log).reply);     // like «nie czaje»: stored, similar
                                                         // drawn is sentence 3, its entry 2

  EXPECT_EQ(replies, (std::vector<Reply>{{kStockReply},
                                         {kStockReply},
                                         {kAnswer, 1, 1, 2},
                                         {kAnswer, 1, 1, 2},
                                         {kIdleRemark},
                                         {kAnswer, 2, 3, 1}}));

  EXPECT_EQ(log.lines, (std::vector<std::string>{" <TY> czesc", "co?", " <TY> nic", "nie czaje...",
                                                 " <TY> co?", " nic", " <TY> co nic", " nic",
                                                 " nie czaje", " <TY> nie", " co"}));
  EXPECT_EQ(WordTexts(engine),
            (std::vector<std::string>{"", "czesc", "co", "nic", "nie", "czaje"}));
  EXPECT_EQ(engine.zdania, (SentenceTable{Sentence({1}), Sentence({2}), Sentence({3}),
                                          Sentence({4, 5}), Sentence({2, 3}), Sentence({4})}));
  EXPECT_EQ(engine.odpowiedzi,
            (std::vector<Todpowiedz>{{0, {0}}, {1, {2}}, {3, {1, 5}}, {2, {4}}}));
  EXPECT_EQ(engine.ostatnie, 1);
  EXPECT_EQ(draws->asked, (std::vector<std::uint64_t>{16, 16, 1, 6, 1, 5, 2, 2}));
}

// The knowledge the scripted conversation above ends with.
Tables TalkedTables() {
  return {Words({"czesc", "co", "nic", "nie", "czaje"}),
          {Sentence({1}), Sentence({2}), Sentence({3}), Sentence({4, 5}), Sentence({2, 3}),
           Sentence({4})},
          {{0, {0}}, {1, {2}}, {3, {1, 5}}, {2, {4}}}};
}

const std::vector<std::string> kUnlearntLines = {"Co?",   "co nic", "Zupe\xB3nie nowe",
                                                 "czaje", "hej",    "co nic nie"};

// Every way a reply is drawn, with the tables left as they were: an exact key
// («co»), the loose key search («co nic»), a stock reply the tables do not
// hold, a line only similar to a known one («czaje» in «nie czaje»), a stock
// reply they hold («co?»), the stock reply with the user's line, and an idle
// remark.
TEST(Send, NotLearningChangesNoTable) {
  Engine engine;
  engine.ReplaceTables(TalkedTables());
  engine.ostatnie = 3;
  VectorLog log;
  auto draws = ScriptDraws(engine, {0, 0, 0, 3, 0, 1, 2, 0, 0});
  for (const std::string& line : kUnlearntLines) Send(engine, line, log, Learning::kOff);
  IdleRemark(engine, log);

  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           " <TY> co?", " nic", " <TY> co nic", " nic", " <TY> zupe\xB3nie nowe",
                           "\xBF"
                           "e jak?",
                           " <TY> czaje", " nie", " <TY> hej", "co?", " <TY> co nic nie",
                           "masz ryj jak co nic nie", " czesc"}));
  EXPECT_EQ((Tables{engine.slowa, engine.zdania, engine.odpowiedzi}), TalkedTables());
  EXPECT_EQ(engine.ostatnie, 0);
  EXPECT_EQ(draws->asked, (std::vector<std::uint64_t>{1, 6, 1, 16, 1, 2, 16, 16, 6}));
}

// «witaj», sentence 0, is answered by itself, as the first line of a run is
// filed. Once that answer is forgotten, a learning turn of «witaj» files it
// under `ostatnie`, which is «witaj» again, and so teaches it back at once;
// after a reply taken back the line answers nothing, and it is gone.
TEST(Send, ALineAfterATakenBackReplyIsFiledAsNoAnswer) {
  struct Case {
    Learning learning;
    std::uint64_t second_draw;  // the answer, or the stock reply
    std::string said;
    std::vector<Todpowiedz> answers;
  };
  const Case cases[] = {
      {Learning::kOn, 0, " witaj", {{0, {0}}, {0, {0}}}},
      {Learning::kNothingToAnswer, 1, "eee?", {{0, {0}}}},
  };
  for (const Case& c : cases) {
    Engine engine;
    engine.ReplaceTables({Words({"witaj"}), {Sentence({1})}, {{0, {0}}, {0, {0}}}});
    VectorLog log;
    auto draws = ScriptDraws(engine, {0, c.second_draw});
    const Reply wrong = Send(engine, "witaj", log).reply;
    EXPECT_EQ(wrong, (Reply{Reply::Kind::kAnswer, 1, 0, 0}));
    ForgetAnswer(engine, wrong.key, wrong.answer, Repeats::kAll);
    Send(engine, "witaj", log, c.learning);
    EXPECT_EQ(log.lines.back(), c.said) << "case: " << c.said;
    EXPECT_EQ(engine.odpowiedzi, c.answers) << "case: " << c.said;
  }
}

// Not even the empty word is made: a line of words it does not know gets a
// stock reply from nothing.
TEST(Send, NotLearningWithNoKnowledgeAtAll) {
  Engine engine;
  VectorLog log;
  auto draws = ScriptDraws(engine, {5});
  Send(engine, "hej ty", log, Learning::kOff);
  EXPECT_EQ(log.lines, (std::vector<std::string>{" <TY> hej ty", std::string(odzywki[5])}));
  EXPECT_EQ((Tables{engine.slowa, engine.zdania, engine.odpowiedzi}), Tables{});
  EXPECT_EQ(engine.ostatnie, 0);
}

TEST(Send, TheSameConversationLearnsWhenLearning) {
  Engine engine;
  engine.ReplaceTables(TalkedTables());
  engine.ostatnie = 3;
  VectorLog log;
  auto draws = ScriptDraws(engine, std::vector<std::uint64_t>(40, 0));
  for (const std::string& line : kUnlearntLines) Send(engine, line, log);
  EXPECT_EQ(log.lines.size(), 2 * kUnlearntLines.size());
  EXPECT_EQ(WordTexts(engine),
            (std::vector<std::string>{"", "czesc", "co", "nic", "nie", "czaje", "zupe\xB3nie",
                                      "nowe", "masz", "ryj", "jak", "hej"}));
  EXPECT_EQ(engine.zdania.size(), 12u);
  EXPECT_EQ(engine.odpowiedzi.size(), 6u);
}

}  // namespace
}  // namespace gadak
