/*
 * Walks JSON text with one cursor, at_, and builds no tree. The caller enters an object or array,
 * calls NextKey or NextValue until it answers false, and between two such calls reads or skips the
 * value once: neither moves past an unread value, so a NextValue loop that took nothing would
 * never end. A failure puts the cursor at the end of the text, so those loops end too, and Failed
 * tells a broken text from a finished one.
 */
#include "knowledge/json_reader.h"

#include <limits>

#include "engine/code_page.h"

namespace gadak {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// U+0142 takes the two-byte branch: 0x142 >> 6 is 5, giving 0xC5, and its low six bits are 2,
// giving 0x82.
void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

JsonReader::JsonReader(std::string_view json) : json_(json) {
  if (json_.starts_with("\xEF\xBB\xBF")) at_ = 3;
}

// A zero byte in the text itself reads as the end too; NextKey, NextValue and Skip then fail on
// it.
char JsonReader::Next() {
  while (at_ < json_.size() && IsSpace(json_[at_])) ++at_;
  return failed_ || at_ >= json_.size() ? '\0' : json_[at_];
}

// The cursor moves as well because some loops test only at_ and would run on past the flag.
bool JsonReader::Fail() {
  failed_ = true;
  at_ = json_.size();
  return false;
}

bool JsonReader::EnterObject() {
  if (Next() != '{') return false;
  ++at_;
  return true;
}

bool JsonReader::EnterArray() {
  if (Next() != '[') return false;
  ++at_;
  return true;
}

// Commas are passed but not demanded: [1 2] and [1, 2,] both give 1 and 2.
char JsonReader::NextItem() {
  if (Next() == ',') ++at_;
  return Next();
}

bool JsonReader::NextKey(std::string* key) {
  const char c = NextItem();
  if (c == '}') {
    ++at_;
    return false;
  }
  bool below_256 = false;
  if (c != '"' || !ReadString(key, &below_256) || Next() != ':') return Fail();
  ++at_;
  return true;
}

bool JsonReader::NextValue() {
  const char c = NextItem();
  if (c == ']') {
    ++at_;
    return false;
  }
  return c != '\0' || Fail();
}

bool JsonReader::ReadString(std::string* utf8, bool* below_256) {
  if (Next() != '"') {
    Skip();
    return false;
  }
  ++at_;
  utf8->clear();
  *below_256 = true;
  // The plain ASCII runs below bypass this, as they cannot clear the flag; a replaced byte does
  // clear it.
  const auto put = [&](char32_t code) {
    *below_256 = *below_256 && code < 0x100;
    AppendUtf8(code, *utf8);
  };
  const auto hex4 = [&](std::size_t from, char32_t* unit) {
    if (json_.size() - from < 4) return false;
    *unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int digit = HexDigit(json_[from + k]);
      if (digit < 0) return false;
      *unit = *unit << 4 | static_cast<char32_t>(digit);
    }
    return true;
  };
  while (at_ < json_.size()) {
    // Plain ASCII is copied in runs; only escapes and other bytes are read
    // one by one.
    std::size_t plain = at_;
    while (plain < json_.size() && json_[plain] != '"' && json_[plain] != '\\' &&
           static_cast<unsigned char>(json_[plain]) < 0x80) {
      ++plain;
    }
    if (plain > at_) {
      utf8->append(json_.substr(at_, plain - at_));
      at_ = plain;
      continue;
    }
    const char c = json_[at_];
    if (c == '"') {
      ++at_;
      return true;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      char32_t code = 0;
      const std::size_t length = NextUtf8Character(json_.substr(at_), &code);
      // Only one byte is given up, so a good character right after a bad byte is still read.
      if (length == 0 || length > json_.size() - at_) {
        put(kReplacement);
        ++at_;
      } else {
        put(code);
        at_ += length;
      }
      continue;
    }
    if (json_.size() - at_ < 2) break;
    const char escaped = json_[at_ + 1];
    at_ += 2;
    switch (escaped) {
      case 'n':
        put('\n');
        break;
      case 't':
        put('\t');
        break;
      case 'r':
        put('\r');
        break;
      case 'b':
        put('\b');
        break;
      case 'f':
        put('\f');
        break;
      case 'u': {
        char32_t unit = 0;
        if (!hex4(at_, &unit)) return Fail();
        at_ += 4;
        char32_t low = 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && json_.substr(at_).starts_with("\\u") &&
            hex4(at_ + 2, &low) && low >= 0xDC00 && low <= 0xDFFF) {
          at_ += 6;
          put(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
          put(unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
        }
        break;
      }
      default:  // '"', '\\', '/', and whatever else a writer escaped
        put(static_cast<unsigned char>(escaped));
    }
  }
  return Fail();
}

bool JsonReader::ReadNumber(std::int64_t* number) {
  char c = Next();
  if (c != '-' && (c < '0' || c > '9')) {
    Skip();
    return false;
  }
  const bool negative = c == '-';
  if (negative) ++at_;
  std::int64_t value = 0;
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  while (at_ < json_.size() && json_[at_] >= '0' && json_[at_] <= '9') {
    const int digit = json_[at_] - '0';
    // Tested before multiplying, which could overflow: after 922337203685477580 a 7 still fits and
    // gives the maximum, while an 8 saturates. The lowest result is minus the maximum, so the
    // negation below cannot overflow.
    value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
    ++at_;
  }
  *number = negative ? -value : value;
  // A fraction or an exponent is read past and left out.
  while (at_ < json_.size() &&
         (json_[at_] == '.' || json_[at_] == 'e' || json_[at_] == 'E' || json_[at_] == '+' ||
          json_[at_] == '-' || (json_[at_] >= '0' && json_[at_] <= '9'))) {
    ++at_;
  }
  return true;
}

bool JsonReader::ReadBool(bool* value) {
  Next();
  const std::string_view rest = json_.substr(at_);
  if (rest.starts_with("true")) {
    at_ += 4;
    *value = true;
    return true;
  }
  if (rest.starts_with("false")) {
    at_ += 5;
    *value = false;
    return true;
  }
  Skip();
  return false;
}

bool JsonReader::SkipString() {
  while (at_ < json_.size()) {
    const char c = json_[at_++];
    if (c == '"') return true;
    // Steps over the escaped byte, so that \" does not end the string. After a final backslash
    // this goes one past the end, which Fail puts right.
    if (c == '\\') ++at_;
  }
  return Fail();
}

bool JsonReader::SkipScalar() {
  const std::size_t from = at_;
  while (at_ < json_.size() && !IsSpace(json_[at_]) && json_[at_] != ',' && json_[at_] != ']' &&
         json_[at_] != '}' && json_[at_] != ':') {
    ++at_;
  }
  return at_ > from || Fail();
}

void JsonReader::Skip() {
  // Counted, not recursed: a file of a million '[' costs no stack.
  std::size_t depth = 0;
  // Both kinds of bracket share one count: [1,{"a":2}] takes it through 1, 2, 1 and 0.
  do {
    const char c = Next();
    if (c == '\0') {
      Fail();
      return;
    }
    ++at_;
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      // This bracket closes the enclosing value, so there was nothing to skip.
      if (depth == 0) {
        Fail();
        return;
      }
      --depth;
    } else if (c == '"') {
      if (!SkipString()) return;
    } else if (c != ',' && c != ':') {
      // Given back because SkipScalar fails when it finds no byte: a lone 7 would leave it none.
      --at_;
      if (!SkipScalar()) return;
    }
  } while (depth > 0);
}

}  // namespace gadak
