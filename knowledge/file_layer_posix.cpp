// The file layer on POSIX systems: every system call of the knowledge files,
// and whether a folder may take them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <vector>

#include "knowledge/failure_reasons.h"
#include "knowledge/file_layer.h"
#include "knowledge/folder_access.h"

namespace gadak {
namespace {

std::string_view ReasonFor(int error) {
  switch (error) {
    case ENOSPC:
      return reasons::kNoSpace;
    case EDQUOT:
      return reasons::kQuota;
    case EACCES:
    case EPERM:
      return reasons::kDenied;
    case EROFS:
      return reasons::kReadOnlyFileSystem;
    case EIO:
      return reasons::kInputOutput;
    case EISDIR:
      return reasons::kFolder;
    case ENOENT:
    case ENOTDIR:
      return reasons::kMissing;
    case ELOOP:
      return reasons::kLinkLoop;
    case EFBIG:
      return reasons::kTooBig;
    case ENAMETOOLONG:
      return reasons::kNameTooLong;
    case EMFILE:
    case ENFILE:
      return reasons::kTooManyOpen;
    case ENOMEM:
      return reasons::kNoMemory;
    default:
      return {};
  }
}

// The failure of a call that met `error`.
Status Failed(int error = errno) { return Status::Failure(ReasonFor(error)); }

// Closing twice would close a descriptor some other code has been handed since.
int TakeDescriptor(int& fd) {
  const int taken = fd;
  fd = -1;
  return taken;
}

class PosixReadableFile final : public ReadableFile {
 public:
  explicit PosixReadableFile(int fd) : fd_(fd) {}
  ~PosixReadableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Status Read(char* data, std::size_t n, std::size_t* got) override {
    for (;;) {
      const ssize_t r = ::read(fd_, data, n);
      if (r >= 0) {
        *got = static_cast<std::size_t>(r);
        return {};
      }
      if (errno != EINTR) return Failed();
    }
  }

  Status Size(std::uint64_t* size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return Failed();
    *size = static_cast<std::uint64_t>(st.st_size);
    return {};
  }

  Status Close() override { return ::close(TakeDescriptor(fd_)) == 0 ? Status() : Failed(); }

 private:
  int fd_;
};

class PosixWritableFile final : public WritableFile {
 public:
  explicit PosixWritableFile(int fd) : fd_(fd) {}
  ~PosixWritableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Status Write(const char* data, std::size_t n) override {
    for (std::size_t left = n; left > 0;) {
      const ssize_t w = ::write(fd_, data, left);
      if (w < 0) {
        if (errno == EINTR) continue;
        return Failed();
      }
      data += w;
      left -= static_cast<std::size_t>(w);
    }
    written_ += n;
    // Left alone, the system starts putting a file on the disk only once a
    // tenth of the memory is waiting, so a file of a gigabyte would wait for
    // Sync whole while the disk stood idle during the writing. Started every
    // few megabytes, it is mostly there by the time Sync waits for it. A
    // failure here is met again by Sync, which reports it.
    if (written_ - started_ >= kStartWritingEvery) {
      ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                        SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
    return {};
  }

  Status Sync() override { return ::fsync(fd_) == 0 ? Status() : Failed(); }

  Status Close() override { return ::close(TakeDescriptor(fd_)) == 0 ? Status() : Failed(); }

 private:
  static constexpr std::uint64_t kStartWritingEvery = 8 << 20;

  int fd_;
  std::uint64_t written_ = 0;  // the file is written from its start, so also the next offset
  std::uint64_t started_ = 0;  // the bytes before it are on their way to the disk
};

class PosixFolderLock final : public FolderLock {
 public:
  explicit PosixFolderLock(int fd) : fd_(fd) {}
  // Closing the descriptor releases the lock.
  ~PosixFolderLock() override { ::close(fd_); }

