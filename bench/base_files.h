// A base's three files for the loading benchmarks: a folder given in
// GADAK_BENCH_BASE (as write_base makes it) in place of a generated base, and
// the plain read that loading is held against.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "knowledge/knowledge_files.h"

namespace gadak::bench {

// The folder GADAK_BENCH_BASE names, copied into `into` once, writable: a
// load refuses a read-only file. Nothing when the variable is unset.
inline std::optional<std::filesystem::path> GivenBase(const std::filesystem::path& into) {
  const char* given = std::getenv("GADAK_BENCH_BASE");
  if (given == nullptr || *given == '\0') return std::nullopt;
  std::filesystem::create_directories(into);
  for (const char* name : kKnowledgeFileNames) {
    const std::filesystem::path copy = into / name;
    if (std::filesystem::exists(copy)) continue;
    std::filesystem::copy_file(std::filesystem::path(given) / name, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
  return into;
}

inline std::uint64_t FilesBytes(const std::filesystem::path& folder) {
  std::uint64_t total = 0;
  for (const char* name : kKnowledgeFileNames) total += std::filesystem::file_size(folder / name);
  return total;
}

// The time to read the three files whole into fresh memory: each with read()
// into a new buffer of its size, as a load fills new memory with the tables.
// False when a file cannot be read whole.
inline bool ReadFilesWhole(const std::filesystem::path& folder) {
  for (const char* name : kKnowledgeFileNames) {
    const int fd = ::open((folder / name).c_str(), O_RDONLY);
    if (fd < 0) return false;
    const std::size_t size = std::filesystem::file_size(folder / name);
    const auto buffer = std::make_unique_for_overwrite<char[]>(size);
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd, buffer.get() + got, size - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != size) return false;
  }
  return true;
}

}  // namespace gadak::bench
