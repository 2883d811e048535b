// A file layer that passes every call to another, for test doubles that
// override the one or two calls they change.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "knowledge/file_layer.h"

namespace gadak::testing {

class ForwardingFiles : public FileLayer {
 public:
  explicit ForwardingFiles(FileLayer& base) : base_(base) {}

  std::unique_ptr<ReadableFile> OpenForReading(const std::filesystem::path& path) override {
    return base_.OpenForReading(path);
  }
  std::unique_ptr<WritableFile> CreateBeside(const std::filesystem::path& target,
                                             std::filesystem::path* created) override {
    return base_.CreateBeside(target, created);
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return base_.Rename(from, to);
  }
  bool SyncFolder(const std::filesystem::path& folder) override { return base_.SyncFolder(folder); }
  bool Remove(const std::filesystem::path& path) override { return base_.Remove(path); }
  bool IsReadOnly(const std::filesystem::path& path) override { return base_.IsReadOnly(path); }
  std::filesystem::path ReplacedFile(const std::filesystem::path& path) override {
    return base_.ReplacedFile(path);
  }
  bool Keep(const std::filesystem::path& path, const std::filesystem::path& keep) override {
    return base_.Keep(path, keep);
  }
  bool Stamp(const std::filesystem::path& path, FileStamp* stamp) override {
    return base_.Stamp(path, stamp);
  }
  std::unique_ptr<FolderLock> LockFolder(const std::filesystem::path& folder,
                                         LockRefusal* refusal) override {
    return base_.LockFolder(folder, refusal);
  }
  std::string_view FailureReason() override { return base_.FailureReason(); }

 protected:
  FileLayer& base_;
};

// How the doubles name the temporary file of `target`, whatever name the
// layer below gives it: "slowa.dat.tmp" for "slowa.dat".
inline std::string TemporaryOf(const std::filesystem::path& target) {
  return target.filename().string() + ".tmp";
}

}  // namespace gadak::testing
