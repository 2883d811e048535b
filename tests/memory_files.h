// Files held in memory by their full paths, so that thousands of saves and
// loads cost no disk work. Every operation succeeds; nothing is read-only and
// nothing is a link. A file's stamp is drawn from its bytes, so only a change
// of contents changes it. The temporary file of "x" is "x.tmp", or "x.tmp2" and
// on when that name is taken or was given before, as the real layers' random
// names never come again. Folders are names of their own, made by MakeFolder;
// a file needs none to be held. A file or folder lies in a folder when its
// path is the folder's, a separator and a name.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge/file_layer.h"

namespace gadak::testing {

class MemoryFiles : public FileLayer {
 public:
  // Paths compared as plain strings: path's own comparison walks their
  // components, which cost the fuzz targets a sixth of their time.
  // A path's text alone also finds it, as a file's writer holds only that.
  struct ByName {
    using is_transparent = void;
    using Name = std::filesystem::path::string_type;
    bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const {
      return a.native() < b.native();
    }
    bool operator()(const std::filesystem::path& a, const Name& b) const { return a.native() < b; }
    bool operator()(const Name& a, const std::filesystem::path& b) const { return a < b.native(); }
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
      const std::string suffix = ".tmp" + (++n == 1 ? std::string() : std::to_string(n));
      std::filesystem::path::string_type name;
      name.reserve(target.native().size() + suffix.size());
      name = target.native();
      name.append(suffix.begin(), suffix.end());
      const auto [made, fresh] = files.try_emplace(std::filesystem::path(std::move(name)));
      if (!fresh) continue;
      *created = made->first;
      *file = std::make_unique<Writer>(*this, made->first.native());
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
    names->reserve(static_cast<std::size_t>(std::count_if(
        files.begin(), files.end(), [&](const auto& file) { return NameIn(folder, file.first); })));
    for (const auto& [path, bytes] : files) {
      if (const auto name = NameIn(folder, path)) names->emplace_back(*name);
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
  // Nothing is a link here: a save goes on as on a file system without them.
  Status Link(const std::filesystem::path&, const std::filesystem::path&) override {
    return Status::Failure();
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
      if (const auto name = NameIn(folder, path)) names->emplace_back(*name);
    }
    return {};
  }
  Status RemoveFolder(const std::filesystem::path& folder) override {
    for (const auto& [path, bytes] : files) {
      if (NameIn(folder, path)) return Status::Failure();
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
    const auto [held, fresh] = locked.insert(folder);
    if (!fresh) {
      *refusal = {LockRefusal::Kind::kHeld, {}, {}};
      return nullptr;
    }
    return std::make_unique<Lock>(*this, held);
  }

  std::set<std::filesystem::path, ByName> locked;
  std::set<std::filesystem::path, ByName> folders;
  // For each target, how many temporary names it has been given so far.
  std::map<std::filesystem::path, int, ByName> given;

 private:
  using Text = std::basic_string_view<std::filesystem::path::value_type>;

  // The name of `path` in `folder` when it lies right there; null otherwise.
  // Told from the text alone: building each held path's parent and name cost
  // the fuzz targets a seventh of their allocations, at every save and load.
  static std::optional<Text> NameIn(const std::filesystem::path& folder,
                                    const std::filesystem::path& path) {
    const Text in = folder.native(), full = path.native();
    const auto separator = [](std::filesystem::path::value_type c) {
      return c == '/' || c == std::filesystem::path::preferred_separator;
    };
    if (full.size() <= in.size() + 1 || !full.starts_with(in) || !separator(full[in.size()])) {
      return std::nullopt;
    }
    const Text name = full.substr(in.size() + 1);
    if (std::any_of(name.begin(), name.end(), separator)) return std::nullopt;
    return name;
  }

  // Holds its folder's place in `locked`, which no other lock of it can take.
  class Lock : public FolderLock {
   public:
    Lock(MemoryFiles& layer, std::set<std::filesystem::path, ByName>::iterator held)
        : layer_(layer), held_(held) {}
    ~Lock() override { layer_.locked.erase(held_); }

   private:
    MemoryFiles& layer_;
    std::set<std::filesystem::path, ByName>::iterator held_;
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
    Writer(MemoryFiles& layer, ByName::Name name) : layer_(layer), name_(std::move(name)) {}
    Status Write(const char* data, std::size_t n) override {
      const auto found = layer_.files.find(name_);
      if (found == layer_.files.end()) return Status::Failure();
      found->second.append(data, n);
      return {};
    }
    Status Sync() override { return {}; }
    Status Close() override { return {}; }

   private:
    MemoryFiles& layer_;
    ByName::Name name_;
  };
};

}  // namespace gadak::testing
