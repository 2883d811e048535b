/*
 * Passes a whole file's bytes to the reader for the given kind and returns its result unchanged,
 * without checking that the kind fits.
 */
#include "knowledge/conversation.h"

#include "knowledge/read_dialogue.h"
#include "knowledge/read_irc.h"
#include "knowledge/read_messenger.h"
#include "knowledge/read_play.h"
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
    case ConversationKind::kPlay:
      return ReadPlay(bytes);
    // Leaves the switch for the return below it, which also catches a value that matches no case.
    case ConversationKind::kDialogue:
      break;
  }
  return ReadDialogue(bytes);
}

}  // namespace gadak
