// What interrupted saves left beside the knowledge goes at the next load or
// save, on the real file layer, and nothing else does; these tests run on
// Linux and, cross-built, under Wine.
#include "knowledge/leftovers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "knowledge/knowledge_files.h"
#include "knowledge/loaded_files.h"
#include "knowledge/save_journal.h"
#include "tests/disk_files.h"
#include "tests/faulty_files.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/save_sets.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using namespace gadak::testing;
namespace fs = std::filesystem;

// Files an interrupted save of this program leaves: each goes.
const std::vector<std::string> kLeftovers = {
    "slowa.dat.0123456789abcdef.tmp",  "zdania.dat.fedcba9876543210.tmp",
    "odpwdz.dat.00000000000000ff.tmp", "gadak.zapis.a0b1c2d3e4f50617.tmp",
    "zdania.dat.0123456789abcdef.old", "odpwdz.dat.ffffffffffffffff.old",
};

// Files no save of this program makes: each stays. No two names here or
// above differ in case alone, which Windows' file names ignore.
const std::vector<std::string> kForeign = {
    "zdania.dat.tmp",
    "zdania.dat.123.tmp",
    "zdania.dat.0123456789ABCDEG.tmp",
    "zdania.dat.0123456789ABCDEF.tmp",   // this program writes lowercase
    "zdania.dat.0123456789abcde.tmp",    // 15 digits
    "zdania.dat.0123456789abcdef0.tmp",  // 17 digits
    "zdania.dat.0123456789abcdef.tmp.bak",
    "odpwdz.dat.2222222222222222.TMP",
    "zdania.dat0123456789abcdef.tmp",
    "zdania.dat..0123456789abcdef.tmp",
    "Slowa.dat.1111111111111111.tmp",
    "x.0123456789abcdef.tmp",
    "dialogi.txt.0123456789abcdef.tmp",
    "zdania.dat.uszkodzony",
    "gadak.lock.0123456789abcdef.tmp",
    "zdania.dat.old",
    "slowa.dat.3333333333333333.Old",
    "gadak.zapis.a0b1c2d3e4f50617.old",  // the journal is never linked
};

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The three knowledge files, then `extra`, sorted as FileNames sorts.
std::vector<std::string> KnowledgeAnd(const std::vector<std::string>& extra) {
  std::vector<std::string> names = {"slowa.dat", "zdania.dat", "odpwdz.dat"};
  names.insert(names.end(), extra.begin(), extra.end());
  return Sorted(names);
}

void Make(const fs::path& directory, const std::vector<std::string>& names) {
  for (const std::string& name : names) WriteBytes(directory / name, "x" + name);
}

// A folder holding a set of knowledge saved whole.
class LeftoversTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SaveKnowledge(engine, dir.path(), progress, errors)); }

  const Engine engine = GeneratedTables(1, 40, 30, 30);
  TempDir dir;
  RecordingProgress progress;
  RecordingErrors errors;
};

TEST(LeftoverNames, OnlyTheNamesOfInterruptedSavesCount) {
  for (const std::string& name : kLeftovers) EXPECT_TRUE(IsLeftoverName(name)) << name;
  for (const std::string& name : kForeign) EXPECT_FALSE(IsLeftoverName(name)) << name;
  const fs::path released = ReleasedName("/k/zdania.dat.0123456789abcdef.tmp");
  EXPECT_EQ(released, fs::path("/k/zdania.dat.0123456789abcdef.old"));
  EXPECT_TRUE(IsLeftoverName(released.filename()));
}

TEST_F(LeftoversTest, EveryLoadAndSaveRemovesLeftoversAndNothingElse) {
  Make(dir.path(), kForeign);
  // A folder under a leftover's name is no file this program made.
  fs::create_directory(dir / "odpwdz.dat.0123456789abcdef.tmp");
  std::vector<std::string> kept = kForeign;
  kept.push_back("odpwdz.dat.0123456789abcdef.tmp");

  Make(dir.path(), kLeftovers);
  Engine loaded;
  EXPECT_TRUE(LoadKnowledge(loaded, dir.path(), progress, errors));
  EXPECT_EQ(FileNames(dir.path()), KnowledgeAnd(kept)) << "after a load";

  Make(dir.path(), kLeftovers);
  EXPECT_TRUE(SaveKnowledge(engine, dir.path(), progress, errors));
  EXPECT_EQ(FileNames(dir.path()), KnowledgeAnd(kept)) << "after a save";
  EXPECT_TRUE(errors.shown.empty());
  for (const std::string& name : kForeign) EXPECT_EQ(ReadBytes(dir / name), "x" + name) << name;
}

