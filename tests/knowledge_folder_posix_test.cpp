// The folder rule where folders have permission bits and an owner: read-only
// folders and someone else's folder (POSIX only; Windows decides by access
// lists, which Wine does not enforce). And a program folder whose name is not
// UTF-8, which only POSIX names allow.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "knowledge/folder_access.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/knowledge_folder.h"
#include "quiet_screen.h"
#include "tests/disk_files.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using gadak::testing::LoadKnowledge;
using gadak::testing::SaveKnowledge;

using testing::TempDir;
namespace fs = std::filesystem;

// A folder that loses its write bits for the length of a test and gets them
// back, so that it can be removed afterwards.
class ReadOnlyWhileAlive {
 public:
  explicit ReadOnlyWhileAlive(fs::path folder) : folder_(std::move(folder)) {
    testing::MakeReadOnly(folder_);
  }
  ~ReadOnlyWhileAlive() { fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add); }

 private:
  fs::path folder_;
};

TEST(KnowledgeFolderTest, ExecutableFolderWhenItHoldsKnowledgeOrIsWritable) {
  struct Case {
    std::string name;
    bool read_only;
    std::vector<std::string> files;
    bool beside_executable;
  };
  const std::vector<Case> cases = {
      {"writable, empty (a fresh build folder)", false, {}, true},
      {"writable, with its files (a portable copy)", false, {"slowa.dat", "zdania.dat"}, true},
      {"read-only, holds the word file", true, {"slowa.dat"}, true},
      {"read-only, holds only the answer file", true, {"gadak", "odpwdz.dat"}, true},
      {"read-only, holds only the sentence file", true, {"zdania.dat"}, true},
      {"read-only, only the program (an installed copy)", true, {"gadak"}, false},
      {"read-only, a name that is not a knowledge file", true, {"slowa.dat.tmp", "slowa"}, false},
  };
  for (const Case& c : cases) {
    TempDir executable;
    TempDir data;
    for (const std::string& file : c.files) testing::WriteBytes(executable / file, "x");
    std::optional<ReadOnlyWhileAlive> read_only;
    if (c.read_only) read_only.emplace(executable.path());

    EXPECT_EQ(MayCreateFilesIn(executable.path()), !c.read_only) << "case: " << c.name;
    EXPECT_EQ(KnowledgeFolder(executable.path(), data / "GADAK"),
              c.beside_executable ? executable.path() : data / "GADAK")
        << "case: " << c.name;
  }
}

TEST(KnowledgeFolderTest, SomeoneElsesFolderIsNotWritableEvenForTheSuperuser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder to another user";
  // Like /usr/bin for an ordinary user: owned by someone else, writable by its
  // owner alone. The superuser is judged by the same bits.
  TempDir executable;
  TempDir data;
  ASSERT_EQ(::chown(executable.path().c_str(), 65534, 65534), 0);
  fs::permissions(executable.path(), fs::perms(0755));
  EXPECT_FALSE(MayCreateFilesIn(executable.path()));
  EXPECT_EQ(KnowledgeFolder(executable.path(), data / "GADAK"), data / "GADAK");
}

TEST(KnowledgeFolderTest, MissingDataFolderIsMadeAndTheFirstSaveLandsThere) {
  TempDir executable;
  TempDir home;
  ReadOnlyWhileAlive read_only(executable.path());
  const fs::path data = home / ".local/share/GADAK";
  const fs::path folder = KnowledgeFolder(executable.path(), data);
  ASSERT_EQ(folder, data);
  EXPECT_FALSE(fs::exists(data)) << "the choice alone must not make the folder";

  Engine engine;
  testing::QuietScreen screen;
  LoadKnowledge(engine, folder, screen, screen);  // the first start: nothing to load
  EXPECT_EQ(screen.errors, 1);
  Send(engine, "dzien dobry", screen);

  ASSERT_TRUE(MakeKnowledgeFolder(folder));
  testing::QuietScreen saving;
  SaveKnowledge(engine, folder, saving, saving);
  EXPECT_EQ(saving.errors, 0) << saving.first_error;
  for (const char* name : kKnowledgeFileNames)
    EXPECT_TRUE(fs::is_regular_file(data / name)) << name;
  EXPECT_TRUE(fs::is_empty(executable.path()));

  Engine again;
  testing::QuietScreen loading;
  LoadKnowledge(again, folder, loading, loading);
  EXPECT_EQ(loading.errors, 0) << loading.first_error;
  EXPECT_TRUE(WordExists(again, "dobry"));
  EXPECT_EQ(again.zdania.size(), engine.zdania.size());
}

// Runs `program` with `arguments` in the folder `in`; its exit status, or -1.
int RunIn(const fs::path& in, const fs::path& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(in.c_str()) == 0) ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(KnowledgeFolderTest, AProgramFolderNamedInBytesThatAreNotUtf8KeepsTheKnowledge) {
  // The program copied into such a folder and started from another one: the
  // files are looked for and saved beside it, not in the current folder nor
  // in the data folder, and a second start learns what the first saved.
  TempDir root;
  const fs::path folder = root / "\xff\xfe-gadak";
  const fs::path current = root / "current";
  const fs::path data = root / "data";
  ASSERT_TRUE(fs::create_directory(folder));
  ASSERT_TRUE(fs::create_directory(current));
  fs::copy_file(GADAK_FOLDER_DRIVER, folder / "gadak");

  ASSERT_EQ(RunIn(current, folder / "gadak", {data.string(), "dzien dobry"}), 0);
  for (const char* name : kKnowledgeFileNames) {
    EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
  }
  EXPECT_TRUE(fs::is_empty(current));
  EXPECT_FALSE(fs::exists(data));

  ASSERT_EQ(RunIn(current, folder / "gadak", {data.string(), "dobry wieczor"}), 0);
  Engine engine;
  testing::QuietScreen loading;
  ASSERT_TRUE(LoadKnowledge(engine, folder, loading, loading));
  EXPECT_EQ(loading.errors, 0) << loading.first_error;
  EXPECT_TRUE(WordExists(engine, "dzien")) << "the second start lost what the first saved";
  EXPECT_TRUE(WordExists(engine, "wieczor"));
  EXPECT_TRUE(fs::is_empty(current));
  EXPECT_FALSE(fs::exists(data));
}

}  // namespace
}  // namespace gadak
