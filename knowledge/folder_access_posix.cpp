#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "knowledge/folder_access.h"

namespace gadak {
namespace {

bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

}  // namespace

bool MayCreateFilesIn(const std::filesystem::path& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // For anyone but the superuser this is the whole answer; for the superuser
  // it still catches a read-only file system.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  // The one class of the owner, group and others this process falls into decides.
  if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
  if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

}  // namespace gadak