TEST_F(LeftoversTest, ALinkUnderALeftoversNameStaysAndSoDoesWhatItLeadsTo) {
  WriteBytes(dir / "cel", "cel");
  std::error_code error;
  fs::create_symlink(dir / "cel", dir / "zdania.dat.0123456789abcdef.tmp", error);
  if (error) GTEST_SKIP() << "no symbolic link can be made here: " << error.message();
  RemoveLeftovers(DefaultFileLayer(), KnowledgePaths(dir.path()));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "zdania.dat.0123456789abcdef.tmp")));
  EXPECT_EQ(ReadBytes(dir / "cel"), "cel");
}

// A journal still standing may need every file it names for the next load:
// here it no longer matches the files, so the load leaves it and its files.
TEST_F(LeftoversTest, FilesAStandingJournalNamesStay) {
  Journal journal;
  for (std::size_t i = 0; i < 3; ++i) journal[i] = {kLeftovers[i], 7};
  WriteBytes(dir / kJournalName, JournalBytes(journal));
  Make(dir.path(), kLeftovers);

  Engine loaded;
  EXPECT_TRUE(LoadKnowledge(loaded, dir.path(), progress, errors));
  EXPECT_TRUE(errors.shown.empty());
  EXPECT_EQ(FileNames(dir.path()),
            KnowledgeAnd({kLeftovers[0], kLeftovers[1], kLeftovers[2], kJournalName}));

  // One that cannot be made sense of may name anything: nothing goes.
  WriteBytes(dir / kJournalName, "GADAK zapis 1\nuciety");
  Make(dir.path(), {kLeftovers[3]});
  RemoveLeftovers(DefaultFileLayer(), KnowledgePaths(dir.path()));
  EXPECT_EQ(FileNames(dir.path()), KnowledgeAnd({kLeftovers[0], kLeftovers[1], kLeftovers[2],
                                                 kLeftovers[3], kJournalName}));
}

// A leftover only takes space: failing to list or remove it is shown to no
// one and stops neither a load nor a save.
TEST_F(LeftoversTest, FailingToRemoveALeftoverStopsNothingAndShowsNothing) {
  const std::vector<std::vector<Fault>> fault_sets = {
      {{dir.path().filename().string(), Op::kList}},
      {{kLeftovers[0], Op::kRemove}, {kLeftovers[1], Op::kRemove}},
  };
  for (const std::vector<Fault>& faults : fault_sets) {
    Make(dir.path(), kLeftovers);
    FaultyFiles files(faults);
    Engine loaded;
    EXPECT_TRUE(LoadKnowledge(loaded, dir.path(), progress, errors, files));
    EXPECT_TRUE(SaveKnowledge(loaded, dir.path(), progress, errors, files));
    EXPECT_TRUE(errors.shown.empty()) << faults.front().file;
    const std::vector<std::string> names = FileNames(dir.path());
    EXPECT_TRUE(std::find(names.begin(), names.end(), kLeftovers[0]) != names.end())
        << faults.front().file << ": the fault was never met";
  }
  // The next load without a fault finishes the work.
  Engine loaded;
  EXPECT_TRUE(LoadKnowledge(loaded, dir.path(), progress, errors));
  EXPECT_EQ(FileNames(dir.path()), KnowledgeAnd({}));
}

// Holds each removal of a name ending in ".old" until `go` is set, and counts
// the links made.
class HeldRemovals : public FaultInjectingFiles {
 public:
  HeldRemovals() : FaultInjectingFiles(DefaultFileLayer()) {}
  std::promise<void> go;
  std::atomic<int> links = 0;

