// The window's quiet save killed for real: a child process runs the main
// window offscreen on a large base, sends a line and waits for the quiet
// save, and is killed at moments spread over that save. Each kill leaves the
// three files whole, all old or all new, and the next load leaves nothing of
// the killed save behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "knowledge/save_journal.h"
#include "tests/disk_files.h"
#include "tests/large_base.h"
#include "tests/recording_screen.h"
#include "tests/save_sets.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

// After the test support, whose names Qt's keywords ("slots") would take.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "ui/fmain.h"

namespace gadak {
namespace {

using namespace gadak::testing;
using Clock = std::chrono::steady_clock;

// The child: the window on `directory`, a line sent once the base is loaded,
// and a quiet save a millisecond later. Ends with 0 once the save is done.
[[noreturn]] void SendAndSaveQuietly(const std::filesystem::path& directory,
                                     const std::filesystem::path& settings) {
  static int argc = 1;
  static char name[] = "quiet_save_kill_test";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("GADAK-quiet-save-kill-test");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdU16String(settings.u16string()));
  Engine engine;
  Tmain window(engine, directory, Tmain::kIdleInterval, std::chrono::milliseconds(1));
  // The same reply in every child, so every finished save writes the same.
  engine.random.SetScript([](std::uint64_t) { return 0; });
  window.show();
  bool sent = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!sent && engine.zdania.size() > 1) {
      window.findChild<QLineEdit*>("Edit1")->setText("nowe zdanie");
      window.findChild<QPushButton*>("Button1")->click();
      sent = true;
    } else if (sent && !window.isWindowModified()) {
      ::_exit(0);
    }
  });
  watch.start(1);
  app.exec();
  ::_exit(1);
}

bool HasTemporaryFile(const std::filesystem::path& directory) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (entry.path().extension() == ".tmp") return true;
  }
  return false;
}

struct ChildRun {
  bool saving_seen = false;  // a temporary file of the save appeared
  bool killed = false;
  Clock::duration save_time{};  // from the first temporary file to the child's end
};

// Runs the child on `directory`; once the save's first temporary file is
// there, kills it after `delay`, or, with no delay, lets it finish.
ChildRun RunChild(const std::filesystem::path& directory, const std::filesystem::path& settings,
                  std::optional<std::chrono::microseconds> delay) {
  ChildRun run;
  const pid_t child = ::fork();
  if (child < 0) return run;
  if (child == 0) SendAndSaveQuietly(directory, settings);
  const Clock::time_point start = Clock::now();
  while (!HasTemporaryFile(directory) && Clock::now() - start < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  const Clock::time_point seen = Clock::now();
  run.saving_seen = HasTemporaryFile(directory);
  if (delay) {
    std::this_thread::sleep_for(*delay);
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  run.save_time = Clock::now() - seen;
  run.killed = WIFSIGNALED(status);
  if (!delay) run.saving_seen = run.saving_seen && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

TEST(QuietSaveKillTest, KilledQuietSaveLeavesEveryFileWhole) {
  Engine before;
  // Large enough that a save takes a good part of a second.
  before.ReplaceTables(LargeBase(200'000));
  const auto old_bytes = SavedBytes(before);
  TempDir settings;

  // Once to the end: the new set, and how long its save takes.
  Engine after;
  Clock::duration save_time{};
  {
    TempDir dir;
    for (int i = 0; i < 3; ++i) WriteBytes(dir / kFiles[i], old_bytes[i]);
    const ChildRun run = RunChild(dir.path(), settings.path(), std::nullopt);
    ASSERT_TRUE(run.saving_seen) << "the quiet save did not finish";
    save_time = run.save_time;
    RecordingProgress progress;
    RecordingErrors errors;
    LoadKnowledge(after, dir.path(), progress, errors);
    ASSERT_TRUE(errors.shown.empty());
    ASSERT_FALSE(SameTables(after, before));
  }

  std::string loaded_sets;
  // Past the end too: the files are put in place at its very end.
  for (int step = 0; step < 12; ++step) {
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(save_time * step / 8);
    const std::string name = "killed " + std::to_string(delay.count()) + " us into the save";
    TempDir dir;
    for (int i = 0; i < 3; ++i) WriteBytes(dir / kFiles[i], old_bytes[i]);
    const ChildRun run = RunChild(dir.path(), settings.path(), delay);
    ASSERT_TRUE(run.saving_seen) << name;
    if (!run.killed) {
      // The save was over before the kill came.
      loaded_sets += "-";
      continue;
    }
    Engine loaded;
    RecordingProgress progress;
    RecordingErrors errors;
    LoadKnowledge(loaded, dir.path(), progress, errors);
    EXPECT_TRUE(errors.shown.empty()) << name;
    const std::string which = WhichSet(loaded, {&before, &after}, "AB");
    EXPECT_TRUE(which == "A" || which == "B") << name << ": loaded " << which;
    EXPECT_FALSE(HasTemporaryFile(dir.path())) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / kJournalName)) << name;
    loaded_sets += which;
  }
  // Kills landed inside the save.
  EXPECT_NE(loaded_sets.find('A'), std::string::npos) << loaded_sets;
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(save_time).count();
  std::printf(
      "the quiet save took %lld us; killed at eighths of that up to 11/8, loaded %s "
      "(- when the save was over)\n",
      static_cast<long long>(took), loaded_sets.c_str());
}

}  // namespace
}  // namespace gadak
