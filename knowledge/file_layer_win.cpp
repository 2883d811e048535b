// The file layer on Windows: every system call of the knowledge files. Paths
// go to the wide (UTF-16) functions, so folder names with Polish letters work
// whatever the system's ANSI code page is.
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "knowledge/failure_reasons.h"
#include "knowledge/file_layer.h"
#include "knowledge/folder_access.h"

namespace gadak {
namespace {

// ERROR_DIRECTORY_NOT_SUPPORTED, which MinGW's headers lack. Windows answers
// "access denied" for a folder opened as a file; this is kept apart so that
// the reason can say what is in the way.
constexpr DWORD kIsFolder = 336;
// ERROR_DISK_QUOTA_EXCEEDED, also missing there.
constexpr DWORD kQuotaExceeded = 1295;
// A device, a pipe or anything else but a file on a disk.
constexpr DWORD kNotAFile = ERROR_INVALID_FUNCTION;

std::string_view ReasonFor(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return reasons::kNoSpace;
    case kQuotaExceeded:
      return reasons::kQuota;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return reasons::kDenied;
    case ERROR_WRITE_PROTECT:
      return reasons::kReadOnlyFileSystem;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
      return reasons::kInputOutput;
    case kIsFolder:
      return reasons::kFolder;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
      return reasons::kMissing;
    case ERROR_CANT_RESOLVE_FILENAME:
      return reasons::kLinkLoop;
    case ERROR_FILE_TOO_LARGE:
      return reasons::kTooBig;
    case ERROR_FILENAME_EXCED_RANGE:
      return reasons::kNameTooLong;
    case ERROR_TOO_MANY_OPEN_FILES:
      return reasons::kTooManyOpen;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return reasons::kNoMemory;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return reasons::kInUse;
    default:
      return {};
  }
}

// The failure of a call that met `error`.
Status Failed(DWORD error) { return Status::Failure(ReasonFor(error)); }
Status Failed() { return Failed(::GetLastError()); }

// ReadFile and WriteFile take at most a DWORD of bytes at a time.
constexpr std::size_t kMaxChunk = 1u << 30;

// An open handle, closed once: by Close, or, unchecked, on destruction.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  Status Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) ? Status() : Failed();
  }

 private:
  HANDLE handle_;
};

class WinReadableFile final : public ReadableFile {
 public:
  explicit WinReadableFile(HANDLE handle) : handle_(handle) {}

  Status Read(char* data, std::size_t n, std::size_t* got) override {
    DWORD read = 0;
    if (!::ReadFile(handle_.get(), data, static_cast<DWORD>(std::min(n, kMaxChunk)), &read,
                    nullptr)) {
      return Failed();
    }
    *got = read;
    return {};
  }

  Status Size(std::uint64_t* size) override {
    LARGE_INTEGER value;
    if (!::GetFileSizeEx(handle_.get(), &value)) return Failed();
    *size = static_cast<std::uint64_t>(value.QuadPart);
    return {};
  }

  Status Close() override { return handle_.Close(); }

 private:
  Handle handle_;
};

class WinWritableFile final : public WritableFile {
 public:
  explicit WinWritableFile(HANDLE handle) : handle_(handle) {}

  Status Write(const char* data, std::size_t n) override {
    while (n > 0) {
      DWORD written = 0;
      if (!::WriteFile(handle_.get(), data, static_cast<DWORD>(std::min(n, kMaxChunk)), &written,
                       nullptr)) {
        return Failed();
      }
      data += written;
      n -= written;
    }
    return {};
  }

  Status Sync() override { return ::FlushFileBuffers(handle_.get()) ? Status() : Failed(); }

  Status Close() override { return handle_.Close(); }

 private:
  Handle handle_;
};

// Closing the handle releases the lock.
class WinFolderLock final : public FolderLock {
 public:
  explicit WinFolderLock(HANDLE handle) : handle_(handle) {}

 private:
  Handle handle_;
};

