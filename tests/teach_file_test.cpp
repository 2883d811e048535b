/*
 * Writes text files into a temporary folder, teaches them to an engine through LearnFromFile and
 * checks the tables, the log, the error boxes, the progress and the returned flag. Teach runs one
 * lesson on a fixture, while Utf16, Repeat and ManyDialogues make the input texts. The reading
 * tests compare encodings and chunk boundaries with learning line by line, and the later ones
 * cover failures, stops and undoing, down to the saved bytes. KnowledgeBefore and DrawMiddles make
 * engines that start alike and draw alike, which those comparisons rely on. CountDialogues is held
 * against the line count that a lesson logs.
 */
#include "knowledge/teach_file.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/code_page.h"
#include "engine/index.h"
#include "engine/teach.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "knowledge/knowledge_files.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/faulty_files.h"
#include "tests/recording_screen.h"
#include "tests/taught.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using gadak::testing::SaveKnowledge;

using testing::Le32;
using testing::ReadBytes;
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

using testing::Cp1250;
using testing::EmptyKnowledge;

using testing::Taught;

// Returns whether the tables changed, as LearnFromFile reports it. `files` is replaced only where
// a test makes an operation on the disk fail.
bool Teach(Taught& t, const std::filesystem::path& file, FileLayer& files = DefaultFileLayer()) {
  return LearnFromFile(t.engine, file, t.progress, t.errors, t.log, files);
}

TEST(LearnFromFile, DialoguesBecomeSentencesAndAnswers) {
  TempDir dir;
  WriteBytes(dir / "rozmowa.txt", std::string(kDialogue));
  Taught t;
  t.engine.ostatnie = 0;
  Teach(t, dir / "rozmowa.txt");

  EXPECT_TRUE(t.errors.shown.empty());
  // Word 0 is the empty word, which is there before the lesson; the slots of the sentences below
  // index this list, so «jak się masz» is {2, 3, 4}.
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
  // Six lines, since the blank one is not counted; the line of dots is, and makes the fourth
  // sentence, one without words. The four answers leave out the copy in entry 0.
  EXPECT_EQ(t.log.lines, (std::vector<std::string>{Cp1250(
                             "Nauka z pliku rozmowa.txt: wierszy: 6, nowych słów: 7, nowych zdań: "
                             "4, odpowiedzi: 4")}));
  // The progress runs over all seven lines, the blank one included. This is checked before the
  // save below, which is handed the same recorder.
  EXPECT_EQ(t.progress.Calls(),
            (std::vector<std::string>{"caption Nauka ... ", "label rozmowa.txt", "position 0",
                                      "maximum 7", "show", "offer stop", "advance x7", "close"}));

  // Saved, the tables are these bytes.
  auto word = [](std::string_view text) {
    // A word takes 21 bytes: its length, then the text padded with zeros to 20.
    std::string record(21, '\0');
    record[0] = static_cast<char>(text.size());
    record.replace(1, text.size(), text);
    return record;
  };
  auto sentence = [](std::initializer_list<std::uint32_t> slots) {
    // A sentence takes 80 bytes, twenty slots of four bytes each, and the unused slots are zero. A
    // sentence without words is therefore 80 zero bytes.
    std::string record = Le32(slots);
    return record + std::string(80 - record.size(), '\0');
  };
  SaveKnowledge(t.engine, dir.path(), t.progress, t.errors);
  EXPECT_EQ(ReadBytes(dir / "slowa.dat"), word("") + word("cze\x9C\xE6") + word("jak") +
                                              word("si\xEA") + word("masz") + word("dobrze") +
                                              word("a") + word("ty"));
  EXPECT_EQ(ReadBytes(dir / "zdania.dat"),
            sentence({1}) + sentence({2, 3, 4}) + sentence({5, 0, 6, 7}) + sentence({}));
  // Each entry is its sentence, the number of its answers and the answers themselves: 0,1,1 twice,
  // then 1,2,2,3 and 3,1,2.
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
    // The one scripted draw picks the answer by its position in the entry: 0 gives sentence 2, of
    // which only «dobrze» is said, and 1 gives the sentence of dots, said as an empty line.
    auto draws = ScriptDraws(t.engine, {position});
    Send(t.engine, Cp1250("Jak się masz?"), log);
    EXPECT_EQ(log.lines[1], said[position]) << "case: position " << position;
    // A single draw was made, over the two answers of the entry.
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

// UTF-16 of a UTF-8 text, in either byte order.
std::string Utf16(std::string_view utf8, bool little) {
  // Writes no byte order mark; the callers put the one that fits in front.
  std::string bytes;
  const auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    bytes += little ? low : high;
    bytes += little ? high : low;
  };
  EXPECT_TRUE(DecodeUtf8(utf8, [&](char32_t code) {
    // A character above U+FFFF takes two units. For 😀, U+1F600, the rest after 0x10000 is 0xF600,
    // which gives 0xD83D from its upper ten bits and 0xDE00 from its lower ten.
    if (code < 0x10000) return unit(code);
    unit(0xD800 + ((code - 0x10000) >> 10));
    unit(0xDC00 + ((code - 0x10000) & 0x3FF));
  }));
  return bytes;
}

