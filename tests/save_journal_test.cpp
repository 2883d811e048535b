// A save stopped at every step, by a failed call or by the process stopping
// there, after learning and after forgetting: the next load must find the old
// set or the new set whole, as the save's message said. So must a load
// stopped while it finishes a save, a later save over a save left unfinished,
// and any journal that is damaged or names files it must not touch.
#include "knowledge/save_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "knowledge/knowledge_files.h"
#include "tests/memory_files.h"
#include "tests/recording_screen.h"
#include "tests/save_sets.h"
#include "tests/shown_texts.h"
#include "tests/step_files.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using namespace gadak::testing;
using Action = StepFiles::Action;

const std::filesystem::path kDir = "/wiedza";
struct Said {
  bool saved = false;
  std::vector<ShownError> errors;
};

Said Save(const Engine& engine, FileLayer& files) {
  RecordingProgress progress;
  RecordingErrors errors;
  const bool saved = SaveKnowledge(engine, kDir, progress, errors, files);
  return {saved, errors.shown};
}

// Loads into a fresh engine; any message is a fault, unless the load is
// stopped for good on the way.
Engine Load(FileLayer& files, const std::string& name, bool stopped = false) {
  Engine engine;
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(engine, kDir, progress, errors, files);
  if (!stopped) {
    EXPECT_TRUE(errors.shown.empty()) << "case: " << name << ": " << errors.shown.front();
  }
  return engine;
}

// The sets a save of `next` over `previous` may have left, by what it said:
// success, or the new files left for the next load, mean the new set; any
// other message the previous one. A save stopped for good said nothing. A
// save that landed says nothing, or that its backup could not be made.
std::string Allowed(const Said& said, bool stopped, char previous, char next,
                    const std::string& name) {
  if (stopped) return {previous, next};
  EXPECT_LE(said.errors.size(), 1u) << "case: " << name;
  if (said.saved) {
    EXPECT_TRUE(said.errors.empty() || said.errors.front().caption == "Kopia wiedzy")
        << "case: " << name << ": " << said.errors.front();
    return {next};
  }
  EXPECT_FALSE(said.errors.empty()) << "case: " << name;
  if (said.errors.front() == kLeftForLoad) return {next};
  return {previous};
}

// True when a file of the folder is neither a knowledge file nor a temporary
// file left by a save stopped for good: the journal, above all.
bool HasJournalOrStrangers(const MemoryFiles& disk) {
  for (const std::string& name : disk.Names()) {
    if (name == "slowa.dat" || name == "zdania.dat" || name == "odpwdz.dat") continue;
    if (name.find(".tmp") == std::string::npos) return true;
  }
  return false;
}

// The steps `run` takes through `disk` (a copy), each step passed to `at_step`.
std::vector<std::string> StepsOf(
    MemoryFiles disk, const std::function<void(FileLayer&)>& run,
    const std::function<Action(std::size_t, const std::string&)>& at_step =
        [](std::size_t, const std::string&) { return Action::kGo; }) {
  StepFiles counting(disk);
  counting.at_step = at_step;
  run(counting);
  return counting.steps;
}

// A load stopped at each of its own steps (it finishes the save first), then
// a load to the end: always `expected`. A load whose step fails must itself
// read `expected`, from the temporary files where the renames failed.
void ExpectEveryStoppedLoad(const MemoryFiles& disk, const std::vector<const Engine*>& sets,
                            const std::string& names, const std::string& expected,
                            const std::string& name) {
  const std::vector<std::string> steps =
      StepsOf(disk, [&](FileLayer& files) { Load(files, name); });
  for (std::size_t m = 0; m < steps.size(); ++m) {
    for (const Action cause : {Action::kFail, Action::kFreeze}) {
      const std::string load_case = name + ", then the load " +
                                    (cause == Action::kFail ? "failing at " : "stopped at ") +
                                    steps[m];
      MemoryFiles copy = disk;
      StepFiles stopping(copy);
      stopping.at_step = [&](std::size_t step, const std::string&) {
        return step == m ? cause : Action::kGo;
      };
      const Engine first = Load(stopping, load_case, cause == Action::kFreeze);
      if (cause == Action::kFail) {
        EXPECT_EQ(WhichSet(first, sets, names), expected) << "case: " << load_case;
      }
      EXPECT_EQ(WhichSet(Load(copy, load_case), sets, names), expected) << "case: " << load_case;
      EXPECT_FALSE(HasJournalOrStrangers(copy)) << "case: " << load_case;
    }
  }
}

