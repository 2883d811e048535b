// The knowledge files against what other programs, a careless past and a
// hostile folder leave around them, on the real file system and with real
// processes: leftovers of a crash, links, modes and owners, a second copy of
// the program saving at the same time, files that fail to load, sizes that
// cannot fit in memory.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/teach.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/loaded_files.h"
#include "tests/disk_files.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using namespace gadak::testing;

using Bytes = std::array<std::string, 3>;

Bytes FilesIn(const std::filesystem::path& directory) {
  return {ReadBytes(directory / kFiles[0]), ReadBytes(directory / kFiles[1]),
          ReadBytes(directory / kFiles[2])};
}

// Saves `engine` into `directory`; the messages shown, if any.
std::vector<ShownError> Save(const Engine& engine, const std::filesystem::path& directory) {
  RecordingProgress progress;
  RecordingErrors errors;
  SaveKnowledge(engine, directory, progress, errors);
  return errors.shown;
}

Bytes SavedBytes(const Engine& engine) {
  TempDir dir;
  EXPECT_TRUE(Save(engine, dir.path()).empty());
  return FilesIn(dir.path());
}

// Runs `body` in a child process that must end with status 0 within
// `seconds`; a hang or a crash fails the test.
template <typename Body>
void InChild(const std::string& name, int seconds, Body body) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(static_cast<unsigned>(seconds));
    ::_exit(body());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "case: " << name << ": the child "
      << (WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status))
                              : "exited with " + std::to_string(WEXITSTATUS(status)));
}

