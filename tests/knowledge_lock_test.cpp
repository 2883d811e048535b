// The folder's lock, for real, between processes: a lock file that cannot be
// opened and locked keeps saves and loads out and says why, racing saves
// never mix their sets even while the lock file is made unusable, and the lock
// of a killed process never blocks. Another user is played by a child that
// drops the superuser's rights.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "knowledge/knowledge_files.h"
#include "tests/disk_files.h"
#include "tests/generated_tables.h"
#include "tests/knowledge_lock_support.h"
#include "tests/recording_screen.h"
#include "tests/shown_texts.h"

namespace gadak {
namespace {

using namespace gadak::testing;
namespace fs = std::filesystem;

using Bytes = std::array<std::string, 3>;

constexpr uid_t kNobody = 65534;

bool SameSet(const Engine& a, const Engine& b) {
  return WordRecords(a.slowa) == WordRecords(b.slowa) && a.zdania == b.zdania &&
         a.odpowiedzi == b.odpowiedzi;
}

// Another user than the superuser, for the rest of this (child) process.
bool BecomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Runs `body` in a child, as `nobody` when asked, which must end with status 0
// within a minute; what it prints on its error stream explains a failure.
void InChild(const std::string& name, bool as_nobody, const std::function<int()>& body) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);
    if (as_nobody && !BecomeNobody()) ::_exit(10);
    ::_exit(body());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "case: " << name << ": the child "
      << (WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status))
                              : "exited with " + std::to_string(WEXITSTATUS(status)));
}

// In a child: true when `shown` is `expected`; prints both otherwise.
bool Shows(const char* what, const std::vector<ShownError>& shown,
           const std::vector<ShownError>& expected) {
  if (shown == expected) return true;
  std::fprintf(stderr, "%s showed %zu message(s):\n", what, shown.size());
  for (const ShownError& e : shown) std::fprintf(stderr, "  %s\n", e.text.c_str());
  for (const ShownError& e : expected) std::fprintf(stderr, "expected:\n  %s\n", e.text.c_str());
  return false;
}

