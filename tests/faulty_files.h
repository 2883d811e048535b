// The one file layer that makes calls fail: it passes every call, of the
// layer and of the files it opens, to another layer, after asking Before
// what becomes of it. A test double overrides Before alone; FaultyFiles fails
// the operations of a list. Failures come back without a reason, the layer
// below's included, so that what a test expects to be shown reads the same
// on every system and file system.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "knowledge/file_layer.h"

namespace gadak::testing {

enum class Op {
  kOpen,
  kSize,
  kRead,
  kCreate,
  kWrite,
  kSync,
  kClose,
  kRename,
  kSyncFolder,
  kRemove,
  kKeep,
  kLink,
  kList,
  kMakeFolder,    // the folder's name as `file`
  kListFolders,   // the folder's name as `file`
  kRemoveFolder,  // the folder's name as `file`
};

// One call about to be made.
struct Call {
  Op op;
  // The name of the file it is about: for a file being written, the name of
  // the file it replaces and ".tmp" ("slowa.dat.tmp"), whatever name the layer
  // below gives it; for a rename, the file it goes over.
  std::string file;
  bool writing = false;    // about a file being written, made by CreateBeside
  std::uint64_t done = 0;  // for a read or a write: the file's bytes through so far
  std::size_t size = 0;    // for a read or a write: the bytes it carries
};

// What becomes of a call.
struct Fate {
  bool fails = false;
  // How many of a read's or a write's bytes go through: a read returns no
  // more; a failing write writes them first, as a disk that has just filled up.
  std::size_t bytes = SIZE_MAX;

  static Fate Go() { return {}; }
  static Fate Fail(std::size_t written = 0) { return {true, written}; }
  static Fate AtMost(std::size_t bytes) { return {false, bytes}; }
};

class FaultInjectingFiles : public FileLayer {
 public:
  explicit FaultInjectingFiles(FileLayer& base) : base_(base) {}