 protected:
  Fate Before(const Call& call) override {
    if (call.op == Op::kLink) ++links;
    // Bounded, so that a removal made inside the save fails the test below
    // rather than hanging it.
    if (call.op == Op::kRemove && call.file.ends_with(".old"))
      gate_.wait_for(std::chrono::seconds(5));
    return Fate::Go();
  }

 private:
  std::shared_future<void> gate_ = go.get_future().share();
};

// Once the day's backup is kept, a save links the set it replaces instead,
// and returns before those names go.
TEST_F(LeftoversTest, ALaterSaveReturnsBeforeTheReplacedFilesAreLetGoOf) {
  ASSERT_TRUE(SaveKnowledge(engine, dir.path(), progress, errors));  // the day's backup
  std::map<std::string, std::string> old_bytes;
  for (const std::string& name : KnowledgeAnd({})) old_bytes[name] = ReadBytes(dir / name);
  const Engine grown = GeneratedTables(2, 50, 40, 40);
  HeldRemovals files;
  {
    LoadedFiles loaded;
    NoQuestion question;
    ASSERT_TRUE(gadak::SaveKnowledge(grown, loaded, dir.path(), progress, errors, question, files));
    EXPECT_EQ(files.links, 3);
    std::vector<std::string> released;
    for (const std::string& name : FileNames(dir.path())) {
      if (IsLeftoverName(name)) released.push_back(name);
    }
    ASSERT_EQ(released.size(), 3u);
    for (const std::string& name : released) {
      const std::string replaced = name.substr(0, name.find(".dat.") + 4);
      EXPECT_EQ(ReadBytes(dir / name), old_bytes[replaced]) << name;
    }
    files.go.set_value();
    loaded.released.Wait();
    EXPECT_EQ(FileNames(dir.path()), KnowledgeAnd({}));
  }
  Engine loaded;
  EXPECT_TRUE(LoadKnowledge(loaded, dir.path(), progress, errors));
  EXPECT_TRUE(SameTables(loaded, grown));
  EXPECT_TRUE(errors.shown.empty());
}

// Refuses the links of the files named, as a file system without links
// would, and counts the refusals.
class RefusedLinks : public FaultInjectingFiles {
 public:
  explicit RefusedLinks(std::vector<std::string> refused)
      : FaultInjectingFiles(DefaultFileLayer()), refused_(std::move(refused)) {}
  int refusals = 0;

 protected:
  Fate Before(const Call& call) override {
    if (call.op != Op::kLink ||
        std::find(refused_.begin(), refused_.end(), call.file) == refused_.end()) {
      return Fate::Go();
    }
    ++refusals;
    return Fate::Fail();
  }

 private:
  std::vector<std::string> refused_;
};

// Where no link can be made the save goes on as it would without one.
TEST_F(LeftoversTest, ALinkThatFailsLeavesTheSaveAsWithoutOne) {
  const std::vector<std::vector<std::string>> refused_sets = {
      {"slowa.dat", "zdania.dat", "odpwdz.dat"},
      {"zdania.dat"},
  };
  ASSERT_TRUE(SaveKnowledge(engine, dir.path(), progress, errors));  // the day's backup
  int seed = 3;
  for (const std::vector<std::string>& refused : refused_sets) {
    const std::string name = std::to_string(refused.size()) + " refused";
    const Engine grown = GeneratedTables(seed++, 50, 40, 40);
    RefusedLinks files(refused);
    EXPECT_TRUE(SaveKnowledge(grown, dir.path(), progress, errors, files)) << name;
    EXPECT_EQ(files.refusals, static_cast<int>(refused.size())) << name;
    EXPECT_TRUE(errors.shown.empty()) << name;
    EXPECT_EQ(FileNames(dir.path()), KnowledgeAnd({})) << name;
    Engine loaded;
    EXPECT_TRUE(LoadKnowledge(loaded, dir.path(), progress, errors));
    EXPECT_TRUE(SameTables(loaded, grown)) << name;
  }
}

}  // namespace
}  // namespace gadak