std::string Repeat(std::string_view text, std::size_t times) {
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

std::vector<std::string> LessonLines(const Engine& engine) {
  std::vector<std::string> lines;
  for (std::uint32_t s = 0; s < engine.zdania.size(); ++s) lines.push_back(LessonLine(engine, s));
  return lines;
}

// Each file is read in the one encoding it is in, stray bytes are read as
// Windows-1250 letters, and the log says what was not in the file's encoding.
TEST(LearnFromFile, EachEncodingIsReadAsWhatItIs) {
  const std::string text = "Jak masz na imię?\nMam na imię Gadak.\n";
  const std::vector<std::string> words = {"", "jak", "masz", "na", "imię", "mam", "gadak"};
  const std::vector<std::string> sentences = {"jak masz na imię", "mam na imię gadak"};
  const std::string summary =
      "Nauka z pliku x.txt: wierszy: 2, nowych słów: 6, nowych zdań: 2, odpowiedzi: 1";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> words, sentences, log;  // as UTF-8
  };
  // One letter in UTF-8 against one stray byte keeps the file UTF-8, while one against three has
  // the whole file read as Windows-1250, so that the two bytes of «ę» come out as «Ä™». In the
  // cases cut by the reading, 32767 lines of two bytes and the «b» fill 65535 bytes, so «ą»
  // straddles the 64 KiB end; in UTF-16 the mark, 16382 lines of four bytes and «bc» fill 65534,
  // so the end falls between the two units of 😀.
  const Case cases[] = {
      {"UTF-8", text, words, sentences, {summary}},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + text, words, sentences, {summary}},
      {"UTF-8 with one Windows-1250 byte",
       "Jak masz na imię?\nMam na imi\xEA Gadak.\n",
       words,
       sentences,
       {summary, "Uwaga: plik x.txt nie jest cały w UTF-8; bajty odczytane jako Windows-1250: 1"}},
      {"UTF-8 with many Windows-1250 bytes",
       "Jak masz na imię?\nMam na imi\xEA Gadak, a ty m\xF3wisz \x9Cmiesznie.\n",
       {"", "jak", "masz", "na", "imiÄ™", "mam", "imię", "gadak", "a", "ty", "mówisz", "śmiesznie"},
       {"jak masz na imiÄ™", "mam na imię gadak"},
       {"Nauka z pliku x.txt: wierszy: 2, nowych słów: 11, nowych zdań: 2, odpowiedzi: 1",
        "Uwaga: plik x.txt odczytano jako Windows-1250, choć ma znaki w UTF-8: 1"}},
      {"Windows-1250", Cp1250(text), words, sentences, {summary}},
      {"UTF-16 LE with a mark", "\xFF\xFE" + Utf16(text, true), words, sentences, {summary}},
      {"UTF-16 BE with a mark", "\xFE\xFF" + Utf16(text, false), words, sentences, {summary}},
      // The lone last byte reads as '?', a delimiter like any other.
      {"UTF-16 LE cut in a character",
       "\xFF\xFE" + Utf16("Jak masz na imię?\nMam na imię", true) + "\x19",
       {"", "jak", "masz", "na", "imię", "mam"},
       {"jak masz na imię", "mam na imię"},
       {"Nauka z pliku x.txt: wierszy: 2, nowych słów: 5, nowych zdań: 2, odpowiedzi: 1",
        "Uwaga: plik x.txt (UTF-16) ma błędne znaki, zastąpione znakiem ?: 1"}},
      // Teaching reads 64 KiB at a time: a letter and a pair across the first end.
      {"UTF-8, a letter cut by the reading",
       Repeat("a\n", 32767) + "bą\n",
       {"", "a", "bą"},
       {"a", "bą"},
       {"Nauka z pliku x.txt: wierszy: 32\u00A0768, nowych słów: 2, nowych zdań: 2, odpowiedzi: "
        "32\u00A0767"}},
      {"UTF-16 BE, a pair cut by the reading",
       "\xFE\xFF" + Utf16(Repeat("a\n", 16382) + "bc😀d\n", false),
       {"", "a", "bc", "d"},
       {"a", "bc d"},
       {"Nauka z pliku x.txt: wierszy: 16\u00A0383, nowych słów: 3, nowych zdań: 2, odpowiedzi: "
        "16\u00A0382, znaków spoza Windows-1250: 1"}},
      {"empty",
       "",
       {""},
       {},
       {"Nauka z pliku x.txt: wierszy: 0, nowych słów: 0, nowych zdań: 0, odpowiedzi: 0"}},
      {"UTF-8 cut in a character",
       "Jak masz na imię?\nMam na imi\xC4",
       {"", "jak", "masz", "na", "imię", "mam", "imiÄ"},
       {"jak masz na imię", "mam na imiÄ"},
       {"Nauka z pliku x.txt: wierszy: 2, nowych słów: 6, nowych zdań: 2, odpowiedzi: 1",
        "Uwaga: plik x.txt nie jest cały w UTF-8; bajty odczytane jako Windows-1250: 1"}},
  };
  const auto cp1250 = [](const std::vector<std::string>& utf8) {
    std::vector<std::string> texts;
    for (const std::string& t : utf8) texts.push_back(Cp1250(t));
    return texts;
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "x.txt", c.bytes);
    Taught t;
    Teach(t, dir / "x.txt");
    EXPECT_TRUE(t.errors.shown.empty()) << "case: " << c.name;
    EXPECT_EQ(testing::WordTexts(t.engine), cp1250(c.words)) << "case: " << c.name;
    EXPECT_EQ(LessonLines(t.engine), cp1250(c.sentences)) << "case: " << c.name;
    // The whole log is compared, so a file entirely in its own encoding must bring no second line.
    EXPECT_EQ(t.log.lines, cp1250(c.log)) << "case: " << c.name;
  }
}

