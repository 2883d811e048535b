// Messenger's (Facebook's) exported chats: a JSON object whose "messages"
// hold each message's sender, text and time in milliseconds, newest first.
#pragma once

#include <string_view>

#include "knowledge/conversation.h"

namespace gadak {

// Reads "sender_name", "content" and "timestamp_ms" (or the newer export's
// "senderName", "text" and "timestamp") of each message and puts them oldest
// first. A string whose characters are all below U+0100 and whose bytes make
// valid UTF-8 is read as that UTF-8: Facebook escapes each byte of its UTF-8
// as a character, so "\u00c5\u0082" is «ł». Left out: messages with no text;
// calls, unsent messages and the notices of unsending or reacting; messages
// with photos, videos, files, stickers or voice messages, whose text the app
// writes; a shared link alone. More than an hour between messages opens a
// dialogue.
// lost_characters counts those of the texts kept. Anything that is not
// such a file reads as far as it is one.
Conversation ReadMessenger(std::string_view bytes);

}  // namespace gadak
