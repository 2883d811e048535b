// Saves killed for real, in a child process, at chosen points and at random
// moments: the three files must each stay whole, old or new.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "knowledge/knowledge_files.h"
#include "knowledge/save_journal.h"
#include "tests/disk_files.h"
#include "tests/faulty_files.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/save_sets.h"
#include "tests/shown_texts.h"
#include "tests/step_files.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using namespace gadak::testing;

// Not a name this program gives its temporary files, though alike.
constexpr char kForeign[] = "x.0123456789abcdef.tmp";

// Passes everything through, but at the chosen operation tells the parent
// through `signal_fd` and waits there to be killed.
class StoppingFiles : public FaultInjectingFiles {
 public:
  StoppingFiles(std::string file, Op op, int nth, int signal_fd)
      : FaultInjectingFiles(DefaultFileLayer()),
        file_(std::move(file)),
        op_(op),
        nth_(nth),
        signal_fd_(signal_fd) {}

 protected:
  Fate Before(const Call& call) override {
    if (call.op != op_ || call.file != file_ || ++count_ != nth_) return Fate::Go();
    const char byte = 'k';
    if (::write(signal_fd_, &byte, 1) != 1) ::_exit(3);
    for (;;) ::pause();
  }

 private:
  std::string file_;
  Op op_;
  int nth_;
  int count_ = 0;
  int signal_fd_;
};

// Saves `engine` into `directory` in a child process, through the file layer
// `layer` makes; the layer writes a byte to the descriptor it is given at its
// stop, and waits there to be killed. False when the child never got there.
bool SavedUntilKilled(const Engine& engine, const std::filesystem::path& directory,
                      const std::function<std::unique_ptr<FileLayer>(int signal_fd)>& layer) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(fds[0]);
    const std::unique_ptr<FileLayer> files = layer(fds[1]);
    RecordingProgress progress;
    RecordingErrors errors;
    SaveKnowledge(engine, directory, progress, errors, *files);
    ::_exit(2);  // the save ended without reaching its stop
  }
  ::close(fds[1]);
  pollfd wait_for{fds[0], POLLIN, 0};
  char byte = 0;
  const bool stopped = ::poll(&wait_for, 1, 30000) == 1 && ::read(fds[0], &byte, 1) == 1;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(fds[0]);
  return stopped && WIFSIGNALED(status);
}

// Stops at step `step` of the save.
std::unique_ptr<FileLayer> StoppingAtStep(std::size_t step, int signal_fd) {
  auto files = std::make_unique<StepFiles>(DefaultFileLayer());
  files->at_step = [step, signal_fd](std::size_t n, const std::string&) {
    if (n == step) {
      const char byte = 'k';
      if (::write(signal_fd, &byte, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    return StepFiles::Action::kGo;
  };
  return files;
}

struct StopCase {
  std::string name;
  std::string file;
  Op op;
  int nth;
  int replaced;  // files already new when the save is killed
  bool journal;  // the journal names the new files: the load finishes the save
};

TEST(KnowledgeCrashTest, SaveKilledMidwayLeavesEveryFileWhole) {
  // Big enough that every file takes several writes of the save's buffer.
  const Engine before = GeneratedTables(10, 4000, 3000, 3000);
  const Engine after = GeneratedTables(11, 5000, 6000, 6000);
  const auto old_bytes = SavedBytes(before);
  const auto new_bytes = SavedBytes(after);

  const std::vector<StopCase> cases = {
      {"in the middle of the word file", "slowa.dat.tmp", Op::kWrite, 2, 0, false},
      {"while the word file is synced", "slowa.dat.tmp", Op::kSync, 1, 0, false},
      {"in the middle of the sentence file", "zdania.dat.tmp", Op::kWrite, 3, 0, false},
      {"in the middle of the answer file", "odpwdz.dat.tmp", Op::kWrite, 2, 0, false},
      {"just before the sentence file is put in place", "zdania.dat", Op::kRename, 1, 1, true},
  };
  for (const StopCase& c : cases) {
    TempDir dir;
    for (int i = 0; i < 3; ++i) WriteBytes(dir / kFiles[i], old_bytes[i]);

    ASSERT_TRUE(SavedUntilKilled(after, dir.path(),
                                 [&](int signal_fd) {
                                   return std::make_unique<StoppingFiles>(c.file, c.op, c.nth,
                                                                          signal_fd);
                                 }))
        << "case: " << c.name;

    for (int i = 0; i < 3; ++i) {
      const auto& expected = i < c.replaced ? new_bytes[i] : old_bytes[i];
      EXPECT_TRUE(ReadBytes(dir / kFiles[i]) == expected)
          << "case: " << c.name << ", " << kFiles[i] << " is not whole";
    }
    // One temporary file for each file written until the kill; or, with the
    // journal, one for each file it has yet to put in place.
    const std::string leftover = c.file.substr(0, c.file.find(".tmp"));
    const auto left = c.journal
                          ? 3 - c.replaced + 1
                          : std::find(kFiles.begin(), kFiles.end(), leftover) - kFiles.begin() + 1;
    EXPECT_EQ(FileNames(dir.path()).size(), 3u + left) << "case: " << c.name;
    Engine loaded;
    RecordingProgress progress;
    RecordingErrors errors;
    LoadKnowledge(loaded, dir.path(), progress, errors);
    EXPECT_TRUE(errors.shown.empty()) << "case: " << c.name;
    EXPECT_TRUE(SameTables(loaded, c.journal ? after : before)) << "case: " << c.name;
    // The load puts in place what the journal names and removes the rest.
    EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{kFiles[2], kFiles[0], kFiles[1]}))
        << "case: " << c.name;

    // The next save goes through.
    RecordingErrors save_errors;
    SaveKnowledge(after, dir.path(), progress, save_errors);
    EXPECT_TRUE(save_errors.shown.empty()) << "case: " << c.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(ReadBytes(dir / kFiles[i]) == new_bytes[i]) << "case: " << c.name;
    }
  }
}

