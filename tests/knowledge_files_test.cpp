/*
 * Saves and loads the three knowledge tables (words, sentences, answers) in temporary folders and
 * compares the bytes on disk, the tables in memory, the messages shown and the calls made to the
 * progress window. The tables go through in a fixed order, words, sentences, answers, and the
 * failure cases rely on it: what was already replaced, and which label the window stops at, tell
 * how far a load or save got. The load tests mostly start from an engine that already holds other
 * tables, so leftovers would show. The save tests put faults under the writer and check that the
 * folder holds whole files with no temporary ones beside them.
 */
#include "knowledge/knowledge_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/faulty_files.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using namespace gadak::testing;

// Words are compared through their byte records, the other two tables with their own ==. The
// checks are EXPECTs, so a difference in one table does not hide differences in the others.
void ExpectSameTables(const Engine& expected, const Engine& actual, const std::string& what) {
  EXPECT_EQ(WordRecords(expected.slowa), WordRecords(actual.slowa)) << what;
  EXPECT_EQ(expected.zdania, actual.zdania) << what;
  EXPECT_EQ(expected.odpowiedzi, actual.odpowiedzi) << what;
}

// Saves with nothing expected to go wrong.
void SaveCleanly(const Engine& engine, const std::filesystem::path& directory) {
  RecordingProgress progress;
  RecordingErrors errors;
  SaveKnowledge(engine, directory, progress, errors);
  // A failed ASSERT returns from this helper only and the calling test goes on. The message after
  // << is evaluated only on failure, so front() is not reached on an empty list.
  ASSERT_TRUE(errors.shown.empty()) << errors.shown.front();
}

Engine LoadCleanly(const std::filesystem::path& directory) {
  Engine engine;
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(engine, directory, progress, errors);
  // This has to be an EXPECT: ASSERT returns without a value, which a function returning an Engine
  // cannot do. The engine is handed back even when the load showed an error.
  EXPECT_TRUE(errors.shown.empty()) << errors.shown.front();
  return engine;
}

TEST(KnowledgeFilesTest, AnswerTableIsWrittenAsItsThirtyTwoBytesAndReadBack) {
  TempDir dir;
  // One empty word, no sentences and two answer entries. An entry is stored as its sentence
  // number, its count and then its values, so {0, {0}} becomes 0, 1, 0 and {5, {7, 7, 9}} becomes
  // 5, 3, 7, 7, 9: eight values of 4 bytes, 32 bytes in all.
  const Engine saved = EngineWith({{slowo{}}, {}, {{0, {0}}, {5, {7, 7, 9}}}});
  SaveCleanly(saved, dir.path());
  EXPECT_EQ(ReadBytes(dir / kFiles[2]), Le32({0, 1, 0, 5, 3, 7, 7, 9}));

  Engine loaded;
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(loaded, dir.path(), progress, errors);
  EXPECT_TRUE(errors.shown.empty());
  EXPECT_EQ(loaded.odpowiedzi, saved.odpowiedzi);
  // The bar counts every 4-byte record but advances once per entry and per
  // value, so it ends short of full by the number of entries.
  EXPECT_EQ(progress.Calls(), (std::vector<std::string>{
                                  "caption Wczytywanie ... ",
                                  "label Wczytywanie bazy słów ... ",
                                  "position 0",
                                  "maximum 1",
                                  "show",
                                  "advance x1",
                                  "label Wczytywanie bazy zdań ... ",
                                  "position 0",
                                  "maximum 0",
                                  "label Wczytywanie bazy odpowiedzi ... ",
                                  "position 0",
                                  "maximum 8",
                                  "advance x6",
                                  "close",
                              }));
  EXPECT_EQ(progress.position, 6);
  EXPECT_EQ(progress.maximum, 8);
}

