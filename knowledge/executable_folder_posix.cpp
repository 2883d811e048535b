#include <system_error>

#include "knowledge/executable_folder.h"

namespace gadak {

std::filesystem::path ExecutableFolder() {
  // Linux's link to the executable, read as the bytes it holds. Where there
  // is none the caller falls back to the user's data folder, never to the
  // current folder.
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return executable.parent_path();
}

}  // namespace gadak