// Opens what is at `path` for `access`, sharing it with every other opener.
// Folders open too (for their attributes), never a link's own entry.
HANDLE OpenExisting(const std::filesystem::path& path, DWORD access) {
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Succeeds when `handle` is an ordinary file on a disk: not a folder, a
// device or a pipe.
Status IsRegularFile(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return Failed(kNotAFile);
  if (!::GetFileInformationByHandle(handle, info)) return Failed();
  if (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Failed(kIsFolder);
  return {};
}

// Sixteen hex digits no earlier run could have predicted, so that names of
// temporary files differ between runs and between two programs at once.
std::wstring UniqueSuffix() {
  static std::random_device device;
  const std::uint64_t value = (std::uint64_t{device()} << 32) ^ device();
  wchar_t text[17];
  for (int i = 0; i < 16; ++i) text[i] = L"0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
  text[16] = L'\0';
  return text;
}

std::unique_ptr<FolderLock> Unusable(std::string_view what, DWORD error, LockRefusal* refusal) {
  *refusal = {LockRefusal::Kind::kUnusable, what, ReasonFor(error)};
  return nullptr;
}

// Why the lock file at `path` could not be opened or made, the first attempt
// having failed with `error`. Windows answers "access denied" for a folder
// as for a file it refuses, so what is there is looked at.
std::unique_ptr<FolderLock> NotOpened(const std::filesystem::path& path, DWORD error,
                                      LockRefusal* refusal) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Unusable(reasons::kLockIsFolder, 0, refusal);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      return Unusable(reasons::kLockNotAFile, 0, refusal);
    }
    // Held open without sharing by another program, or denied by its access list.
    return Unusable(reasons::kLockUnusable, error, refusal);
  }
  // No lock file could be made. Only where this process could not save either
  // is that no reason to stop; anything else (a full disk, too many open
  // files) would not stop another copy that finds a lock file there.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      *refusal = {LockRefusal::Kind::kCannotCreate, {}, ReasonFor(error)};
      return nullptr;
    default:
      return Unusable(reasons::kLockUnusable, error, refusal);
  }
}

// Sets `*names` to the names in `folder` of its folders, or else of its
// regular files; never a link or a junction (a reparse point), whatever it
// leads to.
Status ListEntries(const std::filesystem::path& folder, std::vector<std::filesystem::path>* names,
                   bool folders) {
  names->clear();
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? Status() : Failed(error);
  }
  constexpr DWORD kNeither = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  do {
    const DWORD attributes = found.dwFileAttributes;
    const std::wstring_view name = found.cFileName;
    const bool folder_found = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if ((attributes & kNeither) == 0 && folder_found == folders && name != L"." && name != L"..") {
      names->emplace_back(name);
    }
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  return error == ERROR_NO_MORE_FILES ? Status() : Failed(error);
}

class WinFileLayer final : public FileLayer {
 public:
  Status OpenForReading(const std::filesystem::path& path,
                        std::unique_ptr<ReadableFile>* file) override {
    // Opening a pipe or a device by name does not wait, so what was opened
    // can be looked at before a byte is read.
    const HANDLE handle = OpenExisting(path, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE) return Failed();
    BY_HANDLE_FILE_INFORMATION info;
    if (const Status regular = IsRegularFile(handle, &info); !regular.ok()) {
      ::CloseHandle(handle);
      return regular;
    }
    *file = std::make_unique<WinReadableFile>(handle);
    return {};
  }

