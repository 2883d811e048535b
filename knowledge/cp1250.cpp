#include "knowledge/cp1250.h"

#include <array>
#include <cstdint>

namespace gadak {
namespace {

// Unicode for bytes 0x80..0xFF. The five bytes the code page leaves undefined
// map to the C1 control of the same number, as Windows does, so that every byte
// shows as something and survives a round trip.
constexpr std::array<char16_t, 128> kHigh = {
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

constexpr char32_t kLastMapped = 0x2122;  // the highest character in kHigh

// Code point -> byte for everything up to kLastMapped, 0 where unmapped (byte 0
// itself is U+0000 and handled apart).
const std::array<unsigned char, kLastMapped + 1>& ReverseTable() {
  static const auto table = [] {
    std::array<unsigned char, kLastMapped + 1> t{};
    for (unsigned b = 1; b < 0x80; ++b) t[b] = static_cast<unsigned char>(b);
    for (unsigned i = 0; i < kHigh.size(); ++i) t[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    return t;
  }();
  return table;
}

}  // namespace

char16_t Cp1250ToUnicode(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b < 0x80 ? char16_t{b} : kHigh[b - 0x80];
}

char UnicodeToCp1250(char32_t code) {
  if (code == 0) return 0;
  if (code > kLastMapped) return '?';
  const unsigned char b = ReverseTable()[code];
  return b == 0 ? '?' : static_cast<char>(b);
}

bool Utf8ToCp1250(std::string_view utf8, std::string* out) {
  out->clear();
  out->reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      *out += static_cast<char>(lead);
      ++i;
      continue;
    }
    int length;
    char32_t code;
    char32_t smallest;  // below this the sequence is an overlong form
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
      return false;
    }
    if (utf8.size() - i < static_cast<std::size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    *out += UnicodeToCp1250(code);
    i += length;
  }
  return true;
}

void AppendCp1250AsUtf8(std::string_view text, std::string* out) {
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

std::string FileNameText(const std::filesystem::path& file) {
  const std::u8string name = file.filename().u8string();
  std::string text;
  if (Utf8ToCp1250(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()),
                   &text)) {
    return text;
  }
  return std::string(name.begin(), name.end());
}

}  // namespace gadak
