#include "knowledge/dialogue_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/code_page.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/teach_file.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/faulty_files.h"
#include "tests/memory_files.h"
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
  SaveAsDialogues(engine, dir / "rozmowy.txt", dir.path(), screen, screen, screen);
  Engine taught;
  LearnFromFile(taught, dir / "rozmowy.txt", screen, screen, screen);
  ASSERT_EQ(screen.errors, 0) << screen.first_error;

  const Relation relation = AnswerRelation(engine);
  EXPECT_GT(relation.size(), 4000u);
  EXPECT_EQ(AnswerRelation(taught), relation);
  EXPECT_EQ(SentenceTexts(taught), SentenceTexts(engine));
}

// A conversation of `lines`, with a scripted draw, exported and taught into
// empty knowledge.
struct RoundTrip {
  Engine said, taught;
  std::string file;  // as exported
};

RoundTrip ExportAndTeach(std::initializer_list<std::string_view> lines) {
  RoundTrip trip;
  std::mt19937_64 rng(27);
  trip.said.random.SetScript([&rng](std::uint64_t n) { return rng() % n; });
  testing::VectorLog log;
  for (std::string_view line : lines) Send(trip.said, line, log);
  TempDir dir;
  testing::QuietScreen screen;
  SaveAsDialogues(trip.said, dir / "rozmowy.txt", dir.path(), screen, screen, screen);
  LearnFromFile(trip.taught, dir / "rozmowy.txt", screen, screen, screen);
  EXPECT_EQ(screen.errors, 0) << screen.first_error;
  trip.file = testing::ReadBytes(dir / "rozmowy.txt");
  return trip;
}

// A word of tabs or carriage returns alone makes a line that teaching would
// take for blank, or whose last carriage return it would drop.
TEST(DialogueExport, SentencesOfTabsAndCarriageReturnsComeBack) {
  const RoundTrip trip =
      ExportAndTeach({"\t", "jak leci", "\r", "\t\t", "no \r", "\r \t", "a\tb", "no \r", "\t"});
  EXPECT_NE(trip.file.find("\n\t.\n"), std::string::npos);
  EXPECT_NE(trip.file.find("\nno \r.\n"), std::string::npos);
  EXPECT_EQ(SentenceTexts(trip.taught), SentenceTexts(trip.said));
  EXPECT_EQ(AnswerRelation(trip.taught), AnswerRelation(trip.said));
}

// A word longer than 20 letters is kept as its first 20 and is never found
// again by them: each saying learns a new word and a new sentence, of the
// same text. No line of text can name a later copy, so teaching the file
// files each copy as the first one, with the answers of all (README.md).
TEST(DialogueExport, CopiesOfALongWordComeBackAsOne) {
  const RoundTrip trip =
      ExportAndTeach({"dzień dobry"_cp1250, "konstantynopolitańczykowianeczka"_cp1250, "co",
                      "konstantynopolitańczykowianeczka"_cp1250, "co"});
  const std::string copy(" konstantynopolitańcz"_cp1250);
  std::vector<std::string> said = SentenceTexts(trip.said);
  ASSERT_EQ(std::count(said.begin(), said.end(), copy), 2);
  said.erase(std::find(said.rbegin(), said.rend(), copy).base() - 1);
  EXPECT_EQ(SentenceTexts(trip.taught), said);
  EXPECT_EQ(AnswerRelation(trip.taught), AnswerRelation(trip.said));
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
  SaveAsDialogues(engine, dir / "rozmowy.txt", dir.path(), screen, screen, screen);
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
  SaveAsDialogues(engine, target, dir.path(), screen, screen, screen, files);
  EXPECT_EQ(screen.errors, 1);
  EXPECT_EQ(screen.first_error, "B\263\271d podczas zapisywania pliku!");
  EXPECT_EQ(screen.lines, 0u);
  EXPECT_EQ(testing::ReadBytes(dir / "rozmowy.txt"), "stare\n");
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"rozmowy.txt"});
}

