// Faults swept over every position of saving and loading a small knowledge
// set: every write and read byte and every other file operation. Each must
// show its message, keep the previous files whole and loadable, and leave the
// engine working.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/listings.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/save_journal.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/fault_sets.h"
#include "tests/faulty_files.h"
#include "tests/generated_tables.h"
#include "tests/memory_files.h"
#include "tests/recording_screen.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

// The largest single allocation since the counter was last reset, so a load
// can be shown never to size anything from a number it failed to read.
namespace {
std::size_t largest_allocation = 0;
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t n) {
  largest_allocation = std::max(largest_allocation, n);
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) {
    std::fprintf(stderr, "allocation of %zu bytes failed\n", n);
    std::abort();
  }
  return p;
}
// Kept out of line: inlined, the compiler would see memory from operator new
// handed to free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace gadak {

// Answer entries in failure messages as {zdanie: odp...}, not as raw bytes.
void PrintTo(const AnswerEntry& entry, std::ostream* out) {
  *out << "{" << entry.zdanie << ":";
  for (std::uint32_t value : entry.odp) *out << " " << value;
  *out << "}";
}

namespace {

using namespace gadak::testing;

constexpr std::array<std::size_t, 2> kRecordSizes = {21, 80};

// Far beyond what the small sets and a read buffer need; a list sized from a
// count that was never read would ask for gigabytes.
constexpr std::size_t kHugeAllocation = 64u << 20;

// Passes everything to `base`, except that it fails one chosen write call of
// one file after letting some of its bytes through, and can refuse to remove
// files. It counts the write calls of each file, so that a clean save maps
// where writes happen, whatever the writer's buffering.
class SweepFiles : public FaultInjectingFiles {
 public:
  struct WriteFault {
    std::string file;
    std::size_t call = 0;   // counted from 0
    std::size_t bytes = 0;  // how much of that call gets out before it fails
  };

  explicit SweepFiles(FileLayer& base) : FaultInjectingFiles(base) {}

  std::optional<WriteFault> write_fault;
  std::optional<std::size_t> folder_sync_fault;  // which folder sync fails, from 0
  bool refuse_remove = false;
  std::map<std::string, std::vector<std::size_t>> write_calls;  // sizes, by file name
  // Every rename and folder sync in order, as "renaming slowa.dat", "syncing the folder".
  std::vector<std::string> order;

