/*
 * Checks how bytes in UTF-8, Windows-1250 or UTF-16 become Windows-1250 text, and what is counted
 * on the way. The expected results are written out by hand, and the same bytes are fed in pieces
 * of several sizes to show that the cuts leave no trace. A decoder is used in a fixed order:
 * pieces, then Finish, then the counts or the verdict. Reading a whole file in one call is held
 * against reading it in pieces.
 */
#include "knowledge/text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/code_page.h"

namespace gadak {
namespace {

// All that a reading gives, so that one comparison covers the text, the encoding and both counts.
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
  // For a `piece` of 0 the step is the whole length, so the loop runs once; substr shortens the
  // last piece where the bytes run out.
  for (std::size_t at = 0; at < bytes.size(); at += piece == 0 ? bytes.size() : piece) {
    decoded.text += decoder.Decode(bytes.substr(at, piece == 0 ? bytes.size() : piece));
  }
  // Bytes that could still begin a mark or a character come out only here, so the counts are read
  // afterwards. A lone EF BB, for one, ends as two stray bytes.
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
  // In the first case ą, ę, ł and the emoji make 4 characters, and 9C and the final C5 are the 2
  // stray bytes, kept as they are. In UTF-16 a pair gives one «?» and is not stray; a lone
  // surrogate or an odd last byte gives «?» and is. Lengths are passed where the bytes contain
  // zeros, which would otherwise end the string.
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
    // Pieces of one byte cut at every possible place; the larger ones shift the cuts about.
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
  // Stray bytes must outnumber UTF-8 characters for Windows-1250 to win: 1 against 1 stays UTF-8,
  // 2 against 1 does not. In the «P\xD3\xA3» case D3 A3 passes for one character, but the three
  // stray bytes after it outweigh it. A UTF-16 mark settles the matter by itself.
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
    // EA at the end of «imi\xEA» could still begin a longer character, so it counts as stray only
    // once the end is known.
    decoder.Finish();
    EXPECT_EQ(decoder.Verdict(), c.verdict) << "case: " << c.name;
  }
}

// A whole file read at once reads as its pieces would, and the characters
// Windows-1250 has no letter for are counted, one for each.
TEST(TextDecoder, AWholeFileReadsAsItsPiecesWithTheLostCounted) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t lost;
  };
  // Only whole characters without a place in Windows-1250 are lost. Stray bytes pass through and
  // count as none, and a surrogate pair counts once, so the pair and the Greek letter make 2.
  const Case cases[] = {
      {"Polish letters, long runs of ASCII, a three-byte letter",
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84 "
       "and a long run of ASCII at last \xE2\x80\x9Etak\xE2\x80\x9D",
       0},
      {"an emoji, a Chinese letter, a Greek one", "\xF0\x9F\x98\x80 \xE4\xB8\xAD \xCE\xB1", 3},
      {"stray bytes and a letter cut by the end", "a\x9C\xC5 b\xC4", 0},
      {"a two-byte lead before a byte that goes on no character", "\xC5\x41\xC5", 0},
      {"UTF-16 with a pair and a letter outside the code page",
       std::string("\xFF\xFE"
                   "a\0\x3D\xD8\x00\xDE\xB1\x03",
                   10),
       2},
      {"Windows-1250", "Za\xBF\xF3\xB3\xE6", 0},
  };
  for (const Case& c : cases) {
    const Decoded pieces = Decode(c.bytes, TextEncoding::kUtf8, 3);
    // A fresh decoder, as the counts belong to one reading. DecodeWhole needs no Finish: a letter
    // cut by the end is already in its text.
    TextDecoder whole(TextEncoding::kUtf8);
    EXPECT_EQ(whole.DecodeWhole(c.bytes), pieces.text) << "case: " << c.name;
    EXPECT_EQ(whole.Stray(), pieces.stray) << "case: " << c.name;
    EXPECT_EQ(whole.Utf8Characters(), pieces.utf8_characters) << "case: " << c.name;
    EXPECT_EQ(whole.Lost(), c.lost) << "case: " << c.name;
  }
}

}  // namespace
}  // namespace gadak
