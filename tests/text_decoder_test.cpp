/*
 * Checks that a decoder fed in pieces turns UTF-8, UTF-16 and Windows-1250 bytes into Windows-1250
 * text, and which encoding it judges a file to be in. The Decode helper feeds one decoder piece by
 * piece, calls Finish, and only then reads the encoding and the counts, since a character still
 * incomplete at the end becomes stray there. The first test compares this result with one expected
 * value for several piece sizes; the second looks at the verdict alone.
 */
#include "knowledge/text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/code_page.h"

namespace gadak {
namespace {

struct Decoded {
  std::string text;
  TextEncoding encoding;
  std::uint64_t utf8_characters, stray;
  bool operator==(const Decoded&) const = default;
};

// `bytes` decoded in pieces of `piece` bytes (all at once for 0).
Decoded Decode(std::string_view bytes, TextEncoding unmarked, std::size_t piece) {
  TextDecoder decoder(unmarked);
  Decoded decoded;
  // For piece 0 the step is the whole length, so the body runs once. Empty input never enters the
  // loop, so a step of 0 cannot hang it.
  for (std::size_t at = 0; at < bytes.size(); at += piece == 0 ? bytes.size() : piece) {
    decoded.text += decoder.Decode(bytes.substr(at, piece == 0 ? bytes.size() : piece));
  }
  decoded.text += decoder.Finish();
  decoded.encoding = decoder.Encoding();
  decoded.utf8_characters = decoder.Utf8Characters();
  decoded.stray = decoder.Stray();
  return decoded;
}

// A file's reading does not depend on how its reads are cut: a mark, a
// character, a UTF-16 unit or pair may each be cut anywhere.
TEST(TextDecoder, PiecesOfAnySizeReadAsTheWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding unmarked;
    Decoded whole;
  };
  const std::string cp1250_letters(" \xB9\xEA\xB3 \x9C");  // « ąęł ś» in Windows-1250
  // ASCII is not counted: in the first case ą, ę, ł and the emoji make 4 characters, while 9C and
  // the cut C5 are 2 stray bytes, kept as they are. A character with no Windows-1250 byte becomes
  // "?". The UTF-16 texts need explicit lengths because they hold zero bytes.
  const Case cases[] = {
      {"UTF-8 with a mark and a stray byte",
       "\xEF\xBB\xBF"
       "a\xC4\x85\xC4\x99\xC5\x82 \x9C\xF0\x9F\x98\x80\xC5",
       TextEncoding::kUtf8,
       {"a\xB9\xEA\xB3 \x9C?\xC5", TextEncoding::kUtf8, 4, 2}},
      {"Windows-1250",
       "a" + cp1250_letters,
       TextEncoding::kWindows1250,
       {"a" + cp1250_letters, TextEncoding::kWindows1250, 0, 0}},
      {"UTF-16 LE: a pair, a lone low surrogate, an odd last byte",
       std::string("\xFF\xFE"
                   "a\0\x05\x01\x3D\xD8\x00\xDE\x00\xDC\n\0\x41",
                   15),
       TextEncoding::kUtf8,
       {"a\xB9??\n?", TextEncoding::kUtf16Le, 0, 2}},
      {"UTF-16 BE: a high surrogate cut by the end",
       std::string("\xFE\xFF\0a\x01\x05\xD8\x3D", 8),
       TextEncoding::kWindows1250,
       {"a\xB9?", TextEncoding::kUtf16Be, 0, 1}},
      {"a mark alone", "\xFF\xFE", TextEncoding::kUtf8, {"", TextEncoding::kUtf16Le, 0, 0}},
      {"the start of a mark alone",
       "\xEF\xBB",
       TextEncoding::kUtf8,
       {"\xEF\xBB", TextEncoding::kUtf8, 0, 2}},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {0u, 1u, 2u, 3u, 5u}) {
      EXPECT_EQ(Decode(c.bytes, c.unmarked, piece), c.whole)
          << "case: " << c.name << ", pieces of " << piece;
    }
  }
}

// Which of UTF-8 and Windows-1250 a file without a mark is read in.
TEST(TextDecoder, TheVerdictGoesToTheEncodingMostOfTheFileIsIn) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding verdict;
  };
  // A tie goes to UTF-8: one ę against one stray EA, or none against none for ASCII. A second
  // stray byte turns it.
  const Case cases[] = {
      {"ASCII", "jak masz na imie", TextEncoding::kUtf8},
      {"UTF-8", "imi\xC4\x99", TextEncoding::kUtf8},
      {"as many stray bytes as UTF-8 letters", "imi\xC4\x99 imi\xEA", TextEncoding::kUtf8},
      {"more stray bytes", "imi\xC4\x99 imi\xEA \xB9", TextEncoding::kWindows1250},
      {"a stray byte alone", "imi\xEA", TextEncoding::kWindows1250},
      {"Windows-1250 that happens to make UTF-8 once", "P\xD3\xA3 \xBF\xF3\xB3w",
       TextEncoding::kWindows1250},
      {"UTF-16",
       "\xFF\xFE"
       "a",
       TextEncoding::kUtf16Le},
  };
  for (const Case& c : cases) {
    TextDecoder decoder(TextEncoding::kUtf8);
    decoder.Decode(c.bytes);
    decoder.Finish();
    EXPECT_EQ(decoder.Verdict(), c.verdict) << "case: " << c.name;
  }
}

}  // namespace
}  // namespace gadak