// A Unix socket bound at `path`, left there once closed.
bool MakeSocket(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.string().size() >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// What stands at `path`, without following a link, to see that it is left as it was.
std::string KindOf(const fs::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  return std::to_string(st.st_mode) + " of " + std::to_string(st.st_uid) + ", " +
         std::to_string(st.st_size) + " bytes";
}

TEST(KnowledgeLockTest, UnusableLockFilesKeepSavesAndLoadsOut) {
  const bool superuser = ::geteuid() == 0;
  const Engine disk = GeneratedTables(1, 50, 60, 70);
  const Engine other = GeneratedTables(2, 80, 90, 100);
  struct Case {
    std::string name;
    // Makes the thing at `lock`; false where it cannot be made.
    std::function<bool(const fs::path& lock)> make;
    std::string why;  // the second line, after "folder wiedzy jest zajęty: "
    bool as_nobody;   // run as nobody, who owns no file unless given one
  };
  const std::vector<Case> cases = {
      {"a folder", [](const fs::path& at) { return fs::create_directory(at); },
       "gadak.lock jest folderem, a nie plikiem", false},
      {"a named pipe", [](const fs::path& at) { return ::mkfifo(at.c_str(), 0666) == 0; },
       "gadak.lock nie jest zwykłym plikiem", false},
      {"a socket", MakeSocket, "gadak.lock nie jest zwykłym plikiem", false},
      {"a device node",
       [](const fs::path& at) { return ::mknod(at.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
       "gadak.lock nie jest zwykłym plikiem", false},
      {"a link to a device",
       [](const fs::path& at) { return ::symlink("/dev/null", at.c_str()) == 0; },
       "gadak.lock nie jest zwykłym plikiem", false},
      {"a link to a plain file",
       [](const fs::path& at) {
         WriteBytes(at.parent_path() / "elsewhere.lock", "");
         return ::symlink("elsewhere.lock", at.c_str()) == 0;
       },
       "gadak.lock nie jest zwykłym plikiem", false},
      {"another user's 0600 file",
       [](const fs::path& at) {
         WriteBytes(at, "");
         return ::chmod(at.c_str(), 0600) == 0;
       },
       "plik gadak.lock należy do innego użytkownika", true},
      {"the user's own file that nobody may open",
       [](const fs::path& at) {
         WriteBytes(at, "");
         return ::chmod(at.c_str(), 0) == 0 && ::chown(at.c_str(), kNobody, kNobody) == 0;
       },
       "nie można użyć pliku gadak.lock (brak uprawnień)", true},
  };
  for (const Case& c : cases) {
    if (c.as_nobody && !superuser) {
      std::printf("skipped case %s: only the superuser can play another user\n", c.name.c_str());
      continue;
    }
    TempDir dir;
    ASSERT_TRUE(SaveShowing(disk, dir.path()).empty());
    const fs::path lock = dir / kLockFile;
    fs::remove(lock);
    if (!c.make(lock)) {
      std::printf("skipped case %s: cannot be made here: %s\n", c.name.c_str(),
                  std::strerror(errno));
      continue;
    }
    const Bytes before = KnowledgeBytes(dir.path());
    const std::vector<std::string> names = FileNames(dir.path());
    const std::string lock_before = KindOf(lock);
    const std::string line = kBusyBecause + c.why;

    // A child, so that a save hanging on the pipe fails the test instead of blocking it.
    InChild(c.name, c.as_nobody, [&] {
      if (!Shows("the save", SaveShowing(other, dir.path()), {Because(kCannotCreate[0], line)}))
        return 1;
      Engine engine = GeneratedTables(3, 5, 5, 5);
      const Loaded loaded = LoadShowing(engine, dir.path());
      if (!Shows("the load", loaded.shown, {Because(kCannotOpen[0], line)})) return 2;
      if (loaded.read) return 3;
      return SameSet(engine, GeneratedTables(3, 5, 5, 5)) ? 0 : 4;
    });
    EXPECT_TRUE(KnowledgeBytes(dir.path()) == before) << "case: " << c.name;
    EXPECT_EQ(FileNames(dir.path()), names) << "case: " << c.name;
    EXPECT_EQ(KindOf(lock), lock_before) << "case: " << c.name;
  }
}

// Where no lock file can be made, a load reads without one: nobody who may
// not make it can save there. A save never goes on without it.
TEST(KnowledgeLockTest, WhereNoLockFileCanBeMadeOnlyLoadingGoesOn) {
  const Engine disk = GeneratedTables(4, 50, 60, 70);
  TempDir dir;

  // The first start, in a data folder not made yet: nothing to read, not busy.
  const fs::path missing = dir / "GADAK";
  Engine engine;
  const Loaded first = LoadShowing(engine, missing);
  EXPECT_TRUE(first.read);
  EXPECT_EQ(first.shown, std::vector<ShownError>{kCannotOpen[0]});
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(SaveShowing(disk, missing),
            std::vector<ShownError>{Because(kCannotCreate[0], "nie ma takiego pliku lub folderu")});
  EXPECT_FALSE(fs::exists(missing));

  // A folder this user may not write in, holding another user's files.
  const fs::path shared = dir / "shared";
  fs::create_directory(shared);
  ASSERT_TRUE(SaveShowing(disk, shared).empty());
  fs::remove(shared / kLockFile);
  const bool superuser = ::geteuid() == 0;
  if (superuser) {
    // Files another user may write by their bits, or they would be judged read-only.
    for (const std::string& file : kFiles) ASSERT_EQ(::chmod((shared / file).c_str(), 0666), 0);
  } else {
    MakeReadOnly(shared);
  }
  const Bytes before = KnowledgeBytes(shared);
  InChild("a folder the user may not write in", superuser, [&] {
    Engine loaded;
    const Loaded load = LoadShowing(loaded, shared);
    if (!Shows("the load", load.shown, {}) || !load.read) return 1;
    if (!SameSet(loaded, disk)) return 2;
    return Shows("the save", SaveShowing(GeneratedTables(5, 5, 5, 5), shared),
                 {Because(kCannotCreate[0], "brak uprawnień")})
               ? 0
               : 3;
  });
  EXPECT_TRUE(KnowledgeBytes(shared) == before);
  EXPECT_FALSE(fs::exists(shared / kLockFile));

  // Once the owner has made a lock file there, readers lock through reading
  // it, so a save of the owner keeps them out.
  if (!superuser) fs::permissions(shared, fs::perms::owner_write, fs::perm_options::add);
  LockRefusal refusal;
  const std::unique_ptr<FolderLock> owner = DefaultFileLayer().LockFolder(shared, &refusal);
  ASSERT_NE(owner, nullptr);
  // Readable by others, as the usual umask leaves it.
  ASSERT_EQ(::chmod((shared / kLockFile).c_str(), 0644), 0);
  InChild("the owner saving there", superuser, [&] {
    Engine loaded;
    const Loaded load = LoadShowing(loaded, shared);
    return Shows("the load", load.shown, {Because(kCannotOpen[0], kHeldLine)}) && !load.read ? 0
                                                                                             : 1;
  });
}

// A read-only file system (a disc, a read-only mount) is read, through its
// lock file when it has one, and a save says why it cannot write there.
TEST(KnowledgeLockTest, AReadOnlyFileSystemIsReadWithOrWithoutALockFile) {
  const Engine disk = GeneratedTables(6, 50, 60, 70);
  TempDir dir;
  for (const char* folder : {"with-lock", "without"}) {
    fs::create_directory(dir / folder);
    ASSERT_TRUE(SaveShowing(disk, dir / folder).empty());
  }
  fs::remove(dir / "without" / kLockFile);
  InChild("a read-only mount", false, [&] {
    // A mount namespace of the child's own, so that the mount goes with it.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(dir.path().c_str(), dir.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0) {
      std::printf("skipped: cannot mount read-only here: %s\n", std::strerror(errno));
      return 0;
    }
    for (const char* folder : {"with-lock", "without"}) {
      Engine loaded;
      const Loaded load = LoadShowing(loaded, dir / folder);
      if (!Shows(folder, load.shown, {}) || !load.read || !SameSet(loaded, disk)) return 1;
      if (!Shows(folder, SaveShowing(GeneratedTables(7, 5, 5, 5), dir / folder),
                 {Because(kCannotCreate[0], "system plików tylko do odczytu")})) {
        return 2;
      }
    }
    return 0;
  });
}

// Puts the lock file aside and something unusable in its place, and back, each
// in one step: the path never lacks a lock file and never names another file,
// so a holder of the real one keeps everyone out all along, unless a save
// goes on without the lock.
class Saboteur {
 public:
  explicit Saboteur(const fs::path& folder)
      : lock_(folder / kLockFile), aside_(folder / "gadak.lock.aside") {}

  bool Unusable() const { return aside_ready_; }
  // Puts the lock file back in place if it is aside.
  void Restore() {
    if (aside_ready_) Swap();
  }

  // Makes the lock unusable with the next kind of thing, or restores it.
  void Swap() {
    if (aside_ready_) {
      Exchange();
      std::error_code error;
      fs::remove(aside_, error);
      aside_ready_ = false;
      return;
    }
    switch (next_++ % 3) {
      case 0:
        fs::create_directory(aside_);
        break;
      case 1:
        ASSERT_EQ(::mkfifo(aside_.c_str(), 0666), 0);
        break;
      default:
        fs::create_symlink("/dev/null", aside_);
        break;
    }
    Exchange();
    aside_ready_ = true;
  }

 private:
  void Exchange() {
    ASSERT_EQ(::renameat2(AT_FDCWD, lock_.c_str(), AT_FDCWD, aside_.c_str(), RENAME_EXCHANGE), 0)
        << std::strerror(errno);
  }

  fs::path lock_, aside_;
  bool aside_ready_ = false;
  int next_ = 0;
};

TEST(KnowledgeLockTest, SavesRacingWhileTheLockFileIsMadeUnusableNeverMixTheSets) {
  const std::array<Engine, 2> sets = {GeneratedTables(9, 3000, 40000, 30000),
                                      GeneratedTables(10, 2000, 30000, 40000)};
  TempDir dir;
  ASSERT_TRUE(SaveShowing(sets[0], dir.path()).empty());
  ASSERT_TRUE(fs::is_regular_file(dir / kLockFile));
  // What the children count, shared with the parent as they go: saves landed,
  // saves refused for the lock file, loads that mixed the sets, messages of
  // any other kind. The parent decides when the race has seen enough, so a
  // machine too busy to give it the processor on time cannot end the race
  // before a save has met either state of the lock file.
  struct Race {
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0}, landed{0}, refused_unusable{0}, mixed{0}, other{0};
  };
  static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
  void* shared =
      ::mmap(nullptr, sizeof(Race), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  Race& race = *new (shared) Race;
  std::array<pid_t, 2> children{};
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      ::alarm(180);
      const auto busy_because = [](const std::vector<ShownError>& shown) {
        return shown.size() == 1 && shown[0].text.find(kBusyBecause) != std::string::npos;
      };
      const auto busy = [&](const std::vector<ShownError>& shown) {
        return busy_because(shown) ||
               (shown.size() == 1 && shown[0].text.find(kHeldLine) != std::string::npos);
      };
      while (!race.stop) {
        const std::vector<ShownError> shown = SaveShowing(sets[c], dir.path());
        race.landed += shown.empty() ? 1 : 0;
        race.refused_unusable += busy_because(shown) ? 1 : 0;
        race.other += shown.empty() || busy(shown) ? 0 : 1;
        Engine loaded;
        const Loaded load = LoadShowing(loaded, dir.path());
        if (load.shown.empty()) {
          race.mixed += SameSet(loaded, sets[0]) || SameSet(loaded, sets[1]) ? 0 : 1;
        } else {
          race.other += busy(load.shown) ? 0 : 1;
        }
        ++race.rounds;
      }
      ::_exit(0);
    }
  }

  // Swaps until the saves have met both states often enough: the lock file
  // unusable for moments, usable for about a save's time, the steps varied so
  // that the swaps fall on every part of the saves. A usable spell in which no
  // save landed makes the next one longer.
  constexpr int kEnough = 4, kMinSwaps = 20;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  Saboteur saboteur(dir.path());
  int swaps = 0;
  for (int dry = 0; !(swaps >= kMinSwaps && race.landed >= kEnough &&
                      race.refused_unusable >= kEnough && race.rounds >= 60) &&
                    std::chrono::steady_clock::now() < deadline;
       ++swaps) {
    saboteur.Swap();
    if (saboteur.Unusable()) {
      ::usleep(1000 + 500 * (swaps % 5));
      continue;
    }
    const int landed_before = race.landed;
    ::usleep((4000 + 1500 * (swaps % 5)) << std::min(dry, 6));
    dry = race.landed == landed_before ? dry + 1 : 0;
  }
  saboteur.Restore();
  race.stop = true;
  for (int c = 0; c < 2; ++c) {
    int status = 0;
    ASSERT_EQ(::waitpid(children[c], &status, 0), children[c]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "child " << c << " ended with " << status;
  }

  std::printf("%d swaps, %d rounds; %d saves landed, %d refused for an unusable lock file\n", swaps,
              race.rounds.load(), race.landed.load(), race.refused_unusable.load());
  EXPECT_EQ(race.mixed.load(), 0) << "loads that mixed the two sets";
  EXPECT_EQ(race.other.load(), 0) << "messages other than a busy folder";
  EXPECT_GE(race.landed.load(), kEnough);
  EXPECT_GE(race.refused_unusable.load(), kEnough) << "the lock file was seldom found unusable";
  ::munmap(shared, sizeof(Race));
  Engine loaded;
  ASSERT_TRUE(LoadShowing(loaded, dir.path()).shown.empty());
  EXPECT_TRUE(SameSet(loaded, sets[0]) || SameSet(loaded, sets[1])) << "the folder mixes the sets";
}

TEST(KnowledgeLockTest, TheLockOfAKilledHolderNeverBlocks) {
  const Engine old_set = GeneratedTables(11, 50, 60, 70);
  const Engine new_set = GeneratedTables(12, 80, 90, 100);
  TempDir dir;
  ASSERT_TRUE(SaveShowing(old_set, dir.path()).empty());
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::alarm(60);
    LockRefusal refusal;
    const std::unique_ptr<FolderLock> lock = DefaultFileLayer().LockFolder(dir.path(), &refusal);
    const char byte = lock != nullptr ? 'y' : 'n';
    if (::write(fds[1], &byte, 1) != 1) ::_exit(3);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  pollfd wait_for{fds[0], POLLIN, 0};
  char byte = 0;
  ASSERT_EQ(::poll(&wait_for, 1, 30000), 1);
  ASSERT_EQ(::read(fds[0], &byte, 1), 1);
  ::close(fds[0]);
  ASSERT_EQ(byte, 'y') << "the holder could not lock the folder";
  EXPECT_EQ(SaveShowing(new_set, dir.path()),
            std::vector<ShownError>{Because(kCannotCreate[0], kHeldLine)})
      << "the holder holds the folder while it lives";

  ::kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(fs::is_regular_file(dir / kLockFile)) << "the dead holder's lock file stays";
  EXPECT_TRUE(SaveShowing(new_set, dir.path()).empty());
  Engine loaded;
  EXPECT_TRUE(LoadShowing(loaded, dir.path()).shown.empty());
  EXPECT_TRUE(SameSet(loaded, new_set));
}

}  // namespace
}  // namespace gadak
