#include "knowledge/read_dialogue.h"

#include "knowledge/conversation_text.h"
#include "knowledge/text_lines.h"

namespace gadak {

Conversation ReadDialogue(std::string_view bytes) {
  ConversationText read = DecodeConversationText(bytes, InvisibleMarks::kKeep);
  Conversation conversation;
  conversation.kind = ConversationKind::kDialogue;
  conversation.lost_characters = read.lost;
  bool opens = true;
  ForEachLine(read.text, [&](std::string_view line) {
    // The very test LearnLine makes, so that a file's dialogues are the same
    // whichever way it is taught; the line keeps its carriage return, which
    // LearnLine drops itself.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
      opens = true;
      return;
    }
    conversation.turns.push_back({std::string(line), kNoSpeaker, opens});
    opens = false;
  });
  return conversation;
}

}  // namespace gadak
