// The file operations saving and loading need, behind one small interface, so
// that tests can make any single operation fail. Nothing here throws; every
// operation answers whether it succeeded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace gadak {

// An open file read from its start. Closed by Close or, unchecked, on destruction.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to `n` bytes into `data` and sets `*got` to the count read, 0 at
  // the end of the file. False on an error.
  virtual bool Read(char* data, std::size_t n, std::size_t* got) = 0;
  virtual bool Size(std::uint64_t* size) = 0;
  virtual bool Close() = 0;
};

// A file being written from its start. Closed by Close or, unchecked, on destruction.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all `n` bytes or fails.
  virtual bool Write(const char* data, std::size_t n) = 0;
  // Returns once what was written is on the disk.
  virtual bool Sync() = 0;
  virtual bool Close() = 0;
};

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  // Null when the file cannot be opened or is not a regular file.
  virtual std::unique_ptr<ReadableFile> OpenForReading(const std::filesystem::path& path) = 0;
  // Creates the file, or empties an existing one. Null on failure.
  virtual std::unique_ptr<WritableFile> Create(const std::filesystem::path& path) = 0;
  // Puts `from` in place of `to` in one step, replacing `to` if it exists.
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // True when the file is gone afterwards (also when it never existed).
  virtual bool Remove(const std::filesystem::path& path) = 0;
  // True when something at `path` must be neither read as a knowledge file
  // nor replaced by one: anything but a regular file, or a file whose
  // permission bits deny this process writing it. Judged from the bits alone,
  // so the answer is the same for a superuser, whom the system itself would
  // let write anything.
  virtual bool IsReadOnly(const std::filesystem::path& path) = 0;
};

// The operating system's files; lives for the whole run.
FileLayer& DefaultFileLayer();

}  // namespace gadak
