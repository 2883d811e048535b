// A long scripted conversation, with learning from a dialogue and forgetting
// along the way, saved: the three files must be byte for byte the ones kept in
// tests/data/conversation, which the program saved when they were made. A
// change to how the program is built that changes what it learns, says or
// keeps shows here, however the indexes or the tables are reworked.
//
// When a change is meant to alter what is saved, run the test with
// GADAK_WRITE_CONVERSATION=1 to write the files anew, and say why in the
// commit.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/code_page.h"
#include "engine/forget.h"
#include "engine/teach.h"
#include "engine/turn.h"
#include "knowledge/knowledge_files.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/recording_screen.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using namespace gadak::testing;

constexpr std::array<std::string_view, 18> kLines = {
    "Cześć!"_cp1250,
    "Jak się masz?"_cp1250,
    "dobrze, a ty?",
    "Co robisz dzisiaj wieczorem?",
    "Idę do kina z Zosią."_cp1250,
    "Zażółć gęślą jaźń."_cp1250,
    "ŻÓŁW i ŹREBAK, ĆMA i ŚLIMAK"_cp1250,
    "nie wiem",
    "tak",
    "Nie",
    "a b c d e f g h i j k l m n o p r s t u w y z",
    "bardzo-bardzo-bardzo-bardzo-długie-słowo-ponad-dwadzieścia-znaków"_cp1250,
    "  przerwy   między\tsłowami  "_cp1250,
    "...?!",
    "Lubię koty, psy i chomiki."_cp1250,
    "Jaka jest pogoda w Krakowie?",
    "pada deszcz",
    "Do widzenia!",
};

// Words for lines made up on the spot, so that most are new and some resemble
// sentences already known.
constexpr std::array<std::string_view, 16> kWords = {
    "kot", "pies", "dom",   "ma",     "jest",       "nie", "tak", "się"_cp1250,
    "jak", "co",   "gdzie", "dobrze", "źle"_cp1250, "Ala", "Ola", "żółw"_cp1250,
};

constexpr std::array<std::string_view, 7> kDialogue = {
    "Dzień dobry."_cp1250,     "Dzień dobry, co słychać?"_cp1250,
    "Wszystko dobrze."_cp1250, "",
    "Która godzina?"_cp1250,   "Już późno."_cp1250,
    "Idę spać."_cp1250,
};

// The conversation: user lines picked from kLines, made of kWords, or echoing
// the program's last reply (so that answers learnt are given back);
// unprompted remarks, a dialogue learnt halfway, and some answers and
// sentences forgotten.
Engine Converse() {
  Engine engine;
  engine.random.Seed(20261215);
  std::mt19937 script(7);  // its sequence is the same on every platform
  VectorLog log;
  for (int turn = 0; turn < 600; ++turn) {
    const std::uint32_t pick = script();
    if (turn == 300) {
      Lesson lesson;
      for (std::string_view line : kDialogue) LearnLine(engine, line, lesson);
    }
    if (turn % 50 == 49 && engine.odpowiedzi.size() > 3) {
      const AnswerEntry entry = engine.odpowiedzi[pick % engine.odpowiedzi.size()];
      if (!entry.odp.empty()) {
        // Read before forgetting, which changes what the view shows.
        const std::uint32_t k = entry.zdanie, v = entry.odp.front();
        ForgetAnswer(engine, k, v, turn % 100 == 49 ? Repeats::kAll : Repeats::kOne);
      }
    }
    if (turn % 120 == 119 && engine.zdania.size() > 10) {
      ForgetSentence(engine, static_cast<std::uint32_t>(1 + pick % (engine.zdania.size() - 1)));
    }
    if (pick % 9 == 0) {
      IdleRemark(engine, log);
    } else if (pick % 3 == 0 && !log.lines.empty()) {
      Send(engine, log.lines.back(), log);
    } else if (pick % 3 == 1) {
      std::string line;
      for (std::uint32_t n = 1 + (pick >> 8) % 5, bits = pick >> 12; n > 0; --n, bits /= 16) {
        line.append(kWords[bits % 16]).append(" ");
      }
      Send(engine, line, log);
    } else {
      Send(engine, kLines[pick % kLines.size()], log);
    }
  }
  return engine;
}

TEST(SavedConversation, FilesAreByteForByteTheOnesKept) {
  const Engine engine = Converse();
  TempDir dir;
  RecordingProgress progress;
  RecordingErrors errors;
  ASSERT_TRUE(SaveKnowledge(engine, dir.path(), progress, errors));
  ASSERT_TRUE(errors.shown.empty()) << errors.shown.front();

  const std::filesystem::path kept =
      std::filesystem::path(GADAK_SOURCE_DIR) / "tests" / "data" / "conversation";
  const bool rewrite = std::getenv("GADAK_WRITE_CONVERSATION") != nullptr;
  for (const std::string& name : kFiles) {
    const std::string saved = ReadBytes(dir / name);
    if (rewrite) {
      std::ofstream(kept / name, std::ios::binary) << saved;
      continue;
    }
    const std::string expected = ReadBytes(kept / name);
    ASSERT_FALSE(expected.empty()) << "no " << (kept / name).string();
    std::size_t first = 0;
    while (first < saved.size() && first < expected.size() && saved[first] == expected[first]) {
      ++first;
    }
    EXPECT_TRUE(saved == expected)
        << name << ": " << saved.size() << " bytes saved, " << expected.size()
        << " kept; first difference at byte " << first;
  }
  if (rewrite) GTEST_SKIP() << "wrote the files anew into " << kept.string();
}

}  // namespace
}  // namespace gadak
