#include <windows.h>

#include <string>

#include "knowledge/executable_folder.h"

namespace gadak {

std::filesystem::path ExecutableFolder() {
  // The name in UTF-16, as the system keeps it. A long path does not fit
  // MAX_PATH: the buffer grows until the name fits, up to the longest path
  // Windows has.
  constexpr std::size_t kLongestPath = 32768;
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    if (name.size() >= kLongestPath) return {};
    name.resize(name.size() * 2);
  }
}

}  // namespace gadak