TEST(KnowledgeFilesTest, FirstStartThenSaveWritesOneZeroWordAndTwoEmptyFiles) {
  TempDir dir;
  Engine engine;
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(engine, dir.path(), progress, errors);
  // The load stops at the word file, so there is one message although three files are missing.
  EXPECT_EQ(errors.shown, std::vector<ShownError>{kCannotOpen[0]});
  EXPECT_TRUE(progress.Calls().empty()) << "the window is never shown";
  // The engine still holds the empty word after the failed load, and that is the one record the
  // save below writes.
  EXPECT_EQ(WordTexts(engine), std::vector<std::string>{""});
  EXPECT_TRUE(engine.zdania.empty());
  EXPECT_TRUE(engine.odpowiedzi.empty());

  RecordingProgress save_progress;
  RecordingErrors save_errors;
  SaveKnowledge(engine, dir.path(), save_progress, save_errors);
  EXPECT_TRUE(save_errors.shown.empty());
  // A word record is one length byte followed by 20 characters, so the empty word is 21 zero
  // bytes.
  EXPECT_EQ(ReadBytes(dir / kFiles[0]), std::string(21, '\0'));
  EXPECT_EQ(ReadBytes(dir / kFiles[1]), "");
  EXPECT_EQ(ReadBytes(dir / kFiles[2]), "");
  // The names are expected in alphabetical order, which puts the answer file first. Comparing the
  // whole list also proves that no other file was left in the folder.
  EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{kFiles[2], kFiles[0], kFiles[1]}));
  // Unlike loading, saving sets the caption again for each table. An empty table still gets its
  // label and a maximum of 0, but no advance.
  EXPECT_EQ(save_progress.Calls(), (std::vector<std::string>{
                                       "caption Zapisywanie ... ",
                                       "label Zapisywanie bazy słów ... ",
                                       "position 0",
                                       "maximum 1",
                                       "show",
                                       "advance x1",
                                       "caption Zapisywanie ... ",
                                       "label Zapisywanie bazy zdań ... ",
                                       "position 0",
                                       "maximum 0",
                                       "caption Zapisywanie ... ",
                                       "label Zapisywanie bazy odpowiedzi ... ",
                                       "position 0",
                                       "maximum 0",
                                       "close",
                                   }));

  // The files just written must load without a message, including the two that are empty.
  const Engine reloaded = LoadCleanly(dir.path());
  EXPECT_EQ(WordRecords(reloaded.slowa), std::vector<std::string>{std::string(21, '\0')});
  EXPECT_TRUE(reloaded.zdania.empty());
  EXPECT_TRUE(reloaded.odpowiedzi.empty());
}

TEST(KnowledgeFilesTest, RoundTripReproducesEveryTable) {
  TempDir dir;
  const Engine saved = GeneratedTables(1, 500, 300, 400);
  ASSERT_NE(saved.zdania[0], Tzdanie{}) << "entry 0 must carry data to be checked";
  SaveCleanly(saved, dir.path());
  // A word takes 21 bytes and a sentence 20 slots of 4 bytes, so the sizes are 10,500 and 24,000
  // bytes. Nothing such as a header or padding may be added.
  EXPECT_EQ(std::filesystem::file_size(dir / kFiles[0]), 500u * 21);
  EXPECT_EQ(std::filesystem::file_size(dir / kFiles[1]), 300u * 80);

  // Longer tables and a sentence said last must all give way.
  Engine loaded = GeneratedTables(2, 700, 900, 1100);
  // 850 fits the 900 sentences held now but not the 300 about to be loaded, so the load has to
  // reset it to 0 along with the tables.
  loaded.ostatnie = 850;
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(loaded, dir.path(), progress, errors);
  EXPECT_TRUE(errors.shown.empty());
  ExpectSameTables(saved, loaded, "after the round trip");
  EXPECT_EQ(loaded.ostatnie, 0);
  EXPECT_FALSE(progress.visible);
}

