/*
 * Runs ReadSubtitles over SubRip and WebVTT texts and expects the spoken lines in order. No
 * speakers are listed, even where a WebVTT voice tag names one. The lines of a cue join into one
 * turn unless dashes open them, when each dash starts its own, and a long enough silence between
 * cues sets the true flag.
 */
#include "knowledge/read_subtitles.h"

#include <gtest/gtest.h>

#include "tests/conversation_cases.h"

namespace gadak {
namespace {

using testing::ConversationCase;

// The silence runs from one cue's end to the next one's start: 8 to 13 seconds is 5 and keeps the
// dialogue, 14 to 20 is 6 and opens one. A start earlier than the previous cue also opens one.
// Position tells a number from speech: "2" right before a time line is dropped without a blank
// line above it, while "42" below one is text.
TEST(ReadSubtitles, CueTextsInOrderWithoutNumbersTimesOrTags) {
  const ConversationCase cases[] = {
      {"SubRip: a mark, tags, a missing blank line, dashes, pauses of 5 and 6 seconds",
       "\xEF\xBB\xBF"
       "1\n"
       "00:00:01,000 --> 00:00:02,500\n"
       "<i>Gdzie byłeś?</i>\n"
       "2\n"
       "00:00:03,000 --> 00:00:05,000\n"
       "{\\an8}W domu.\n"
       "Cały dzień.\n"
       "\n"
       "3\n"
       "00:00:06,000 --> 00:00:08,000\n"
       "- Naprawdę?\n"
       "- <font color=\"#ffff00\">Tak</font>.\n"
       "\n"
       "4\n"
       "00:00:13,000 --> 00:00:14,000\n"
       "Pięć sekund później.\n"
       "\n"
       "5\n"
       "00:00:20,000 --> 00:00:21,000 X1:100 X2:200 Y1:10 Y2:20\n"
       "Sześć sekund później.\n",
       {},
       {{"Gdzie byłeś?", kNoSpeaker, true},
        {"W domu. Cały dzień."},
        {"Naprawdę?"},
        {"Tak."},
        {"Pięć sekund później."},
        {"Sześć sekund później.", kNoSpeaker, true}}},
      {"WebVTT: header, note, style, a cue's name, settings, voices, classes, times, entities",
       "WEBVTT - Rozmowa\n"
       "\n"
       "NOTE to jest uwaga\n"
       "na dwie linie\n"
       "\n"
       "STYLE\n"
       "::cue { color: yellow }\n"
       "\n"
       "wstep\n"
       "00:01.000 --> 00:02.000 align:start position:10%\n"
       "<v Ala>Cześć</v> &amp; witaj\n"
       "\n"
       "00:00:02.500 --> 00:00:04.000\n"
       "<v.loud Olek><c.yellow>Hej</c> <00:00:03.000>ty &lt;3 &nbsp;&bogus;\n",
       {},
       {{"Cześć & witaj", kNoSpeaker, true}, {"Hej ty <3 &bogus;"}}},
      {"Windows-1250 and CRLF; a cue that reads a number; an em dash; times gone back",
       "1\r\n00:01:00,000 --> 00:01:01,000\r\n42\r\n\r\n"
       "2\r\n00:01:01,500 --> 00:01:02,000\r\n\x97 Za\xBF\xF3\xB3\xE6!\r\n\r\n"
       "3\r\n00:00:10,000 --> 00:00:11,000\r\nwcze\x9Cniej\r\n",
       {},
       {{"42", kNoSpeaker, true}, {"Zażółć!"}, {"wcześniej", kNoSpeaker, true}}},
      {"hours past 99, fractions of one or two digits, empty cues",
       "1\n100:00:00,5 --> 100:00:01,25\nraz\n\n2\n100:00:02,5 --> 100:00:03\n\n"
       "3\n100:00:03,1 --> 100:00:04,0\n<i></i>\ndwa\n",
       {},
       {{"raz", kNoSpeaker, true}, {"dwa"}}},
      {"text without cues", "ala ma kota\n00:00 -> 00:01\n", {}, {}},
      {"an empty file", "", {}, {}},
  };
  // The bytes \xBF\xF3\xB3\xE6 are żółć in Windows-1250 and not valid UTF-8, so both encodings
  // must be accepted. An unknown entity such as &bogus; stays as written.
  testing::ExpectEachRead(cases, ReadSubtitles, ConversationKind::kSubtitles);
}

}  // namespace
}  // namespace gadak