TEST(SaveJournalTest, SaveStoppedAtEveryStepLoadsTheOldOrTheNewSet) {
  std::size_t cases = 0;
  for (const SavePair& pair : SavePairs()) {
    const std::vector<const Engine*> sets = {&pair.before, &pair.after};
    ASSERT_EQ(WhichSet(pair.after, sets, "AB"), "B") << "the sets must differ";
    MemoryFiles start;
    ASSERT_TRUE(Save(pair.before, start).saved);
    const std::vector<std::string> steps =
        StepsOf(start, [&](FileLayer& files) { Save(pair.after, files); });
    // The new files are all on the disk, and named by a journal on the disk,
    // before the first of them is put in place; the journal goes last.
    const std::vector<std::string> tail(steps.end() - 11, steps.end());
    EXPECT_EQ(
        tail,
        (std::vector<std::string>{
            "create gadak.zapis.tmp", "write gadak.zapis.tmp", "sync gadak.zapis.tmp",
            "close gadak.zapis.tmp", "rename gadak.zapis.tmp over gadak.zapis", "sync the folder",
            "rename slowa.dat.tmp over slowa.dat", "rename zdania.dat.tmp over zdania.dat",
            "rename odpwdz.dat.tmp over odpwdz.dat", "sync the folder", "remove gadak.zapis"}))
        << "case: " << pair.name;
    std::printf("%s: %zu steps of a save, each failing and each stopping it\n", pair.name.c_str(),
                steps.size());

    for (std::size_t n = 0; n < steps.size(); ++n) {
      for (const Action cause : {Action::kFail, Action::kFreeze}) {
        const std::string name = pair.name + ", the save " +
                                 (cause == Action::kFail ? "failing at " : "stopped at ") +
                                 steps[n] + " (step " + std::to_string(n) + ")";
        SCOPED_TRACE(name);
        MemoryFiles disk = start;
        StepFiles stopping(disk);
        stopping.at_step = [&](std::size_t step, const std::string&) {
          return step == n ? cause : Action::kGo;
        };
        const Said said = Save(pair.after, stopping);
        const std::string allowed = Allowed(said, cause == Action::kFreeze, 'A', 'B', name);

        MemoryFiles restarted = disk;
        const std::string loaded = WhichSet(Load(restarted, name), sets, "AB");
        EXPECT_NE(allowed.find(loaded), std::string::npos)
            << "case: " << name << ": loaded " << loaded << ", may load " << allowed;
        ExpectEveryStoppedLoad(disk, sets, "AB", loaded, name);
        ++cases;
      }
    }
  }
  std::printf("%zu stopped saves, each loaded whole and with its load stopped at every step\n",
              cases);
}

// A rename over this file fails, as under Windows while another program
// holds the file open; every other step may be stopped as well.
struct HeldFile {
  std::string held;
  std::optional<std::size_t> stop_at;
  Action cause = Action::kGo;
  Action operator()(std::size_t step, const std::string& name) const {
    if (name.ends_with(" over " + held)) return Action::kFail;
    return step == stop_at ? cause : Action::kGo;
  }
};

TEST(SaveJournalTest, ALaterSaveSupersedesASaveLeftUnfinished) {
  for (const SavePair& pair : SavePairs()) {
    const Engine third = Talked(Copy(pair.after), {"a ty?", "te\277 dobrze", "cze\234\346"});
    const std::vector<const Engine*> sets = {&pair.before, &pair.after, &third};
    for (const std::string& held : kFiles) {
      const std::string name = pair.name + ", " + held + " held open";
      SCOPED_TRACE(name);
      MemoryFiles start;
      ASSERT_TRUE(Save(pair.before, start).saved);
      {
        StepFiles holding(start);
        holding.at_step = HeldFile{held, std::nullopt, Action::kGo};
        const Said said = Save(pair.after, holding);
        EXPECT_FALSE(said.saved);
        EXPECT_EQ(said.errors, std::vector<ShownError>{kLeftForLoad}) << "case: " << name;
        // While the file is held, the load reads its new contents beside it.
        EXPECT_EQ(WhichSet(Load(holding, name), sets, "ABC"), "B") << "case: " << name;
        EXPECT_TRUE(start.files.contains(kDir / kJournalName)) << "case: " << name;
      }
      const std::vector<std::string> steps = StepsOf(
          start, [&](FileLayer& files) { Save(third, files); },
          HeldFile{held, std::nullopt, Action::kGo});
      for (std::size_t n = 0; n < steps.size(); ++n) {
        for (const Action cause : {Action::kFail, Action::kFreeze}) {
          const std::string next = name + ", the next save " +
                                   (cause == Action::kFail ? "failing at " : "stopped at ") +
                                   steps[n];
          MemoryFiles disk = start;
          StepFiles holding(disk);
          holding.at_step = HeldFile{held, n, cause};
          const Said said = Save(third, holding);
          const std::string allowed = Allowed(said, cause == Action::kFreeze, 'B', 'C', next);
          MemoryFiles still_held = disk;
          StepFiles holding_on(still_held);
          holding_on.at_step = HeldFile{held, std::nullopt, Action::kGo};
          const std::string while_held = WhichSet(Load(holding_on, next), sets, "ABC");
          EXPECT_NE(allowed.find(while_held), std::string::npos)
              << "case: " << next << ": loaded " << while_held << ", may load " << allowed;
          // Let go: everything is put in place.
          EXPECT_EQ(WhichSet(Load(disk, next), sets, "ABC"), while_held) << "case: " << next;
          EXPECT_FALSE(HasJournalOrStrangers(disk)) << "case: " << next;
        }
      }
    }
  }
}