// The values as the files hold them, 4 bytes each, least significant first.
std::string Le32Of(std::span<const std::uint32_t> values) {
  std::string bytes;
  for (std::uint32_t v : values) {
    // Shifting makes the result independent of the byte order of the machine running the test. For
    // example, 40,000 is 0x9C40 and comes out as 40 9C 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  return bytes;
}

// Puts the first `filled` items of `from` into `table` as loading does, in
// one block, and adds the rest after it as a conversation does.
template <typename Table>
void FillThenAdd(Table& table, const Table& from, std::size_t filled) {
  // The copy writes through the range Fill returns, so `from` must hold at least `filled` items.
  // With 5,300 words and 5,000 filled, the remaining 300 go in one at a time through push_back.
  std::copy_n(from.begin(), filled, table.Fill(filled).begin());
  for (std::size_t i = filled; i < from.size(); ++i) table.push_back(from[i]);
}

// Records go out in large runs straight from the tables and answer values in
// blocks of the writer's size: every record must come out as its bytes, in
// order, wherever the table keeps it and wherever a run or a block ends.
TEST(KnowledgeFilesTest, SavedFilesHoldEveryRecordWhereverTheTableKeepsIt) {
  const Tables source = TablesOf(GeneratedTables(3, 5300, 2600, 300));
  Tables tables;
  // Blocks larger than the writer's buffer, then several segments added.
  FillThenAdd(tables.slowa, source.slowa, 5000);
  FillThenAdd(tables.zdania, source.zdania, 2000);
  std::vector<Todpowiedz> entries;
  // The entries are copied into vectors of their own because long ones are inserted below, and
  // because the expected bytes are built from them after the tables have been moved away.
  for (const AnswerEntry entry : source.odpowiedzi) {
    entries.push_back({entry.zdanie, {entry.odp.begin(), entry.odp.end()}});
  }
  // Lists across several blocks of values, one entry ending a block exactly
  // (16,384 values of 4 bytes), and short ones between.
  entries.insert(entries.begin() + 100, {7, std::vector<std::uint32_t>(40'000, 9)});
  // With its sentence number and count this entry takes 16,382 + 2 = 16,384 values. It goes in
  // after the entry at 100, so that one keeps its place.
  entries.insert(entries.begin() + 200, {8, std::vector<std::uint32_t>(16'382, 3)});
  tables.odpowiedzi = entries;
  // Counted from `entries`, since `tables` is moved into the engine on the next line and must not
  // be read afterwards.
  const std::size_t entry_count = entries.size();
  const Engine engine = EngineWith(std::move(tables));

  // The expected bytes come from the source tables and this file's own encoder, not from the
  // engine being saved, so a mistake in how a table keeps its records cannot cancel itself out.
  std::string words, sentences, answers;
  for (const std::string& record : WordRecords(source.slowa)) words += record;
  for (const Tzdanie& sentence : source.zdania) sentences += Le32Of(sentence);
  for (const Todpowiedz& entry : entries) {
    answers += Le32Of(
        std::vector<std::uint32_t>{entry.zdanie, static_cast<std::uint32_t>(entry.odp.size())});
    answers += Le32Of(entry.odp);
  }
  TempDir dir;
  RecordingProgress progress;
  RecordingErrors errors;
  SaveKnowledge(engine, dir.path(), progress, errors);
  ASSERT_TRUE(errors.shown.empty()) << errors.shown.front();
  // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both files.
  EXPECT_TRUE(ReadBytes(dir / kFiles[0]) == words) << "the word file";
  EXPECT_TRUE(ReadBytes(dir / kFiles[1]) == sentences) << "the sentence file";
  EXPECT_TRUE(ReadBytes(dir / kFiles[2]) == answers) << "the answer file";
  // Once per record of each table, in one run each.
  const std::vector<std::string> calls = progress.Calls();
  // Saving advances the answer bar once per entry, whereas loading also advances once per value.
  // Successive advances are recorded as one call with a count, so finding the exact count shows
  // that nothing interrupted the run.
  for (const std::size_t count : {std::size_t{5300}, std::size_t{2600}, entry_count}) {
    const std::string run = "advance x" + std::to_string(count);
    EXPECT_NE(std::find(calls.begin(), calls.end(), run), calls.end()) << run;
  }
}

TEST(KnowledgeFilesTest, LoadingTwiceGivesTheSameTablesAsLoadingOnce) {
  TempDir dir;
  SaveCleanly(GeneratedTables(3, 50, 60, 70), dir.path());
  const Engine once = LoadCleanly(dir.path());
  // This engine already holds the loaded tables when it is loaded again below. A load that
  // appended instead of replacing would double them, for example to 100 words instead of 50.
  Engine twice = LoadCleanly(dir.path());
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(twice, dir.path(), progress, errors);
  EXPECT_TRUE(errors.shown.empty());
  ExpectSameTables(once, twice, "loaded twice");
}

// ---- Damaged files ----

struct DamageCase {
  // The members have defaults so that a case names only what differs from empty: a file not named
  // is written with no bytes, and a table not named is expected to be empty.
  std::string name{};
  std::string words{}, sentences{}, answers{};  // the files' bytes
  std::vector<ShownError> errors{};
  // The tables afterwards.
  std::vector<std::string> word_records{};
  SentenceTable zdania{};
  std::vector<Todpowiedz> odpowiedzi{};
  // Where the answer table's bar stops.
  std::int64_t position = 0, maximum = 0;
};

// The length byte and the characters are set independently, so a record can claim a length its
// text does not have. `chars` must be at most 20 long, otherwise the record grows beyond 21 bytes.
std::string WordRecord(std::uint8_t length, std::string_view chars) {
  std::string record(21, '\0');
  record[0] = static_cast<char>(length);
  record.replace(1, chars.size(), chars);
  return record;
}

TEST(KnowledgeFilesTest, DamagedFilesLoadOnlyWhatIsWhole) {
  const std::string no_word = WordRecord(0, "");
  // A word after the first empty slot must survive too.
  const Tzdanie stored{3, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
  std::string sentence;
  for (std::uint32_t slot : stored) sentence += Le32({slot});
  // Bytes left over after the last whole record are dropped without a message: 31 bytes of answers
  // give a maximum of 31 / 4 = 7 and a position of (1 + 1) + (1 + 2) = 5. An entry that breaks off
  // after its sentence number, or claims more values than remain, is an error: the entry is
  // discarded whole, those before it stay, and the bar stops where the last complete entry left
  // it. In the last case a count of 0xFFFFFFFF faces a single remaining value, so only {4, {}} is
  // kept and the position is 1.
  const std::vector<DamageCase> cases = {
      {.name = "length byte above 20 reads as 20",
       .words = no_word + WordRecord(200, "abcdefghijklmnopqrst"),
       .word_records = {no_word, WordRecord(20, "abcdefghijklmnopqrst")}},
      {.name = "word file without records still has the empty word", .word_records = {no_word}},
      {.name = "partial last records are left out",
       .words = no_word + WordRecord(2, "ma") + "\x05xy",
       .sentences = sentence + sentence.substr(0, 79),
       .answers = Le32({0, 1, 0, 5, 2, 7, 7}) + "\x01\x02\x03",
       .word_records = {no_word, WordRecord(2, "ma")},
       .zdania = {stored},
       .odpowiedzi = {{0, {0}}, {5, {7, 7}}},
       .position = 5,
       .maximum = 7},
      {.name = "answer file ends after an entry's sentence",
       .words = no_word,
       .answers = Le32({0, 1, 0, 5}),
       .errors = {KeptAs(kReadFailed, kFiles[2])},
       .word_records = {no_word},
       .odpowiedzi = {{0, {0}}},
       .position = 2,
       .maximum = 4},
      {.name = "answer file ends inside an entry's answers",
       .words = no_word,
       .answers = Le32({0, 1, 0, 5, 3, 7, 7}),
       .errors = {KeptAs(kReadFailed, kFiles[2])},
       .word_records = {no_word},
       .odpowiedzi = {{0, {0}}},
       .position = 2,
       .maximum = 7},
      {.name = "answer count beyond the file",
       .words = no_word,
       .answers = Le32({4, 0, 5, 0xFFFFFFFF, 1}),
       .errors = {KeptAs(kReadFailed, kFiles[2])},
       .word_records = {no_word},
       .odpowiedzi = {{4, {}}},
       .position = 1,
       .maximum = 5},
  };
  for (const DamageCase& c : cases) {
    TempDir dir;
    WriteBytes(dir / kFiles[0], c.words);
    WriteBytes(dir / kFiles[1], c.sentences);
    WriteBytes(dir / kFiles[2], c.answers);
    // Filled beforehand so that old records surviving the load would fail the comparisons with the
    // short expected tables.
    Engine engine = GeneratedTables(4, 30, 30, 30);
    RecordingProgress progress;
    RecordingErrors errors;
    LoadKnowledge(engine, dir.path(), progress, errors);
    EXPECT_EQ(errors.shown, c.errors) << "case: " << c.name;
    EXPECT_EQ(WordRecords(engine.slowa), c.word_records) << "case: " << c.name;
    for (const slowo& w : engine.slowa) EXPECT_LE(w.length, 20) << "case: " << c.name;
    EXPECT_EQ(engine.zdania, c.zdania) << "case: " << c.name;
    EXPECT_EQ(engine.odpowiedzi, c.odpowiedzi) << "case: " << c.name;
    // The answer table is reached in each case, because damage inside the word and sentence files
    // does not stop the load.
    EXPECT_EQ(progress.label, "Wczytywanie bazy odpowiedzi ... ") << "case: " << c.name;
    EXPECT_EQ(progress.position, c.position) << "case: " << c.name;
    EXPECT_EQ(progress.maximum, c.maximum) << "case: " << c.name;
    // After an error the window stays open at the point of failure; a load without errors closes
    // it.
    EXPECT_EQ(progress.visible, !c.errors.empty()) << "case: " << c.name;
  }
}

// ---- Failures ----

// The tables in memory before a load (longer than those on disk, so each
// table shows whether it was replaced) and the tables on disk.
Engine TablesInMemory() { return GeneratedTables(5, 7, 9, 11); }
// The four texts make five word records, which is why a fully read word table counts 5 below.
// There are also five sentences, and six answer entries with 7 values in total. The entries name
// sentence 0 twice and put 4 before 3, so their order in the file has to be kept as it is.
Engine TablesOnDisk() {
  return EngineWith(
      {Words({"ala", "ma", "kota", "psa"}),
       {Sentence({1, 2, 3}), Sentence({4}), Sentence({}), Sentence({2, 2}), Sentence({1, 0, 3})},
       {{0, {}}, {1, {2}}, {2, {3, 3}}, {0, {1}}, {4, {}}, {3, {1, 2, 3}}}});
}

// Advances the answer file's bar makes over its first `entries` entries.
std::int64_t AnswerAdvances(const Engine& engine, std::size_t entries) {
  std::int64_t advances = 0;
  for (std::size_t i = 0; i < entries; ++i) {
    // One advance for the entry and one for each of its values; the stored count adds none. The
    // first five entries on disk give 5 + 4 = 9.
    advances += 1 + static_cast<std::int64_t>(engine.odpowiedzi[i].odp.size());
  }
  return advances;
}

// How many of a table's records came from its file; or the table in memory
// left as it was; or, for the word table, cut to its first entry.
constexpr std::size_t kKept = SIZE_MAX;
// Both markers sit at the top of the size_t range, where they cannot be mistaken for a real number
// of records.
constexpr std::size_t kFirstEntry = SIZE_MAX - 1;

struct LoadFailure {
  std::string name{};
  std::function<void(const TempDir&)> damage{};
  ShownError error{};
  // Where the progress window stays; it never came up when there is no label.
  std::string label{};
  std::int64_t position = 0, maximum = 0;
  // The defaults describe a load that failed on the word file: words cut to the first entry, the
  // other two tables untouched. A case that gets further overrides only the tables it replaced.
  std::size_t words = kFirstEntry, sentences = kKept, answers = kKept;
};

// Files missing, unreadable or cut short; a failure at every read, open, size
// and close is swept in fault_injection_test.
TEST(KnowledgeFilesTest, LoadFailuresStopWithTheirMessage) {
  const Engine disk = TablesOnDisk();
  const Engine memory = TablesInMemory();
  const auto remove = [](const std::string& file) {
    // The file name is captured by value because the returned function runs later, when the
    // reference parameter may no longer refer to a living string.
    return [file](const TempDir& dir) { std::filesystem::remove(dir / file); };
  };
  const auto read_only = [](const std::string& file) {
    // A read-only file is expected to fail at loading with the same message as a missing one.
    return [file](const TempDir& dir) { MakeReadOnly(dir / file); };
  };
  const auto remove_all = [](const TempDir& dir) {
    for (const std::string& f : kFiles) {
      std::filesystem::remove(dir / f);
    }
  };
  const auto cut_last_value = [](const TempDir& dir) {
    const auto path = dir / kFiles[2];
    // Removes the last 3 of the entry {3, {1, 2, 3}}, whose count still promises three values
    // while only two remain.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 4);
  };
  const std::string& words_label = kLoadLabels[0];
  const std::string& sentences_label = kLoadLabels[1];
  const std::string& answers_label = kLoadLabels[2];
  // The number of 4-byte values in the whole answer file: 13 advances over the six entries plus
  // their 6 counts, 19. The cut file has one fewer, so its bar ends at 9 of 18.
  const std::int64_t answer_records = AnswerAdvances(disk, 6) + 6;
  // A file that cannot be opened leaves the window at the end of the table before it, since the
  // next label is set only once the file is open. A failed read leaves it inside the answer table
  // itself.
  const std::vector<LoadFailure> cases = {
      {.name = "no files at all", .damage = remove_all, .error = kCannotOpen[0]},
      // The files the load never reached are kept before a save replaces them.
      {.name = "word file missing",
       .damage = remove(kFiles[0]),
       .error = UnreadKept(UnreadKept(kCannotOpen[0], kFiles[1]), kFiles[2])},
      {.name = "word file read-only",
       .damage = read_only(kFiles[0]),
       .error = UnreadKept(UnreadKept(kCannotOpen[0], kFiles[1]), kFiles[2])},
      {.name = "sentence file missing",
       .damage = remove(kFiles[1]),
       .error = UnreadKept(kCannotOpen[1], kFiles[2]),
       .label = words_label,
       .position = 5,
       .maximum = 5,
       .words = 5},
      {.name = "sentence file read-only",
       .damage = read_only(kFiles[1]),
       .error = UnreadKept(kCannotOpen[1], kFiles[2]),
       .label = words_label,
       .position = 5,
       .maximum = 5,
       .words = 5},
      {.name = "answer file missing",
       .damage = remove(kFiles[2]),
       .error = kCannotOpen[2],
       .label = sentences_label,
       .position = 5,
       .maximum = 5,
       .words = 5,
       .sentences = 5},
      {.name = "answer file cut inside its last entry",
       .damage = cut_last_value,
       .error = KeptAs(kReadFailed, kFiles[2]),
       .label = answers_label,
       .position = AnswerAdvances(disk, 5),
       .maximum = answer_records - 1,
       .words = 5,
       .sentences = 5,
       .answers = 5},
  };
  for (const LoadFailure& c : cases) {
    TempDir dir;
    // Each case gets its own folder with whole files first, so that the damage is the only
    // difference between cases.
    SaveCleanly(disk, dir.path());
    if (c.damage) c.damage(dir);
    Engine engine = TablesInMemory();
    // A valid position among the 9 sentences in memory. It must be 0 after each of these failures,
    // even where the sentence table itself was kept.
    engine.ostatnie = 8;
    RecordingProgress progress;
    RecordingErrors errors;
    LoadKnowledge(engine, dir.path(), progress, errors);

    EXPECT_EQ(errors.shown, std::vector<ShownError>{c.error}) << "case: " << c.name;
    if (c.label.empty()) {
      EXPECT_TRUE(progress.Calls().empty()) << "case: " << c.name;
    } else {
      EXPECT_TRUE(progress.visible) << "case: " << c.name;
      EXPECT_EQ(progress.caption, "Wczytywanie ... ") << "case: " << c.name;
      EXPECT_EQ(progress.label, c.label) << "case: " << c.name;
      EXPECT_EQ(progress.position, c.position) << "case: " << c.name;
      EXPECT_EQ(progress.maximum, c.maximum) << "case: " << c.name;
    }
    // A table cut short by a failed read keeps the records read before it.
    const auto expect = [&](const auto& table, const auto& from_memory, const auto& from_disk,
                            std::size_t held, const char* what) {
      using Table = std::decay_t<decltype(table)>;
      // The table is taken by value, so resize shortens a copy and the reference tables stay whole
      // for the next case.
      const auto first = [](Table whole, std::size_t n) {
        whole.resize(n);
        return whole;
      };
      // Chooses what the table should equal: the one from memory untouched, its first entry alone,
      // or the first `held` records from disk. For the cut answer file that is 5 of the 6 entries.
      const Table expected = held == kKept         ? from_memory
                             : held == kFirstEntry ? first(from_memory, 1)
                                                   : first(from_disk, held);
      EXPECT_TRUE(table == expected) << "case: " << c.name << ", " << what;
    };
    expect(engine.slowa, memory.slowa, disk.slowa, c.words, "words");
    expect(engine.zdania, memory.zdania, disk.zdania, c.sentences, "sentences");
    expect(engine.odpowiedzi, memory.odpowiedzi, disk.odpowiedzi, c.answers, "answers");
    EXPECT_EQ(engine.ostatnie, 0) << "case: " << c.name;
  }
}

struct SaveFailure {
  std::string name{};
  std::string read_only{};  // a knowledge file the user protected
  std::vector<Fault> faults{};
  ShownError error{};
  // Where the progress window stays; it never came up when there is no label.
  std::string label{};
  bool mid_file = false;  // the bar stopped inside the table, not at its end
  // Failed once the new files were all written, while they were put in
  // place: those before the failure are new, and the load puts the rest in place.
  int replaced = 0;
};

TEST(KnowledgeFilesTest, SaveFailuresKeepThePreviousFiles) {
  const Engine previous = TablesOnDisk();
  // Large enough for the sentence and answer files to need several writes.
  const Engine next = GeneratedTables(6, 100, 2000, 5000);
  // Two reference folders hold the bytes of the old and the new tables, so that each file after a
  // failed save can be identified as belonging to one or the other.
  TempDir previous_files;
  TempDir next_files;
  SaveCleanly(previous, previous_files.path());
  SaveCleanly(next, next_files.path());
  const std::vector<std::string> files = {kFiles[0], kFiles[1], kFiles[2]};
  const std::string& words_label = kSaveLabels[0];
  const std::string& sentences_label = kSaveLabels[1];
  const std::string& answers_label = kSaveLabels[2];

  // A file that cannot be created leaves the label of the table before it. The sentence file needs
  // 2000 × 80 = 160,000 bytes, so running out at 100000 stops its bar partway. The word file needs
  // only 100 × 21 = 2,100 bytes, and its failure at 1000 appears at closing, when the bar is
  // already full. Only the failed rename comes after all three files were written, and by then two
  // are in place.
  const std::vector<SaveFailure> cases = {
      {.name = "word file read-only", .read_only = kFiles[0], .error = kCannotCreate[0]},
      {.name = "sentence file read-only",
       .read_only = kFiles[1],
       .error = kCannotCreate[1],
       .label = words_label},
      {.name = "answer file read-only",
       .read_only = kFiles[2],
       .error = kCannotCreate[2],
       .label = sentences_label},
      {.name = "word file cannot be created",
       .faults = {{"slowa.dat.tmp", Op::kCreate}},
       .error = kCannotCreate[0]},
      {.name = "disk fills in the middle of the sentence file",
       .faults = {{"zdania.dat.tmp", Op::kWrite, 100000}},
       .error = kWriteFailed,
       .label = sentences_label,
       .mid_file = true},
      {.name = "disk fills in the middle of the answer file",
       .faults = {{"odpwdz.dat.tmp", Op::kWrite, 30000}},
       .error = kWriteFailed,
       .label = answers_label,
       .mid_file = true},
      {.name = "disk fills as the word file is closed",
       .faults = {{"slowa.dat.tmp", Op::kWrite, 1000}},
       .error = kWriteFailed,
       .label = words_label},
      {.name = "word file cannot be synced",
       .faults = {{"slowa.dat.tmp", Op::kSync}},
       .error = kWriteFailed,
       .label = words_label},
      {.name = "sentence file fails to close",
       .faults = {{"zdania.dat.tmp", Op::kClose}},
       .error = kWriteFailed,
       .label = sentences_label},
      {.name = "answer file cannot be put in place",
       .faults = {{kFiles[2], Op::kRename}},
       .error = kLeftForLoad,
       .label = answers_label,
       .replaced = 2},
  };
  for (const SaveFailure& c : cases) {
    TempDir dir;
    SaveCleanly(previous, dir.path());
    // The file is protected after the first save, which has to be able to write it.
    if (!c.read_only.empty()) MakeReadOnly(dir / c.read_only);
    FaultyFiles faulty(c.faults);
    RecordingProgress progress;
    RecordingErrors errors;
    // The faulty file layer is passed to this save only; the saves that prepare the folders and
    // the load further down run without faults.
    SaveKnowledge(next, dir.path(), progress, errors, faulty);

    EXPECT_EQ(errors.shown, std::vector<ShownError>{c.error}) << "case: " << c.name;
    if (c.label.empty()) {
      EXPECT_TRUE(progress.Calls().empty()) << "case: " << c.name;
    } else {
      EXPECT_TRUE(progress.visible) << "case: " << c.name;
      EXPECT_EQ(progress.caption, "Zapisywanie ... ") << "case: " << c.name;
      EXPECT_EQ(progress.label, c.label) << "case: " << c.name;
      if (c.mid_file) {
        EXPECT_GT(progress.position, 0) << "case: " << c.name;
        EXPECT_LT(progress.position, progress.maximum) << "case: " << c.name;
      } else {
        // The records had all been handed over before the failure, or the failure hit the next
        // file before its own bar was set up, so the bar stands at its end.
        EXPECT_EQ(progress.position, progress.maximum) << "case: " << c.name;
      }
    }
    for (int i = 0; i < 3; ++i) {
      // Files are put in place in table order, so with `replaced` at 2 the word and sentence files
      // are new and the answer file is still the old one. With 0, all three must be byte for byte
      // as before.
      const auto& source = i < c.replaced ? next_files : previous_files;
      EXPECT_TRUE(ReadBytes(dir / files[i]) == ReadBytes(source / files[i]))
          << "case: " << c.name << ", " << files[i] << " should be "
          << (i < c.replaced ? "new" : "as before");
    }
    if (c.replaced > 0) {
      Engine loaded;
      RecordingErrors load_errors;
      // A load after the interrupted replacement must finish it without a message, leaving all
      // three new files in the folder. The window is reused here only because the load needs one;
      // its calls are not checked again.
      LoadKnowledge(loaded, dir.path(), progress, load_errors);
      EXPECT_TRUE(load_errors.shown.empty()) << "case: " << c.name;
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ReadBytes(dir / files[i]) == ReadBytes(next_files / files[i]))
            << "case: " << c.name << ", " << files[i] << " should be new after the load";
      }
    }
    // No temporary file is left behind.
    EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{kFiles[2], kFiles[0], kFiles[1]}))
        << "case: " << c.name;
  }
}

TEST(KnowledgeFilesTest, SaveIntoAMissingOrUnusableDirectoryReportsTheWordFile) {
  TempDir dir;
  WriteBytes(dir / "plain-file", "not a directory");
  const std::vector<std::pair<std::string, std::filesystem::path>> cases = {
      {"directory missing", dir / "gone"},
      // Refused even to the superuser, unlike a directory without write permission.
      {"directory is a file", dir / "plain-file"},
  };
  for (const auto& [name, directory] : cases) {
    RecordingProgress progress;
    RecordingErrors errors;
    // The word file is the first to be created, so its message is the only one, and the window has
    // not been touched yet.
    SaveKnowledge(TablesOnDisk(), directory, progress, errors);
    // The system's reason follows on a second line.
    const ShownError shown{kCannotCreate[0].text + "\nnie ma takiego pliku lub folderu",
                           kCannotCreate[0].caption};
    EXPECT_EQ(errors.shown, std::vector<ShownError>{shown}) << "case: " << name;
    EXPECT_TRUE(progress.Calls().empty()) << "case: " << name;
  }
  // Saving does not create the missing folder, and the plain file is still the only thing there.
  EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"plain-file"});
}

}  // namespace
}  // namespace gadak