 private:
  int fd_;
};

bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int filled = ::getgroups(count, groups.data());
  for (int i = 0; i < filled; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

// The one class of the owner, group and others this process falls into
// decides, as the system would decide it for anyone but the superuser.
bool BitsLetWrite(const struct stat& st) {
  if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
  if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

// ".<sixteen hex digits>.tmp", the digits such as no earlier run could have
// predicted, so that names of temporary files differ between runs and between
// two programs at once. Formatted whole: joining it from string pieces makes
// GCC 12 at -O3 warn falsely inside std::string's copy (-Wrestrict).
std::string TemporarySuffix() {
  static std::random_device device;
  const std::uint64_t value = (std::uint64_t{device()} << 32) ^ device();
  char text[22];
  std::snprintf(text, sizeof text, ".%016llx.tmp", static_cast<unsigned long long>(value));
  return text;
}

// Copies the bytes of `from` into a new file `to`; removes it on failure.
Status CopyInto(const std::filesystem::path& from, const std::filesystem::path& to, mode_t mode) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return Failed();
  PosixReadableFile reader(in);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (out < 0) return Failed();
  PosixWritableFile writer(out);
  std::vector<char> buffer(1 << 16);
  Status copied;
  for (;;) {
    std::size_t got = 0;
    copied = reader.Read(buffer.data(), buffer.size(), &got);
    if (copied.ok() && got > 0) copied = writer.Write(buffer.data(), got);
    if (!copied.ok() || got == 0) break;
  }
  if (copied.ok()) copied = writer.Sync();
  if (copied.ok()) copied = writer.Close();
  if (!copied.ok()) ::unlink(to.c_str());
  return copied;
}

std::string_view NotALockFile(const struct stat& st) {
  return S_ISDIR(st.st_mode) ? reasons::kLockIsFolder : reasons::kLockNotAFile;
}

std::unique_ptr<FolderLock> Unusable(std::string_view what, int error, LockRefusal* refusal) {
  *refusal = {LockRefusal::Kind::kUnusable, what, ReasonFor(error)};
  return nullptr;
}

// No lock file could be made. Only where this process could not save either
// is that no reason to stop; anything else (a full disk, too many open files)
// would not stop another copy that finds a lock file there.
std::unique_ptr<FolderLock> CannotCreate(int error, LockRefusal* refusal) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EROFS:
      *refusal = {LockRefusal::Kind::kCannotCreate, {}, ReasonFor(error)};
      return nullptr;
    default:
      return Unusable(reasons::kLockUnusable, error, refusal);
  }
}

// Locks the lock file open at `fd`, or closes it.
std::unique_ptr<FolderLock> Hold(int fd, LockRefusal* refusal) {
  // Replaced by something else since it was looked at.
  struct stat st;
  if (::fstat(fd, &st) != 0) st.st_mode = 0;
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Unusable(NotALockFile(st), 0, refusal);
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      *refusal = {LockRefusal::Kind::kHeld, {}, {}};
      return nullptr;
    }
    return Unusable(reasons::kLockUnusable, error, refusal);
  }
  return std::make_unique<PosixFolderLock>(fd);
}

// Sets `*names` to the names in `folder` of entries of file type `type`
// (S_IFREG, S_IFDIR), never a link, whatever it leads to.
Status ListEntries(const std::filesystem::path& folder, std::vector<std::filesystem::path>* names,
                   mode_t type) {
  names->clear();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed();
  DIR* const dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const Status failed = Failed();
    ::close(fd);
    return failed;
  }
  // Looked at by name within the folder opened, without following a link,
  // so that what is listed is what that folder holds under that name.
  Status listed;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) listed = Failed();
      break;
    }
    struct stat st;
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (st.st_mode & S_IFMT) == type && std::string_view(entry->d_name) != "." &&
        std::string_view(entry->d_name) != "..") {
      names->emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  return listed;
}

