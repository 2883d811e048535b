// Where the program's Windows-1250 text meets Qt's Unicode: every text shown
// or typed passes here, converted with the code page in engine/code_page.h.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace gadak {

// Every byte maps to one character; nothing in a knowledge file can fail here.
QString FromCp1250(std::string_view bytes);
// A character Windows-1250 cannot hold becomes '?'.
std::string ToCp1250(const QString& text);

// A path as the screens show it, with the system's separators. A Linux name
// that is not UTF-8 shows its stray bytes as U+FFFD: the text is for reading,
// never for naming the file again.
QString PathText(const std::filesystem::path& path);

}  // namespace gadak