// The temporary files of a save killed in the middle go at the next load,
// and only they: not a link, a folder or another program's file under a like
// name, nor what the link leads to.
TEST(KnowledgeCrashTest, TheNextLoadRemovesTheKilledSavesTemporaryFilesAlone) {
  const Engine before = GeneratedTables(12, 4000, 3000, 3000);
  const Engine after = GeneratedTables(13, 5000, 6000, 6000);
  const auto old_bytes = SavedBytes(before);
  TempDir dir;
  for (int i = 0; i < 3; ++i) WriteBytes(dir / kFiles[i], old_bytes[i]);
  ASSERT_TRUE(SavedUntilKilled(after, dir.path(), [&](int signal_fd) {
    return std::make_unique<StoppingFiles>("zdania.dat.tmp", Op::kWrite, 3, signal_fd);
  }));
  std::vector<std::string> left;
  for (const std::string& name : FileNames(dir.path())) {
    if (name.ends_with(".tmp")) left.push_back(name);
  }
  ASSERT_EQ(left.size(), 2u) << "the word file's and the sentence file's";

  const std::vector<std::string> alike = {"odpwdz.dat.0123456789abcdef.tmp",  // a folder
                                          "slowa.dat.0123456789abcdef.tmp",   // a link
                                          "x.0123456789abcdef.tmp",          "zdania.dat.123.tmp",
                                          "zdania.dat.0123456789ABCDEG.tmp", "zdania.dat.tmp"};
  std::filesystem::create_directory(dir / alike[0]);
  WriteBytes(dir / "cel.txt", "cel");
  std::filesystem::create_symlink("cel.txt", dir / alike[1]);
  for (std::size_t i = 2; i < alike.size(); ++i) WriteBytes(dir / alike[i], alike[i]);

  Engine loaded;
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(loaded, dir.path(), progress, errors);
  EXPECT_TRUE(errors.shown.empty());
  EXPECT_TRUE(SameTables(loaded, before));
  std::vector<std::string> expected = {kFiles[0], kFiles[1], kFiles[2], "cel.txt"};
  expected.insert(expected.end(), alike.begin(), alike.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FileNames(dir.path()), expected);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / alike[1]));
  EXPECT_EQ(ReadBytes(dir / "cel.txt"), "cel");
  for (std::size_t i = 2; i < alike.size(); ++i) EXPECT_EQ(ReadBytes(dir / alike[i]), alike[i]);
}