// Teaching reads the file in chunks and keeps of a line only what learning
// reads; line by line over the whole text must teach exactly the same. Lines
// of many tokens, tokens longer than a word, blank runs, carriage returns and
// characters of several bytes cut by the chunk boundaries, in each encoding.
TEST(LearnFromFile, StreamingTeachesWhatWholeLinesTeach) {
  // A fixed seed, so that each run makes the same texts.
  std::mt19937 rng(7);
  const std::vector<std::string> pieces = {"a", "b", "ą", " ", ".", "\t", "\r", "\n", "!", "😀"};
  // Lines only the cut could take for blank: 20 empty tokens and then a word,
  // a token of 22 tabs that ends in a letter.
  const std::string edges =
      "x\n" + std::string(25, ' ') + "a\ny\n" + std::string(22, '\t') + "b \t\nz\n";
  // The two shorter texts fit in one reading of 64 KiB; the longest needs at least four.
  for (const std::size_t length : {200u, 5000u, 200000u}) {
    std::string text = edges;
    while (text.size() < length) {
      // Long runs of one piece make long tokens and long blank or delimiter runs.
      const std::string& piece = pieces[rng() % pieces.size()];
      // About one run in eight is long, up to half of `length` and below 70000 pieces, so in the
      // longest text a run can be larger than a whole chunk. The others have one to three pieces.
      const std::size_t run = rng() % 8 == 0 ? rng() % 70000 % (length / 2 + 1) : 1 + rng() % 3;
      // A run of line ends stops at two, however long the drawn run is, so that the text does not
      // turn into mostly blank lines.
      for (std::size_t i = 0; i < run && (piece != "\n" || i < 2); ++i) text += piece;
    }
    Engine whole = EmptyKnowledge();
    Lesson lesson;
    std::string_view rest;
    // `rest` only views this string, which therefore has to outlive the loop below.
    const std::string cp1250 = Cp1250(text);
    rest = cp1250;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      LearnLine(whole, rest.substr(0, end), lesson);
      // The last line may lack its line end: then `end` is npos, substr has taken all that was
      // left, and the rest is emptied. A text that does end in a line end yields no further empty
      // line.
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    // Characters cut by the chunks' ends: UTF-8 letters, UTF-16 pairs.
    const std::pair<const char*, std::string> files[] = {
        {"UTF-8", text},
        {"UTF-16 LE", "\xFF\xFE" + Utf16(text, true)},
        {"UTF-16 BE", "\xFE\xFF" + Utf16(text, false)},
    };
    for (const auto& [encoding, bytes] : files) {
      TempDir dir;
      WriteBytes(dir / "tekst.txt", bytes);
      Taught streamed;
      Teach(streamed, dir / "tekst.txt");
      EXPECT_TRUE(streamed.errors.shown.empty()) << encoding << ", length " << length;
      EXPECT_EQ(testing::WordTexts(streamed.engine), testing::WordTexts(whole))
          << encoding << ", length " << length;
      EXPECT_EQ(streamed.engine.zdania, whole.zdania) << encoding << ", length " << length;
      EXPECT_EQ(streamed.engine.odpowiedzi, whole.odpowiedzi) << encoding << ", length " << length;
      // The summary alone: characters cut by a chunk's end must not be reported as foreign to the
      // encoding.
      EXPECT_EQ(streamed.log.lines.size(), 1u) << encoding << ", length " << length;
    }
  }
}

