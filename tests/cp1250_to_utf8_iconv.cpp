#include <gtest/gtest.h>
#include <iconv.h>

#include <memory>

#include "tests/cp1250_to_utf8.h"

namespace gadak::testing {

std::string Cp1250ToUtf8(std::string_view bytes) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv lacks WINDOWS-1250";
  // Closed on every way out: the out-of-memory tests make the strings below
  // throw, and the sanitizer run counts a descriptor left open as a leak.
  const std::unique_ptr<void, int (*)(iconv_t)> closing(cd, iconv_close);
  std::string in(bytes);
  std::string out(in.size() * 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t src_left = in.size();
  std::size_t dst_left = out.size();
  EXPECT_NE(iconv(cd, &src, &src_left, &dst, &dst_left), static_cast<std::size_t>(-1))
      << "not Windows-1250: " << in;
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace gadak::testing
