// A file's name as the program's screens show it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/code_page.h"

namespace gadak {

// The last part of `file` as Windows-1250 text; its bytes as they are when
// they are not UTF-8.
inline std::string FileNameText(const std::filesystem::path& file) {
  const std::u8string name = file.filename().u8string();
  const std::string_view bytes(reinterpret_cast<const char*>(name.data()), name.size());
  std::string text;
  if (Utf8ToCp1250(bytes, &text)) return text;
  return std::string(bytes);
}

}  // namespace gadak