// The log counts them; question marks in the file are no loss.
TEST(LearnFromFile, CharactersOutsideWindows1250BecomeQuestionMarks) {
  TempDir dir;
  WriteBytes(dir / "obce.txt", "\xD0\x96uk i \xF0\x9F\x98\x80ma\n");  // «Жuk i 😀ma»
  WriteBytes(dir / "pytajniki.txt", "?uk i ?ma\n");
  Taught foreign, question_marks;
  Teach(foreign, dir / "obce.txt");
  Teach(question_marks, dir / "pytajniki.txt");
  EXPECT_EQ(testing::WordTexts(foreign.engine), (std::vector<std::string>{"", "uk", "i", "ma"}));
  // The foreign letters and the question marks split the lines at the same places, so the
  // sentences agree slot by slot, empty tokens included.
  EXPECT_EQ(foreign.engine.zdania, question_marks.engine.zdania);
  EXPECT_EQ(foreign.log.lines,
            (std::vector<std::string>{Cp1250("Nauka z pliku obce.txt: wierszy: 1, nowych słów: 3, "
                                             "nowych zdań: 1, odpowiedzi: 0, znaków spoza "
                                             "Windows-1250: 2")}));
  EXPECT_EQ(question_marks.log.lines,
            (std::vector<std::string>{Cp1250("Nauka z pliku pytajniki.txt: wierszy: 1, nowych "
                                             "słów: 3, nowych zdań: 1, odpowiedzi: 0")}));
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
  ASSERT_FALSE(t.log.lines.empty());
  // Only the start of the first line is fixed, since the counts depend on the random bytes and
  // further lines may follow about the encoding.
  EXPECT_TRUE(t.log.lines[0].starts_with("Nauka z pliku binary.bin: wierszy: "));
  // Whatever the bytes were, no word may be longer than its record holds, and each slot must name
  // a word that exists.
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
    bool changed;
  };
  const std::string cut = "Cześć!\nJak się masz?\nDob";
  // When the file cannot be opened, nothing is learnt and nothing logged. A failure later on shows
  // an error, yet the lesson still logs its summary and reports the change. When closing fails,
  // all seven lines have been read; the four sentences already occur in the first six.
  const Case cases[] = {
      {"missing file",
       "brak.txt",
       {},
       {{"Nie udało się otworzyc pliku!", "Błąd odczytu"}},
       0,
       0,
       false},
      {"open fails",
       "rozmowa.txt",
       {{"rozmowa.txt", testing::Op::kOpen}},
       {{"Nie udało się otworzyc pliku!", "Błąd odczytu"}},
       0,
       0,
       false},
      {"read fails in line 3",
       "rozmowa.txt",
       {{"rozmowa.txt", testing::Op::kRead, cut.size()}},
       {{"Błąd podczas wczytywania pliku! Przerwano w wierszu 3.", "Błąd odczytu"}},
       2,
       1,
       true},
      {"close fails",
       "rozmowa.txt",
       {{"rozmowa.txt", testing::Op::kClose}},
       {{"Błąd podczas wczytywania pliku! Przerwano w wierszu 7.", "Błąd odczytu"}},
       4,
       1,
       true},
  };
  for (const Case& c : cases) {
    // The missing file needs no fault: it is never written to the folder, so its opening fails on
    // the real disk.
    testing::FaultyFiles files(c.faults);
    Taught t;
    EXPECT_EQ(Teach(t, dir / c.file, files), c.changed) << "case: " << c.name;
    EXPECT_EQ(t.errors.shown, c.shown) << "case: " << c.name;
    EXPECT_EQ(t.engine.zdania.size(), c.sentences) << "case: " << c.name;
    EXPECT_EQ(t.log.lines.size(), c.log_lines) << "case: " << c.name;
  }
}

