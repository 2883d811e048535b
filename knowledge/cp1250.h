// Windows-1250, the one character set of everything the program holds, against
// Unicode. No byte is invalid: each maps to one character.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gadak {

char16_t Cp1250ToUnicode(char byte);
// '?' for a character the code page cannot hold.
char UnicodeToCp1250(char32_t code);

// Converts UTF-8 text to Windows-1250; false, with `out` unspecified, when
// `utf8` is not valid UTF-8.
bool Utf8ToCp1250(std::string_view utf8, std::string* out);
// Appends Windows-1250 text to `out` as UTF-8; Utf8ToCp1250 gives it back.
void AppendCp1250AsUtf8(std::string_view text, std::string* out);

// The name of `file` (its last part) as Windows-1250 text, for the screen;
// its bytes as they are when they are not UTF-8.
std::string FileNameText(const std::filesystem::path& file);

}  // namespace gadak
