// The folder's lock on Windows, between processes: the test starts itself
// again as a child that holds the folder, by its lock or by opening the lock
// file without sharing it, until it is ended with TerminateProcess. While it
// lives, saves and loads are kept out and say why; once it is dead, nothing
// it left blocks. A folder in the lock file's place keeps them out too.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdlib>
#include <filesystem>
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

// Set for the child alone: how it holds the folder, and which folder.
constexpr wchar_t kChildHolds[] = L"GADAK_LOCK_CHILD_HOLDS";
constexpr wchar_t kChildFolder[] = L"GADAK_LOCK_CHILD_FOLDER";
// The event the child sets once it holds the folder.
constexpr wchar_t kHoldingEvent[] = L"Local\\gadak-lock-test-holding";

// In the child: holds the folder as asked until killed.
[[noreturn]] void HoldUntilKilled(const std::wstring& how, const wchar_t* folder) {
  std::unique_ptr<FolderLock> lock;
  HANDLE unshared = INVALID_HANDLE_VALUE;
  if (how == L"lock") {
    LockRefusal refusal;
    lock = DefaultFileLayer().LockFolder(folder, &refusal);
    if (lock == nullptr) std::_Exit(2);
  } else {
    // As a virus scanner or a sync tool may hold a file.
    unshared = ::CreateFileW((fs::path(folder) / "gadak.lock").c_str(), GENERIC_READ, 0, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (unshared == INVALID_HANDLE_VALUE) std::_Exit(3);
  }
  const HANDLE holding = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, kHoldingEvent);
  if (holding == nullptr || !::SetEvent(holding)) std::_Exit(4);
  for (;;) ::Sleep(INFINITE);
}

// A child of this test holding `folder`; killed with TerminateProcess.
class Holder {
 public:
  Holder(const std::wstring& how, const fs::path& folder) {
    const HANDLE holding = ::CreateEventW(nullptr, TRUE, FALSE, kHoldingEvent);
    EXPECT_NE(holding, nullptr);
    wchar_t self[MAX_PATH];
    EXPECT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" --gtest_filter=KnowledgeLockWinTest.AHolder*";
    ::SetEnvironmentVariableW(kChildHolds, how.c_str());
    ::SetEnvironmentVariableW(kChildFolder, folder.c_str());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    const BOOL started = ::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                          nullptr, &startup, &process_);
    ::SetEnvironmentVariableW(kChildHolds, nullptr);
    ::SetEnvironmentVariableW(kChildFolder, nullptr);
    EXPECT_TRUE(started) << "error " << ::GetLastError();
    // Whichever comes first: the child holds the folder, or it has ended.
    const HANDLE either[] = {holding, process_.hProcess};
    holds_ = started && ::WaitForMultipleObjects(2, either, FALSE, 60000) == WAIT_OBJECT_0;
    ::CloseHandle(holding);
  }
  ~Holder() {
    Kill();
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }

  bool Holds() const { return holds_; }
  void Kill() {
    if (process_.hProcess == nullptr) return;
    ::TerminateProcess(process_.hProcess, 9);
    ::WaitForSingleObject(process_.hProcess, 30000);
  }

 private:
  PROCESS_INFORMATION process_ = {};
  bool holds_ = false;
};

TEST(KnowledgeLockWinTest, AHolderInAnotherProcessKeepsOthersOutUntilItDies) {
  wchar_t how[16];
  wchar_t folder[MAX_PATH];
  if (::GetEnvironmentVariableW(kChildHolds, how, 16) > 0 &&
      ::GetEnvironmentVariableW(kChildFolder, folder, MAX_PATH) > 0) {
    HoldUntilKilled(how, folder);
  }
  const Engine disk = GeneratedTables(1, 50, 60, 70);
  const Engine other = GeneratedTables(2, 80, 90, 100);
  struct Case {
    std::wstring how;
    std::string line;
  };
  const std::vector<Case> cases = {
      {L"lock", kHeldLine},
      {L"open", kBusyBecause + "nie można użyć pliku gadak.lock (plik jest używany przez inny "
                               "program)"},
  };
  for (const Case& c : cases) {
    const std::string name(c.how.begin(), c.how.end());
    TempDir dir;
    ASSERT_TRUE(SaveShowing(disk, dir.path()).empty()) << "case: " << name;
    const Bytes before = KnowledgeBytes(dir.path());
    Holder holder(c.how, dir.path());
    ASSERT_TRUE(holder.Holds()) << "case: " << name << ": the child never held the folder";

    EXPECT_EQ(SaveShowing(other, dir.path()),
              std::vector<ShownError>{Because(kCannotCreate[0], c.line)})
        << "case: " << name;
    Engine engine = GeneratedTables(3, 5, 5, 5);
    const Loaded loaded = LoadShowing(engine, dir.path());
    EXPECT_EQ(loaded.shown, std::vector<ShownError>{Because(kCannotOpen[0], c.line)})
        << "case: " << name;
    EXPECT_FALSE(loaded.read) << "case: " << name;
    EXPECT_EQ(engine.slowa.size(), 5u) << "case: " << name << ": the tables stay";
    EXPECT_TRUE(KnowledgeBytes(dir.path()) == before) << "case: " << name;

    // What the dead holder left never blocks.
    holder.Kill();
    EXPECT_TRUE(SaveShowing(other, dir.path()).empty()) << "case: " << name;
    EXPECT_TRUE(KnowledgeBytes(dir.path()) == SavedBytes(other)) << "case: " << name;
  }
}

TEST(KnowledgeLockWinTest, AFolderInPlaceOfTheLockFileKeepsSavesAndLoadsOut) {
  const Engine disk = GeneratedTables(4, 50, 60, 70);
  TempDir dir;
  ASSERT_TRUE(SaveShowing(disk, dir.path()).empty());
  fs::remove(dir / "gadak.lock");
  fs::create_directory(dir / "gadak.lock");
  const Bytes before = KnowledgeBytes(dir.path());
  const std::string line = kBusyBecause + "gadak.lock jest folderem, a nie plikiem";

  EXPECT_EQ(SaveShowing(GeneratedTables(5, 5, 5, 5), dir.path()),
            std::vector<ShownError>{Because(kCannotCreate[0], line)});
  Engine engine;
  const Loaded loaded = LoadShowing(engine, dir.path());
  EXPECT_EQ(loaded.shown, std::vector<ShownError>{Because(kCannotOpen[0], line)});
  EXPECT_FALSE(loaded.read);
  EXPECT_TRUE(KnowledgeBytes(dir.path()) == before);
  EXPECT_TRUE(fs::is_directory(dir / "gadak.lock"));
}

}  // namespace
}  // namespace gadak
