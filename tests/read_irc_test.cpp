/*
 * Feeds ReadIrc logs laid out as several chat clients write them and states what must come back.
 * An expected result lists the nicks in the order they first speak, then the turns; a turn holds
 * its text, the index of its nick in that list, and true where it opens a new dialogue.
 * Neighbouring messages of one nick merge into one turn with a space between them, unless a new
 * dialogue starts there. The table is handed to the shared ExpectEachRead together with the
 * reader.
 */
#include "knowledge/read_irc.h"

#include <gtest/gtest.h>

#include "tests/conversation_cases.h"

namespace gadak {
namespace {

using testing::ConversationCase;

// Pauses decide the true flags: 23:00 after 21:04 opens a dialogue, while 00:10 after 23:30 is 40
// minutes across midnight and does not. Where dates exist they count: 21:05 to 21:06 a day later
// opens one, though the clocks differ by a minute. A % or an empty line between quotes opens one
// too. A changed nick is a new speaker, so olo gets index 3 beside olek's 1. The "\x03" literals
// are split because a hex escape swallows every hex digit after it, and the colour's "04" would
// become part of the character.
TEST(ReadIrc, MessagesOfEveryClientWithoutNicksTimesOrTheirOwnLines) {
  const ConversationCase cases[] = {
      {"irssi: modes and alignment in nicks, joins, modes, topics, nicks, an action, a pause",
       "--- Log opened Tue Dec 15 21:00:00 2026\n"
       "21:00 -!- ala [~ala@example.net] has joined #gadak\n"
       "21:01 <@ala> cześć wszystkim\n"
       "21:01 <@ala> jest ktoś?\n"
       "21:02 < olek> jestem\n"
       "21:02  * olek macha\n"
       "21:03 -!- mode/#gadak [+o olek] by ala\n"
       "21:03 -!- ala changed the topic of #gadak to: nowy temat\n"
       "21:04 <+basia> ja też: od rana\n"
       "21:05 -!- olek is now known as olo\n"
       "23:00 <olo> dobranoc\n"
       "--- Day changed Wed Dec 16 2026\n"
       "00:30 <%ala> śpię\n"
       "00:31 -!- basia [~b@example.net] has quit [Quit: pa]\n",
       {"ala", "olek", "basia", "olo"},
       {{"cześć wszystkim jest ktoś?", 0, true},
        {"jestem", 1},
        {"ja też: od rana", 2},
        {"dobranoc", 3, true},
        {"śpię", 0, true}}},
      {"WeeChat: tabs, its arrows and dashes, an action, a date a day on at the same time",
       "2026-12-15 21:04:05\t-->\tala (~ala@example.net) has joined #gadak\n"
       "2026-12-15 21:04:06\t@ala\twitaj\n"
       "2026-12-15 21:04:08\t *\tala macha\n"
       "2026-12-15 21:05:00\t+ola-2\thej\n"
       "2026-12-15 21:05:01\t--\tala has changed topic for #gadak to \"x\"\n"
       "2026-12-15 21:06:00\t<--\tola-2 (~o@example.net) has quit (Ping timeout)\n"
       "2026-12-15 21:06:01\t=!=\tbłąd\n"
       "2026-12-16 21:06:00\tala\tjutro\n",
       {"ala", "ola-2"},
       {{"witaj", 0, true}, {"hej", 1}, {"jutro", 0, true}}},
      {"HexChat and ZNC: dates by month names, notices, actions, joins, mIRC's codes",
       "dec 15 21:04:05 <ala> \x02gruby\x02 i \x03"
       "04,12kolor\x03 \x1Ftekst\x0F\r\n"
       "dec 15 21:04:06 -ala- ogłoszenie\r\n"
       "dec 15 21:04:07 * ala macha\r\n"
       "[21:04:08] <ola> odpowiedź\r\n"
       "[21:04:09] *** Joins: ewa (~e@example.net)\r\n"
       "[21:04:10] * ala waves\r\n"
       "[21:04:11] <ewa> \x03"
       "5,1dwa\x03"
       "3 \x04"
       "FF00AAtrzy\r\n",
       {"ala", "ola", "ewa"},
       {{"gruby i kolor tekst", 0, true}, {"odpowiedź", 1}, {"dwa trzy", 2}}},
      {"fortune quotes: lines wrapped onto indented ones, %, the client's lines",
       "<ala> pierwsza linia\n"
       "      ciąg dalszy\n"
       "<ola> druga\n"
       "%\n"
       "<ala> nowa rozmowa\n"
       "... ala has joined #gadak\n"
       "          wcięte po czymś, co nie jest wiadomością\n"
       "<ola> <ala> cytat\n"
       "\n"
       "<|Nob|> ostatnia\n",
       {"ala", "ola", "|Nob|"},
       {{"pierwsza linia ciąg dalszy", 0, true},
        {"druga", 1},
        {"nowa rozmowa", 0, true},
        {"<ala> cytat", 1},
        {"ostatnia", 2, true}}},
      {"times without a date: past midnight a short pause, a time gone back a day",
       "23:30 <a> przed północą\n"
       "00:10 <b> po północy\n"
       "23:50 <a> dzień później\n",
       {"a", "b"},
       {{"przed północą", 0, true}, {"po północy", 1}, {"dzień później", 0, true}}},
      {"ZNC with dates: across midnight a short pause, a day later a long one",
       "[2026-12-15 23:59:00] <a> raz\n"
       "[2026-12-16 00:01:00] <b> dwa\n"
       "[2026-12-17 00:01:00] <a> trzy\n",
       {"a", "b"},
       {{"raz", 0, true}, {"dwa", 1}, {"trzy", 0, true}}},
      {"lines that only look like messages",
       "<> pusty\n< > spacja\n<a b> dwa słowa\n<ala>bez spacji\n<ala\n21:04 ala: tekst\n"
       "25:00 <ala> zła godzina\n",
       {},
       {}},
      {"a message with no text", "<ala>\n<ala>   \n", {}, {}},
  };
  // The reader gets no hint of the client, so the layout has to be recognised from the text. Lines
  // that match none, such as "<a b> dwa słowa" or one at 25:00, must leave both lists empty, as
  // must a nick with only spaces after it.
  testing::ExpectEachRead(cases, ReadIrc, ConversationKind::kIrc);
}

}  // namespace
}  // namespace gadak
