/*
 * Checks text conversion between Qt strings, filesystem paths and Windows-1250 bytes. Expected
 * values are spelled out as escapes where the exact bytes matter, and the two code page directions
 * are tested against each other as well as against fixed bytes.
 */
#include "ui/qt_text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <type_traits>

namespace gadak {
namespace {

TEST(PathText, ShowsAPathWithTheSystemsSeparators) {
  EXPECT_EQ(PathText(std::filesystem::path(u8"dane/żółw")),
            QDir::toNativeSeparators(QString::fromUtf8("dane/żółw")));
  // Both branches must compile on every platform, since this is not a template; only the matching
  // one runs.
  if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
    // A Linux name in bytes that are not UTF-8, which u16string() throws on.
    EXPECT_EQ(PathText(std::filesystem::path("/opt/\xff\xfe-gadak")),
              QString::fromUtf8("/opt/\uFFFD\uFFFD-gadak"));
  } else {
    // A Windows name with a lone surrogate, which no UTF-8 can hold.
    EXPECT_EQ(PathText(std::filesystem::path(L"C:/Dane\\\xD800")),
              QString::fromStdWString(L"C:\\Dane\\\xD800"));
  }
}

TEST(Cp1250, PolishLettersConvertBothWays) {
  const QString letters = QString::fromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
  // One byte per letter in the same order, so ą pairs with B9 and Ż with AF.
  const std::string bytes =
      "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
  EXPECT_EQ(ToCp1250(letters), bytes);
  EXPECT_EQ(FromCp1250(bytes), letters);
}

TEST(Cp1250, EveryByteSurvivesARoundTrip) {
  std::string all;
  // The counter is an int because an 8-bit one would wrap before reaching 256.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const QString text = FromCp1250(all);
  // One UTF-16 unit per byte, including the zero byte and those Windows-1250 leaves unassigned.
  EXPECT_EQ(text.size(), 256);
  EXPECT_EQ(ToCp1250(text), all);
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  struct Case {
    const char* name;
    const char* utf8;
    std::string bytes;
  };
  // The emoji is two UTF-16 units in a QString, yet must give a single question mark.
  const Case cases[] = {
      {"emoji outside the BMP", "a\U0001F600b", "a?b"},
      {"Cyrillic", "\xD0\x96\xD0\xB8", "??"},
      {"Chinese", "\xE4\xB8\xAD", "?"},
      {"euro sign is in the code page", "\xE2\x82\xAC", "\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToCp1250(QString::fromUtf8(c.utf8)), c.bytes) << "case: " << c.name;
  }
}

}  // namespace
}  // namespace gadak
