// Faults the system itself makes, for real: a full disk, a file size limit,
// places that refuse every file, a directory or a named pipe in place of a
// knowledge file. Each must show its message and keep the previous files
// whole and loadable. Built on mounts, resource limits, signals and fork.
#include <errno.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "knowledge/knowledge_files.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/fault_sets.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using namespace gadak::testing;

// ---- A disk that runs out of space ----

// B with a sentence table too large for the small file system below.
Engine SetBTooLarge() {
  Tables t = TablesOf(SetB());
  for (std::uint32_t i = 0; i < 1000; ++i) t.zdania.push_back(Sentence({i % 5 + 1, 1}));
  return EngineWith(std::move(t));
}

void ExpectFullDiskSave(const std::filesystem::path& directory, const std::string& name) {
  const Engine a = SetA();
  const Engine b = SetB();
  const Engine too_large = SetBTooLarge();
  RecordingProgress progress;
  RecordingErrors errors;
  SaveKnowledge(too_large, directory, progress, errors);
  EXPECT_EQ(errors.shown, std::vector<ShownError>{Because(kWriteFailed, "brak miejsca na dysku")})
      << "case: " << name;
  EXPECT_EQ(progress.label, kSaveLabels[1]) << "case: " << name;
  EXPECT_EQ(FileNames(directory), kJustTheFiles) << "case: " << name;
  Engine loaded;
  RecordingErrors load_errors;
  LoadKnowledge(loaded, directory, progress, load_errors);
  EXPECT_TRUE(load_errors.shown.empty()) << "case: " << name;
  // No file is put in place before all three are written.
  ExpectTablesFrom(loaded, {&a, &a, &a}, name);

  // Once the knowledge fits again, the next save goes through.
  RecordingErrors next_errors;
  SaveKnowledge(b, directory, progress, next_errors);
  EXPECT_TRUE(next_errors.shown.empty()) << "case: " << name;
  EXPECT_EQ(FileNames(directory), kJustTheFiles) << "case: " << name;
  Engine reloaded;
  LoadKnowledge(reloaded, directory, progress, load_errors);
  EXPECT_TRUE(load_errors.shown.empty()) << "case: " << name;
  ExpectTablesFrom(reloaded, {&b, &b, &b}, name);
}

TEST(SystemFaultTest, SaveOntoAFullFileSystemKeepsThePreviousFiles) {
  TempDir dir;
  // A mount namespace of this process's own, so that the small file system
  // never shows outside the test and goes with it, whatever happens.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (" << std::strerror(errno)
                 << "); it takes CAP_SYS_ADMIN. The write sweep covers a disk filling at every "
                    "byte through the file layer, and the file size limit test a real refusal.";
  }
  SaveCleanly(SetA(), dir.path());
  ExpectFullDiskSave(dir.path(), "64 KiB tmpfs");
  EXPECT_EQ(::umount2(dir.path().c_str(), MNT_DETACH), 0) << std::strerror(errno);
}

// Knowledge files that are links into another file system are backed up as
// copies, and a copy meets a full disk for real: the save lands all the
// same, and says once that no backup was kept. The tmpfs holds the folder and
// its kopie; the files and their new versions lie on the disk outside.
TEST(SystemFaultTest, ABackupCopiedOntoAFullFileSystemIsReportedAndTheSaveLands) {
  TempDir store;
  TempDir dir;
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (" << std::strerror(errno)
                 << "); backups_test fails the backup's copy through the file layer.";
  }
  for (const std::string& name : kFiles) {
    std::filesystem::create_symlink(store / name, dir / name);
  }
  SaveCleanly(SetA(), dir.path());
  // Full to one page: the first file's copy takes it, the second finds no
  // room, and the page is free again for the save's journal once the
  // backup's copies are removed.
  int fillers = 0;
  for (;; ++fillers) {
    const std::filesystem::path filler = dir / ("filler" + std::to_string(fillers));
    std::ofstream out(filler, std::ios::binary);
    out.write(std::string(4096, 'x').data(), 4096);
    out.close();
    if (!out.good()) {
      std::filesystem::remove(filler);
      break;
    }
  }
  ASSERT_GT(fillers, 4);
  std::filesystem::remove(dir / ("filler" + std::to_string(fillers - 1)));

  RecordingProgress progress;
  RecordingErrors errors;
  EXPECT_TRUE(SaveKnowledge(SetB(), dir.path(), progress, errors));
  EXPECT_EQ(errors.shown,
            std::vector<ShownError>{Because(
                {"Wiedza została zapisana, ale jej poprzednia wersja nie została zachowana jako "
                 "kopia w folderze kopie.",
                 "Kopia wiedzy"},
                "brak miejsca na dysku")});
  TempDir reference;
  SaveCleanly(SetB(), reference.path());
  EXPECT_TRUE(FilesIn(store.path()) == FilesIn(reference.path())) << "the save landed";
  EXPECT_TRUE(std::filesystem::is_empty(dir / "kopie")) << "no half backup is left";

  // With room again (a page for each copy and the journal), the next save of
  // the day keeps the set it replaces.
  for (int n = 0; n < 4; ++n) std::filesystem::remove(dir / ("filler" + std::to_string(n)));
  RecordingErrors next_errors;
  EXPECT_TRUE(SaveKnowledge(SetA(), dir.path(), progress, next_errors));
  EXPECT_TRUE(next_errors.shown.empty()) << next_errors.shown.front();
  std::vector<std::filesystem::path> days;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "kopie")) {
    days.push_back(entry.path());
  }
  ASSERT_EQ(days.size(), 1u);
  EXPECT_TRUE(FilesIn(days[0]) == FilesIn(reference.path())) << "B, as a copy";
  EXPECT_EQ(::umount2(dir.path().c_str(), MNT_DETACH), 0) << std::strerror(errno);
}