TEST(KnowledgeSafetyTest, LeftoversOfAnEarlierCrashNeverTakeASave) {
  const Engine old_set = GeneratedTables(1, 50, 60, 70);
  const Engine new_set = GeneratedTables(2, 80, 90, 100);
  const Bytes new_bytes = SavedBytes(new_set);
  using Make =
      void (*)(const std::filesystem::path& leftover, const std::filesystem::path& outside);
  const std::vector<std::pair<std::string, Make>> cases = {
      {"a file", [](const auto& at, const auto&) { WriteBytes(at, "half a file"); }},
      {"a directory", [](const auto& at, const auto&) { std::filesystem::create_directory(at); }},
      {"a link to another file of the user",
       [](const auto& at, const auto& outside) { std::filesystem::create_symlink(outside, at); }},
      {"a named pipe",
       [](const auto& at, const auto&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
  };
  for (const auto& [name, make] : cases) {
    TempDir dir, elsewhere;
    ASSERT_TRUE(Save(old_set, dir.path()).empty());
    const std::filesystem::path outside = elsewhere / "letter.txt";
    WriteBytes(outside, "the user's letter");
    // The fixed names of temporary files that earlier versions used.
    for (const std::string& file : kFiles) make(dir / (file + ".tmp"), outside);
    const std::vector<std::string> names_before = FileNames(dir.path());

    // A child, so that a save hanging on the pipe fails the test instead of blocking it.
    InChild(name, 20, [&] { return Save(new_set, dir.path()).empty() ? 0 : 1; });
    EXPECT_TRUE(FilesIn(dir.path()) == new_bytes) << "case: " << name;
    EXPECT_EQ(ReadBytes(outside), "the user's letter") << "case: " << name;
    EXPECT_EQ(FileNames(dir.path()), names_before) << "case: " << name << ": leftovers stay";
    for (const std::string& file : kFiles) {
      EXPECT_FALSE(std::filesystem::is_symlink(dir / file)) << "case: " << name;
    }
  }
}

TEST(KnowledgeSafetyTest, ReplacedFilesKeepTheirModeOwnerAndLinks) {
  const Engine old_set = GeneratedTables(3, 50, 60, 70);
  const Engine new_set = GeneratedTables(4, 80, 90, 100);
  const Bytes new_bytes = SavedBytes(new_set);
  TempDir dir, elsewhere;
  ASSERT_TRUE(Save(old_set, dir.path()).empty());
  // The sentences live in another folder, reached through a relative link.
  const std::filesystem::path target = elsewhere / "zdania-prawdziwe.dat";
  std::filesystem::rename(dir / kFiles[1], target);
  std::filesystem::create_symlink(std::filesystem::relative(target, dir.path()), dir / kFiles[1]);
  ASSERT_EQ(::chmod((dir / kFiles[0]).c_str(), 0600), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // Writable by others, as the process is no longer its owner.
  ASSERT_EQ(::chmod((dir / kFiles[2]).c_str(), 0646), 0);
  const bool superuser = ::geteuid() == 0;
  if (superuser) {
    ASSERT_EQ(::chown((dir / kFiles[2]).c_str(), 1234, 5678), 0);
  }

  ASSERT_TRUE(Save(new_set, dir.path()).empty());
  EXPECT_TRUE(FilesIn(dir.path()) == new_bytes);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / kFiles[1]));
  EXPECT_EQ(ReadBytes(target), new_bytes[1]);
  EXPECT_EQ(FileNames(elsewhere.path()), std::vector<std::string>{"zdania-prawdziwe.dat"});
  const std::array<std::pair<std::filesystem::path, mode_t>, 3> modes = {
      {{dir / kFiles[0], 0600}, {target, 0640}, {dir / kFiles[2], 0646}}};
  for (const auto& [path, mode] : modes) {
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << path;
  }
  if (superuser) {
    struct stat st;
    ASSERT_EQ(::stat((dir / kFiles[2]).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
}

TEST(KnowledgeSafetyTest, AFileThatFailedToLoadIsKeptBeforeASaveReplacesIt) {
  const Engine disk = GeneratedTables(5, 50, 60, 70);
  TempDir dir;
  ASSERT_TRUE(Save(disk, dir.path()).empty());
  // One damaged count: the answers past it cannot be read.
  std::string answers = ReadBytes(dir / kFiles[2]);
  answers += Le32({5, 0xFFFFFFF0});
  WriteBytes(dir / kFiles[2], answers);

  Engine loaded;
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(loaded, dir.path(), progress, errors);
  EXPECT_EQ(errors.shown, std::vector<ShownError>{KeptAs(kReadFailed, kFiles[2])});
  ASSERT_EQ(loaded.odpowiedzi.size(), disk.odpowiedzi.size()) << "the damaged entry is left out";
  ASSERT_TRUE(Save(loaded, dir.path()).empty());
  EXPECT_EQ(ReadBytes(dir / "odpwdz.dat.uszkodzony"), answers);
  EXPECT_LT(ReadBytes(dir / kFiles[2]).size(), answers.size());

  // Loading the same damaged file again keeps nothing twice; another damaged
  // file takes the next name.
  WriteBytes(dir / kFiles[2], answers.substr(0, answers.size() - 2));
  LoadKnowledge(loaded, dir.path(), progress, errors);
  EXPECT_EQ(errors.shown.back(),
            Because(kReadFailed, "plik zachowano obok jako odpwdz.dat.uszkodzony2"));
  EXPECT_EQ(FileNames(dir.path()),
            (std::vector<std::string>{"odpwdz.dat", "odpwdz.dat.uszkodzony",
                                      "odpwdz.dat.uszkodzony2", "slowa.dat", "zdania.dat"}));
}

TEST(KnowledgeSafetyTest, ABusyFolderIsReportedAndLeftAlone) {
  const Engine disk = GeneratedTables(6, 50, 60, 70);
  TempDir dir;
  ASSERT_TRUE(Save(disk, dir.path()).empty());
  const Bytes before = FilesIn(dir.path());
  LockRefusal refusal;
  const std::unique_ptr<FolderLock> other = DefaultFileLayer().LockFolder(dir.path(), &refusal);
  ASSERT_NE(other, nullptr);
  const std::string busy_reason =
      "folder wiedzy jest zajęty przez inną kopię GADAKA, spróbuj za chwilę";

  // Flocks held by one process exclude its other descriptors too, so the
  // second copy can be this same process.
  EXPECT_EQ(Save(GeneratedTables(7, 5, 5, 5), dir.path()),
            std::vector<ShownError>{Because(kCannotCreate[0], busy_reason)});
  EXPECT_TRUE(FilesIn(dir.path()) == before);
  Engine engine = GeneratedTables(8, 5, 5, 5);
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(engine, dir.path(), progress, errors);
  EXPECT_EQ(errors.shown, std::vector<ShownError>{Because(kCannotOpen[0], busy_reason)});
  EXPECT_EQ(engine.slowa.size(), 5u) << "the tables stay as they were";
}

TEST(KnowledgeSafetyTest, TwoProgramsSavingAtOnceLeaveOneWholeSet) {
  const std::array<Engine, 2> sets = {GeneratedTables(9, 3000, 40000, 30000),
                                      GeneratedTables(10, 2000, 30000, 40000)};
  const std::array<Bytes, 2> bytes = {SavedBytes(sets[0]), SavedBytes(sets[1])};
  TempDir dir;
  ASSERT_TRUE(Save(sets[0], dir.path()).empty());
  constexpr int kSaves = 25;
  std::array<pid_t, 2> children{};
  std::array<int, 2> pipes_read{};
  for (int c = 0; c < 2; ++c) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      ::alarm(120);
      // Each save either lands or says the folder is busy; a load sees one
      // save's whole set, or is told the folder is busy.
      int landed = 0;
      for (int i = 0; i < kSaves; ++i) {
        const std::vector<ShownError> shown = Save(sets[c], dir.path());
        if (shown.empty()) {
          ++landed;
        } else if (shown.size() != 1 || shown[0].text.find("zaj") == std::string::npos) {
          ::_exit(2);
        }
        Engine loaded;
        RecordingProgress progress;
        RecordingErrors errors;
        LoadKnowledge(loaded, dir.path(), progress, errors);
        const auto whole_set = [&](const Engine& set) {
          return WordRecords(loaded.slowa) == WordRecords(set.slowa) &&
                 loaded.zdania == set.zdania && loaded.odpowiedzi == set.odpowiedzi;
        };
        if (errors.shown.empty() && !whole_set(sets[0]) && !whole_set(sets[1])) ::_exit(3);
      }
      const char count = static_cast<char>(landed);
      ::_exit(::write(fds[1], &count, 1) == 1 ? 0 : 4);
    }
    ::close(fds[1]);
    pipes_read[c] = fds[0];
  }
  int landed_total = 0;
  for (int c = 0; c < 2; ++c) {
    int status = 0;
    ASSERT_EQ(::waitpid(children[c], &status, 0), children[c]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "child " << c << " ended with " << status
        << " (exit 2: a save failed other than busy; 3: a load mixed the two sets)";
    char count = 0;
    if (::read(pipes_read[c], &count, 1) == 1) landed_total += count;
    ::close(pipes_read[c]);
  }
  EXPECT_GT(landed_total, 0);
  const Bytes now = FilesIn(dir.path());
  EXPECT_TRUE(now == bytes[0] || now == bytes[1]) << "the folder mixes the two sets";
}

TEST(KnowledgeSafetyTest, FilesTooLargeForMemoryAreRefusedWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
  struct Case {
    std::string name;
    std::size_t file;
    std::uint64_t size;  // sparse: no disk space is taken
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"8 GB of empty sentences", 1, std::uint64_t{8} << 30, "za mało pamięci"},
      // More 4-byte records than a 32-bit index can number.
      {"16 GB of answers", 2, (std::uint64_t{16} << 30) + 8, "plik jest zbyt duży"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(Save(GeneratedTables(11, 10, 10, 10), dir.path()).empty());
    std::filesystem::resize_file(dir / kFiles[c.file], c.size);
    // Loaded with 1 GB of address space, in a bounded time.
    InChild(c.name, 60, [&] {
      const rlimit limit{std::uint64_t{1} << 30, std::uint64_t{1} << 30};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) return 5;
      Engine engine;
      RecordingProgress progress;
      RecordingErrors errors;
      LoadKnowledge(engine, dir.path(), progress, errors);
      ShownError expected = Because(
          kReadFailed, c.reason + "; plik zachowano obok jako " + kFiles[c.file] + ".uszkodzony");
      for (std::size_t later = c.file + 1; later < kFiles.size(); ++later) {
        expected = UnreadKept(expected, kFiles[later]);
      }
      if (errors.shown != std::vector<ShownError>{expected}) {
        for (const ShownError& e : errors.shown) std::fprintf(stderr, "%s\n", e.text.c_str());
        return 1;
      }
      return engine.slowa.size() == 10 ? 0 : 2;
    });
  }
}

// ---- Files this copy did not load, or another copy saved since ----

// Answers every question as told and records what was asked.
struct ScriptedQuestion : Question {
  bool yes = false;
  Answer answer = Answer::kCancel;
  std::vector<std::string> asked;
  bool AskYesNo(std::string_view text, std::string_view) override {
    asked.push_back(Cp1250ToUtf8(text));
    return yes;
  }
  Answer AskReplace(std::string_view text, std::string_view) override {
    asked.push_back(Cp1250ToUtf8(text));
    return answer;
  }
};

// What a file holds: its bytes, or for a sparse giant its size, identity and
// the ends written into it (a second link is the same file, byte for byte).
std::string Content(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "missing";
  if (st.st_size < (std::int64_t{64} << 20)) return ReadBytes(path);
  std::ifstream in(path, std::ios::binary);
  std::string head(64, '\0'), tail(64, '\0');
  in.read(head.data(), 64);
  in.seekg(-64, std::ios::end);
  in.read(tail.data(), 64);
  return "size " + std::to_string(st.st_size) + " file " + std::to_string(st.st_ino) + " " + head +
         tail;
}

// Learns one line, so that a save has something new to write.
void Learn(Engine& engine, std::string_view line) {
  Lesson lesson;
  LearnLine(engine, line, lesson);
}

// An ordinary user's identity, for what the superuser could read anyway.
constexpr uid_t kNobody = 65534;

bool DropToNobody() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

TEST(KnowledgeSafetyTest, FilesNotLoadedWholeOutliveTheNextSave) {
  enum class Cause { kTooLarge, kUnreadable, kDamaged };
  struct Case {
    std::string name;
    std::size_t file;
    Cause cause;
  };
  // Words and sentences cut short load what is whole without a failure, so
  // only the answers can be damaged in a way that stops the load.
  const std::vector<Case> cases = {
      {"words: more than 2^32 records", 0, Cause::kTooLarge},
      {"words: unreadable", 0, Cause::kUnreadable},
      {"sentences: more than 2^32 records", 1, Cause::kTooLarge},
      {"sentences: unreadable", 1, Cause::kUnreadable},
      {"answers: more than 2^32 records", 2, Cause::kTooLarge},
      {"answers: unreadable", 2, Cause::kUnreadable},
      {"answers: a count beyond the file", 2, Cause::kDamaged},
  };
  constexpr std::array<std::uint64_t, 3> kRecordSizes = {21, 80, 4};
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(Save(GeneratedTables(12, 300, 400, 500), dir.path()).empty());
    const std::filesystem::path failing = dir / kFiles[c.file];
    if (c.cause == Cause::kTooLarge) {
      std::error_code error;
      std::filesystem::resize_file(failing, kRecordSizes[c.file] * ((std::uint64_t{1} << 32) + 1),
                                   error);
      if (error) {
        std::printf("case %s skipped: this file system takes no such file\n", c.name.c_str());
        continue;
      }
      std::fstream end(failing, std::ios::in | std::ios::out | std::ios::binary);
      end.seekp(-5, std::ios::end);
      end << "koniec";
    } else if (c.cause == Cause::kUnreadable) {
      ASSERT_EQ(::chmod(failing.c_str(), 0200), 0);
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
        for (const std::string& f : kFiles) {
          ASSERT_EQ(::chown((dir / f).c_str(), kNobody, kNobody), 0);
        }
      }
    } else {
      WriteBytes(failing, ReadBytes(failing) + Le32({3, 0xFFFFFF00, 1}));
    }
    Bytes before;
    for (std::size_t i = 0; i < 3; ++i) before[i] = Content(dir / kFiles[i]);

    // Loaded, taught a line and saved by a real process, as the window does;
    // no question may be needed, as every file not loaded was kept.
    InChild(c.name, 60, [&] {
      if (c.cause == Cause::kUnreadable && !DropToNobody()) return 5;
      Engine engine;
      LoadedFiles loaded;
      RecordingProgress progress;
      RecordingErrors errors;
      LoadKnowledge(engine, loaded, dir.path(), progress, errors);
      if (errors.shown.size() != 1) return 1;
      Learn(engine, "nowa linia");
      ScriptedQuestion question;
      RecordingErrors save_errors;
      if (!SaveKnowledge(engine, loaded, dir.path(), progress, save_errors, question)) return 2;
      return question.asked.empty() ? 0 : 3;
    });
    for (std::size_t i = c.file; i < 3; ++i) {
      EXPECT_EQ(Content(dir / (kFiles[i] + ".uszkodzony")), before[i])
          << "case: " << c.name << ", " << kFiles[i];
      EXPECT_NE(Content(dir / kFiles[i]), before[i]) << "case: " << c.name << ": saved anew";
    }
  }
}

