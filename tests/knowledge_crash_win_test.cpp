// Saves killed for real on Windows: the test starts itself again as a child
// that saves without end, and ends it with TerminateProcess at chosen
// moments; the three files must each stay whole, old or new.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "knowledge/knowledge_files.h"
#include "knowledge/save_journal.h"
#include "tests/disk_files.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/save_sets.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using namespace gadak::testing;

// Not a name this program gives its temporary files, though alike.
constexpr char kForeign[] = "x.0123456789abcdef.tmp";

// Set, to the folder to save into, for the child alone.
constexpr wchar_t kChildFolder[] = L"GADAK_CRASH_CHILD_FOLDER";
// The event the child sets as it starts saving: starting a process takes
// longer than most of the delays, which must count from the first save.
constexpr wchar_t kSavingEvent[] = L"Local\\gadak-crash-test-saving";

std::array<Engine, 2> Versions() {
  return {GeneratedTables(20, 3000, 4000, 4000), GeneratedTables(21, 3500, 5000, 3000)};
}

// In the child: saves the two versions in turn until killed.
[[noreturn]] void SaveWithoutEnd(const wchar_t* folder) {
  const std::array<Engine, 2> versions = Versions();
  RecordingProgress progress;
  RecordingErrors errors;
  const HANDLE saving = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, kSavingEvent);
  if (saving == nullptr || !::SetEvent(saving)) std::_Exit(3);
  for (int round = 1;; ++round) {
    SaveKnowledge(versions[round % 2], folder, progress, errors);
    if (!errors.shown.empty()) std::_Exit(2);
  }
}

TEST(KnowledgeCrashWinTest, SavesKilledAtRandomMomentsLeaveOldOrNewFiles) {
  wchar_t child_folder[MAX_PATH];
  if (::GetEnvironmentVariableW(kChildFolder, child_folder, MAX_PATH) > 0) {
    SaveWithoutEnd(child_folder);
  }
  const std::array<Engine, 2> versions = Versions();
  const std::array<std::array<std::string, 3>, 2> bytes = {SavedBytes(versions[0]),
                                                           SavedBytes(versions[1])};
  wchar_t self[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(self) +
                         L"\" --gtest_filter=KnowledgeCrashWinTest.SavesKilledAtRandomMoments*";
  const HANDLE saving = ::CreateEventW(nullptr, TRUE, FALSE, kSavingEvent);
  ASSERT_NE(saving, nullptr);
  int new_files_seen = 0;
  for (DWORD delay_ms : {1, 3, 7, 15, 30, 60, 100, 200}) {
    ::ResetEvent(saving);
    TempDir dir;
    for (int i = 0; i < 3; ++i) WriteBytes(dir / kFiles[i], bytes[0][i]);
    WriteBytes(dir / kForeign, "obcy");
    ASSERT_TRUE(::SetEnvironmentVariableW(kChildFolder, dir.path().c_str()));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    const BOOL started = ::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                          nullptr, &startup, &child);
    ::SetEnvironmentVariableW(kChildFolder, nullptr);
    ASSERT_TRUE(started) << "error " << ::GetLastError();
    ASSERT_EQ(::WaitForSingleObject(saving, 60000), WAIT_OBJECT_0) << "the child never started";
    ::Sleep(delay_ms);
    ASSERT_TRUE(::TerminateProcess(child.hProcess, 9));
    ASSERT_EQ(::WaitForSingleObject(child.hProcess, 30000), WAIT_OBJECT_0);
    DWORD status = 0;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    EXPECT_EQ(status, 9u) << "the child ended on its own after " << delay_ms << " ms";
    for (int i = 0; i < 3; ++i) {
      const std::string now = ReadBytes(dir / kFiles[i]);
      EXPECT_TRUE(now == bytes[0][i] || now == bytes[1][i])
          << kFiles[i] << " is not whole after a kill at " << delay_ms << " ms";
      new_files_seen += now == bytes[1][i] ? 1 : 0;
    }
    // The files may be of two saves; the load finishes the later one.
    ExpectLoadsWhole(dir.path(), {&versions[0], &versions[1]},
                     "after a kill at " + std::to_string(delay_ms) + " ms");
    // And leaves nothing of the killed save behind, but for what is not its own.
    EXPECT_EQ(FileNames(dir.path()),
              (std::vector<std::string>{kFiles[2], kFiles[0], kForeign, kFiles[1]}))
        << "after a kill at " << delay_ms << " ms";
  }
  ::CloseHandle(saving);
  EXPECT_GT(new_files_seen, 0) << "no save was ever finished before a kill";
}

// A file held open as virus scanners and sync tools hold it: shared for
// reading and writing, but not for deleting, so no rename may replace it.
class HeldOpen {
 public:
  explicit HeldOpen(const std::filesystem::path& path)
      : handle_(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() { Release(); }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (held()) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

Engine Loaded(const std::filesystem::path& directory, const std::string& name) {
  Engine engine;
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(engine, directory, progress, errors);
  EXPECT_TRUE(errors.shown.empty()) << "case: " << name << ": " << errors.shown.front();
  return engine;
}

TEST(KnowledgeCrashWinTest, AFileHeldOpenLeavesTheNewSetForTheNextLoad) {
  const std::string left_line = kLeftForLoad.text.substr(kWriteFailed.text.size() + 1);
  for (const SavePair& pair : SavePairs()) {
    const std::vector<const Engine*> sets = {&pair.before, &pair.after};
    const auto new_bytes = SavedBytes(pair.after);
    for (const std::string& held : kFiles) {
      const std::string name = pair.name + ", " + held + " held open";
      TempDir dir;
      RecordingProgress progress;
      RecordingErrors errors;
      ASSERT_TRUE(SaveKnowledge(pair.before, dir.path(), progress, errors));
      HeldOpen holder(dir / held);
      ASSERT_TRUE(holder.held()) << "case: " << name << ": error " << ::GetLastError();

      EXPECT_FALSE(SaveKnowledge(pair.after, dir.path(), progress, errors)) << "case: " << name;
      ASSERT_EQ(errors.shown.size(), 1u) << "case: " << name;
      const ShownError& shown = errors.shown.front();
      EXPECT_EQ(shown.caption, kWriteFailed.caption) << "case: " << name;
      // Why, then what is on the disk now.
      EXPECT_EQ(shown.text,
                kWriteFailed.text + "\nplik jest używany przez inny program; " + left_line)
          << "case: " << name;
      // While the file is held, loads read the new set, its table from beside it.
      EXPECT_EQ(WhichSet(Loaded(dir.path(), name), sets, "AB"), "B") << "case: " << name;
      EXPECT_TRUE(std::filesystem::exists(dir / kJournalName)) << "case: " << name;

      holder.Release();
      EXPECT_EQ(WhichSet(Loaded(dir.path(), name), sets, "AB"), "B") << "case: " << name;
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ReadBytes(dir / kFiles[i]) == new_bytes[i]) << "case: " << name;
      }
      EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{kFiles[2], kFiles[0], kFiles[1]}))
          << "case: " << name;
    }
  }
}

}  // namespace
}  // namespace gadak