// The window marks its knowledge unsaved by what LearnFromFile returns: true
// exactly when the tables are no longer what they were.
TEST(LearnFromFile, SaysWhetherTheTablesChanged) {
  TempDir dir;
  WriteBytes(dir / "rozmowa.txt", std::string(kDialogue));
  WriteBytes(dir / "znane.txt", "Cześć!\n\nJak się masz?\n");
  WriteBytes(dir / "nowe.txt", "Zupełnie nowe zdanie\n");
  WriteBytes(dir / "puste.txt", " \n\t\r\n\n");
  struct Case {
    const char* name;
    const char* file;
    bool changed;
  };
  // The repeated dialogues bring no new word or sentence, but their answers are appended once
  // more, which is a change. In znane.txt a blank line parts the two known lines, so not even an
  // answer is added.
  const Case cases[] = {
      {"a new line, alone", "nowe.txt", true},
      {"the same dialogues again: their answers repeat", "rozmowa.txt", true},
      {"known lines, each alone", "znane.txt", false},
      {"blank lines", "puste.txt", false},
  };
  for (const Case& c : cases) {
    Taught t;
    ASSERT_TRUE(Teach(t, dir / "rozmowa.txt"));
    // Copies, since the second lesson works on the same engine.
    const Tables before{t.engine.slowa, t.engine.zdania, t.engine.odpowiedzi};
    EXPECT_EQ(Teach(t, dir / c.file), c.changed) << "case: " << c.name;
    const Tables after{t.engine.slowa, t.engine.zdania, t.engine.odpowiedzi};
    EXPECT_EQ(after != before, c.changed) << "case: " << c.name;
    // Only a lesson that changed the tables can be undone.
    EXPECT_EQ(t.engine.HasLesson(), c.changed) << "case: " << c.name;
    EXPECT_TRUE(t.errors.shown.empty()) << "case: " << c.name;
  }
}

// Dialogues of three lines, `lines` in all, each line new and each answering
// the one before: every line appends to every table.
std::string ManyDialogues(int lines) {
  std::string text;
  for (int n = 0; n < lines; ++n) {
    text += "zdanie numer " + std::to_string(n) + " ma slowo s" + std::to_string(n * 7) + "\n";
    // A blank line follows each third line, so 6000 lines of text make a file of 8000.
    if (n % 3 == 2) text += "\n";
  }
  return text;
}

