// WhatsApp's exported chats, as the phone apps write them in Polish and in
// English: "[15.12.2026, 21:04:05] Ala: text" (iPhone) and "15.12.2026, 21:04 -
// Ala: text" (Android), with dates by dots, slashes or dashes and times of
// 24 or 12 hours ("12/15/26, 9:04 PM - Ala: text").
#pragma once

#include <string_view>

#include "knowledge/conversation.h"

namespace gadak {

// A message goes on over the lines after its own up to the next line that
// begins with a date and time. Left out: the app's own lines (those with no
// "Name: " after the time: someone added, left, changed the subject; and the
// notices it files under a name, marked invisibly on an iPhone, such as the
// encryption notice and attachments), media left out of the export and
// deleted messages, in Polish and English; an edited message loses its
// "<edited>" note. Day and month are told apart by the file's slash dates (a
// first number above 12 is a day; a second one, a month), else month first
// with 12-hour times and day first without. A pause of more than an hour
// opens a dialogue.
Conversation ReadWhatsApp(std::string_view bytes);

// Whether `line` (Windows-1250) begins with a message's date and time, as
// the app's own lines do too.
bool BeginsWhatsAppLine(std::string_view line);

}  // namespace gadak
