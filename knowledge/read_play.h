// Stage plays as public-domain editions print them: a speaker's name in
// capitals on a line of its own, or opening a line ("HANKA: text", "HANKA.
// text"), and the speech after it.
#pragma once

#include <string_view>

#include "knowledge/conversation.h"

namespace gadak {

// A speech goes on, over blank lines too, up to the next speaker's name or
// heading. Stage directions, in parentheses or brackets (over several lines
// too) or between slashes on one line, are left out, as is everything
// before the first speaker, and in a play with headings everything before
// the first heading (the title page). A name counts with its
// capitals ignored, so "Hanka" is "HANKA"; in mixed case a line is taken
// for a name only as "Name:" alone, or when that name has spoken before
// ("Hanka.", "Hanka: text"), as a speech may begin "Słuchaj: ...". A heading
// (a short line opening with AKT, SCENA, ODSŁONA, ACT or SCENE, any case)
// opens a dialogue, and so does the first speech; one opening with OSOBY or
// PERSONS begins the list of persons, which is no speech.
Conversation ReadPlay(std::string_view bytes);

// The name in capitals `line` (Windows-1250) is or opens with as a speaker
// line of a play, or empty.
std::string_view SpeakerInCapitals(std::string_view line);

}  // namespace gadak
