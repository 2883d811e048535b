/*
 * Checks the conversions between Windows-1250, Unicode and UTF-8, and the lowering of ASCII
 * letters. The _cp1250 literals are compared while compiling, so a wrong byte there stops the
 * build, while the rest runs as tests over all 256 byte values or a table of cases.
 */
#include "engine/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace gadak {
namespace {

// The texts the program shows are converted while compiling; these are the
// bytes of its Polish letters, written out by hand.
static_assert("ąćęłńóśźż"_cp1250 == "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF");
static_assert("ĄĆĘŁŃÓŚŹŻ"_cp1250 == "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
// Octal escapes end after three digits, whereas "\xB9d" would take the d as a further hex digit.
static_assert("Błąd zapisu"_cp1250 == "B\263\271d zapisu");
static_assert(""_cp1250.empty());

TEST(LowerCaseAscii, LowersOnlyAToZ) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string lowered = LowerCaseAscii(all);
  for (int c = 0; c < 256; ++c) {
    const int want = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    EXPECT_EQ(static_cast<unsigned char>(lowered[c]), want) << "byte " << c;
  }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    // Holds only if no two bytes share a code point.
    EXPECT_EQ(UnicodeToCp1250(Cp1250ToUnicode(byte)), byte) << "case: byte " << b;
  }
  EXPECT_EQ(UnicodeToCp1250(0x0416), '?') << "Cyrillic";
  EXPECT_EQ(UnicodeToCp1250(0x1F600), '?') << "emoji";
}

TEST(Utf8ToCp1250, RejectsWhatIsNotUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  // Validity is about form, not about what Windows-1250 can hold, so the four-byte emoji passes.
  // The bad forms decode to something forbidden: C0 AF to 0x2F, which fits in one byte, ED A0 80
  // to the surrogate D800, and F4 90 80 80 to 0x110000.
  const Case cases[] = {
      {"ASCII", "ala", true},
      {"Polish", "\xC5\x82\xC3\xB3\xC5\xBC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"Windows-1250 letter", "\xB3", false},
      {"lone continuation", "\x80", false},
      {"cut short", "\xC5", false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Utf8ToCp1250(c.bytes, &out), c.valid) << "case: " << c.name;
  }
}

}  // namespace
}  // namespace gadak