TEST(KnowledgeSafetyTest, ADamagedFileThatCannotBeKeptIsReplacedOnlyWhenTheUserSaysSo) {
  for (const bool yes : {false, true}) {
    const std::string name = yes ? "Tak" : "Nie";
    TempDir dir;
    ASSERT_TRUE(Save(GeneratedTables(13, 30, 40, 50), dir.path()).empty());
    WriteBytes(dir / kFiles[2], ReadBytes(dir / kFiles[2]) + Le32({3, 0xFFFFFF00, 1}));
    for (int n = 1; n <= 9; ++n) {
      WriteBytes(dir / (kFiles[2] + ".uszkodzony" + (n == 1 ? "" : std::to_string(n))),
                 "an older damaged file " + std::to_string(n));
    }
    const Bytes before = FilesIn(dir.path());
    const std::vector<std::string> names_before = FileNames(dir.path());

    InChild(name, 60, [&] {
      Engine engine;
      LoadedFiles loaded;
      RecordingProgress progress;
      RecordingErrors errors;
      LoadKnowledge(engine, loaded, dir.path(), progress, errors);
      const ShownError not_kept =
          Because(kReadFailed,
                  "pliku nie zachowano obok: wszystkie nazwy od odpwdz.dat.uszkodzony do "
                  "odpwdz.dat.uszkodzony9 są zajęte; zapis zapyta, zanim go zastąpi");
      if (errors.shown != std::vector<ShownError>{not_kept}) return 1;
      Learn(engine, "nowa linia");
      ScriptedQuestion question;
      question.yes = yes;
      RecordingErrors save_errors;
      const bool saved = SaveKnowledge(engine, loaded, dir.path(), progress, save_errors, question);
      const std::vector<std::string> asked = {
          "Tych plików wiedzy nie wczytano i nie udało się ich zachować obok: odpwdz.dat.\n"
          "Zapisać mimo to? To, co jest w nich, zostanie utracone."};
      if (question.asked != asked || !save_errors.shown.empty()) return 2;
      return saved == yes ? 0 : 3;
    });
    EXPECT_EQ(FileNames(dir.path()), names_before) << "case: " << name;
    EXPECT_EQ(FilesIn(dir.path()) == before, !yes) << "case: " << name;
  }
}

