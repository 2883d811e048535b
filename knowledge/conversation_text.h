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

// Whether the invisible marks that set the direction of writing or join
// characters (U+200B..U+200F, U+202A..U+202E, U+2060, U+FEFF past the start)
// are dropped: a phone's export puts them before its own lines, where they
// would read as '?' and keep a line's start from being recognised. A
// dialogue file keeps them, as it always has.
enum class InvisibleMarks { kKeep, kDrop };

ConversationText DecodeConversationText(std::string_view bytes, InvisibleMarks marks);

}  // namespace gadak
