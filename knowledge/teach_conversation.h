// Teaching the program from a conversation read from a file (conversation.h):
// every turn is learnt as a sentence, and a turn is recorded as the answer to
// the turn before it in the same dialogue when its speaker is one the program
// is to learn to say. Nothing is said and `ostatnie` is kept.
#pragma once

#include <string_view>
#include <vector>

#include "engine/tables.h"
#include "knowledge/conversation.h"
#include "knowledge/reporting.h"

namespace gadak {

// Learns `conversation`, read from the file named `file_name` (Windows-1250,
// as the log shows it), with the progress in `progress`, and appends one line
// to `log` saying what was learnt. `says[i]` tells whether the turns of
// conversation.speakers[i] are recorded as answers; a speaker past its end,
// and a turn of no speaker (kNoSpeaker, a dialogue file), is. The turns of a
// dialogue file are filed as LearnFromFile files its lines. The learning is
// the engine's last lesson (lesson.h), which `progress` offers to stop: a
// stop takes back the whole conversation and says so in `log`. When memory
// runs out, nothing is learnt and `errors` says so. True when the tables
// changed: a new word or sentence, or an answer recorded.
bool LearnConversation(Engine& engine, const Conversation& conversation,
                       const std::vector<bool>& says, std::string_view file_name,
                       Progress& progress, ErrorBox& errors, ChatLog& log);

}  // namespace gadak
