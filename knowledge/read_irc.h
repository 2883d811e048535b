// IRC logs as the common clients write them: irssi ("21:04 <@ala> text"),
// WeeChat ("2026-12-15 21:04:05<tab>ala<tab>text"), HexChat ("dec 15
// 21:04:05 <ala> text"), ZNC and mIRC ("[21:04:05] <ala> text"), and bare
// "<ala> text" lines, as quotes are kept in fortune files.
#pragma once

#include <string_view>

#include "knowledge/conversation.h"

namespace gadak {

// A nick loses its mode ("@", "+", "%", "&", "~", "!") and the spaces that
// align it; a message loses mIRC's colour and bold codes. Left out: every
// line that is not a message: joins, parts, quits, nick, mode and topic
// changes, notices, the client's own lines, and actions ("* ala waves"),
// which tell of a speaker rather than say something and are written as
// joins are by some clients. A line that begins with a space or a tab after
// a message goes on with it (a quote wrapped in a fortune file). A dialogue
// opens at a blank line, at a line of "%" (between fortunes), where a log
// is opened again, and after more than an hour with nothing said; times
// without a date count a day on when they go back.
Conversation ReadIrc(std::string_view bytes);

// Whether `line` (Windows-1250) is a message or a client's own line of a log
// as ReadIrc reads them.
bool IsIrcLine(std::string_view line);

}  // namespace gadak
