// Windows-1250, the one character set of everything the program holds, against
// Unicode. No byte is invalid: each maps to one character.
#pragma once

#include <string>
#include <string_view>

namespace gadak {

char16_t Cp1250ToUnicode(char byte);
// '?' for a character the code page cannot hold.
char UnicodeToCp1250(char32_t code);

// Converts UTF-8 text to Windows-1250; false, with `out` unspecified, when
// `utf8` is not valid UTF-8.
bool Utf8ToCp1250(std::string_view utf8, std::string* out);

}  // namespace gadak