// Draws that depend only on the range asked, so that two engines draw alike.
void DrawMiddles(Engine& engine) {
  // The middle of a range of 2 is 1, of a range of 1 it is 0. The script keeps no state, so
  // setting it again changes nothing.
  engine.random.SetScript([](std::uint64_t range) { return range / 2; });
}

// Knowledge taught and talked into before the lesson that is then stopped.
Taught KnowledgeBefore(const std::filesystem::path& dir) {
  Taught t;
  WriteBytes(dir / "rozmowa.txt", std::string(kDialogue));
  EXPECT_TRUE(Teach(t, dir / "rozmowa.txt"));
  // Set before the first turn, because the turns draw: two engines made here must end with equal
  // tables for the comparisons to mean anything.
  DrawMiddles(t.engine);
  // The second line also stands in ManyDialogues, so the lesson that follows does not meet only
  // new text.
  for (std::string_view line : {"jak sie masz", "zdanie numer 1 ma slowo s7"}) {
    Send(t.engine, line, t.log);
  }
  // The tests compare the log of the stopped lesson as a whole, so the lines of the earlier lesson
  // and the turns must go.
  t.log.lines.clear();
  return t;
}

TEST(LearnFromFile, StoppedItLearnsNothingOfTheFileAndSaysSo) {
  TempDir dir;
  // Over 64 KiB, so that the file is read in several chunks.
  constexpr int kLines = 6000;
  const std::string text = ManyDialogues(kLines);
  ASSERT_GT(text.size(), std::size_t{1} << 16);
  WriteBytes(dir / "duzo.txt", text);
  // The stops count the file's lines with the blank ones. As the file has 8000 of them, even
  // kLines falls before its end.
  for (const std::int64_t stop_after : {std::int64_t{0}, std::int64_t{1}, std::int64_t{2000},
                                        std::int64_t{kLines - 1}, std::int64_t{kLines}}) {
    Taught t = KnowledgeBefore(dir.path());
    const Tables before = testing::TablesOf(t.engine);
    const std::int32_t said = t.engine.ostatnie;
    t.progress.stop_after = stop_after;

    // A stopped lesson reports no change, although it had appended to the tables before it took
    // everything back.
    EXPECT_FALSE(Teach(t, dir / "duzo.txt")) << "case: stop after " << stop_after;
    EXPECT_EQ(testing::TablesOf(t.engine), before) << "case: stop after " << stop_after;
    EXPECT_EQ(t.engine.ostatnie, said) << "case: stop after " << stop_after;
    EXPECT_FALSE(t.engine.HasLesson()) << "case: stop after " << stop_after;
    EXPECT_TRUE(t.errors.shown.empty()) << "case: stop after " << stop_after;
    EXPECT_EQ(t.log.lines, (std::vector<std::string>{
                               Cp1250("Przerwano naukę z pliku duzo.txt: nic z niego nie zostało "
                                      "zapamiętane.")}))
        << "case: stop after " << stop_after;
    // No line is learnt once the stop is asked for (a line is learnt, then
    // the request polled), and the window goes.
    EXPECT_EQ(t.progress.position, std::max<std::int64_t>(stop_after, 1))
        << "case: stop after " << stop_after;
    EXPECT_FALSE(t.progress.visible) << "case: stop after " << stop_after;
  }
}

