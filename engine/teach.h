// Learning from a written dialogue instead of a conversation: each line is
// filed as a sentence, and each line is recorded as an answer to the line
// before it in the same dialogue. Nothing is said and `ostatnie` is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/tables.h"

namespace gadak {

// Where a text being learnt has got to.
struct Lesson {
  bool in_dialogue = false;    // a line before this one belongs to the same dialogue
  std::uint32_t previous = 0;  // that line's sentence
  std::uint64_t lines = 0;     // utterances learnt
  std::uint64_t answers = 0;   // answers recorded
  std::string lowered;         // the line being learnt, lowered: kept, so a line allocates nothing
};

// Learns one line of Windows-1250 text. A blank line (spaces, tabs and a
// carriage return at most) ends the dialogue and learns nothing.
void LearnLine(Engine& engine, std::string_view line, Lesson& lesson);

// Learns one turn of a conversation, whose dialogues are marked apart from
// its text: as LearnLine, except that a blank turn learns nothing and ends
// no dialogue, and that the turn is recorded as an answer to the one before
// only when `answers`. Either way it is the turn the next one answers.
void LearnTurn(Engine& engine, std::string_view line, bool answers, Lesson& lesson);

// The line LearnLine files as sentence `s`: its text as the log shows it,
// without the leading space, and with a '.' after it where LearnLine would
// read it otherwise: "." for a sentence with no words, "\t." for a word of
// one tab, "a \r." for a last word of one carriage return. A sentence reads
// back as another only where its word repeats the text of an earlier word,
// which the program learns from a word longer than 20 letters said again
// (it keeps 20 and never finds the word again by them), or where the table
// is damaged (a word with a capital A..Z or a delimiter in it, a word past
// the word table). REQUIRES: s < engine.zdania.size().
std::string LessonLine(const Engine& engine, std::uint32_t s);

}  // namespace gadak
