// Where the program's Windows-1250 text meets Qt's Unicode: every text shown
// or typed passes here, converted with the code page in engine/code_page.h.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace gadak {

// Every byte maps to one character; nothing in a knowledge file can fail here.
QString FromCp1250(std::string_view bytes);
// A character Windows-1250 cannot hold becomes '?'.
std::string ToCp1250(const QString& text);

}  // namespace gadak
