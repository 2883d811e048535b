// Windows-1250 bytes as UTF-8, converted by the system rather than by the
// program's own code page table, so that tests check that table against an
// independent one. A byte the system cannot convert fails the current test.
#pragma once

#include <string>
#include <string_view>

namespace gadak::testing {

std::string Cp1250ToUtf8(std::string_view bytes);

}  // namespace gadak::testing
