// Gathering a file's messages into a Conversation's turns, by the rules all
// readers share: a run of messages by one speaker is one turn, its messages
// joined with a space; a turn is one line, its spaces, tabs and line breaks
// each run made one space; speakers are numbered in the order they first
// speak; a dialogue opens at the first turn and wherever the reader says so,
// a long pause between two messages included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "knowledge/conversation.h"

namespace gadak {

class SpokenTurns {
 public:
  // Messages further apart than `long_pause` (in the readers' own unit of
  // time, ms) open a dialogue.
  SpokenTurns(ConversationKind kind, std::int64_t long_pause);

  // The next message begins a dialogue, and a pause is told from it on.
  void OpenDialogue();
  // The next message is said from `start` to `end`: when it starts more than
  // the long pause after the message before ended (or that long before that
  // message began, as where days are guessed), it opens a dialogue.
  void At(std::int64_t start, std::int64_t end);
  void At(std::int64_t when) { At(when, when); }

  // A message by `speaker` (Windows-1250; its spaces around are dropped). A
  // message with no text but spaces adds nothing and leaves the run as it is.
  void Say(std::string_view speaker, std::string_view text);
  // A turn of its own with no speaker, never joined to another.
  void SayAlone(std::string_view text);

  void AddLost(std::uint64_t characters) { conversation_.lost_characters += characters; }
  Conversation Take() { return std::move(conversation_); }

 private:
  // Starts a turn of `speaker`, or reopens the last one when it is the same
  // speaker's and nothing opened a dialogue since.
  void Append(std::uint32_t speaker, std::string_view text, bool joins);

  Conversation conversation_;
  std::unordered_map<std::string, std::uint32_t> numbers_;  // speaker -> index
  std::uint32_t last_speaker_ = kNoSpeaker;  // the last one named, found without the map
  std::int64_t long_pause_;
  std::optional<std::int64_t> last_start_, last_end_;
  bool opens_next_ = true;
};

// `text` without the spaces, tabs and line breaks around it.
std::string_view TrimmedText(std::string_view text);

}  // namespace gadak
