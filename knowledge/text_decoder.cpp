#include "knowledge/text_decoder.h"

#include <cstring>

#include "engine/code_page.h"

namespace gadak {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool StartsAMark(std::string_view bytes) {
  return kUtf8Mark.starts_with(bytes) || kUtf16LeMark.starts_with(bytes) ||
         kUtf16BeMark.starts_with(bytes);
}

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string_view TextDecoder::Decode(std::string_view bytes) { return Convert(bytes, false); }

std::string_view TextDecoder::Finish() { return Convert({}, true); }

std::string TextDecoder::DecodeWhole(std::string_view bytes) {
  const std::string_view text = Convert(bytes, true);
  // Windows-1250 is not converted, and its text is the bytes themselves.
  return text.data() == text_.data() ? std::move(text_) : std::string(text);
}

TextEncoding TextDecoder::Verdict() const {
  if (encoding_ != TextEncoding::kUtf8) return encoding_;
  // A Windows-1250 text makes valid UTF-8 only by chance («PÓŁ» does), and
  // makes stray bytes of nearly every Polish letter; a UTF-8 text makes
  // stray bytes only where something foreign got in.
  // A tie goes to UTF-8, which reads the stray bytes as Windows-1250 anyway.
  return utf8_characters_ >= stray_ ? TextEncoding::kUtf8 : TextEncoding::kWindows1250;
}

std::string_view TextDecoder::Convert(std::string_view bytes, bool last) {
  if (!pending_.empty()) {
    joined_.assign(pending_);
    joined_.append(bytes);
    pending_.clear();
    bytes = joined_;
  }
  if (at_start_) {
    if (!last && bytes.size() < kUtf8Mark.size() && StartsAMark(bytes)) {
      pending_.assign(bytes);
      return {};
    }
    at_start_ = false;
    if (bytes.starts_with(kUtf8Mark)) {
      bytes.remove_prefix(kUtf8Mark.size());
    } else if (bytes.starts_with(kUtf16LeMark)) {
      encoding_ = TextEncoding::kUtf16Le;
      bytes.remove_prefix(kUtf16LeMark.size());
    } else if (bytes.starts_with(kUtf16BeMark)) {
      encoding_ = TextEncoding::kUtf16Be;
      bytes.remove_prefix(kUtf16BeMark.size());
    }
  }
  text_.clear();
  switch (encoding_) {
    case TextEncoding::kWindows1250:
      return bytes;
    case TextEncoding::kUtf8:
      Utf8(bytes, last);
      break;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
      Utf16(bytes, last);
      break;
  }
  return text_;
}

char TextDecoder::Kept(char32_t code) {
  char byte = '?';
  if (!Cp1250Holds(code, &byte)) ++lost_;
  return byte;
}

void TextDecoder::Utf8(std::string_view bytes, bool last) {
  text_.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Most of a Polish text is ASCII: runs of it are copied whole, found
    // eight bytes at a time.
    std::size_t ascii = i;
    for (std::uint64_t eight = 0; bytes.size() - ascii >= 8; ascii += 8) {
      std::memcpy(&eight, bytes.data() + ascii, 8);
      if ((eight & 0x8080808080808080u) != 0) break;
    }
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    text_.append(bytes.data() + i, ascii - i);
    i = ascii;
    if (i == bytes.size()) break;
    // Polish letters are two bytes each, read without the general case.
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead >= 0xC2 && lead <= 0xDF && bytes.size() - i >= 2 &&
        (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) {
      text_ += Kept(static_cast<char32_t>((lead & 0x1F) << 6 |
                                          (static_cast<unsigned char>(bytes[i + 1]) & 0x3F)));
      ++utf8_characters_;
      i += 2;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = NextUtf8Character(bytes.substr(i), &code);
    if (length > bytes.size() - i && !last) {
      pending_.assign(bytes.substr(i));
      break;
    }
    if (length == 0 || length > bytes.size() - i) {
      // A stray byte alone: the next one may start a valid character.
      text_ += bytes[i];
      ++stray_;
      ++i;
      continue;
    }
    text_ += Kept(code);
    ++utf8_characters_;
    i += length;
  }
}

void TextDecoder::Utf16(std::string_view bytes, bool last) {
  text_.reserve(bytes.size() / 2);
  const bool little = encoding_ == TextEncoding::kUtf16Le;
  const auto unit_at = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(little ? first | second << 8 : first << 8 | second);
  };
  std::size_t i = 0;
  while (bytes.size() - i >= 2) {
    const char32_t unit = unit_at(i);
    if (IsHighSurrogate(unit) && bytes.size() - i < 4 && !last) break;
    if (IsHighSurrogate(unit) && bytes.size() - i >= 4 && IsLowSurrogate(unit_at(i + 2))) {
      text_ += '?';  // every character of a pair lies outside the code page
      ++lost_;
      i += 4;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      text_ += '?';
      ++stray_;
      i += 2;
    } else {
      text_ += Kept(unit);
      i += 2;
    }
  }
  if (i == bytes.size()) return;
  if (last) {
    text_ += '?';
    ++stray_;
  } else {
    pending_.assign(bytes.substr(i));
  }
}

}  // namespace gadak
