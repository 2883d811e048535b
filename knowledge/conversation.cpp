#include "knowledge/conversation.h"

#include "knowledge/read_dialogue.h"
#include "knowledge/read_irc.h"
#include "knowledge/read_messenger.h"
#include "knowledge/read_subtitles.h"
#include "knowledge/read_whatsapp.h"

namespace gadak {

Conversation ReadConversation(std::string_view bytes, ConversationKind kind) {
  switch (kind) {
    case ConversationKind::kWhatsApp:
      return ReadWhatsApp(bytes);
    case ConversationKind::kMessenger:
      return ReadMessenger(bytes);
    case ConversationKind::kIrc:
      return ReadIrc(bytes);
    case ConversationKind::kSubtitles:
      return ReadSubtitles(bytes);
    case ConversationKind::kDialogue:
    // Until its own reader comes, a play reads as a dialogue file.
    case ConversationKind::kPlay: {
      Conversation conversation = ReadDialogue(bytes);
      conversation.kind = kind;
      return conversation;
    }
  }
  return ReadDialogue(bytes);
}

}  // namespace gadak
