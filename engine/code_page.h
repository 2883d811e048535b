// Windows-1250, the one character set of everything the program holds, against
// Unicode: the code page as data, conversions both ways, and `_cp1250`, which
// turns a UTF-8 literal into Windows-1250 bytes while compiling, so that every
// text the program shows stands readable in the source exactly once.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace gadak {

// Unicode for bytes 0x80..0xFF. The five bytes the code page leaves undefined
// map to the C1 control of the same number, as Windows does, so that every byte
// shows as something and survives a round trip.
inline constexpr std::array<char16_t, 128> kCp1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

constexpr char16_t Cp1250ToUnicode(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b < 0x80 ? char16_t{b} : kCp1250High[b - 0x80];
}

namespace code_page_detail {

inline constexpr char32_t kLastMapped = 0x2122;  // the highest character in the table

// Code point -> byte up to kLastMapped; 0 where the code page has none (byte 0
// itself is U+0000, handled apart).
inline constexpr auto kReverse = [] {
  std::array<unsigned char, kLastMapped + 1> table{};
  for (unsigned b = 1; b < 0x80; ++b) table[b] = static_cast<unsigned char>(b);
  for (unsigned i = 0; i < kCp1250High.size(); ++i) {
    table[kCp1250High[i]] = static_cast<unsigned char>(0x80 + i);
  }
  return table;
}();

}  // namespace code_page_detail

// True, with `*byte` set, when the code page holds `code`.
constexpr bool Cp1250Holds(char32_t code, char* byte) {
  if (code == 0) {
    *byte = 0;
    return true;
  }
  if (code > code_page_detail::kLastMapped || code_page_detail::kReverse[code] == 0) return false;
  *byte = static_cast<char>(code_page_detail::kReverse[code]);
  return true;
}

// '?' for a character the code page cannot hold.
constexpr char UnicodeToCp1250(char32_t code) {
  char byte = '?';
  return Cp1250Holds(code, &byte) ? byte : '?';
}

// How `bytes` start: with a whole UTF-8 character (its length, `*code` set),
// with one cut short by their end (its length, more than bytes.size()), or
// with a byte no valid character starts with there (0). Overlong forms and
// surrogates are not valid. REQUIRES: !bytes.empty().
constexpr std::size_t NextUtf8Character(std::string_view bytes, char32_t* code) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t smallest = 0;  // below this the sequence is an overlong form
  if ((lead & 0xE0) == 0xC0) {
    length = 2, *code = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, *code = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, *code = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k == bytes.size()) return length;
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) return 0;
    *code = (*code << 6) | (next & 0x3F);
  }
  if (*code < smallest || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return 0;
  return length;
}

// Calls put(code) for each character of `utf8`; false at the first sequence
// that is not valid UTF-8.
template <typename Put>
constexpr bool DecodeUtf8(std::string_view utf8, Put put) {
  while (!utf8.empty()) {
    char32_t code = 0;
    const std::size_t length = NextUtf8Character(utf8, &code);
    if (length == 0 || length > utf8.size()) return false;
    put(code);
    utf8.remove_prefix(length);
  }
  return true;
}

// `text` with 'A'..'Z' lowered into `lowered`, in place of what it held; every
// other byte, Polish capitals included, kept.
inline void LowerCaseAscii(std::string_view text, std::string& lowered) {
  lowered.assign(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}
inline std::string LowerCaseAscii(std::string_view text) {
  std::string lowered;
  LowerCaseAscii(text, lowered);
  return lowered;
}

// Converts UTF-8 text to Windows-1250, a character outside it becoming '?';
// false, with `out` unspecified, when `utf8` is not valid UTF-8.
inline bool Utf8ToCp1250(std::string_view utf8, std::string* out) {
  out->clear();
  out->reserve(utf8.size());
  return DecodeUtf8(utf8, [out](char32_t code) { *out += UnicodeToCp1250(code); });
}

// Appends Windows-1250 text to `out` as UTF-8; Utf8ToCp1250 gives it back.
inline void AppendCp1250AsUtf8(std::string_view text, std::string* out) {
  for (char byte : text) {
    const char16_t code = Cp1250ToUnicode(byte);
    if (code < 0x80) {
      *out += static_cast<char>(code);
    } else if (code < 0x800) {
      *out += static_cast<char>(0xC0 | (code >> 6));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out += static_cast<char>(0xE0 | (code >> 12));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
}

namespace code_page_detail {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

// Not constexpr, so that reaching it while compiling stops the build.
inline void TextOutsideTheCodePage() {}

template <Utf8Literal kText>
struct Converted {
  static constexpr auto kBytes = [] {
    struct {
      std::array<char, sizeof kText.bytes> bytes{};
      std::size_t size = 0;
    } out;
    const bool valid =
        DecodeUtf8(std::string_view(kText.bytes, sizeof kText.bytes - 1), [&out](char32_t code) {
          if (!Cp1250Holds(code, &out.bytes[out.size++])) {
            TextOutsideTheCodePage();
          }
        });
    if (!valid) TextOutsideTheCodePage();
    return out;
  }();
};

}  // namespace code_page_detail

// "Błąd zapisu"_cp1250 is the text's Windows-1250 bytes; a character the code
// page lacks is a compile error.
template <code_page_detail::Utf8Literal kText>
consteval std::string_view operator""_cp1250() {
  using Converted = code_page_detail::Converted<kText>;
  return {Converted::kBytes.bytes.data(), Converted::kBytes.size};
}

}  // namespace gadak
