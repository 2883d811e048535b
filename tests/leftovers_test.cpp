// What interrupted saves left beside the knowledge goes at the next load or
// save, on the real file layer, and nothing else does; these tests run on
// Linux and, cross-built, under Wine.
#include "knowledge/leftovers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "knowledge/save_journal.h"
#include "tests/disk_files.h"
#include "tests/faulty_files.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using namespace gadak::testing;
namespace fs = std::filesystem;

// Files an interrupted save of this program leaves: each goes.
const std::vector<std::string> kLeftovers = {
    "slowa.dat.0123456789abcdef.tmp",
    "zdania.dat.fedcba9876543210.tmp",
    "odpwdz.dat.00000000000000ff.tmp",
    "gadak.zapis.a0b1c2d3e4f50617.tmp",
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

}  // namespace
}  // namespace gadak