// A file size limit makes the system itself refuse a write past a byte,
// partway through, for any user: the next best thing to a full disk.
TEST(SystemFaultTest, SaveRefusedByTheFileSizeLimitKeepsThePreviousFiles) {
  const Engine a = SetA();
  const Engine b = SetB();
  TempDir reference;
  SaveCleanly(b, reference.path());
  const Bytes b_bytes = FilesIn(reference.path());
  struct LimitCase {
    std::uint64_t limit;
    std::size_t failing;  // 3: none fails
  };
  const std::uint64_t words = b_bytes[0].size();
  const std::uint64_t sentences = b_bytes[1].size();
  const std::vector<LimitCase> cases = {
      {0, 0}, {1, 0}, {words - 1, 0}, {words, 1}, {sentences - 1, 1}, {sentences, 3}};
  ASSERT_LT(b_bytes[2].size(), words) << "the answer file must fit every limit above";
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  for (const LimitCase& c : cases) {
    const std::string name = "limit of " + std::to_string(c.limit) + " bytes";
    SCOPED_TRACE(name);
    TempDir dir;
    SaveCleanly(a, dir.path());
    const Bytes a_bytes = FilesIn(dir.path());

    // Past the limit the system sends SIGXFSZ, which would end the test;
    // ignored, the write fails with EFBIG instead.
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = c.limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    RecordingProgress progress;
    RecordingErrors errors;
    SaveKnowledge(b, dir.path(), progress, errors);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &previous), 0);
    ::signal(SIGXFSZ, old_handler);

    const std::vector<ShownError> expected =
        c.failing < 3
            ? std::vector<ShownError>{Because(kWriteFailed, "plik przekroczyłby dozwolony rozmiar")}
            : std::vector<ShownError>{};
    EXPECT_EQ(errors.shown, expected) << "case: " << name;
    const Bytes now = FilesIn(dir.path());
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(now[i] == (c.failing == 3 ? b_bytes[i] : a_bytes[i]))
          << "case: " << name << ", " << kFiles[i];
    }
    EXPECT_EQ(FileNames(dir.path()), kJustTheFiles) << "case: " << name;
  }
}

// ---- Places where no file can be written ----

TEST(SystemFaultTest, SaveWhereTheSystemRefusesEveryFileEvenToTheSuperuser) {
  // Missing directories and a file in place of the directory are covered with
  // the other save failures; these are refused by the file systems themselves.
  for (const std::filesystem::path directory : {"/proc/self", "/proc"}) {
    const std::string name = directory.string();
    RecordingProgress progress;
    RecordingErrors errors;
    SaveKnowledge(SetB(), directory, progress, errors);
    EXPECT_EQ(errors.shown, std::vector<ShownError>{Because(kCannotCreate[0],
                                                            "nie ma takiego pliku lub folderu")})
        << "case: " << name;
    EXPECT_TRUE(progress.Calls().empty()) << "case: " << name;
    for (std::size_t f = 0; f < 3; ++f) {
      EXPECT_FALSE(std::filesystem::exists(directory / TemporaryName(f))) << "case: " << name;
    }
  }
}