 protected:
  Fate Before(const Call& call) override {
    switch (call.op) {
      case Op::kWrite: {
        std::vector<std::size_t>& calls = write_calls[call.file];
        calls.push_back(call.size);
        const bool fails =
            write_fault && write_fault->file == call.file && write_fault->call == calls.size() - 1;
        return fails ? Fate::Fail(write_fault->bytes) : Fate::Go();
      }
      case Op::kRename:
        order.push_back("renaming " + call.file);
        return Fate::Go();
      case Op::kSyncFolder: {
        order.push_back("syncing the folder");
        std::size_t syncs = 0;
        for (const std::string& step : order) syncs += step == "syncing the folder";
        return folder_sync_fault == syncs - 1 ? Fate::Fail() : Fate::Go();
      }
      case Op::kRemove:
        return refuse_remove ? Fate::Fail() : Fate::Go();
      default:
        return Fate::Go();
    }
  }
};

// ---- Saving ----

struct SaveFault {
  std::string name;
  std::size_t file;  // the file being written, or the last one once all are written
  bool creating;     // failed before the temporary file of `file` existed
  std::vector<Fault> faults{};
  std::optional<SweepFiles::WriteFault> write{};
  ShownError error{};
  // Which folder sync fails, from 0; the first two are those of the day's
  // backup (backups_test fails them).
  std::optional<std::size_t> folder_sync{};
  // Failed once the journal named the new files: the load puts them in place.
  bool left_for_load = false;
  std::array<bool, 3> new_on_disk{};  // the files put in place by the save itself
};

// Each byte of each write call of `tmp` (none, some, or all of its bytes out
// before it fails), then syncing and closing it.
void AddWriteFaults(std::vector<SaveFault>& faults, const std::string& tmp, std::size_t file,
                    const std::map<std::string, std::vector<std::size_t>>& calls) {
  const auto found = calls.find(tmp);
  const std::vector<std::size_t> sizes =
      found == calls.end() ? std::vector<std::size_t>{} : found->second;
  for (std::size_t call = 0; call < sizes.size(); ++call) {
    for (std::size_t bytes = 0; bytes <= sizes[call]; ++bytes) {
      faults.push_back({"write " + std::to_string(call) + " of " + tmp + " after " +
                            std::to_string(bytes) + " of its " + std::to_string(sizes[call]) +
                            " bytes",
                        file,
                        false,
                        {},
                        SweepFiles::WriteFault{tmp, call, bytes},
                        kWriteFailed});
    }
  }
  faults.push_back({"syncing " + tmp, file, false, {{tmp, Op::kSync}}, {}, kWriteFailed});
  faults.push_back({"closing " + tmp, file, false, {{tmp, Op::kClose}}, {}, kWriteFailed});
}

// Every point at which saving B can fail: creating, writing, syncing and
// closing each file and the journal, putting the journal in place, syncing the
// folder after it, putting each file in place and syncing the folder after them.
std::vector<SaveFault> SaveFaults(const std::map<std::string, std::vector<std::size_t>>& calls) {
  std::vector<SaveFault> faults;
  for (std::size_t f = 0; f < 3; ++f) {
    const std::string tmp = TemporaryName(f);
    faults.push_back({"creating " + tmp, f, true, {{tmp, Op::kCreate}}, {}, kCannotCreate[f]});
    AddWriteFaults(faults, tmp, f, calls);
  }
  const std::string journal = kJournalName;
  faults.push_back({"creating " + journal + ".tmp",
                    2,
                    false,
                    {{journal + ".tmp", Op::kCreate}},
                    {},
                    kWriteFailed});
  AddWriteFaults(faults, journal + ".tmp", 2, calls);
  faults.push_back(
      {"putting the journal in place", 2, false, {{journal, Op::kRename}}, {}, kWriteFailed});
  faults.push_back(
      {"syncing the folder after the journal", 2, false, {}, {}, kLeftForLoad, 2, true});
  for (std::size_t f = 0; f < 3; ++f) {
    // The other files are still put in place.
    std::array<bool, 3> others = {true, true, true};
    others[f] = false;
    faults.push_back({"renaming " + TemporaryName(f) + " over " + kFiles[f],
                      2,
                      false,
                      {{kFiles[f], Op::kRename}},
                      {},
                      kLeftForLoad,
                      {},
                      true,
                      others});
  }
  faults.push_back({"syncing the folder after the renames",
                    2,
                    false,
                    {},
                    {},
                    kLeftForLoad,
                    3,
                    true,
                    {true, true, true}});
  return faults;
}

using testing::FilesIn;
Bytes FilesIn(const MemoryFiles& disk, const std::filesystem::path& directory) {
  return {disk.Bytes(directory / kFiles[0]), disk.Bytes(directory / kFiles[1]),
          disk.Bytes(directory / kFiles[2])};
}

TEST(FaultInjectionTest, SaveFailingAtEveryPointKeepsThePreviousFiles) {
  const std::filesystem::path dir = "/knowledge";
  const Engine a = SetA();
  const Engine b = SetB();
  Bytes a_bytes, b_bytes;
  std::map<std::string, std::vector<std::size_t>> census;
  {
    MemoryFiles disk;
    SweepFiles counting(disk);
    RecordingProgress progress;
    RecordingErrors errors;
    SaveKnowledge(a, dir, progress, errors, counting);
    a_bytes = FilesIn(disk, dir);
    counting.write_calls.clear();
    counting.order.clear();
    SaveKnowledge(b, dir, progress, errors, counting);
    ASSERT_TRUE(errors.shown.empty()) << errors.shown.front();
    b_bytes = FilesIn(disk, dir);
    census = counting.write_calls;
    // The journal naming the new files is on the disk before any of them is
    // put in place, so the next load can finish a save cut short. Before it,
    // the day's backup of the old files is synced, its folder and kopie.
    EXPECT_EQ(counting.order,
              (std::vector<std::string>{"syncing the folder", "syncing the folder",
                                        "renaming gadak.zapis", "syncing the folder",
                                        "renaming slowa.dat", "renaming zdania.dat",
                                        "renaming odpwdz.dat", "syncing the folder"}));
  }
  for (std::size_t f = 0; f < 3; ++f) {
    ASSERT_NE(a_bytes[f], b_bytes[f]) << kFiles[f] << ": the sets must differ in every file";
    std::size_t written = 0;
    for (std::size_t n : census[TemporaryName(f)]) written += n;
    ASSERT_EQ(written, b_bytes[f].size()) << "the writes of " << kFiles[f] << " were not all seen";
  }

  const std::vector<SaveFault> faults = SaveFaults(census);
  std::size_t write_positions = 0;
  for (const SaveFault& fault : faults) write_positions += fault.write.has_value();
  std::printf(
      "save sweep: %zu write positions (%zu + %zu + %zu bytes), %zu other failures, "
      "each also with removing refused: %zu cases\n",
      write_positions, b_bytes[0].size(), b_bytes[1].size(), b_bytes[2].size(),
      faults.size() - write_positions, 2 * faults.size());

  for (const bool refuse_remove : {false, true}) {
    for (const SaveFault& fault : faults) {
      const std::string name =
          fault.name + (refuse_remove ? ", removing the temporary file refused" : "");
      SCOPED_TRACE(name);
      MemoryFiles disk;
      for (std::size_t i = 0; i < 3; ++i) disk.files[dir / kFiles[i]] = a_bytes[i];
      SweepFiles sweep(disk);
      sweep.write_fault = fault.write;
      sweep.folder_sync_fault = fault.folder_sync;
      sweep.refuse_remove = refuse_remove;
      FaultyFiles files(fault.faults, sweep);
      RecordingProgress progress;
      RecordingErrors errors;
      SaveKnowledge(b, dir, progress, errors, files);

      EXPECT_EQ(errors.shown, std::vector<ShownError>{fault.error}) << "case: " << name;
      if (fault.file == 0 && fault.creating) {
        EXPECT_TRUE(progress.Calls().empty()) << "case: " << name;
      } else {
        EXPECT_TRUE(progress.visible) << "case: " << name;
        EXPECT_EQ(progress.caption, "Zapisywanie ... ") << "case: " << name;
        EXPECT_EQ(progress.label, kSaveLabels[fault.creating ? fault.file - 1 : fault.file])
            << "case: " << name;
      }
      const Bytes now = FilesIn(disk, dir);
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(now[i] == (fault.new_on_disk[i] ? b_bytes[i] : a_bytes[i]))
            << "case: " << name << ": " << kFiles[i] << " should hold "
            << (fault.new_on_disk[i] ? "the new" : "the previous") << " knowledge, has "
            << now[i].size() << " bytes";
      }
      // The temporary files the save made stay only when they could not be
      // removed, or when the journal holds them; the next save passes them
      // over and leaves them, as it removes only its own.
      std::vector<std::string> names = disk.Names();
      std::erase_if(names,
                    [](const std::string& n) { return n.find(".tmp") != std::string::npos; });
      std::vector<std::string> expected_names = kJustTheFiles;
      if (fault.left_for_load) expected_names.push_back(kJournalName);
      std::sort(expected_names.begin(), expected_names.end());
      EXPECT_EQ(names, expected_names) << "case: " << name;
      if (!refuse_remove && !fault.left_for_load) {
        EXPECT_EQ(disk.Names(), kJustTheFiles) << "case: " << name;
      }

      Engine loaded;
      RecordingProgress load_progress;
      RecordingErrors load_errors;
      LoadKnowledge(loaded, dir, load_progress, load_errors, disk);
      EXPECT_TRUE(load_errors.shown.empty()) << "case: " << name;
      const Engine& expected = fault.left_for_load ? b : a;
      ExpectTablesFrom(loaded, {&expected, &expected, &expected}, name);
      const std::vector<std::string> after_load = disk.Names();

      RecordingErrors next_errors;
      SaveKnowledge(b, dir, progress, next_errors, disk);
      EXPECT_TRUE(next_errors.shown.empty()) << "case: " << name << ", the next save";
      EXPECT_EQ(disk.Names(), after_load) << "case: " << name << ", the next save";
      EXPECT_TRUE(FilesIn(disk, dir) == b_bytes) << "case: " << name << ", the next save";
    }
  }
}

