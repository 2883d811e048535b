// A file layer that numbers every step that changes the disk or waits for it
// (creating, writing, syncing and closing a file, renaming, syncing a folder,
// removing, keeping, linking, making and removing a folder), so that a save or a load can be
// stopped at each one in turn: the step fails alone, or the disk stands still from it on, as under
// a kill. Listing a folder is no step; frozen, it fails like an opening.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/faulty_files.h"

namespace gadak::testing {

class StepFiles : public FaultInjectingFiles {
 public:
  enum class Action { kGo, kFail, kFreeze };

  explicit StepFiles(FileLayer& base) : FaultInjectingFiles(base) {}

  // Asked at each step, numbered from 0, with its name ("rename slowa.dat.tmp
  // over slowa.dat", temporary files named as Call names them). kFreeze fails
  // this step and every step after it, and every opening of a file to read
  // and listing of a folder, without touching the disk.
  std::function<Action(std::size_t, const std::string&)> at_step =
      [](std::size_t, const std::string&) { return Action::kGo; };
  std::vector<std::string> steps;
  bool frozen = false;

 protected:
  Fate Before(const Call& call) override {
    switch (call.op) {
      case Op::kOpen:
      case Op::kList:
      case Op::kListFolders:
        return frozen ? Fate::Fail() : Fate::Go();
      case Op::kSize:
      case Op::kRead:
        return Fate::Go();
      case Op::kClose:
        return call.writing ? Step("close " + call.file) : Fate::Go();
      case Op::kCreate:
        return Step("create " + call.file);
      case Op::kWrite:
        return Step("write " + call.file);
      case Op::kSync:
        return Step("sync " + call.file);
      case Op::kRename:
        return Step("rename " + call.file + ".tmp over " + call.file);
      case Op::kSyncFolder:
        return Step("sync the folder");
      case Op::kRemove:
        return Step("remove " + call.file);
      case Op::kKeep:
        return Step("keep " + call.file);
      case Op::kLink:
        return Step("link " + call.file);
      case Op::kMakeFolder:
        return Step("make folder " + call.file);
      case Op::kRemoveFolder:
        return Step("remove folder " + call.file);
    }
    return Fate::Go();
  }

 private:
  Fate Step(std::string name) {
    if (frozen) return Fate::Fail();
    const Action action = at_step(steps.size(), name);
    steps.push_back(std::move(name));
    frozen = action == Action::kFreeze;
    return action == Action::kGo ? Fate::Go() : Fate::Fail();
  }
};

}  // namespace gadak::testing
