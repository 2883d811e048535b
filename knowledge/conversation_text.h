// A whole conversation file's bytes as the program's Windows-1250 text, read
// as a dialogue file is read (text_decoder.h): a byte-order mark says the
// encoding, and without one the file is UTF-8 unless it is mostly not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gadak {

struct ConversationText {
  std::string text;        // Windows-1250
  std::uint64_t lost = 0;  // characters Windows-1250 has no letter for, each read as '?'
};

// What becomes of the invisible marks that set the direction of writing or
// join characters (U+200B..U+200F, U+202A..U+202E, U+2060, U+FEFF past the
// start) in a UTF-8 file: kept as teaching a dialogue file keeps them, each a
// lost '?', or flagged, each read as kInvisibleMark, for a reader to whom
// they say something (a phone's export puts one before its own lines) and
// who drops the rest. Flagging also reads U+202F, the narrow space some
// phones put before "PM", as a plain space.
enum class InvisibleMarks { kKeep, kFlag };

// A byte no Windows-1250 text holds (the code page leaves it undefined).
inline constexpr char kInvisibleMark = '\x81';

ConversationText DecodeConversationText(std::string_view bytes, InvisibleMarks marks);

}  // namespace gadak
