// The texts that more than one routine shows about a file, each written once,
// and the one way a message takes a second line.
#pragma once

#include <string>
#include <string_view>

#include "engine/code_page.h"

namespace gadak::messages {

inline constexpr std::string_view kSaveCaption = "Błąd zapisu"_cp1250;
inline constexpr std::string_view kReadCaption = "Błąd odczytu"_cp1250;
inline constexpr std::string_view kWriteFailed = "Błąd podczas zapisywania pliku!"_cp1250;
inline constexpr std::string_view kSaving = "Zapisywanie ... "_cp1250;

// The design's text, then a second line (why it failed, what was kept) when
// there is more to say.
inline std::string WithLine(std::string_view text, std::string_view line) {
  std::string message(text);
  if (!line.empty()) message.append("\n").append(line);
  return message;
}

}  // namespace gadak::messages
