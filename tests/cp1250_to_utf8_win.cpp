/*
 * Converts Windows-1250 bytes to UTF-8 with the Windows API, going through UTF-16.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/cp1250_to_utf8.h"

namespace gadak::testing {

std::string Cp1250ToUtf8(std::string_view bytes) {
  // MultiByteToWideChar fails on a length of 0, which would fail the test below.
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  std::wstring wide(bytes.size(), L'\0');
  const int chars =
      ::MultiByteToWideChar(1250, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), size);
  EXPECT_GT(chars, 0) << "not Windows-1250: " << bytes;
  // Ample room: one UTF-16 unit takes at most 3 bytes in UTF-8.
  std::string out(bytes.size() * 4, '\0');
  const int written = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), chars, out.data(),
                                            static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<std::size_t>(std::max(written, 0)));
  return out;
}

}  // namespace gadak::testing