// ---- Loading ----

// How a table stands after a load: as it was in memory, cut to its first
// entry, or the first n records of its file.
constexpr std::size_t kKept = SIZE_MAX;
constexpr std::size_t kFirstEntry = SIZE_MAX - 1;

struct LoadOutcome {
  std::optional<ShownError> error;
  std::array<std::size_t, 3> held{kKept, kKept, kKept};
  std::string label;  // empty when the window never came up
  std::int64_t position = 0, maximum = 0;
};

// Advances of the answer bar, and entries held whole, when the answer file
// gives only its first `bytes` bytes: an entry advances once when its sentence
// and count are in and once per value, and is held only when complete.
std::pair<std::int64_t, std::size_t> AnswersRead(const Engine& disk, std::uint64_t bytes) {
  std::int64_t advances = 0;
  std::size_t whole = 0;
  std::uint64_t offset = 0;
  for (const AnswerEntry entry : disk.odpowiedzi) {
    if (offset + 8 > bytes) break;
    advances += 1 + static_cast<std::int64_t>(entry.odp.size());
    offset += 8 + 4 * entry.odp.size();
    if (offset > bytes) break;
    ++whole;
  }
  return {advances, whole};
}

// What loading leaves when file `f` fails after `bytes` of its bytes were read:
// tables before it from the files, it with its whole records, those after it
// as they were.
LoadOutcome FailureIn(const Engine& disk, const Bytes& files, std::size_t f, std::uint64_t bytes) {
  LoadOutcome outcome;
  const std::array<std::size_t, 3> whole = {disk.slowa.size(), disk.zdania.size(),
                                            disk.odpowiedzi.size()};
  for (std::size_t i = 0; i < f; ++i) outcome.held[i] = whole[i];
  outcome.label = kLoadLabels[f];
  if (f < 2) {
    outcome.held[f] = bytes / kRecordSizes[f];
    outcome.position = static_cast<std::int64_t>(outcome.held[f]);
    outcome.maximum = static_cast<std::int64_t>(whole[f]);
  } else {
    const auto [advances, entries] = AnswersRead(disk, bytes);
    outcome.held[f] = entries;
    outcome.position = advances;
    outcome.maximum = static_cast<std::int64_t>(files[2].size() / 4);
  }
  // The file and those after it are kept beside under second names, so no
  // save can replace them with less.
  outcome.error = KeptAs(kReadFailed, kFiles[f]);
  for (std::size_t later = f + 1; later < 3; ++later) {
    *outcome.error = UnreadKept(*outcome.error, kFiles[later]);
  }
  return outcome;
}

