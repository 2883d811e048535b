#include "knowledge/teach_file.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/code_page.h"
#include "engine/index.h"
#include "engine/teach.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "knowledge/knowledge_files.h"
#include "tests/engine_support.h"
#include "tests/knowledge_support.h"

namespace gadak {
namespace {

using gadak::testing::SaveKnowledge;

using testing::Le32;
using testing::ReadBytes;
using testing::RecordingErrors;
using testing::RecordingProgress;
using testing::ScriptDraws;
using testing::Sentence;
using testing::TempDir;
using testing::VectorLog;
using testing::WriteBytes;

// Two dialogues: Polish letters, a repeated line in each, a line of dots.
constexpr std::string_view kDialogue =
    "Cześć!\n"
    "Jak się masz?\n"
    "Dobrze, a ty?\n"
    "\n"
    "Jak się masz?\r\n"
    "...\n"
    "Dobrze, a ty?";

std::string Cp1250(std::string_view utf8) {
  std::string text;
  EXPECT_TRUE(Utf8ToCp1250(utf8, &text));
  return text;
}

Engine EmptyKnowledge() {
  Engine engine;
  engine.ReplaceTables({testing::Words({}), {}, {}});
  return engine;
}

struct Taught {
  Engine engine = EmptyKnowledge();
  RecordingProgress progress;
  RecordingErrors errors;
  VectorLog log;
};

void Teach(Taught& t, const std::filesystem::path& file, FileLayer& files = DefaultFileLayer()) {
  LearnFromFile(t.engine, file, t.progress, t.errors, t.log, files);
}

TEST(LearnFromFile, DialoguesBecomeSentencesAndAnswers) {
  TempDir dir;
  WriteBytes(dir / "rozmowa.txt", std::string(kDialogue));
  Taught t;
  t.engine.ostatnie = 0;
  Teach(t, dir / "rozmowa.txt");

  EXPECT_TRUE(t.errors.shown.empty());
  EXPECT_EQ(testing::WordTexts(t.engine),
            (std::vector<std::string>{"", Cp1250("cześć"), "jak", Cp1250("się"), "masz", "dobrze",
                                      "a", "ty"}));
  // «Dobrze, a ty?» counts one word: the space after the comma is an empty token.
  EXPECT_EQ(t.engine.zdania, (SentenceTable{Sentence({1}), Sentence({2, 3, 4}),
                                            Sentence({5, 0, 6, 7}), Sentence({})}));
  // Entry 0 takes the first answer, which is then filed again in entry 1.
  EXPECT_EQ(t.engine.odpowiedzi,
            (std::vector<Todpowiedz>{{0, {1}}, {0, {1}}, {1, {2, 3}}, {3, {2}}}));
  EXPECT_EQ(t.engine.ostatnie, 0);
  EXPECT_EQ(t.log.lines, (std::vector<std::string>{Cp1250(
                             "Nauka z pliku rozmowa.txt: wiersze 6, nowe słowa 7, nowe zdania 4, "
                             "odpowiedzi 4")}));
  EXPECT_EQ(t.progress.Calls(),
            (std::vector<std::string>{"caption Nauka ... ", "label rozmowa.txt", "position 0",
                                      "maximum 7", "show", "advance x7", "close"}));

  // Saved, the tables are these bytes.
  auto word = [](std::string_view text) {
    std::string record(21, '\0');
    record[0] = static_cast<char>(text.size());
    record.replace(1, text.size(), text);
    return record;
  };
  auto sentence = [](std::initializer_list<std::uint32_t> slots) {
    std::string record = Le32(slots);
    return record + std::string(80 - record.size(), '\0');
  };
  SaveKnowledge(t.engine, dir.path(), t.progress, t.errors);
  EXPECT_EQ(ReadBytes(dir / "slowa.dat"), word("") + word("cze\x9C\xE6") + word("jak") +
                                              word("si\xEA") + word("masz") + word("dobrze") +
                                              word("a") + word("ty"));
  EXPECT_EQ(ReadBytes(dir / "zdania.dat"),
            sentence({1}) + sentence({2, 3, 4}) + sentence({5, 0, 6, 7}) + sentence({}));
  EXPECT_EQ(ReadBytes(dir / "odpwdz.dat"), Le32({0, 1, 1, 0, 1, 1, 1, 2, 2, 3, 3, 1, 2}));
}

TEST(LearnFromFile, SayingAFirstLineDrawsItsLearntAnswers) {
  TempDir dir;
  WriteBytes(dir / "rozmowa.txt", std::string(kDialogue));
  const std::string said[] = {" dobrze", ""};  // the answers to «jak się masz»
  for (std::uint64_t position = 0; position < 2; ++position) {
    Taught t;
    Teach(t, dir / "rozmowa.txt");
    VectorLog log;
    auto draws = ScriptDraws(t.engine, {position});
    Send(t.engine, Cp1250("Jak się masz?"), log);
    EXPECT_EQ(log.lines[1], said[position]) << "case: position " << position;
    EXPECT_EQ(draws->asked, (std::vector<std::uint64_t>{2})) << "case: position " << position;
  }
}

TEST(LearnFromFile, Windows1250AndUtf8TeachTheSame) {
  TempDir dir;
  WriteBytes(dir / "utf8.txt", std::string(kDialogue));
  WriteBytes(dir / "utf8-bom.txt", "\xEF\xBB\xBF" + std::string(kDialogue));
  WriteBytes(dir / "cp1250.txt", Cp1250(kDialogue));
  Taught utf8, bom, cp1250;
  Teach(utf8, dir / "utf8.txt");
  Teach(bom, dir / "utf8-bom.txt");
  Teach(cp1250, dir / "cp1250.txt");
  for (const Taught* other : {&bom, &cp1250}) {
    EXPECT_EQ(testing::WordTexts(other->engine), testing::WordTexts(utf8.engine));
    EXPECT_EQ(other->engine.zdania, utf8.engine.zdania);
    EXPECT_EQ(other->engine.odpowiedzi, utf8.engine.odpowiedzi);
  }
}

// Teaching reads the file in chunks and keeps of a line only what learning
// reads; line by line over the whole text must teach exactly the same. Lines
// of many tokens, tokens longer than a word, blank runs, carriage returns and
// two-byte letters cut by the chunk boundaries.
TEST(LearnFromFile, StreamingTeachesWhatWholeLinesTeach) {
  std::mt19937 rng(7);
  const std::vector<std::string> pieces = {"a", "b", "ą", " ", ".", "\t", "\r", "\n", "!"};
  // Lines only the cut could take for blank: 20 empty tokens and then a word,
  // a token of 22 tabs that ends in a letter.
  const std::string edges =
      "x\n" + std::string(25, ' ') + "a\ny\n" + std::string(22, '\t') + "b \t\nz\n";
  for (const std::size_t length : {200u, 5000u, 200000u}) {
    std::string text = edges;
    while (text.size() < length) {
      // Long runs of one piece make long tokens and long blank or delimiter runs.
      const std::string& piece = pieces[rng() % pieces.size()];
      const std::size_t run = rng() % 8 == 0 ? rng() % 70000 % (length / 2 + 1) : 1 + rng() % 3;
      for (std::size_t i = 0; i < run && (piece != "\n" || i < 2); ++i) text += piece;
    }
    TempDir dir;
    WriteBytes(dir / "tekst.txt", text);
    Taught streamed;
    Teach(streamed, dir / "tekst.txt");

    Engine whole = EmptyKnowledge();
    Lesson lesson;
    std::string_view rest;
    const std::string cp1250 = Cp1250(text);
    rest = cp1250;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      LearnLine(whole, rest.substr(0, end), lesson);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    EXPECT_TRUE(streamed.errors.shown.empty()) << "length " << length;
    EXPECT_EQ(testing::WordTexts(streamed.engine), testing::WordTexts(whole))
        << "length " << length;
    EXPECT_EQ(streamed.engine.zdania, whole.zdania) << "length " << length;
    EXPECT_EQ(streamed.engine.odpowiedzi, whole.odpowiedzi) << "length " << length;
  }
}

TEST(LearnFromFile, CharactersOutsideWindows1250BecomeQuestionMarks) {
  TempDir dir;
  WriteBytes(dir / "obce.txt", "\xD0\x96uk i \xF0\x9F\x98\x80ma\n");  // «Жuk i 😀ma»
  WriteBytes(dir / "pytajniki.txt", "?uk i ?ma\n");
  Taught foreign, question_marks;
  Teach(foreign, dir / "obce.txt");
  Teach(question_marks, dir / "pytajniki.txt");
  EXPECT_EQ(testing::WordTexts(foreign.engine), (std::vector<std::string>{"", "uk", "i", "ma"}));
  EXPECT_EQ(foreign.engine.zdania, question_marks.engine.zdania);
}

TEST(LearnFromFile, BinaryFileTeachesWithoutHarm) {
  TempDir dir;
  std::string bytes;
  std::mt19937 rng(7);
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(rng() % 256);
  WriteBytes(dir / "binary.bin", bytes);
  Taught t;
  Teach(t, dir / "binary.bin");
  EXPECT_TRUE(t.errors.shown.empty());
  EXPECT_EQ(t.log.lines.size(), 1u);
  for (const slowo& w : t.engine.slowa) EXPECT_LE(w.length, kMaxWordLength);
  for (const Tzdanie& s : t.engine.zdania) {
    for (std::uint32_t slot : s) EXPECT_LT(slot, t.engine.slowa.size());
  }
}

TEST(LearnFromFile, FailuresAreReportedAndWholeLinesKept) {
  TempDir dir;
  WriteBytes(dir / "rozmowa.txt", std::string(kDialogue));
  struct Case {
    const char* name;
    std::string file;
    std::vector<testing::Fault> faults;
    std::vector<testing::ShownError> shown;
    std::size_t sentences;
    std::size_t log_lines;
  };
  const std::string cut = "Cześć!\nJak się masz?\nDob";
  const Case cases[] = {
      {"missing file", "brak.txt", {}, {{"Nie udało się otworzyc pliku!", "Błąd odczytu"}}, 0, 0},
      {"open fails",
       "rozmowa.txt",
       {{"rozmowa.txt", testing::Op::kOpen}},
       {{"Nie udało się otworzyc pliku!", "Błąd odczytu"}},
       0,
       0},
      {"read fails in line 3",
       "rozmowa.txt",
       {{"rozmowa.txt", testing::Op::kRead, cut.size()}},
       {{"Błąd podczas wczytywania pliku! Przerwano w wierszu 3.", "Błąd odczytu"}},
       2,
       1},
      {"close fails",
       "rozmowa.txt",
       {{"rozmowa.txt", testing::Op::kClose}},
       {{"Błąd podczas wczytywania pliku! Przerwano w wierszu 7.", "Błąd odczytu"}},
       4,
       1},
  };
  for (const Case& c : cases) {
    testing::FaultyFiles files(c.faults);
    Taught t;
    Teach(t, dir / c.file, files);
    EXPECT_EQ(t.errors.shown, c.shown) << "case: " << c.name;
    EXPECT_EQ(t.engine.zdania.size(), c.sentences) << "case: " << c.name;
    EXPECT_EQ(t.log.lines.size(), c.log_lines) << "case: " << c.name;
  }
}

}  // namespace
}  // namespace gadak
