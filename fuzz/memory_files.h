// Files held in memory, so that a fuzzing run saves and loads without touching
// the disk. Every operation succeeds; nothing is read-only.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "knowledge/file_layer.h"

namespace gadak::fuzzing {

// Paths are plain map keys, so no folder has to exist before a file is created in it. Readers work
// on a copy of the bytes, while a writer changes the map's entry directly, so written data is
// visible here before Close.
class MemoryFiles : public FileLayer {
 public:
  // Keys are compared as spelled, not resolved: "a/./b" and "a/b" are two files.
  std::map<std::filesystem::path, std::string> contents;

  std::unique_ptr<ReadableFile> OpenForReading(const std::filesystem::path& path) override {
    const auto found = contents.find(path);
    if (found == contents.end()) return nullptr;
    return std::make_unique<Reader>(found->second);
  }
  std::unique_ptr<WritableFile> Create(const std::filesystem::path& path) override {
    // Inserting other paths leaves this reference valid, but erasing the entry does not: a Writer
    // must not write once its path has been removed or renamed away.
    std::string& file = contents[path];
    file.clear();
    return std::make_unique<Writer>(file);
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    const auto found = contents.find(from);
    if (found == contents.end()) return false;
    // Replaces whatever `to` held, as a rename on disk would.
    contents[to] = std::move(found->second);
    contents.erase(from);
    return true;
  }
  bool Remove(const std::filesystem::path& path) override {
    contents.erase(path);
    return true;
  }
  bool IsReadOnly(const std::filesystem::path&) override { return false; }

 private:
  class Reader : public ReadableFile {
   public:
    explicit Reader(std::string data) : data_(std::move(data)) {}
    // The end of the data is not a failure: with 10 bytes held, reads of 8 give 8, then 2, then 0,
    // each returning true. The offset never passes the size, so the subtraction cannot wrap.
    bool Read(char* out, std::size_t n, std::size_t* got) override {
      *got = std::min(n, data_.size() - offset_);
      std::memcpy(out, data_.data() + offset_, *got);
      offset_ += *got;
      return true;
    }
    bool Size(std::uint64_t* size) override {
      *size = data_.size();
      return true;
    }
    bool Close() override { return true; }

   private:
    std::string data_;
    std::size_t offset_ = 0;
  };

  class Writer : public WritableFile {
   public:
    explicit Writer(std::string& file) : file_(file) {}
    bool Write(const char* data, std::size_t n) override {
      file_.append(data, n);
      return true;
    }
    bool Sync() override { return true; }
    bool Close() override { return true; }

   private:
    std::string& file_;
  };
};

}  // namespace gadak::fuzzing