// Two copies on one folder, each a real process: A loads, B loads, learns and
// saves, then A learns and saves, answering the question as each case says.
TEST(KnowledgeSafetyTest, ASaveOverAnotherCopysSaveAsksFirst) {
  using Answer = Question::Answer;
  const Engine base = GeneratedTables(14, 40, 50, 60);
  // What each copy holds when it saves: the base and its own line.
  Engine a_tables = GeneratedTables(14, 40, 50, 60);
  Learn(a_tables, "linia kopii a");
  Engine b_tables = GeneratedTables(14, 40, 50, 60);
  Learn(b_tables, "linia kopii b");
  const Bytes a_bytes = SavedBytes(a_tables);
  const Bytes b_bytes = SavedBytes(b_tables);
  const std::vector<std::pair<std::string, Answer>> cases = {{"Anuluj", Answer::kCancel},
                                                             {"Zachowaj obie", Answer::kKeepBoth},
                                                             {"Zastąp", Answer::kReplace}};
  for (const auto& [name, answer] : cases) {
    TempDir dir;
    ASSERT_TRUE(Save(base, dir.path()).empty());
    // A waits, loaded, until B has saved.
    int go[2];
    int ready[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t a = ::fork();
    ASSERT_GE(a, 0);
    if (a == 0) {
      ::alarm(60);
      Engine engine;
      LoadedFiles loaded;
      RecordingProgress progress;
      RecordingErrors errors;
      LoadKnowledge(engine, loaded, dir.path(), progress, errors);
      char byte = 'r';
      if (!errors.shown.empty() || ::write(ready[1], &byte, 1) != 1) ::_exit(1);
      if (::read(go[0], &byte, 1) != 1) ::_exit(1);
      Learn(engine, "linia kopii a");
      ScriptedQuestion question;
      question.answer = answer;
      const bool saved = SaveKnowledge(engine, loaded, dir.path(), progress, errors, question);
      if (question.asked.size() != 1 ||
          question.asked[0].find("inna kopia GADAKA") == std::string::npos ||
          question.asked[0].find("slowa.dat.kopia, zdania.dat.kopia, odpwdz.dat.kopia") ==
              std::string::npos) {
        ::_exit(2);
      }
      ::_exit(errors.shown.empty() && saved == (answer != Answer::kCancel) ? 0 : 3);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    InChild("B, " + name, 60, [&] {
      Engine engine;
      LoadedFiles loaded;
      RecordingProgress progress;
      RecordingErrors errors;
      LoadKnowledge(engine, loaded, dir.path(), progress, errors);
      Learn(engine, "linia kopii b");
      ScriptedQuestion question;
      const bool saved = SaveKnowledge(engine, loaded, dir.path(), progress, errors, question);
      return saved && errors.shown.empty() && question.asked.empty() ? 0 : 1;
    });
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(a, &status, 0), a);
    for (int fd : {go[0], go[1], ready[0], ready[1]}) ::close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "case: " << name << ": A ended with " << status;

    EXPECT_TRUE(FilesIn(dir.path()) == (answer == Answer::kCancel ? b_bytes : a_bytes))
        << "case: " << name;
    if (answer == Answer::kKeepBoth) {
      // B's set, moved back under its own names, loads whole.
      TempDir b_set;
      for (const std::string& f : kFiles) {
        std::filesystem::copy_file(dir / (f + ".kopia"), b_set / f);
      }
      EXPECT_TRUE(FilesIn(b_set.path()) == b_bytes) << "case: " << name;
      for (const std::filesystem::path& folder : {dir.path(), b_set.path()}) {
        Engine engine;
        RecordingProgress progress;
        RecordingErrors errors;
        LoadKnowledge(engine, folder, progress, errors);
        EXPECT_TRUE(errors.shown.empty()) << "case: " << name << ", " << folder;
      }
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir / (kFiles[0] + ".kopia"))) << "case: " << name;
    }
  }
}

}  // namespace
}  // namespace gadak