// A directory in place of a knowledge file cannot be opened or created: loading
// shows that file's "cannot open" message and keeps the table, and saving its
// "cannot create" message. It once read as a read error that emptied the
// table, and failed only at the rename when saving.
TEST(SystemFaultTest, KnowledgeFileThatIsADirectoryCannotBeOpenedOrCreated) {
  const Engine a = SetA();
  const Engine b = SetB();
  for (std::size_t f = 0; f < 3; ++f) {
    const std::string name = kFiles[f] + " is a directory";
    SCOPED_TRACE(name);
    TempDir dir;
    SaveCleanly(a, dir.path());
    const Bytes a_bytes = FilesIn(dir.path());
    std::filesystem::remove(dir / kFiles[f]);
    std::filesystem::create_directory(dir / kFiles[f]);

    Engine engine = EngineWith(TablesOf(b));
    RecordingProgress progress;
    RecordingErrors errors;
    LoadKnowledge(engine, dir.path(), progress, errors);
    // The files after it, which the load never reached, are kept.
    ShownError expected = kCannotOpen[f];
    std::vector<std::string> names = kJustTheFiles;
    for (std::size_t later = f + 1; later < 3; ++later) {
      expected = UnreadKept(expected, kFiles[later]);
      names.push_back(kFiles[later] + ".uszkodzony");
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(errors.shown, std::vector<ShownError>{expected}) << "case: " << name;
    // Tables before the directory come from the files; it and those after it
    // stay as they were, but the word table is cut to its first entry.
    EXPECT_EQ(WordRecords(engine.slowa), WordRecords(f == 0 ? WordTable{b.slowa[0]} : a.slowa))
        << "case: " << name;
    EXPECT_EQ(engine.zdania, f > 1 ? a.zdania : b.zdania) << "case: " << name;
    EXPECT_EQ(engine.odpowiedzi, b.odpowiedzi) << "case: " << name;

    RecordingErrors save_errors;
    SaveKnowledge(b, dir.path(), progress, save_errors);
    EXPECT_EQ(save_errors.shown,
              std::vector<ShownError>{Because(kCannotCreate[f], "w tym miejscu jest folder")})
        << "case: " << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / kFiles[f])) << "case: " << name;
    for (std::size_t i = 0; i < 3; ++i) {
      if (i == f) continue;
      EXPECT_TRUE(ReadBytes(dir / kFiles[i]) == a_bytes[i])
          << "case: " << name << ", " << kFiles[i];
    }
    EXPECT_EQ(FileNames(dir.path()), names) << "case: " << name;
  }
}

// A named pipe in place of a knowledge file is never replaced, and the save
// says only that it could not make the file: nothing denied it anything. It
// once said "brak uprawnień".
TEST(SystemFaultTest, SaveOverANamedPipeGivesNoReasonOfAccess) {
  for (std::size_t f = 0; f < 3; ++f) {
    const std::string name = kFiles[f] + " is a named pipe";
    TempDir dir;
    SaveCleanly(SetA(), dir.path());
    const Bytes a_bytes = FilesIn(dir.path());
    std::filesystem::remove(dir / kFiles[f]);
    ASSERT_EQ(::mkfifo((dir / kFiles[f]).c_str(), 0666), 0) << std::strerror(errno);
    RecordingProgress progress;
    RecordingErrors errors;
    EXPECT_FALSE(SaveKnowledge(SetB(), dir.path(), progress, errors)) << "case: " << name;
    EXPECT_EQ(errors.shown, std::vector<ShownError>{kCannotCreate[f]}) << "case: " << name;
    EXPECT_EQ(std::filesystem::status(dir / kFiles[f]).type(), std::filesystem::file_type::fifo)
        << "case: " << name;
    for (std::size_t i = 0; i < 3; ++i) {
      if (i == f) continue;
      EXPECT_TRUE(ReadBytes(dir / kFiles[i]) == a_bytes[i])
          << "case: " << name << ", " << kFiles[i];
    }
  }
}

// A knowledge file that is a named pipe counts as one that cannot be opened.
// Opening it for reading once waited for a writer that never came, so each
// load runs in a child, killed if it has not returned in time.
TEST(SystemFaultTest, KnowledgeFileThatIsAPipeDoesNotHangLoading) {
  constexpr auto kPatience = std::chrono::seconds(2);
  std::vector<std::unique_ptr<TempDir>> dirs;
  std::vector<pid_t> children;
  for (std::size_t f = 0; f < 3; ++f) {
    dirs.push_back(std::make_unique<TempDir>());
    const std::filesystem::path directory = dirs.back()->path();
    SaveCleanly(SetA(), directory);
    std::filesystem::remove(directory / kFiles[f]);
    ASSERT_EQ(::mkfifo((directory / kFiles[f]).c_str(), 0666), 0) << std::strerror(errno);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Engine engine = SetB();
      RecordingProgress progress;
      RecordingErrors errors;
      LoadKnowledge(engine, directory, progress, errors);
      ::_exit(errors.shown.size() <= 1 ? 0 : 1);
    }
    children.push_back(child);
  }
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (std::size_t f = 0; f < 3; ++f) {
    const std::string name = kFiles[f] + " is a named pipe";
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(children[f], &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (done == 0) {
      ::kill(children[f], SIGKILL);
      ::waitpid(children[f], &status, 0);
      ADD_FAILURE() << "case: " << name << ": loading still waits after " << kPatience.count()
                    << " s";
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "case: " << name << ": the load ended with status " << status;
  }
}

}  // namespace
}  // namespace gadak