// Byte for byte once saved: a teaching stopped or undone leaves the files
// as they would be had it never begun, and a turn after the undo is what it
// would have been.
TEST(LearnFromFile, StoppedOrUndoneItSavesTheBytesOfNeverTaught) {
  TempDir dir;
  WriteBytes(dir / "duzo.txt", ManyDialogues(300));
  struct Case {
    const char* name;
    std::int64_t stop_after;
    bool talk_before_undo;
  };
  // -1 asks for no stop: those lessons run to their end, return true and are undone afterwards.
  // The file has 400 lines with the blank ones, so 150 is part way.
  const Case cases[] = {
      {"stopped part way", 150, false},
      {"undone", -1, false},
      {"undone after a turn learnt", -1, true},
  };
  Taught never = KnowledgeBefore(dir.path());
  ASSERT_TRUE(std::filesystem::create_directory(dir / "never"));
  // Saved before the turns below, which may learn: the files have to show the knowledge as it was
  // before any lesson from duzo.txt.
  SaveKnowledge(never.engine, dir / "never", never.progress, never.errors);
  VectorLog never_said;
  DrawMiddles(never.engine);
  Send(never.engine, "zdanie numer 4 ma slowo s28", never_said);
  Send(never.engine, "jak sie masz", never_said);

  for (const Case& c : cases) {
    Taught t = KnowledgeBefore(dir.path());
    t.progress.stop_after = c.stop_after;
    EXPECT_EQ(Teach(t, dir / "duzo.txt"), c.stop_after < 0) << "case: " << c.name;
    if (c.talk_before_undo) {
      Send(t.engine, "zdanie numer 4 ma slowo s28 i cos nowego", t.log);
      // Makes sure that the turn did append something, so that the undo has more than the lesson
      // to take back.
      ASSERT_TRUE(t.engine.LearntSinceLesson()) << "case: " << c.name;
    }
    // Also called after the stopped lesson, where it must do nothing. Were the lesson from
    // KnowledgeBefore still there to undo, this would take it back and the saved files would
    // differ.
    t.engine.UndoLesson();
    // The case's name is the folder's name too, so the names must differ from each other and from
    // «never», or creating the folder fails the test.
    const std::filesystem::path saved = dir / c.name;
    ASSERT_TRUE(std::filesystem::create_directory(saved)) << "case: " << c.name;
    SaveKnowledge(t.engine, saved, t.progress, t.errors);
    for (const char* name : kKnowledgeFileNames) {
      EXPECT_EQ(ReadBytes(saved / name), ReadBytes(dir / "never" / name))
          << "case: " << c.name << ", file " << name;
    }
    VectorLog said;
    // After the save, so that what these turns learn stays out of the compared files. The answers
    // must match those of the engine that never had the lesson.
    DrawMiddles(t.engine);
    Send(t.engine, "zdanie numer 4 ma slowo s28", said);
    Send(t.engine, "jak sie masz", said);
    EXPECT_EQ(said.lines, never_said.lines) << "case: " << c.name;
    EXPECT_TRUE(t.errors.shown.empty()) << "case: " << c.name;
  }
}

// The counts agree with what learning the file reports.
TEST(CountDialogues, CountsWhatLearningWouldLearn) {
  struct Case {
    const char* name;
    std::string bytes;
    DialogueTotals totals;
  };
  // The totals are lines that are not blank, then dialogues. Several blank lines in a row part two
  // dialogues just once, and blank lines at either end open none: «a», then «b» and «c», make {3,
  // 2}. A last line without a line end still counts.
  const Case cases[] = {
      {"empty", "", {0, 0}},
      {"blank lines alone", " \n\t\r\n\n", {0, 0}},
      {"two dialogues, the last line open", std::string(kDialogue), {6, 2}},
      {"blank lines around and between", "\n\na\n \r\n\nb\nc\n\n", {3, 2}},
      {"UTF-16", "\xFF\xFE" + Utf16("a\nb\n\nc", true), {3, 2}},
      {"a line longer than a reading", "a\n" + std::string(200000, 'x') + "\n\nb", {3, 2}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "x.txt", c.bytes);
    DialogueTotals totals;
    EXPECT_TRUE(CountDialogues(dir / "x.txt", &totals)) << "case: " << c.name;
    EXPECT_EQ(totals.lines, c.totals.lines) << "case: " << c.name;
    EXPECT_EQ(totals.dialogues, c.totals.dialogues) << "case: " << c.name;
    Taught t;
    Teach(t, dir / "x.txt");
    // The comma closes the number, so that an expected 3 does not match a logged 32.
    EXPECT_TRUE(t.log.lines[0].starts_with(
        "Nauka z pliku x.txt: wierszy: " + std::to_string(c.totals.lines) + ","))
        << "case: " << c.name;
  }
  // Starts from values other than zero, to show that a failed count clears the lines and does not
  // leave what the caller had there.
  DialogueTotals none{5, 5};
  EXPECT_FALSE(CountDialogues(std::filesystem::path("/nonexistent/x.txt"), &none));
  EXPECT_EQ(none.lines, 0u);
}

}  // namespace
}  // namespace gadak
