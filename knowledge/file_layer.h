// The file operations saving and loading need, behind one small interface, so
// that tests can make any single operation fail and each platform keeps its
// system calls in one file. Nothing here throws; every operation returns its
// Status, with the system's reason when it failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "knowledge/status.h"

namespace gadak {

// An open file read from its start. Closed by Close or, unchecked, on destruction.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to `n` bytes into `data` and sets `*got` to the count read, 0 at
  // the end of the file.
  virtual Status Read(char* data, std::size_t n, std::size_t* got) = 0;
  virtual Status Size(std::uint64_t* size) = 0;
  virtual Status Close() = 0;
};

// A file being written from its start. Closed by Close or, unchecked, on destruction.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all `n` bytes or fails.
  virtual Status Write(const char* data, std::size_t n) = 0;
  // Returns once what was written is on the disk.
  virtual Status Sync() = 0;
  virtual Status Close() = 0;
};

// One version of a file as the system knows it: a save by any program gives
// the file a new identity (it renames a new file into place) or at least a new
// size or modification time. Equal stamps mean nobody has replaced or written
// the file in between, as far as the file system's clock can tell.
struct FileStamp {
  bool exists = false;  // all else is 0 when nothing is there
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units and epoch
  std::uint64_t volume = 0;   // the device, or the volume's serial number
  std::uint64_t file = 0;     // the inode, or the file index on the volume
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A folder held against every other holder, in this process or another, until
// destroyed.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

// Why LockFolder holds no lock. Texts are Polish (Windows-1250), for a second
// line under a message.
struct LockRefusal {
  enum class Kind {
    // Another holder has the folder, in this process or another.
    kHeld,
    // Something at "gadak.lock" cannot be opened and locked: a folder, a pipe,
    // a link, a device, another user's file, or a file the system refuses.
    kUnusable,
    // There is no "gadak.lock" and this process may not make one, for a reason
    // that keeps it from saving there as well: the folder is missing, denies
    // it writing, or lies on a read-only file system.
    kCannotCreate,
  };
  Kind kind = Kind::kHeld;
  // For kUnusable: what is wrong with the lock file.
  std::string_view what;
  // The system's reason; empty when it gave none.
  std::string_view cause;
};

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  // Sets `*file` to the file at `path`, opened for reading; fails when it
  // cannot be opened or is not a regular file. Follows symbolic links; never
  // waits for a writer of a pipe.
  virtual Status OpenForReading(const std::filesystem::path& path,
                                std::unique_ptr<ReadableFile>* file) = 0;
  // Creates a new, empty file in the folder of `target`, under the name of
  // `target`, a dot, 16 lowercase hex digits and ".tmp", that no file had;
  // drawn at random, so that no name given before comes again (a journal of
  // an unfinished save may still name it): never through a
  // link, never opening an existing file, pipe or device. When `target`
  // exists, the new file has its permission bits and, where this process may
  // set them, its owner and group. Sets `*file` to it and `*created` to its path.
  virtual Status CreateBeside(const std::filesystem::path& target,
                              std::unique_ptr<WritableFile>* file,
                              std::filesystem::path* created) = 0;
  // Puts `from` in place of `to` in one step, replacing `to` if it exists.
  // Under Windows it fails while another program holds `to` open without
  // sharing it for deletion, as virus scanners and sync tools may.
  virtual Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Returns once the entries of `folder` (names created, renamed, removed) are
  // on the disk, so that a rename survives a power cut.
  virtual Status SyncFolder(const std::filesystem::path& folder) = 0;
  // Succeeds when the file is gone afterwards (also when it never existed).
  // A link is removed itself, never what it leads to.
  virtual Status Remove(const std::filesystem::path& path) = 0;
  // Sets `*names` to the names of the regular files in `folder`, in no order:
  // never a link, whatever it leads to, nor a folder, a pipe or a device.
  // Fails when the folder cannot be read.
  virtual Status ListFiles(const std::filesystem::path& folder,
                           std::vector<std::filesystem::path>* names) = 0;
  // Fails when what is at `path` must be neither read as a knowledge file nor
  // replaced by one: anything but a regular file (a folder says so), or a
  // file whose permission bits deny this process writing it (the reason is
  // then "brak uprawnień"). Judged from the bits alone, so the answer is the
  // same for a superuser, whom the system itself would let write anything.
  // Succeeds when nothing is there.
  virtual Status MayReplace(const std::filesystem::path& path) = 0;
  // Sets `*replaced` to the file that replacing `path` must replace: `path`
  // itself, or, when it is a symbolic link, the file the chain of links ends
  // at (which need not exist yet). Fails when the chain cannot be followed (a
  // loop).
  virtual Status ReplacedFile(const std::filesystem::path& path,
                              std::filesystem::path* replaced) = 0;
  // Whether `a` and `b` name one file: where both exist, whether they are the
  // same file, seen through links, hard links, letter case and short names;
  // else whether they are the same path once the links of the part that
  // exists are followed and the rest made plain, as for a file yet to be
  // written. False when it cannot be told.
  virtual bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) = 0;
  // Gives the file at `path` a second name `keep`, so that it outlives a
  // replacement of `path`: a second link, which costs no writing, where the
  // file system allows one; a copy only where no link can be made (across
  // file systems, on one without links such as FAT, past a file's limit of
  // links). Succeeds also when `keep` already is that file; fails when `path`
  // is no regular file, or when `keep` is another file or cannot be made.
  // A link shares the file itself, so it is kept only as long as nobody
  // writes into `path` in place: every save renames a new file over it.
  virtual Status Keep(const std::filesystem::path& path, const std::filesystem::path& keep) = 0;
  // Gives the file at `path` the second name `link` by a hard link alone,
  // never a copy: fails where no link can be made (across file systems, on
  // one without links such as FAT, past a file's limit of links), when
  // `path` is missing, and when anything is at `link`.
  virtual Status Link(const std::filesystem::path& path, const std::filesystem::path& link) = 0;
  // Makes the folder `folder` when nothing is at that name; succeeds when a
  // folder is there afterwards. Fails when a link is there, whatever it leads
  // to, or anything else but a folder, so that nothing is ever made through
  // a link planted in its place.
  virtual Status MakeFolder(const std::filesystem::path& folder) = 0;
  // Sets `*names` to the names of the folders in `folder`, in no order:
  // never a link to one. Fails when the folder cannot be read.
  virtual Status ListFolders(const std::filesystem::path& folder,
                             std::vector<std::filesystem::path>* names) = 0;
  // Removes the empty folder `folder`; succeeds when it is gone afterwards
  // (also when it never existed). Fails when it still holds anything.
  virtual Status RemoveFolder(const std::filesystem::path& folder) = 0;
  // Sets `*stamp` to the stamp of what is at `path`, following symbolic links;
  // a missing file (or a link leading nowhere) gives a stamp that does not
  // exist. Fails when what is there cannot be looked at.
  virtual Status Stamp(const std::filesystem::path& path, FileStamp* stamp) = 0;
  // Holds `folder` until the lock is destroyed, through its file "gadak.lock",
  // made when missing. Only a regular file is opened as the lock file, never
  // through a link: the lock of a dead process is gone with it. Null when the
  // folder cannot be held, with `*refusal` saying why.
  virtual std::unique_ptr<FolderLock> LockFolder(const std::filesystem::path& folder,
                                                 LockRefusal* refusal) = 0;
};

// The operating system's files; lives for the whole run.
FileLayer& DefaultFileLayer();

}  // namespace gadak
