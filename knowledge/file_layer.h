// The file operations saving and loading need, behind one small interface, so
// that tests can make any single operation fail and each platform keeps its
// system calls in one file. Nothing here throws; every operation answers
// whether it succeeded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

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

// A folder held against every other holder, in this process or another, until
// destroyed.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  // Null when the file cannot be opened or is not a regular file. Follows
  // symbolic links; never waits for a writer of a pipe.
  virtual std::unique_ptr<ReadableFile> OpenForReading(const std::filesystem::path& path) = 0;
  // Creates a new, empty file in the folder of `target`, under a name that
  // starts with the name of `target` and a dot, holds ".tmp" after that, and
  // that no file had; drawn at random, so that no name given before comes
  // again (a journal of an unfinished save may still name it): never through a
  // link, never opening an existing file, pipe or device. When `target`
  // exists, the new file has its permission bits and, where this process may
  // set them, its owner and group. Sets `*created` to its path. Null on failure.
  virtual std::unique_ptr<WritableFile> CreateBeside(const std::filesystem::path& target,
                                                     std::filesystem::path* created) = 0;
  // Puts `from` in place of `to` in one step, replacing `to` if it exists.
  // Under Windows it fails while another program holds `to` open without
  // sharing it for deletion, as virus scanners and sync tools may.
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Returns once the entries of `folder` (names created, renamed, removed) are
  // on the disk, so that a rename survives a power cut.
  virtual bool SyncFolder(const std::filesystem::path& folder) = 0;
  // True when the file is gone afterwards (also when it never existed).
  virtual bool Remove(const std::filesystem::path& path) = 0;
  // True when something at `path` must be neither read as a knowledge file
  // nor replaced by one: anything but a regular file, or a file whose
  // permission bits deny this process writing it. Judged from the bits alone,
  // so the answer is the same for a superuser, whom the system itself would
  // let write anything.
  virtual bool IsReadOnly(const std::filesystem::path& path) = 0;
  // The file that replacing `path` must replace: `path` itself, or, when it
  // is a symbolic link, the file the chain of links ends at (which need not
  // exist yet). Empty when the chain cannot be followed (a loop).
  virtual std::filesystem::path ReplacedFile(const std::filesystem::path& path) = 0;
  // Gives the file at `path` a second name `keep`, so that it outlives a
  // replacement of `path`: a second link where the file system allows it, else
  // a copy. True also when `keep` already is that file; false when `path` is
  // no regular file, or when `keep` is another file or cannot be made.
  virtual bool Keep(const std::filesystem::path& path, const std::filesystem::path& keep) = 0;
  // Holds `folder` until the lock is destroyed. Null when it cannot be held:
  // then `*busy` says whether another holder has it (rather than the lock
  // being impossible to make there, as in a folder nobody may write).
  virtual std::unique_ptr<FolderLock> LockFolder(const std::filesystem::path& folder,
                                                 bool* busy) = 0;
  // Why the last operation of this thread failed, in Polish (Windows-1250),
  // for a second line under the message; empty when there is nothing to add.
  virtual std::string_view FailureReason() = 0;
};

// The operating system's files; lives for the whole run.
FileLayer& DefaultFileLayer();

}  // namespace gadak
