// Files held in memory by their full paths, so that thousands of saves and
// loads cost no disk work. Every operation succeeds; nothing is read-only.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "knowledge/file_layer.h"

namespace gadak::testing {

class MemoryFiles : public FileLayer {
 public:
  std::map<std::filesystem::path, std::string> files;

  // The file's bytes; empty when there is no such file.
  std::string Bytes(const std::filesystem::path& path) const {
    const auto found = files.find(path);
    return found == files.end() ? std::string() : found->second;
  }
  // The names of every file held, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files) names.push_back(path.filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<ReadableFile> OpenForReading(const std::filesystem::path& path) override {
    const auto found = files.find(path);
    if (found == files.end()) return nullptr;
    return std::make_unique<Reader>(found->second);
  }
  std::unique_ptr<WritableFile> Create(const std::filesystem::path& path) override {
    files[path].clear();
    return std::make_unique<Writer>(*this, path);
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    const auto found = files.find(from);
    if (found == files.end()) return false;
    std::string bytes = std::move(found->second);
    files.erase(found);
    files[to] = std::move(bytes);
    return true;
  }
  bool Remove(const std::filesystem::path& path) override {
    files.erase(path);
    return true;
  }
  bool IsReadOnly(const std::filesystem::path&) override { return false; }

 private:
  class Reader : public ReadableFile {
   public:
    explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}
    bool Read(char* data, std::size_t n, std::size_t* got) override {
      *got = std::min(n, bytes_.size() - offset_);
      std::memcpy(data, bytes_.data() + offset_, *got);
      offset_ += *got;
      return true;
    }
    bool Size(std::uint64_t* size) override {
      *size = bytes_.size();
      return true;
    }
    bool Close() override { return true; }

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
    bool Write(const char* data, std::size_t n) override {
      const auto found = layer_.files.find(path_);
      if (found == layer_.files.end()) return false;
      found->second.append(data, n);
      return true;
    }
    bool Sync() override { return true; }
    bool Close() override { return true; }

   private:
    MemoryFiles& layer_;
    std::filesystem::path path_;
  };
};

}  // namespace gadak::testing