// However the knowledge files are named, the export does not replace them.
TEST(DialogueExport, RefusesToReplaceAKnowledgeFile) {
  namespace fs = std::filesystem;
  enum class Link { kNone, kFile, kFolder, kHard, kToMissing };
  struct Case {
    const char* name;
    const char* knowledge;    // the file the export would replace
    const char* target;       // in the test's folder, which holds the knowledge folder "wiedza"
    Link link = Link::kNone;  // the target's first part as a link to `knowledge` or to "wiedza"
    bool relative = false;    // the target relative to the test's folder, made the working one
    bool folded = false;      // a spelling only a file system that ignores letter case takes
  };
  const Case cases[] = {
      {"the same path", "zdania.dat", "wiedza/zdania.dat"},
      {"another spelling", "slowa.dat", "wiedza/./../wiedza/slowa.dat"},
      {"a relative path", "odpwdz.dat", "wiedza/odpwdz.dat", Link::kNone, true},
      {"a link", "zdania.dat", "link.txt", Link::kFile},
      {"a file in a link to the folder", "slowa.dat", "alias/slowa.dat", Link::kFolder},
      {"a hard link", "odpwdz.dat", "twardy.txt", Link::kHard},
      {"a link to a knowledge file not yet written", "odpwdz.dat", "nowy.txt", Link::kToMissing},
      {"other letter case", "zdania.dat", "WIEDZA/Zdania.DAT", Link::kNone, false, true},
  };
  Engine engine = EngineWith({Words({"a"}), {Sentence({1})}, {{0, {0}}, {0, {0}}}});
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directory(dir / "wiedza");
    for (const char* name : kKnowledgeFileNames) testing::WriteBytes(dir / "wiedza" / name, name);
    const fs::path knowledge = dir / "wiedza" / c.knowledge;
    const fs::path at = dir / fs::path(c.target).begin()->string();
    std::error_code error;
    switch (c.link) {
      case Link::kNone:
        break;
      case Link::kFile:
        fs::create_symlink(knowledge, at, error);
        break;
      case Link::kFolder:
        fs::create_directory_symlink(dir / "wiedza", at, error);
        break;
      case Link::kHard:
        fs::create_hard_link(knowledge, at, error);
        break;
      case Link::kToMissing:
        fs::remove(knowledge);
        fs::create_symlink(knowledge, at, error);
        break;
    }
    if (error) {
      // Links a Windows account may not make.
      std::printf("case: %s: cannot be made here (%s), not run\n", c.name, error.message().c_str());
      continue;
    }
    if (c.folded && !fs::exists(dir / c.target)) {
      std::printf("case: %s: letter case counts here, not run\n", c.name);
      continue;
    }
    const std::vector<std::string> names = testing::FileNames(dir / "wiedza");
    testing::QuietScreen screen;
    const fs::path working = fs::current_path();
    if (c.relative) fs::current_path(dir.path());
    SaveAsDialogues(engine, c.relative ? fs::path(c.target) : dir / c.target, dir / "wiedza",
                    screen, screen, screen);
    fs::current_path(working);
    EXPECT_EQ(screen.errors, 1) << "case: " << c.name;
    EXPECT_EQ(screen.first_error,
              std::string("Nie można zapisać rozmów w miejsce pliku wiedzy programu: "_cp1250) +
                  c.knowledge + ".\nWybierz inny plik.")
        << "case: " << c.name;
    EXPECT_EQ(screen.lines, 0u) << "case: " << c.name;
    EXPECT_EQ(testing::FileNames(dir / "wiedza"), names) << "case: " << c.name;
    for (const std::string& name : names) {
      EXPECT_EQ(testing::ReadBytes(dir / "wiedza" / name), name) << "case: " << c.name;
    }
  }
}

// Which file an export would replace is the file layer's to say, so files
// that live only in memory are told apart too: the knowledge file is refused,
// and a file beside it is written.
TEST(DialogueExport, TheFileLayerSaysWhichFileItWouldReplace) {
  Engine engine = EngineWith({Words({"siema"}), {Sentence({1})}, {{0, {0}}, {0, {0}}}});
  const std::filesystem::path folder = "/wiedza";
  testing::MemoryFiles files;
  for (const char* name : kKnowledgeFileNames) files.files[folder / name] = name;
  testing::QuietScreen screen;
  SaveAsDialogues(engine, folder / "zdania.dat", folder, screen, screen, screen, files);
  EXPECT_EQ(screen.errors, 1);
  EXPECT_EQ(files.Bytes(folder / "zdania.dat"), "zdania.dat");
  SaveAsDialogues(engine, folder / "rozmowy.txt", folder, screen, screen, screen, files);
  EXPECT_EQ(screen.errors, 1);
  EXPECT_EQ(screen.lines, 1u);
  EXPECT_EQ(files.Bytes(folder / "rozmowy.txt"), "siema\n\nsiema\nsiema\n\n");
}

}  // namespace
}  // namespace gadak
