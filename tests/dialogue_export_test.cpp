#include "knowledge/dialogue_export.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "knowledge/teach_file.h"
#include "tests/engine_support.h"
#include "tests/knowledge_support.h"
#include "tests/quiet_screen.h"

namespace gadak {
namespace {

using testing::EngineWith;
using testing::Sentence;
using testing::TempDir;
using testing::Words;

using Relation = std::multiset<std::pair<std::string, std::string>>;

// Every answer that can be found, as (sentence text, answer text).
Relation AnswerRelation(const Engine& engine) {
  Relation relation;
  const std::size_t n = engine.zdania.size();
  for (std::size_t e = 1; e < engine.odpowiedzi.size(); ++e) {
    const AnswerEntry entry = engine.odpowiedzi[e];
    if (entry.zdanie >= n) continue;
    for (std::uint32_t v : entry.odp) {
      if (v < n) {
        relation.emplace(RenderSentence(engine, engine.zdania[entry.zdanie]),
                         RenderSentence(engine, engine.zdania[v]));
      }
    }
  }
  return relation;
}

std::vector<std::string> SentenceTexts(const Engine& engine) {
  std::vector<std::string> texts;
  for (const Tzdanie& s : engine.zdania) texts.push_back(RenderSentence(engine, s));
  return texts;
}

// A line of 1 to 6 words from 400 (some with Polish letters, some with
// capitals), now and then empty, cut by two delimiters, or past 20 words.
std::string RandomLine(std::mt19937_64& rng) {
  static const char* const kStems[] = {"kot",           "pies",  "\277aba", "ma\xB3y", "Dom",
                                       "\243\363d\237", "idzie", "jest",    "co",      "nie"};
  const auto word = [&] {
    return std::string(kStems[rng() % std::size(kStems)]) + std::to_string(rng() % 40);
  };
  const std::uint64_t kind = rng() % 50;
  if (kind == 0) return "";
  if (kind == 1) return "?!";
  if (kind == 2) return word() + ",," + word();
  const std::size_t words = kind == 3 ? 23 : 1 + rng() % 6;
  std::string line = word();
  for (std::size_t i = 1; i < words; ++i) line += (rng() % 5 == 0 ? ", " : " ") + word();
  return line + (rng() % 4 == 0 ? "?" : "");
}

TEST(DialogueExport, TeachingTheFileIntoEmptyKnowledgeGivesTheSameAnswersBySentenceText) {
  Engine engine;
  std::mt19937_64 rng(16);
  engine.random.SetScript([&rng](std::uint64_t n) { return rng() % n; });
  testing::VectorLog said;
  for (int turn = 0; turn < 6000; ++turn) {
    if (rng() % 8 == 0) {
      IdleRemark(engine, said);
    } else {
      Send(engine, RandomLine(rng), said);
    }
  }
  ASSERT_GT(engine.zdania.size(), 3000u);

  TempDir dir;
  testing::QuietScreen screen;
  SaveAsDialogues(engine, dir / "rozmowy.txt", screen, screen, screen);
  Engine taught;
  LearnFromFile(taught, dir / "rozmowy.txt", screen, screen, screen);
  ASSERT_EQ(screen.errors, 0) << screen.first_error;

  const Relation relation = AnswerRelation(engine);
  EXPECT_GT(relation.size(), 4000u);
  EXPECT_EQ(AnswerRelation(taught), relation);
  EXPECT_EQ(SentenceTexts(taught), SentenceTexts(engine));
}

TEST(DialogueExport, WritesEachSentenceThenEachAnswerAsUtf8Dialogues) {
  Tables t;
  t.slowa = Words({"cze\x9C\xE6", "siema", "co", "tam"});
  t.zdania = {Sentence({}), Sentence({1}), Sentence({2}), Sentence({3, 4})};
  // Entry 0 is never found; 9 is past the table; entry 2 repeats an answer.
  t.odpowiedzi = {{0, {1}}, {1, {2, 9, 2}}, {2, {3}}, {9, {1}}, {3, {0}}};
  Engine engine = EngineWith(std::move(t));
  TempDir dir;
  testing::QuietScreen screen;
  SaveAsDialogues(engine, dir / "rozmowy.txt", screen, screen, screen);
  EXPECT_EQ(screen.errors, 0) << screen.first_error;
  EXPECT_EQ(testing::ReadBytes(dir / "rozmowy.txt"),
            ".\n\n"
            "cześć\n\n"
            "siema\n\n"
            "co tam\n\n"
            "cześć\nsiema\n\n"
            "cześć\nsiema\n\n"
            "siema\nco tam\n\n"
            "co tam\n.\n\n");
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"rozmowy.txt"});
}

TEST(DialogueExport, AFailedWriteLeavesTheOldFileAndSaysSo) {
  Engine engine = EngineWith({Words({"a"}), {Sentence({1})}, {{0, {0}}, {0, {0}}}});
  TempDir dir;
  testing::WriteBytes(dir / "rozmowy.txt", "stare\n");
  const std::filesystem::path target = dir / "rozmowy.txt";
  testing::FaultyFiles files({{"rozmowy.txt.tmp", testing::Op::kWrite, 3}});
  testing::QuietScreen screen;
  SaveAsDialogues(engine, target, screen, screen, screen, files);
  EXPECT_EQ(screen.errors, 1);
  EXPECT_EQ(screen.first_error, "B\263\271d podczas zapisywania pliku!");
  EXPECT_EQ(screen.lines, 0u);
  EXPECT_EQ(testing::ReadBytes(dir / "rozmowy.txt"), "stare\n");
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"rozmowy.txt"});
}

}  // namespace
}  // namespace gadak