  Status CreateBeside(const std::filesystem::path& target, std::unique_ptr<WritableFile>* file,
                      std::filesystem::path* created) override {
    // The attributes a user sets on a file and expects a save to keep. Its
    // access list is not copied: the new file inherits the folder's, as any
    // file made there does, which for a file the user made is the same list.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD existing = ::GetFileAttributesW(target.c_str());
    const DWORD attributes = existing == INVALID_FILE_ATTRIBUTES
                                 ? FILE_ATTRIBUTE_NORMAL
                                 : (existing & kKept) | FILE_ATTRIBUTE_ARCHIVE;
    // CREATE_NEW never opens what is there, a leftover of a crash, a link or a
    // device name included; a taken name is passed over.
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::filesystem::path candidate = target;
      candidate += L"." + UniqueSuffix() + L".tmp";
      const HANDLE handle = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          attributes, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        return Failed(error);
      }
      if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return Failed(kNotAFile);
      }
      *file = std::make_unique<WinWritableFile>(handle);
      *created = candidate;
      return {};
    }
    return Failed(ERROR_FILE_EXISTS);
  }

  Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // WRITE_THROUGH: returns once the new name is on the disk. ReplaceFileW
    // would carry more of the old file's metadata over, but fails where
    // MoveFileExW does not (on network shares, under Wine).
    if (::MoveFileExW(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    const DWORD error = ::GetLastError();
    // A target another program holds open without sharing it for deletion
    // (a virus scanner, a sync tool) is refused as "access denied" too; the
    // user must hear that the file is in use, not that rights are missing.
    if (error == ERROR_ACCESS_DENIED) {
      const HANDLE handle = OpenExisting(to, DELETE);
      if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
      } else if (::GetLastError() == ERROR_SHARING_VIOLATION) {
        return Failed(ERROR_SHARING_VIOLATION);
      }
    }
    return Failed(error);
  }

  Status SyncFolder(const std::filesystem::path& folder) override {
    // Windows has no flush of a folder's entries that an ordinary user may
    // call (FlushFileBuffers needs a folder handle open for writing, which
    // only an administrator gets). It needs none: NTFS journals every change
    // of a folder, and Rename already waits for its own (WRITE_THROUGH). So
    // this only checks that the folder is there.
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Failed();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Status() : Failed(ERROR_DIRECTORY);
  }

  Status Remove(const std::filesystem::path& path) override {
    if (::DeleteFileW(path.c_str())) return {};
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Status()
                                                                          : Failed(error);
  }

  Status ListFiles(const std::filesystem::path& folder,
                   std::vector<std::filesystem::path>* names) override {
    return ListEntries(folder, names, false);
  }

  Status MayReplace(const std::filesystem::path& path) override {
    const HANDLE handle = OpenExisting(path, 0);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      // Missing is not read-only; anything else there that cannot even be
      // looked at must not be replaced.
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Status()
                                                                            : Failed(error);
    }
    BY_HANDLE_FILE_INFORMATION info;
    const Status regular = IsRegularFile(handle, &info);
    ::CloseHandle(handle);
    if (!regular.ok()) return regular;
    // The attribute alone decides, as the permission bits do elsewhere; an
    // access list that denies writing makes the save fail with its reason.
    return (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? Failed(ERROR_ACCESS_DENIED)
                                                                  : Status();
  }

  Status ReplacedFile(const std::filesystem::path& path, std::filesystem::path* replaced) override {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      *replaced = path;
      return {};
    }
    // A symbolic link or a junction: the system follows the whole chain.
    const HANDLE handle = OpenExisting(path, 0);
    if (handle == INVALID_HANDLE_VALUE) return Failed();
    std::wstring final_path(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
      length = ::GetFinalPathNameByHandleW(handle, final_path.data(),
                                           static_cast<DWORD>(final_path.size()), 0);
      if (length < final_path.size()) break;
      final_path.resize(length);
    }
    const Status followed = length == 0 ? Failed() : Status();
    ::CloseHandle(handle);
    if (!followed.ok()) return followed;
    final_path.resize(length);
    *replaced = final_path;
    return {};
  }

  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) override {
    BY_HANDLE_FILE_INFORMATION at_a, at_b;
    if (Identify(a, &at_a).ok() && Identify(b, &at_b).ok()) {
      return at_a.dwVolumeSerialNumber == at_b.dwVolumeSerialNumber &&
             at_a.nFileIndexHigh == at_b.nFileIndexHigh && at_a.nFileIndexLow == at_b.nFileIndexLow;
    }
    std::error_code error;
    const std::filesystem::path plain_a = std::filesystem::weakly_canonical(a, error);
    if (error) return false;
    const std::filesystem::path plain_b = std::filesystem::weakly_canonical(b, error);
    return !error && plain_a == plain_b;
  }

  Status Keep(const std::filesystem::path& path, const std::filesystem::path& keep) override {
    BY_HANDLE_FILE_INFORMATION original;
    if (const Status known = Identify(path, &original); !known.ok()) return known;
    if (::CreateHardLinkW(keep.c_str(), path.c_str(), nullptr)) return {};
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
      BY_HANDLE_FILE_INFORMATION kept;
      if (const Status known = Identify(keep, &kept); !known.ok()) return known;
      const bool same = kept.dwVolumeSerialNumber == original.dwVolumeSerialNumber &&
                        kept.nFileIndexHigh == original.nFileIndexHigh &&
                        kept.nFileIndexLow == original.nFileIndexLow;
      return same ? Status() : Failed(error);
    }
    switch (error) {
      // Across volumes, on a file system without links (FAT on a stick), past
      // the file's limit of links, or where the file may not be linked.
      case ERROR_NOT_SAME_DEVICE:
      case ERROR_INVALID_FUNCTION:
      case ERROR_NOT_SUPPORTED:
      case ERROR_TOO_MANY_LINKS:
      case ERROR_ACCESS_DENIED:
        return ::CopyFileW(path.c_str(), keep.c_str(), TRUE) ? Status() : Failed();
      default:
        // A full disk, a missing folder: a copy would meet the same.
        return Failed(error);
    }
  }

  Status Link(const std::filesystem::path& path, const std::filesystem::path& link) override {
    return ::CreateHardLinkW(link.c_str(), path.c_str(), nullptr) ? Status() : Failed();
  }

  Status MakeFolder(const std::filesystem::path& folder) override {
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return {};
    const DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS) return Failed(error);
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Failed();
    // A symbolic link or a junction, whatever it leads to.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Status::Failure(reasons::kLink);
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Status()
                                                   : Status::Failure(reasons::kNotFolder);
  }

  Status ListFolders(const std::filesystem::path& folder,
                     std::vector<std::filesystem::path>* names) override {
    return ListEntries(folder, names, true);
  }

  Status RemoveFolder(const std::filesystem::path& folder) override {
    if (::RemoveDirectoryW(folder.c_str())) return {};
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Status()
                                                                          : Failed(error);
  }

  Status Stamp(const std::filesystem::path& path, FileStamp* stamp) override {
    *stamp = {};
    const HANDLE handle = OpenExisting(path, 0);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Status()
                                                                            : Failed(error);
    }
    BY_HANDLE_FILE_INFORMATION info;
    const Status known = ::GetFileInformationByHandle(handle, &info) ? Status() : Failed();
    ::CloseHandle(handle);
    if (!known.ok()) return known;
    stamp->exists = true;
    stamp->size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    stamp->modified =
        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime);
    stamp->volume = info.dwVolumeSerialNumber;
    stamp->file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return {};
  }

  std::unique_ptr<FolderLock> LockFolder(const std::filesystem::path& folder,
                                         LockRefusal* refusal) override {
    const std::filesystem::path path = folder / "gadak.lock";
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // A link is opened as itself, to be refused, never followed.
    constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShare, nullptr,
                                  OPEN_ALWAYS, kFlags, nullptr);
    DWORD error = ::GetLastError();
    // Another user's lock file, or one on a read-only medium, may still be
    // locked through reading it.
    if (handle == INVALID_HANDLE_VALUE &&
        (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT)) {
      handle = ::CreateFileW(path.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING, kFlags,
                             nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) return NotOpened(path, error, refusal);
    BY_HANDLE_FILE_INFORMATION info;
    if (!IsRegularFile(handle, &info).ok() ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      ::CloseHandle(handle);
      return Unusable(reasons::kLockNotAFile, 0, refusal);
    }
    // Locks belong to a handle, so a second holder in this same process is
    // refused as one in another process is.
    OVERLAPPED at_start = {};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &at_start)) {
      error = ::GetLastError();
      ::CloseHandle(handle);
      if (error == ERROR_LOCK_VIOLATION) {
        *refusal = {LockRefusal::Kind::kHeld, {}, {}};
        return nullptr;
      }
      return Unusable(reasons::kLockUnusable, error, refusal);
    }
    return std::make_unique<WinFolderLock>(handle);
  }

 private:
  // The identity of the regular file at `path`; a failure for anything else.
  static Status Identify(const std::filesystem::path& path, BY_HANDLE_FILE_INFORMATION* info) {
    const HANDLE handle = OpenExisting(path, 0);
    if (handle == INVALID_HANDLE_VALUE) return Failed();
    const Status regular = IsRegularFile(handle, info);
    ::CloseHandle(handle);
    return regular;
  }
};

}  // namespace

FileLayer& DefaultFileLayer() {
  static WinFileLayer layer;
  return layer;
}

bool MayCreateFilesIn(const std::filesystem::path& folder) {
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  // Windows decides by access lists, inherited and granted through groups,
  // and ignores the read-only attribute on a folder. Making a file is the one
  // answer that is never wrong; the file goes when its handle closes. An
  // administrator's program runs without its rights unless started
  // elevated, so Program Files is refused as for any user.
  static std::random_device device;
  std::filesystem::path probe = folder;
  probe /= L"gadak-" + std::to_wstring(device()) + L".tmp";
  const HANDLE handle = ::CreateFileW(
      probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

}  // namespace gadak
