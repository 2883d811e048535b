/*
 * Does the file work through POSIX descriptors. Opening a file hands out an object that owns one
 * descriptor and gives it up in Close or, failing that, in its destructor. Failures come back as
 * null or false, not as exceptions, and reads and writes interrupted by a signal are simply tried
 * again. Sync has to come before Close, which leaves no descriptor to work on.
 */
#include "knowledge/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace gadak {
namespace {

// Closing twice would close a descriptor some other code has been handed since.
int TakeDescriptor(int& fd) {
  const int taken = fd;
  // Cleared before close runs, so even a close that reports an error is not repeated by the
  // destructor.
  fd = -1;
  return taken;
}

class PosixReadableFile final : public ReadableFile {
 public:
  explicit PosixReadableFile(int fd) : fd_(fd) {}
  ~PosixReadableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Read(char* data, std::size_t n, std::size_t* got) override {
    for (;;) {
      // May give fewer bytes than asked for; 0 bytes with true means the end of the file.
      const ssize_t r = ::read(fd_, data, n);
      if (r >= 0) {
        *got = static_cast<std::size_t>(r);
        return true;
      }
      if (errno != EINTR) return false;
    }
  }

  bool Size(std::uint64_t* size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return false;
    *size = static_cast<std::uint64_t>(st.st_size);
    return true;
  }

  bool Close() override { return ::close(TakeDescriptor(fd_)) == 0; }

 private:
  int fd_;
};

class PosixWritableFile final : public WritableFile {
 public:
  explicit PosixWritableFile(int fd) : fd_(fd) {}
  ~PosixWritableFile() override {
    // An error here goes unnoticed; only Close can report it.
    if (fd_ >= 0) ::close(fd_);
  }

  bool Write(const char* data, std::size_t n) override {
    while (n > 0) {
      // The system may take only part: if 6 of 10 bytes go, the next round starts 6 further on
      // with 4 left.
      const ssize_t w = ::write(fd_, data, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }

  // Closing alone does not force the data out to the disk.
  bool Sync() override { return ::fsync(fd_) == 0; }

  bool Close() override { return ::close(TakeDescriptor(fd_)) == 0; }

 private:
  int fd_;
};

bool InGroup(gid_t group) {
  // Asked separately because getgroups need not list the effective group.
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int filled = ::getgroups(count, groups.data());
  // A failed call gives -1, so the loop is skipped and the answer is no.
  for (int i = 0; i < filled; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

class PosixFileLayer final : public FileLayer {
 public:
  std::unique_ptr<ReadableFile> OpenForReading(const std::filesystem::path& path) override {
    // Not blocking: opening a named pipe would otherwise wait for a writer
    // that never comes. Only a regular file can be a knowledge file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    // Checks the open descriptor, not the path, so the file examined is the one that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<PosixReadableFile>(fd);
  }

  std::unique_ptr<WritableFile> Create(const std::filesystem::path& path) override {
    // An existing file is emptied at once, before anything is written. The umask narrows the 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixWritableFile>(fd);
  }

  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    std::error_code error;
    // An existing `to` is replaced in one step, so others see either the old file or the new one.
    std::filesystem::rename(from, to, error);
    return !error;
  }

  bool Remove(const std::filesystem::path& path) override {
    std::error_code error;
    // A file that is already gone sets no error, so removing it counts as success.
    std::filesystem::remove(path, error);
    return !error;
  }

  bool IsReadOnly(const std::filesystem::path& path) override {
    struct stat st;
    // Links are followed. A path that cannot be examined, such as a file not yet created, is not
    // called read-only.
    if (::stat(path.c_str(), &st) != 0) return false;
    // Folders, pipes and devices are reported as read-only, whatever their permission bits.
    if (!S_ISREG(st.st_mode)) return true;
    // The one class of the owner, group and others this process falls into
    // decides, as the system would decide it for anyone but the superuser.
    if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) == 0;
    // With mode 0464 the owner was already told read-only above, a group member may write, and
    // others may not.
    if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) == 0;
    return (st.st_mode & S_IWOTH) == 0;
  }
};

}  // namespace

FileLayer& DefaultFileLayer() {
  static PosixFileLayer layer;
  return layer;
}

}  // namespace gadak
