// The folder rule on any system: a folder this user may write is used.
#include "knowledge/knowledge_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "knowledge/executable_folder.h"
#include "knowledge/folder_access.h"
#include "tests/disk_files.h"

namespace gadak {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

TEST(KnowledgeFolderTest, AWritableFolderIsUsedAndTheCheckLeavesNoTrace) {
  TempDir executable;
  TempDir data;
  EXPECT_TRUE(MayCreateFilesIn(executable.path()));
  // Checked right after the first probe and before this test writes anything itself, so whatever
  // is found here could only have been left by MayCreateFilesIn.
  EXPECT_TRUE(fs::is_empty(executable.path()));
  EXPECT_EQ(KnowledgeFolder(executable.path(), data / "GADAK"), executable.path());
  EXPECT_FALSE(MayCreateFilesIn(executable / "missing"));
  testing::WriteBytes(executable / "slowa.dat", "x");
  EXPECT_FALSE(MayCreateFilesIn(executable / "slowa.dat")) << "a file is no folder";
  // Asked again now that slowa.dat lies in the folder: a knowledge file beside the program does
  // not change the answer.
  EXPECT_EQ(KnowledgeFolder(executable.path(), data / "GADAK"), executable.path());
}

TEST(KnowledgeFolderTest, AnInstalledCopyKeepsItsKnowledgeInTheDataFolder) {
  // The installer's folder is the user's own and writable, unlike a portable
  // copy's only in the mark.
  struct Case {
    std::string name;
    std::vector<std::string> files;
    // True expects the executable's folder, false expects GADAK under the data folder.
    bool beside_executable;
  };
  const std::vector<Case> cases = {
      {"installed", {"gadak.exe", kInstalledMark}, false},
      {"installed, knowledge files copied beside it",
       {kInstalledMark, "slowa.dat", "zdania.dat"},
       false},
      {"portable, a look-alike name",
       {"gadak.exe", "zainstalowany.txt.old", "zainstalowany"},
       true},
  };
  for (const Case& c : cases) {
    TempDir executable;
    TempDir data;
    // Each file gets the same one-byte content, so the cases differ only in the names present.
    for (const std::string& file : c.files) testing::WriteBytes(executable / file, "x");
    // Without this, an unwritable folder could also lead to the data folder, and the installed
    // cases would pass without the mark being noticed.
    ASSERT_TRUE(MayCreateFilesIn(executable.path())) << "case: " << c.name;
    EXPECT_EQ(KnowledgeFolder(executable.path(), data / "GADAK"),
              c.beside_executable ? executable.path() : data / "GADAK")
        << "case: " << c.name;
  }
}

TEST(KnowledgeFolderTest, TheExecutableFolderHoldsThisProgram) {
  const fs::path folder = ExecutableFolder();
  EXPECT_TRUE(folder.is_absolute()) << folder;
  // The folder is recognised by this test's own binary, so renaming the test target means changing
  // both names here.
  EXPECT_TRUE(fs::is_regular_file(folder / "knowledge_folder_test") ||
              fs::is_regular_file(folder / "knowledge_folder_test.exe"))
      << folder;
}

TEST(KnowledgeFolderTest, NoExecutableFolderMeansTheDataFolderNotTheCurrentOne) {
  // Even when the current folder holds knowledge and may be written.
  TempDir current;
  TempDir data;
  testing::WriteBytes(current / "slowa.dat", "x");
  const fs::path was = fs::current_path();
  fs::current_path(current.path());
  // An empty path joined with a file name is relative and would resolve against the current
  // folder, where slowa.dat is waiting.
  const fs::path chosen = KnowledgeFolder({}, data / "GADAK");
  // The current folder belongs to the whole process, so it is put back before the check and before
  // `current` is deleted.
  fs::current_path(was);
  EXPECT_EQ(chosen, data / "GADAK");
}

TEST(KnowledgeFolderTest, AFileInTheWayOfTheDataFolderIsReported) {
  TempDir home;
  testing::WriteBytes(home / "GADAK", "not a folder");
  EXPECT_FALSE(MakeKnowledgeFolder(home / "GADAK"));
  // Here the plain file is the parent, so no folder can be made beneath it.
  EXPECT_FALSE(MakeKnowledgeFolder(home / "GADAK" / "below"));
  EXPECT_TRUE(MakeKnowledgeFolder(home.path())) << "an existing folder is fine";
}

}  // namespace
}  // namespace gadak
