// Our own dialogue file: one utterance a line, consecutive lines a dialogue,
// a blank line between dialogues.
#pragma once

#include <string_view>

#include "knowledge/conversation.h"

namespace gadak {

// Each line that is not blank (spaces, tabs and carriage returns at most) is
// a turn of kNoSpeaker, kept byte for byte as teaching a dialogue file reads
// it; the first turn and each after a blank line open a dialogue.
Conversation ReadDialogue(std::string_view bytes);

}  // namespace gadak
