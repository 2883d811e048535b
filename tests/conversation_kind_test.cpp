#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "knowledge/conversation.h"

namespace gadak {
namespace {

TEST(LooksLikeText, TextInEveryEncodingPassesAndBinaryDoesNot) {
  struct Case {
    const char* name;
    std::string head;
    bool text;
  };
  std::string random_bytes;
  std::uint32_t state = 12345;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1664525u + 1013904223u;
    const auto byte = static_cast<char>(state >> 24);
    random_bytes += byte == '\0' ? '\1' : byte;  // no NUL: the control bytes alone must tell
  }
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII with tabs, form feeds and CRLF", "a\tb\f\r\nc\n", true},
      {"UTF-8", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84",
       true},
      {"UTF-8 cut inside its last character", "Cze\xC5\x9B\xC4", true},
      {"Windows-1250", "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1 \x84tak\x94", true},
      {"UTF-16 LE with a mark, NUL bytes and all",
       std::string("\xFF\xFE"
                   "a\0b\0",
                   6),
       true},
      {"UTF-16 BE with a mark", std::string("\xFE\xFF\0a\0b", 6), true},
      {"a NUL near the start", std::string("abc\0def", 7), false},
      {"an ELF header",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       false},
      {"a PNG header", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false},
      {"random bytes without NUL", random_bytes, false},
      {"Windows-1250 with a few IRC colour codes",
       "\x03"
       "04czerwony\x0F tekst za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1 i tak dalej, dalej",
       true},
      {"not UTF-8, mostly controls", "\x01\x02\x03\x04\x05\x06\xE6\x07\x08", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LooksLikeText(c.head), c.text) << "case: " << c.name;
  }
}

// The program itself, as a new user once taught it by mistake.
TEST(LooksLikeText, AnExecutableIsNotText) {
  std::ifstream file("/proc/self/exe", std::ios::binary);
  if (!file) GTEST_SKIP() << "no /proc/self/exe to read (Windows)";
  std::string head(65536, '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(file.gcount()));
  ASSERT_GT(head.size(), 1000u);
  EXPECT_FALSE(LooksLikeText(head));
}

}  // namespace
}  // namespace gadak