class PosixFileLayer final : public FileLayer {
 public:
  Status OpenForReading(const std::filesystem::path& path,
                        std::unique_ptr<ReadableFile>* file) override {
    // Not blocking: opening a named pipe would otherwise wait for a writer
    // that never comes. Only a regular file can be a knowledge file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Failed();
    struct stat st;
    if (::fstat(fd, &st) != 0) st.st_mode = 0;
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      return Failed(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    *file = std::make_unique<PosixReadableFile>(fd);
    return {};
  }

  Status CreateBeside(const std::filesystem::path& target, std::unique_ptr<WritableFile>* file,
                      std::filesystem::path* created) override {
    struct stat st;
    const bool replacing = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // A name taken by anything, a leftover of a crash included, is passed
    // over: exclusive creation never opens what is there, link or pipe.
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::filesystem::path candidate = target;
      candidate += TemporarySuffix();
      const int fd =
          ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return Failed();
      }
      auto made = std::make_unique<PosixWritableFile>(fd);
      // The owner first: changing it clears the set-user and set-group bits.
      // Only a superuser may give a file away; anyone else keeps at least
      // the group where they belong to it, and otherwise becomes the owner.
      if (replacing && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), st.st_gid));
      }
      if (replacing && ::fchmod(fd, st.st_mode & 07777) != 0) {
        const Status failed = Failed();
        made.reset();
        ::unlink(candidate.c_str());
        return failed;
      }
      *file = std::move(made);
      *created = candidate;
      return {};
    }
    return Failed(EEXIST);
  }

  Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? Status() : Failed();
  }

  Status SyncFolder(const std::filesystem::path& folder) override {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failed();
    const Status synced = ::fsync(fd) == 0 ? Status() : Failed();
    ::close(fd);
    return synced;
  }

  Status Remove(const std::filesystem::path& path) override {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? Status() : Failed();
  }

  Status ListFiles(const std::filesystem::path& folder,
                   std::vector<std::filesystem::path>* names) override {
    return ListEntries(folder, names, S_IFREG);
  }

  Status MayReplace(const std::filesystem::path& path) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    // A pipe or a device has no reason of its own to show: nothing was denied.
    if (!S_ISREG(st.st_mode)) return Failed(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    return BitsLetWrite(st) ? Status() : Failed(EACCES);
  }

  Status ReplacedFile(const std::filesystem::path& path, std::filesystem::path* replaced) override {
    std::filesystem::path current = path;
    // As many links as the system itself follows before it calls it a loop.
    for (int hops = 0; hops < 40; ++hops) {
      struct stat st;
      if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        *replaced = current;
        return {};
      }
      std::error_code error;
      const std::filesystem::path next = std::filesystem::read_symlink(current, error);
      if (error) return Failed(error.value());
      current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return Failed(ELOOP);
  }

  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) override {
    struct stat at_a, at_b;
    if (::stat(a.c_str(), &at_a) == 0 && ::stat(b.c_str(), &at_b) == 0) {
      return at_a.st_dev == at_b.st_dev && at_a.st_ino == at_b.st_ino;
    }
    std::error_code error;
    const std::filesystem::path plain_a = std::filesystem::weakly_canonical(a, error);
    if (error) return false;
    const std::filesystem::path plain_b = std::filesystem::weakly_canonical(b, error);
    return !error && plain_a == plain_b;
  }

  Status Keep(const std::filesystem::path& path, const std::filesystem::path& keep) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return Failed();
    if (!S_ISREG(st.st_mode)) return Failed(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, keep.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return {};
    }
    switch (errno) {
      case EEXIST: {
        struct stat kept;
        const bool same = ::lstat(keep.c_str(), &kept) == 0 && kept.st_dev == st.st_dev &&
                          kept.st_ino == st.st_ino;
        return same ? Status() : Failed(EEXIST);
      }
      // Across file systems, on one without links (FAT gives EPERM, as does
      // a kernel that protects links to other users' files), or past the
      // file's limit of links.
      case EXDEV:
      case EPERM:
      case EMLINK:
      case EOPNOTSUPP:
        return CopyInto(path, keep, st.st_mode & 0777);
      default:
        // A full disk, a denied folder: a copy would meet the same.
        return Failed();
    }
  }

  Status Link(const std::filesystem::path& path, const std::filesystem::path& link) override {
    return ::link(path.c_str(), link.c_str()) == 0 ? Status() : Failed();
  }

  Status MakeFolder(const std::filesystem::path& folder) override {
    if (::mkdir(folder.c_str(), 0777) == 0) return {};
    if (errno != EEXIST) return Failed();
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0) return Failed();
    if (S_ISLNK(st.st_mode)) return Status::Failure(reasons::kLink);
    return S_ISDIR(st.st_mode) ? Status() : Status::Failure(reasons::kNotFolder);
  }

  Status ListFolders(const std::filesystem::path& folder,
                     std::vector<std::filesystem::path>* names) override {
    return ListEntries(folder, names, S_IFDIR);
  }

  Status RemoveFolder(const std::filesystem::path& folder) override {
    return ::rmdir(folder.c_str()) == 0 || errno == ENOENT ? Status() : Failed();
  }

  Status Stamp(const std::filesystem::path& path, FileStamp* stamp) override {
    *stamp = {};
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? Status() : Failed();
    stamp->exists = true;
    stamp->size = static_cast<std::uint64_t>(st.st_size);
    stamp->modified = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp->volume = static_cast<std::uint64_t>(st.st_dev);
    stamp->file = static_cast<std::uint64_t>(st.st_ino);
    return {};
  }

  std::unique_ptr<FolderLock> LockFolder(const std::filesystem::path& folder,
                                         LockRefusal* refusal) override {
    const std::filesystem::path path = folder / "gadak.lock";
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    // What is there already is opened only once it is known to be a regular
    // file: opening a device can act on it. Each retry follows a lock file
    // removed between two of these steps.
    for (int attempt = 0; attempt < 8; ++attempt) {
      const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0666);
      if (made >= 0) return Hold(made, refusal);
      if (errno != EEXIST) return CannotCreate(errno, refusal);
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) continue;
        return Unusable(reasons::kLockUnusable, errno, refusal);
      }
      if (!S_ISREG(st.st_mode)) return Unusable(NotALockFile(st), 0, refusal);
      int fd = ::open(path.c_str(), O_RDWR | kFlags);
      // Another user's lock file, or one on a read-only file system, may
      // still be locked through reading it.
      if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
      }
      if (fd >= 0) return Hold(fd, refusal);
      if (errno == ENOENT) continue;
      if (errno == EACCES && st.st_uid != ::geteuid()) {
        return Unusable(reasons::kLockOfAnotherUser, 0, refusal);
      }
      return Unusable(reasons::kLockUnusable, errno, refusal);
    }
    return Unusable(reasons::kLockUnusable, 0, refusal);
  }
};

}  // namespace

bool MayCreateFilesIn(const std::filesystem::path& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // For anyone but the superuser this is the whole answer; for the superuser
  // it still catches a read-only file system.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  return BitsLetWrite(st);
}

FileLayer& DefaultFileLayer() {
  static PosixFileLayer layer;
  return layer;
}

}  // namespace gadak