bool EndsWith(const std::string& name, const std::string& end) {
  return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

TEST(KnowledgeCrashTest, SaveKilledAtEveryStepLoadsTheOldOrTheNewSet) {
  // The day's first save keeps the replaced set as its backup; a later one
  // links it under names of its own and removes them after the save.
  for (const bool later : {false, true}) {
    for (const SavePair& pair : SavePairs()) {
      const std::string pair_name = pair.name + (later ? ", a later save" : ", the day's first");
      const std::vector<const Engine*> sets = {&pair.before, &pair.after};
      const auto old_bytes = SavedBytes(pair.before);
      const auto prepare = [&](const TempDir& dir) {
        for (int i = 0; i < 3; ++i) WriteBytes(dir / kFiles[i], old_bytes[i]);
        RecordingProgress progress;
        RecordingErrors errors;
        return !later || SaveKnowledge(pair.before, dir.path(), progress, errors);
      };
      std::vector<std::string> steps;
      {
        TempDir dir;
        ASSERT_TRUE(prepare(dir)) << pair_name;
        StepFiles counting(DefaultFileLayer());
        RecordingProgress progress;
        RecordingErrors errors;
        ASSERT_TRUE(SaveKnowledge(pair.after, dir.path(), progress, errors, counting));
        steps = counting.steps;
        for (const std::string& name : FileNames(dir.path())) {
          EXPECT_FALSE(EndsWith(name, ".old")) << pair_name << ": left " << name;
        }
      }
      // The sweep stops at the links and at their removal too.
      const auto released = std::count_if(steps.begin(), steps.end(), [](const std::string& s) {
        return s.starts_with("link ") || (s.starts_with("remove ") && EndsWith(s, ".old"));
      });
      EXPECT_EQ(released, later ? 6 : 0) << pair_name;
      std::string loaded_sets;
      for (std::size_t step = 0; step < steps.size(); ++step) {
        const std::string name = pair_name + ", killed at " + steps[step];
        TempDir dir;
        ASSERT_TRUE(prepare(dir)) << "case: " << name;
        ASSERT_TRUE(SavedUntilKilled(
            pair.after, dir.path(), [&](int signal_fd) { return StoppingAtStep(step, signal_fd); }))
            << "case: " << name;
        Engine loaded;
        RecordingProgress progress;
        RecordingErrors errors;
        LoadKnowledge(loaded, dir.path(), progress, errors);
        EXPECT_TRUE(errors.shown.empty()) << "case: " << name;
        const std::string which = WhichSet(loaded, sets, "AB");
        EXPECT_TRUE(which == "A" || which == "B") << "case: " << name << ": loaded " << which;
        EXPECT_FALSE(std::filesystem::exists(dir / kJournalName)) << "case: " << name;
        for (const std::string& file : FileNames(dir.path())) {
          EXPECT_FALSE(EndsWith(file, ".old")) << "case: " << name << ": left " << file;
        }
        loaded_sets += which;
      }
      // Both outcomes happen: the sweep reaches past the point of no return.
      EXPECT_NE(loaded_sets.find('A'), std::string::npos) << pair_name;
      EXPECT_NE(loaded_sets.find('B'), std::string::npos) << pair_name;
      std::printf("%s: killed at each of %zu steps, loaded %s\n", pair_name.c_str(), steps.size(),
                  loaded_sets.c_str());
    }
  }
}

TEST(KnowledgeCrashTest, SavesKilledAtRandomMomentsLeaveOldOrNewFiles) {
  const std::array<Engine, 2> versions = {GeneratedTables(20, 3000, 4000, 4000),
                                          GeneratedTables(21, 3500, 5000, 3000)};
  const std::array<std::array<std::string, 3>, 2> bytes = {SavedBytes(versions[0]),
                                                           SavedBytes(versions[1])};
  for (int delay_ms : {1, 3, 7, 15, 30, 60, 100}) {
    TempDir dir;
    for (int i = 0; i < 3; ++i) WriteBytes(dir / kFiles[i], bytes[0][i]);
    WriteBytes(dir / kForeign, "obcy");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordingProgress progress;
      RecordingErrors errors;
      for (int round = 1;; ++round) {
        SaveKnowledge(versions[round % 2], dir.path(), progress, errors);
        if (!errors.shown.empty()) ::_exit(2);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed after " << delay_ms << " ms";
    for (int i = 0; i < 3; ++i) {
      const std::string now = ReadBytes(dir / kFiles[i]);
      EXPECT_TRUE(now == bytes[0][i] || now == bytes[1][i])
          << kFiles[i] << " is not whole after a kill at " << delay_ms << " ms";
    }
    // The files may be of two saves; the load finishes the later one.
    ExpectLoadsWhole(dir.path(), {&versions[0], &versions[1]},
                     "after a kill at " + std::to_string(delay_ms) + " ms");
    // And leaves nothing of the killed save behind, but for what is not its own.
    EXPECT_EQ(FileNames(dir.path()),
              (std::vector<std::string>{kFiles[2], kFiles[0], kForeign, kFiles[1]}))
        << "after a kill at " << delay_ms << " ms";
  }
}

}  // namespace
}  // namespace gadak
