#include <windows.h>

#include <random>
#include <string>

#include "knowledge/folder_access.h"

namespace gadak {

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
  const HANDLE handle =
      ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                    nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

}  // namespace gadak
