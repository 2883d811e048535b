// A conversation as people already have it (a chat export, an IRC log,
// subtitles, a play, or our own dialogue file), read into the turns the
// program learns from: who spoke, what, and where each dialogue begins.
// Reading holds the whole file and its turns; learning them is
// teach_conversation.h's job.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gadak {

// The kinds of file the program learns from, told apart by their content.
enum class ConversationKind { kDialogue, kWhatsApp, kMessenger, kIrc, kSubtitles, kPlay };

inline constexpr std::uint32_t kNoSpeaker = 0xFFFFFFFFu;

// What one speaker said before another spoke: a run of messages by one
// person is one turn.
struct SpokenTurn {
  std::string text;                    // Windows-1250, one line without '\n'
  std::uint32_t speaker = kNoSpeaker;  // into Conversation::speakers; kNoSpeaker in a dialogue file
  bool opens_dialogue = false;         // the first turn of a dialogue

  friend bool operator==(const SpokenTurn&, const SpokenTurn&) = default;
};

struct Conversation {
  ConversationKind kind = ConversationKind::kDialogue;
  std::vector<std::string> speakers;  // Windows-1250 names, in the order they first speak
  std::vector<SpokenTurn> turns;      // in the order they were said
  std::uint64_t lost_characters = 0;  // characters Windows-1250 has no letter for

  friend bool operator==(const Conversation&, const Conversation&) = default;
};

// False for bytes that are not text: NUL bytes near the start, or not valid
// UTF-8 and mostly control bytes as Windows-1250. `head` is the file's
// first bytes (at most the first 64 KiB are read).
bool LooksLikeText(std::string_view head);

// The kind of file `head` (the file's first bytes, at most 64 KiB) begins,
// with the name's extension ("txt", "json", "srt", "vtt", "log", lower case,
// without the dot, possibly empty) only as a hint where the content leaves
// it open. kDialogue when nothing else fits.
ConversationKind RecogniseConversation(std::string_view head, std::string_view extension);

// Reads `bytes`, a whole file, as `kind`, whatever kind it was recognised
// as. Never fails: what does not fit the kind is left out. Throws
// std::bad_alloc when memory runs out.
Conversation ReadConversation(std::string_view bytes, ConversationKind kind);

}  // namespace gadak