LoadOutcome CompleteLoad(const Engine& disk) {
  LoadOutcome outcome;
  outcome.held = {disk.slowa.size(), disk.zdania.size(), disk.odpowiedzi.size()};
  return outcome;
}

void ExpectEngineStillWorks(Engine& engine, std::uint64_t seed, const std::string& name) {
  engine.random.Seed(seed);
  const std::size_t sentences_before = engine.zdania.size();
  std::vector<std::size_t> answers_before;
  for (const AnswerEntry entry : engine.odpowiedzi) answers_before.push_back(entry.odp.size());
  VectorLog log;
  const std::vector<std::string> lines = {"Ala ma kota", "jak sie masz?", "ala ma kota",
                                          "\243adny dzie\361, \277\363\263w", "jak sie masz?"};
  for (const std::string& line : lines) Send(engine, line, log);
  IdleRemark(engine, log);
  Send(engine, "dobrze", log);
  EXPECT_EQ(log.lines.size(), 2 * lines.size() + 3) << "case: " << name;

  const std::size_t words = engine.slowa.size();
  const std::size_t sentences = engine.zdania.size();
  EXPECT_GE(engine.ostatnie, 0) << "case: " << name;
  EXPECT_LT(static_cast<std::size_t>(engine.ostatnie), sentences) << "case: " << name;
  for (std::size_t s = sentences_before; s < sentences; ++s) {
    const Tzdanie& sentence = engine.zdania[s];
    EXPECT_TRUE(std::all_of(sentence.begin(), sentence.end(),
                            [&](std::uint32_t slot) { return slot < words; }))
        << "case: " << name << ", learnt sentence " << s << " names a word past the table";
  }
  for (std::size_t e = 0; e < engine.odpowiedzi.size(); ++e) {
    const AnswerEntry entry = engine.odpowiedzi[e];
    const bool learnt_entry = e >= answers_before.size();
    if (learnt_entry) {
      EXPECT_LT(entry.zdanie, sentences) << "case: " << name << ", learnt entry " << e;
    }
    for (std::size_t k = learnt_entry ? 0 : answers_before[e]; k < entry.odp.size(); ++k) {
      EXPECT_LT(entry.odp[k], sentences) << "case: " << name << ", entry " << e << " value " << k;
    }
  }
  for (const Tzdanie& sentence : engine.zdania) {
    EXPECT_LE(RenderSentence(engine, sentence).size(), kSlotCount * (1 + kMaxWordLength))
        << "case: " << name;
  }
  EXPECT_EQ(ListWords(engine).size(), words) << "case: " << name;
  EXPECT_EQ(ListSentences(engine).size(), sentences) << "case: " << name;
  EXPECT_EQ(ListAnswers(engine).size(), engine.odpowiedzi.size()) << "case: " << name;
}

