// Files held in memory by their full paths, so that thousands of saves and
// loads cost no disk work. Every operation succeeds; nothing is read-only and
// nothing is a link. A file's stamp is drawn from its bytes, so only a change
// of contents changes it. The temporary file of "x" is "x.tmp", or "x.tmp2" and
// on when that name is taken or was given before, as the real layers' random
// names never come again. Folders are names of their own, made by MakeFolder;
// a file needs none to be held.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "knowledge/file_layer.h"

namespace gadak::testing {

class MemoryFiles : public FileLayer {
 public:
  // Paths compared as plain strings: path's own comparison walks their
  // components, which cost the fuzz targets a sixth of their time.
  struct ByName {
    bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const {
      return a.native() < b.native();
    }
  };
  std::map<std::filesystem::path, std::string, ByName> files;

  // The file's bytes; empty when there is no such file.
  std::string Bytes(const std::filesystem::path& path) const {
    const auto found = files.find(path);
    return found == files.end() ? std::string() : found->second;
  }
  // The names of every file held but those in a folder MakeFolder made (the
  // backups' folders), sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files) {
      if (folders.count(path.parent_path()) == 0) names.push_back(path.filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  Status OpenForReading(const std::filesystem::path& path,
                        std::unique_ptr<ReadableFile>* file) override {
    const auto found = files.find(path);
    if (found == files.end()) return Status::Failure();
    *file = std::make_unique<Reader>(found->second);
    return {};
  }
  Status CreateBeside(const std::filesystem::path& target, std::unique_ptr<WritableFile>* file,
                      std::filesystem::path* created) override {
    // Counting on from the last name given keeps a long run of saves linear.
    for (int& n = given[target];;) {
      std::filesystem::path::string_type name = target.native();
      name +=
          std::filesystem::path(".tmp" + (++n == 1 ? std::string() : std::to_string(n))).native();
      const auto [made, fresh] = files.try_emplace(std::filesystem::path(std::move(name)));
      if (!fresh) continue;
      *created = made->first;
      *file = std::make_unique<Writer>(*this, made->first);
      return {};
    }
  }
  Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // The file's node is moved under its new name, bytes and all.
    auto moved = files.extract(from);
    if (moved.empty()) return Status::Failure();
    files.erase(to);
    moved.key() = to;
    files.insert(std::move(moved));
    return {};
  }
  Status Remove(const std::filesystem::path& path) override {
    files.erase(path);
    return {};
  }
  Status ListFiles(const std::filesystem::path& folder,
                   std::vector<std::filesystem::path>* names) override {
    names->clear();
    for (const auto& [path, bytes] : files) {
      if (path.parent_path().native() == folder.native()) names->push_back(path.filename());
    }
    return {};
  }
  Status MayReplace(const std::filesystem::path&) override { return {}; }
  Status SyncFolder(const std::filesystem::path&) override { return {}; }
  Status ReplacedFile(const std::filesystem::path& path, std::filesystem::path* replaced) override {
    *replaced = path;
    return {};
  }
  // Two spellings of one path are two files here, as for `files`.
  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) override {
    return a.native() == b.native();
  }
  Status Keep(const std::filesystem::path& path, const std::filesystem::path& keep) override {
    const auto found = files.find(path);
    if (found == files.end()) return Status::Failure();
    const auto kept = files.find(keep);
    if (kept != files.end()) return kept->second == found->second ? Status() : Status::Failure();
    files[keep] = found->second;
    return {};
  }
  Status MakeFolder(const std::filesystem::path& folder) override {
    if (files.count(folder) != 0) return Status::Failure();
    folders.insert(folder);
    return {};
  }
  Status ListFolders(const std::filesystem::path& folder,
                     std::vector<std::filesystem::path>* names) override {
    names->clear();
    for (const std::filesystem::path& path : folders) {
      if (path.parent_path().native() == folder.native()) names->push_back(path.filename());
    }
    return {};
  }
  Status RemoveFolder(const std::filesystem::path& folder) override {
    for (const auto& [path, bytes] : files) {
      if (path.parent_path().native() == folder.native()) return Status::Failure();
    }
    folders.erase(folder);
    return {};
  }
  Status Stamp(const std::filesystem::path& path, FileStamp* stamp) override {
    *stamp = {};
    const auto found = files.find(path);
    if (found == files.end()) return {};
    *stamp = {.exists = true,
              .size = found->second.size(),
              .file = std::hash<std::string>()(found->second)};
    return {};
  }
  // One holder at a time per folder, as between two programs.
  std::unique_ptr<FolderLock> LockFolder(const std::filesystem::path& folder,
                                         LockRefusal* refusal) override {
    if (!locked.insert(folder).second) {
      *refusal = {LockRefusal::Kind::kHeld, {}, {}};
      return nullptr;
    }
    return std::make_unique<Lock>(*this, folder);
  }

  std::set<std::filesystem::path, ByName> locked;
  std::set<std::filesystem::path, ByName> folders;
  // For each target, how many temporary names it has been given so far.
  std::map<std::filesystem::path, int, ByName> given;

 private:
  class Lock : public FolderLock {
   public:
    Lock(MemoryFiles& layer, std::filesystem::path folder)
        : layer_(layer), folder_(std::move(folder)) {}
    ~Lock() override { layer_.locked.erase(folder_); }

   private:
    MemoryFiles& layer_;
    std::filesystem::path folder_;
  };

  class Reader : public ReadableFile {
   public:
    explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}
    Status Read(char* data, std::size_t n, std::size_t* got) override {
      *got = std::min(n, bytes_.size() - offset_);
      std::memcpy(data, bytes_.data() + offset_, *got);
      offset_ += *got;
      return {};
    }
    Status Size(std::uint64_t* size) override {
      *size = bytes_.size();
      return {};
    }
    Status Close() override { return {}; }

   private:
    std::string bytes_;
    std::size_t offset_ = 0;
  };

  // Looks its file up at every write, so that a file removed or renamed
  // meanwhile is never written through a stale reference.
  class Writer : public WritableFile {
   public:
    Writer(MemoryFiles& layer, std::filesystem::path path)
        : layer_(layer), path_(std::move(path)) {}
    Status Write(const char* data, std::size_t n) override {
      const auto found = layer_.files.find(path_);
      if (found == layer_.files.end()) return Status::Failure();
      found->second.append(data, n);
      return {};
    }
    Status Sync() override { return {}; }
    Status Close() override { return {}; }

   private:
    MemoryFiles& layer_;
    std::filesystem::path path_;
  };
};

}  // namespace gadak::testing
