// A file layer that numbers every step that changes the disk or waits for it
// (creating, writing, syncing and closing a file, renaming, syncing a folder,
// removing, keeping), so that a save or a load can be stopped at each one in
// turn: the step fails alone, or the disk stands still from it on, as under
// a kill.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/forwarding_files.h"

namespace gadak::testing {

class StepFiles : public ForwardingFiles {
 public:
  enum class Action { kGo, kFail, kFreeze };

  explicit StepFiles(FileLayer& base) : ForwardingFiles(base) {}

  // Asked at each step, numbered from 0, with its name ("rename slowa.dat.tmp
  // over slowa.dat", temporary files named as TemporaryOf names them). kFreeze fails this step and
  // every call after it, reads included, without touching the disk.
  std::function<Action(std::size_t, const std::string&)> at_step =
      [](std::size_t, const std::string&) { return Action::kGo; };
  std::vector<std::string> steps;
  bool frozen = false;

  std::unique_ptr<ReadableFile> OpenForReading(const std::filesystem::path& path) override {
    return frozen ? nullptr : base_.OpenForReading(path);
  }
  std::unique_ptr<WritableFile> CreateBeside(const std::filesystem::path& target,
                                             std::filesystem::path* created) override {
    const std::string name = TemporaryOf(target);
    if (!Go("create " + name)) return nullptr;
    auto file = base_.CreateBeside(target, created);
    if (file == nullptr) return nullptr;
    return std::make_unique<Writer>(*this, name, std::move(file));
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return Go("rename " + TemporaryOf(to) + " over " + to.filename().string()) &&
           base_.Rename(from, to);
  }
  bool SyncFolder(const std::filesystem::path& folder) override {
    return Go("sync the folder") && base_.SyncFolder(folder);
  }
  bool Remove(const std::filesystem::path& path) override {
    return Go("remove " + path.filename().string()) && base_.Remove(path);
  }
  bool Keep(const std::filesystem::path& path, const std::filesystem::path& keep) override {
    return Go("keep " + path.filename().string()) && base_.Keep(path, keep);
  }
  bool IsReadOnly(const std::filesystem::path& path) override {
    return !frozen && base_.IsReadOnly(path);
  }

 private:
  bool Go(std::string name) {
    if (frozen) return false;
    const Action action = at_step(steps.size(), name);
    steps.push_back(std::move(name));
    frozen = action == Action::kFreeze;
    return action == Action::kGo;
  }

  class Writer : public WritableFile {
   public:
    Writer(StepFiles& layer, std::string name, std::unique_ptr<WritableFile> base)
        : layer_(layer), name_(std::move(name)), base_(std::move(base)) {}
    bool Write(const char* data, std::size_t n) override {
      return layer_.Go("write " + name_) && base_->Write(data, n);
    }
    bool Sync() override { return layer_.Go("sync " + name_) && base_->Sync(); }
    bool Close() override { return layer_.Go("close " + name_) && base_->Close(); }

   private:
    StepFiles& layer_;
    std::string name_;
    std::unique_ptr<WritableFile> base_;
  };
};

}  // namespace gadak::testing