struct LoadFault {
  std::string name;
  std::vector<Fault> faults;
  LoadOutcome outcome;
};

TEST(FaultInjectionTest, LoadFailingAtEveryPointKeepsOnlyWholeRecords) {
  const Engine disk = SetA();
  // The tables in memory before each load: another set, so that a table left
  // as it was shows.
  const Engine memory = SetB();
  TempDir saved;
  {
    RecordingProgress progress;
    RecordingErrors errors;
    SaveKnowledge(disk, saved.path(), progress, errors);
    ASSERT_TRUE(errors.shown.empty());
  }
  const Bytes files = FilesIn(saved.path());

  std::vector<LoadFault> faults;
  for (std::size_t f = 0; f < 3; ++f) {
    for (std::uint64_t bytes = 0; bytes <= files[f].size(); ++bytes) {
      faults.push_back(
          {"reading " + kFiles[f] + " fails after " + std::to_string(bytes) + " of " +
               std::to_string(files[f].size()) + " bytes",
           {{kFiles[f], Op::kRead, bytes}},
           bytes < files[f].size() ? FailureIn(disk, files, f, bytes) : CompleteLoad(disk)});
    }
  }
  const std::size_t read_positions = faults.size();
  for (std::size_t f = 0; f < 3; ++f) {
    // Opening and taking the size stop before the table; the word table is
    // then cut to its first entry.
    LoadOutcome cannot_open = FailureIn(disk, files, f, 0);
    cannot_open.error = KeptAs(kCannotOpen[f], kFiles[f]);
    for (std::size_t later = f + 1; later < 3; ++later) {
      *cannot_open.error = UnreadKept(*cannot_open.error, kFiles[later]);
    }
    cannot_open.held[f] = f == 0 ? kFirstEntry : kKept;
    cannot_open.label = f == 0 ? "" : kLoadLabels[f - 1];
    if (f > 0) {
      cannot_open.position = cannot_open.maximum =
          static_cast<std::int64_t>(f == 1 ? disk.slowa.size() : disk.zdania.size());
    }
    faults.push_back({"opening " + kFiles[f] + " fails", {{kFiles[f], Op::kOpen}}, cannot_open});
    faults.push_back(
        {"taking the size of " + kFiles[f] + " fails", {{kFiles[f], Op::kSize}}, cannot_open});
    // Closing fails once the whole table is in.
    faults.push_back({"closing " + kFiles[f] + " fails",
                      {{kFiles[f], Op::kClose}},
                      FailureIn(disk, files, f, files[f].size())});
  }
  std::printf("load sweep: %zu read positions (%zu + %zu + %zu bytes), %zu other failures\n",
              read_positions, files[0].size(), files[1].size(), files[2].size(),
              faults.size() - read_positions);

  for (std::size_t i = 0; i < faults.size(); ++i) {
    const LoadFault& c = faults[i];
    SCOPED_TRACE(c.name);
    FaultyFiles faulty(c.faults);
    Engine engine = EngineWith(TablesOf(memory));
    engine.ostatnie = 4;
    RecordingProgress progress;
    RecordingErrors errors;
    largest_allocation = 0;
    LoadKnowledge(engine, saved.path(), progress, errors, faulty);
    const std::size_t largest = largest_allocation;

    const LoadOutcome& want = c.outcome;
    std::vector<ShownError> expected_errors;
    if (want.error) expected_errors.push_back(*want.error);
    EXPECT_EQ(errors.shown, expected_errors) << "case: " << c.name;
    EXPECT_LT(largest, kHugeAllocation) << "case: " << c.name;
    EXPECT_EQ(engine.ostatnie, 0) << "case: " << c.name;
    if (!want.error) {
      EXPECT_FALSE(progress.visible) << "case: " << c.name;
    } else if (want.label.empty()) {
      EXPECT_TRUE(progress.Calls().empty()) << "case: " << c.name;
    } else {
      EXPECT_TRUE(progress.visible) << "case: " << c.name;
      EXPECT_EQ(progress.label, want.label) << "case: " << c.name;
      EXPECT_EQ(progress.position, want.position) << "case: " << c.name;
      EXPECT_EQ(progress.maximum, want.maximum) << "case: " << c.name;
    }

    const auto expected = [&](const auto& from_memory, const auto& from_disk, std::size_t held) {
      auto table = held == kKept || held == kFirstEntry ? from_memory : from_disk;
      if (held != kKept) table.resize(held == kFirstEntry ? 1 : held);
      return table;
    };
    WordTable words = expected(memory.slowa, disk.slowa, want.held[0]);
    // Whatever happened, the empty word keeps its place.
    if (words.empty()) words.push_back(slowo{});
    EXPECT_EQ(WordRecords(engine.slowa), WordRecords(words)) << "case: " << c.name;
    EXPECT_EQ(engine.zdania, expected(memory.zdania, disk.zdania, want.held[1]))
        << "case: " << c.name;
    EXPECT_EQ(engine.odpowiedzi, expected(memory.odpowiedzi, disk.odpowiedzi, want.held[2]))
        << "case: " << c.name;

    ExpectEngineStillWorks(engine, i, c.name);
  }
}

}  // namespace
}  // namespace gadak
