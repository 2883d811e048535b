#include "knowledge/conversation.h"

#include "knowledge/read_dialogue.h"
#include "knowledge/read_messenger.h"
#include "knowledge/read_whatsapp.h"

namespace gadak {

Conversation ReadConversation(std::string_view bytes, ConversationKind kind) {
  switch (kind) {
    case ConversationKind::kWhatsApp:
      return ReadWhatsApp(bytes);
    case ConversationKind::kMessenger:
      return ReadMessenger(bytes);
    case ConversationKind::kDialogue:
    // Until their own readers come, the other kinds read as dialogue files.
    case ConversationKind::kIrc:
    case ConversationKind::kSubtitles:
    case ConversationKind::kPlay: {
      Conversation conversation = ReadDialogue(bytes);
      conversation.kind = kind;
      return conversation;
    }
  }
  return ReadDialogue(bytes);
}

}  // namespace gadak
