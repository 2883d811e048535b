/*
 * Gives ReadPlay scripts in Polish and English and expects the speeches by speaker, with stage
 * directions, headings and the cast list left out. Speakers are listed in the order they first say
 * something, and a true flag marks the first speech after a heading, not a change of speaker.
 */
#include "knowledge/read_play.h"

#include <gtest/gtest.h>

#include "tests/conversation_cases.h"

namespace gadak {
namespace {

using testing::ConversationCase;

// Names match whatever their case: "Hanka." returns to index 0 of HANKA, and "DULSKA." to
// "Dulska", the spelling first met. A mixed-case name counts when alone on its line, as "Dulska:",
// but "Ola: nie wiem." stays inside ALA's speech, since ordinary sentences open that way. Brackets
// may span lines and hold others, as in "[Siada. Czyta (długo) gazetę.]".
TEST(ReadPlay, SpeechesOfEachNameWithoutDirectionsOrHeadings) {
  const ConversationCase cases[] = {
      {"names on their own lines and opening them, in capitals and in mixed case",
       "Poranek\n"
       "Komedia w jednym akcie\n"
       "\n"
       "OSOBY:\n"
       "HANKA, służąca\n"
       "PAN DULSKI\n"
       "\n"
       "AKT PIERWSZY\n"
       "\n"
       "Pokój. /Rano./\n"
       "\n"
       "HANKA\n"
       "Dzień dobry, panie Dulski.\n"
       "(Podchodzi do okna.)\n"
       "Piękny dzień.\n"
       "\n"
       "PAN DULSKI\n"
       "/ziewając/ Dzień dobry.\n"
       "[Siada.\n"
       "Czyta (długo) gazetę.]\n"
       "Co nowego?\n"
       "\n"
       "Hanka.\n"
       "Nic nowego: tylko deszcz.\n"
       "\n"
       "Dulska:\n"
       "A ja?\n"
       "\n"
       "Scena druga\n"
       "\n"
       "HANKA (do Dulskiej): Znowu pani?\n"
       "DULSKA. Znowu.\n",
       {"HANKA", "PAN DULSKI", "Dulska"},
       {{"Dzień dobry, panie Dulski. Piękny dzień.", 0, true},
        {"Dzień dobry. Co nowego?", 1},
        {"Nic nowego: tylko deszcz.", 0},
        {"A ja?", 2},
        {"Znowu pani?", 0, true},
        {"Znowu.", 2}}},
      {"a speech that opens with a word and a colon in mixed case goes on",
       "ALA\nSłuchaj: idziemy.\nOla: nie wiem.\nOLA\nJa też nie.\n",
       {"ALA", "OLA"},
       {{"Słuchaj: idziemy. Ola: nie wiem.", 0, true}, {"Ja też nie.", 1}}},
      {"English: ACT and SCENE, names opening lines, Roman numbers, a direction on a speaker",
       "ACT I\nSCENE II. Elsinore.\n\nHAMLET. To be, or not to be.\n"
       "OPHELIA [aside]. Good my lord.\nIII\nHAMLET.\nAy, there's the rub.\n",
       {"HAMLET", "OPHELIA"},
       {{"To be, or not to be.", 0, true}, {"Good my lord. III", 1}, {"Ay, there's the rub.", 0}}},
      {"a title in capitals before the first heading is no name",
       "WESELE\nDramat w trzech aktach\n\nAKT I\n\nPAN MŁODY\nJestem.\n",
       {"PAN MŁODY"},
       {{"Jestem.", 0, true}}},
      {"a direction left open runs to the end, and a speaker with nothing said",
       "ŻABA\n\nJAŚ\nNo i co (idzie\ndalej\n",
       {"JAŚ"},
       {{"No i co", 0, true}}},
      {"prose, no speakers",
       "Był sobie raz król.\nMiał trzech synów: Jana i dwóch innych.\n",
       {},
       {}},
      {"an empty file", "", {}, {}},
  };
  // A lone "III" inside a speech is neither name nor heading, so it stays in the text and opens
  // nothing. ŻABA says nothing and is not listed, which leaves index 0 to JAŚ.
  testing::ExpectEachRead(cases, ReadPlay, ConversationKind::kPlay);
}

}  // namespace
}  // namespace gadak