// A journal as a save leaves it, beside the old set and the new files.
MemoryFiles Unfinished(const SavePair& pair) {
  MemoryFiles disk;
  EXPECT_TRUE(Save(pair.before, disk).saved);
  StepFiles stopping(disk);
  stopping.at_step = [](std::size_t, const std::string& name) {
    return name.starts_with("rename slowa.dat") ? Action::kFreeze : Action::kGo;
  };
  Save(pair.after, stopping);
  EXPECT_TRUE(disk.files.contains(kDir / kJournalName));
  return disk;
}

TEST(SaveJournalTest, DamagedOrForeignJournalsChangeNoFile) {
  const std::vector<SavePair> pairs = SavePairs();
  const SavePair& pair = pairs[1];  // forgetting: every file differs
  const std::vector<const Engine*> sets = {&pair.before, &pair.after};
  const MemoryFiles unfinished = Unfinished(pair);
  const std::string journal = unfinished.Bytes(kDir / kJournalName);
  {
    MemoryFiles disk = unfinished;
    EXPECT_EQ(WhichSet(Load(disk, "whole"), sets, "AB"), "B") << "the journal itself is finished";
  }
  Journal valid;
  for (const auto& [path, bytes] : unfinished.files) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (path.filename().string().starts_with(kFiles[i] + ".tmp")) {
        valid[i] = {path.filename().string(), bytes.size()};
      }
    }
  }
  ASSERT_EQ(JournalBytes(valid), journal);

  struct Case {
    std::string name;
    std::string bytes;
    bool kept = false;  // the journal stays, for the next save to supersede
  };
  std::vector<Case> cases;
  for (std::size_t cut = 0; cut < journal.size(); ++cut) {
    cases.push_back({"cut to " + std::to_string(cut) + " bytes", journal.substr(0, cut)});
  }
  for (std::size_t at = 0; at < journal.size(); ++at) {
    std::string flipped = journal;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x20);
    cases.push_back({"byte " + std::to_string(at) + " changed", flipped});
  }
  cases.push_back({"a byte more", journal + "x"});
  // Checksums right, but naming what the journal must never touch.
  const std::map<std::string, std::string> foreign_names = {
      {"a file of another name", "zdania.dat.tmp"},
      {"the file itself", "slowa.dat"},
      {"the file kept after a failed load", "slowa.dat.uszkodzony"},
      {"a path up", "../wiedza/slowa.dat.tmp"},
      {"a path down", "x/slowa.dat.tmp"},
      {"a Windows path", "..\\slowa.dat.tmp"},
      {"a path through the name", "slowa.dat.tmp/../../slowa.dat.tmp"},
      {"no name", ""},
  };
  for (const auto& [what, temporary] : foreign_names) {
    Journal foreign = valid;
    foreign[0].temporary = temporary;
    cases.push_back({"naming " + what, JournalBytes(foreign)});
  }
  Journal wrong_size = valid;
  wrong_size[1].size += 80;
  cases.push_back({"a size the new file does not have", JournalBytes(wrong_size), true});
  Journal stale = valid;
  stale[2].temporary = "odpwdz.dat.tmp5";
  cases.push_back({"a file gone, and the old file in its place", JournalBytes(stale), true});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles disk = unfinished;
    disk.files[kDir / kJournalName] = c.bytes;
    disk.files[kDir / "slowa.dat.uszkodzony"] = "kept";
    disk.files["/slowa.dat.tmp"] = "outside";
    disk.files[kDir / "x" / "slowa.dat.tmp"] = "below";
    const MemoryFiles before = disk;
    EXPECT_EQ(WhichSet(Load(disk, c.name), sets, "AB"), "A") << "case: " << c.name;
    for (const auto& [path, bytes] : before.files) {
      if (path.filename() == kJournalName) {
        EXPECT_EQ(disk.files.contains(path), c.kept) << "case: " << c.name << ": the journal";
      } else {
        EXPECT_EQ(disk.Bytes(path), bytes) << "case: " << c.name << ": " << path << " changed";
      }
    }
    EXPECT_EQ(disk.files.size(), before.files.size() - (c.kept ? 0 : 1)) << "case: " << c.name;
  }
}

}  // namespace
}  // namespace gadak