  Status OpenForReading(const std::filesystem::path& path,
                        std::unique_ptr<ReadableFile>* file) override {
    const std::string name = path.filename().string();
    if (Before({Op::kOpen, name}).fails) return Status::Failure();
    std::unique_ptr<ReadableFile> opened;
    if (!base_.OpenForReading(path, &opened).ok()) return Status::Failure();
    *file = std::make_unique<Reader>(*this, name, std::move(opened));
    return {};
  }
  Status CreateBeside(const std::filesystem::path& target, std::unique_ptr<WritableFile>* file,
                      std::filesystem::path* created) override {
    const std::string name = target.filename().string() + ".tmp";
    if (Before({Op::kCreate, name, true}).fails) return Status::Failure();
    std::unique_ptr<WritableFile> made;
    if (!base_.CreateBeside(target, &made, created).ok()) return Status::Failure();
    *file = std::make_unique<Writer>(*this, name, std::move(made));
    return {};
  }
  Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return Through({Op::kRename, to.filename().string()}, [&] { return base_.Rename(from, to); });
  }
  Status SyncFolder(const std::filesystem::path& folder) override {
    return Through({Op::kSyncFolder, folder.filename().string()},
                   [&] { return base_.SyncFolder(folder); });
  }
  Status Remove(const std::filesystem::path& path) override {
    return Through({Op::kRemove, path.filename().string()}, [&] { return base_.Remove(path); });
  }
  Status ListFiles(const std::filesystem::path& folder,
                   std::vector<std::filesystem::path>* names) override {
    return Through({Op::kList, folder.filename().string()},
                   [&] { return base_.ListFiles(folder, names); });
  }
  Status Keep(const std::filesystem::path& path, const std::filesystem::path& keep) override {
    return Through({Op::kKeep, path.filename().string()}, [&] { return base_.Keep(path, keep); });
  }
  Status Link(const std::filesystem::path& path, const std::filesystem::path& link) override {
    return Through({Op::kLink, path.filename().string()}, [&] { return base_.Link(path, link); });
  }
  Status MakeFolder(const std::filesystem::path& folder) override {
    return Through({Op::kMakeFolder, folder.filename().string()},
                   [&] { return base_.MakeFolder(folder); });
  }
  Status ListFolders(const std::filesystem::path& folder,
                     std::vector<std::filesystem::path>* names) override {
    return Through({Op::kListFolders, folder.filename().string()},
                   [&] { return base_.ListFolders(folder, names); });
  }
  Status RemoveFolder(const std::filesystem::path& folder) override {
    return Through({Op::kRemoveFolder, folder.filename().string()},
                   [&] { return base_.RemoveFolder(folder); });
  }
  Status MayReplace(const std::filesystem::path& path) override {
    return Reasonless(base_.MayReplace(path));
  }
  Status ReplacedFile(const std::filesystem::path& path, std::filesystem::path* replaced) override {
    return Reasonless(base_.ReplacedFile(path, replaced));
  }
  Status Stamp(const std::filesystem::path& path, FileStamp* stamp) override {
    return Reasonless(base_.Stamp(path, stamp));
  }
  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) override {
    return base_.SameFile(a, b);
  }
  std::unique_ptr<FolderLock> LockFolder(const std::filesystem::path& folder,
                                         LockRefusal* refusal) override {
    return base_.LockFolder(folder, refusal);
  }

 protected:
  // Asked before every call but those of MayReplace, ReplacedFile, Stamp,
  // SameFile and LockFolder, which always go through.
  virtual Fate Before(const Call& call) = 0;

  FileLayer& base_;

 private:
  static Status Reasonless(const Status& status) {
    return status.ok() ? status : Status::Failure();
  }
  template <typename Forward>
  Status Through(const Call& call, Forward forward) {
    if (Before(call).fails) return Status::Failure();
    return Reasonless(forward());
  }

  class Reader : public ReadableFile {
   public:
    Reader(FaultInjectingFiles& layer, std::string name, std::unique_ptr<ReadableFile> base)
        : layer_(layer), name_(std::move(name)), base_(std::move(base)) {}
    Status Read(char* data, std::size_t n, std::size_t* got) override {
      const Fate fate = layer_.Before({Op::kRead, name_, false, done_, n});
      if (fate.fails) return Status::Failure();
      if (!base_->Read(data, std::min(n, fate.bytes), got).ok()) return Status::Failure();
      done_ += *got;
      return {};
    }
    Status Size(std::uint64_t* size) override {
      return layer_.Through({Op::kSize, name_}, [&] { return base_->Size(size); });
    }
    Status Close() override {
      return layer_.Through({Op::kClose, name_}, [&] { return base_->Close(); });
    }

   private:
    FaultInjectingFiles& layer_;
    std::string name_;
    std::unique_ptr<ReadableFile> base_;
    std::uint64_t done_ = 0;
  };

  class Writer : public WritableFile {
   public:
    Writer(FaultInjectingFiles& layer, std::string name, std::unique_ptr<WritableFile> base)
        : layer_(layer), name_(std::move(name)), base_(std::move(base)) {}
    Status Write(const char* data, std::size_t n) override {
      const Fate fate = layer_.Before({Op::kWrite, name_, true, done_, n});
      if (fate.fails) {
        const std::size_t out = std::min(n, fate.bytes);
        if (out > 0 && base_->Write(data, out).ok()) done_ += out;
        return Status::Failure();
      }
      if (!base_->Write(data, n).ok()) return Status::Failure();
      done_ += n;
      return {};
    }
    Status Sync() override {
      return layer_.Through({Op::kSync, name_, true}, [&] { return base_->Sync(); });
    }
    Status Close() override {
      return layer_.Through({Op::kClose, name_, true}, [&] { return base_->Close(); });
    }

   private:
    FaultInjectingFiles& layer_;
    std::string name_;
    std::unique_ptr<WritableFile> base_;
    std::uint64_t done_ = 0;
  };
};

// Operation `op` on the file named `file` fails (a file being written named
// as Call names it); a read or write fails once `after_bytes` bytes of that
// file have gone through, like a disk filling up.
struct Fault {
  std::string file;
  Op op;
  std::uint64_t after_bytes = 0;
};

class FaultyFiles : public FaultInjectingFiles {
 public:
  explicit FaultyFiles(std::vector<Fault> faults, FileLayer& base = DefaultFileLayer())
      : FaultInjectingFiles(base), faults_(std::move(faults)) {}

 protected:
  Fate Before(const Call& call) override {
    for (const Fault& f : faults_) {
      if (f.op != call.op || f.file != call.file) continue;
      const std::uint64_t left = f.after_bytes > call.done ? f.after_bytes - call.done : 0;
      if (call.op == Op::kRead) {
        return left == 0 ? Fate::Fail() : Fate::AtMost(static_cast<std::size_t>(left));
      }
      if (call.op == Op::kWrite) {
        return call.size > left ? Fate::Fail(static_cast<std::size_t>(left)) : Fate::Go();
      }
      return Fate::Fail();
    }
    return Fate::Go();
  }

 private:
  std::vector<Fault> faults_;
};

}  // namespace gadak::testing
