/*
 * Checks that ReadWhatsApp reads exported chats from Android and iPhone, in Polish and English,
 * with their differing date and time forms. Lines without a message head continue the message
 * above, and one that comes before any message is dropped. The app's own notices, media
 * placeholders and deleted messages give no turn and add no speaker. Turns carry an index into the
 * speakers and true where a dialogue opens.
 */
#include "knowledge/read_whatsapp.h"

#include <gtest/gtest.h>

#include "tests/conversation_cases.h"

namespace gadak {
namespace {

using testing::ConversationCase;

// The order of day and month has to come from the whole file: 12/01/2026 alone is ambiguous, but
// the later 13/01/2026 makes it 12 January, so the reply is 40 minutes away and stays in the
// dialogue. In the 12-hour forms 12:15 AM is just after midnight, 105 minutes after 10:30 PM. The
// literal is split before "AM" because A is a hex digit and would join the \xAF escape. The
// invisible marks vanish without being counted, so the 1 is the emoji alone.
TEST(ReadWhatsApp, MessagesRunsAndPausesInEveryForm) {
  const ConversationCase cases[] = {
      {"Android in Polish: a colon in a message, a message over three lines, the app's lines",
       "15.12.2026, 21:04 - Wiadomości i połączenia są szyfrowane metodą end-to-end. Nikt spoza "
       "tego czatu, nawet WhatsApp, nie może ich przeczytać ani odsłuchać.\n"
       "15.12.2026, 21:04 - Ala: Cześć, jesteś?\n"
       "15.12.2026, 21:05 - Ala: Mam pytanie: o której jutro?\n"
       "15.12.2026, 21:06 - Olek: O ósmej\n"
       "15.12.2026, 21:06 - Olek: <Pominięto multimedia>\n"
       "15.12.2026, 21:07 - Olek: weź\n"
       "parasol\n"
       "\n"
       "  i kurtkę  \n"
       "15.12.2026, 23:30 - Ala: Dobrze\n"
       "16.12.2026, 07:00 - Ala dodała Basię\n"
       "16.12.2026, 07:00 - Ala zmieniła temat z „Spacer” na „Spacer: jutro”\n"
       "16.12.2026, 07:01 - Basia: Ta wiadomość została usunięta\n"
       "16.12.2026, 07:02 - Basia: hej\n",
       {"Ala", "Olek", "Basia"},
       {{"Cześć, jesteś? Mam pytanie: o której jutro?", 0, true},
        {"O ósmej weź parasol i kurtkę", 1},
        {"Dobrze", 0, true},
        {"hej", 2, true}}},
      {"iPhone in English: 12-hour times with seconds, invisible marks, an emoji, an edit",
       "\xE2\x80\x8E[12/15/26, 9:04:05 PM] Ala: \xE2\x80\x8EMessages and calls are end-to-end "
       "encrypted. No one outside of this chat, not even WhatsApp, can read or listen to them.\n"
       "[12/15/26, 9:04:05 PM] Ala: Hi: are you there?\n"
       "\xE2\x80\x8E[12/15/26, 9:04:30 PM] Olek: \xE2\x80\x8Eimage omitted\n"
       "[12/15/26, 9:05:00 PM] Olek: yes \xF0\x9F\x98\x80\n"
       "[12/15/26, 10:30:00 PM] Ala: late\n"
       "[12/16/26, 12:10:00 AM] Olek: This message was deleted\n"
       "[12/16/26, 12:15:00\xE2\x80\xAF"
       "AM] Olek: ok <This message was edited>\n"
       "\xE2\x80\x8E[12/16/26, 12:16:00 AM] Olek: \xE2\x80\x8E<attached: 00000012-PHOTO.jpg>\n",
       {"Ala", "Olek"},
       {{"Hi: are you there?", 0, true}, {"yes ?", 1}, {"late", 0, true}, {"ok", 1, true}},
       1},
      {"Android in English: 12-hour times, the app's lines without a name",
       "12/15/26, 9:04 PM - Ala created group \"Walk: Sunday\"\n"
       "12/15/26, 9:04 PM - Ala added Olek\n"
       "12/15/26, 9:05 PM - Olek: <Media omitted>\n"
       "12/15/26, 9:05 PM - Olek: You deleted this message\n"
       "12/15/26, 9:06 PM - Ala: hello\n"
       "12/15/26, 9:07 PM - Olek left\n"
       "12/15/26, 11:59 AM - Ala: noon is before\n",
       {"Ala"},
       {{"hello", 0, true}, {"noon is before", 0, true}}},
      {"slash dates with the day first, as a 13th day shows, across midnight",
       "12/01/2026, 23:30 - Ala: jeszcze nie śpisz?\n"
       "13/01/2026, 00:10 - Ola: nie\n",
       {"Ala", "Ola"},
       {{"jeszcze nie śpisz?", 0, true}, {"nie", 1}}},
      {"an hour's pause keeps the dialogue, a minute more opens one",
       "[15.12.2026, 21:00:00] Ala: a\n"
       "[15.12.2026, 22:00:00] Ola: b\n"
       "[15.12.2026, 23:00:01] Ala: c\n",
       {"Ala", "Ola"},
       {{"a", 0, true}, {"b", 1}, {"c", 0, true}}},
      {"two-digit years, dashes in the year's first form, CRLF, a line before any message",
       "Rozmowa z Olą\r\n"
       "15.12.26, 21:04 - Ola: raz\r\n"
       "dwa\r\n"
       "2026-12-15 21:05 - Ola: trzy\r\n",
       {"Ola"},
       {{"raz dwa trzy", 0, true}}},
      {"lines that look like a head but are not one stay in the message",
       "15.12.2026, 21:04 - Ala: lista:\n"
       "15.12 kupić chleb\n"
       "[21:04] albo nie\n"
       "15.12.2026 - Ala: też nie\n",
       {"Ala"},
       {{"lista: 15.12 kupić chleb [21:04] albo nie 15.12.2026 - Ala: też nie", 0, true}}},
      {"nothing but the app's lines", "15.12.2026, 21:04 - Ala dodała Olę\n", {}, {}},
      {"an empty file", "", {}, {}},
  };
  // The limit is exact: 3600 seconds from 21:00:00 to 22:00:00 keep the dialogue, 3601 to 23:00:01
  // open one. A time gone back, 11:59 AM after 9:06 PM on the same date, opens one too and splits
  // Ala's run in two. Only a full head starts a message, so "[21:04] albo nie" and a date without
  // a time remain text. A colon does not prove a sender: the topic change to „Spacer: jutro” is
  // still a notice.
  testing::ExpectEachRead(cases, ReadWhatsApp, ConversationKind::kWhatsApp);
}

}  // namespace
}  // namespace gadak
