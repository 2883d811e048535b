// Subtitles, SubRip (.srt) and WebVTT (.vtt): numbered or named cues, each a
// time span and the lines shown in it.
#pragma once

#include <string_view>

#include "knowledge/conversation.h"

namespace gadak {

// Each cue's text, in the file's order, is a turn of kNoSpeaker: its lines
// joined with a space, without tags ("<i>", "<font ...>", "<v Ala>"), the
// overrides of other formats ("{\an8}") or the entities of WebVTT ("&amp;"
// reads "&"); a line that begins with a dash, as a change of speaker is
// shown inside one cue, begins a turn of its own, the dash dropped. Left
// out: cue numbers and names, times and cue settings, WebVTT's header, notes,
// styles and regions. A cue's number may follow the cue before without a
// blank line between. A gap of more than kSubtitlePauseMs from the end of one
// cue to the start of the next opens a dialogue.
Conversation ReadSubtitles(std::string_view bytes);

// Whether `line` is a cue's "start --> end".
bool IsCueTiming(std::string_view line);

inline constexpr std::int64_t kSubtitlePauseMs = 5000;

}  // namespace gadak
