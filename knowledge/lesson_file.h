// Reading a file the user chose to teach from into memory: its first bytes,
// to tell what it holds, or the whole of it, for the kinds that are read
// whole. A dialogue file is learnt without this (teach_file.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>

#include "knowledge/file_layer.h"
#include "knowledge/reporting.h"

namespace gadak {

inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

// The first `limit` bytes of `file` into `*bytes`, all of them when it is
// shorter. False, with the failure shown in `errors` and the bytes read
// before it in `*bytes`, when it cannot be opened or read. Throws
// std::bad_alloc when the bytes do not fit in memory.
bool ReadLessonFile(const std::filesystem::path& file, std::size_t limit, std::string* bytes,
                    ErrorBox& errors, FileLayer& files = DefaultFileLayer());

}  // namespace gadak
