#include "engine/teach.h"

#include <string>

#include "engine/answers.h"
#include "engine/code_page.h"
#include "engine/words_sentences.h"

namespace gadak {

namespace {

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

void LearnLine(Engine& engine, std::string_view line, Lesson& lesson) {
  if (IsBlank(line)) {
    lesson.in_dialogue = false;
    return;
  }
  LearnTurn(engine, line, true, lesson);
}

void LearnTurn(Engine& engine, std::string_view line, bool answers, Lesson& lesson) {
  if (IsBlank(line)) return;
  if (line.back() == '\r') line.remove_suffix(1);

  LowerCaseAscii(line, lesson.lowered);
  const Tzdanie q = Tokenize(engine, lesson.lowered);
  // One search says both whether the sentence is known and where.
  std::uint32_t sentence = FindSentence(engine, q);
  if (sentence == engine.zdania.size()) {
    AddSentence(engine, q);
    sentence = static_cast<std::uint32_t>(engine.zdania.size() - 1);
  }

  if (lesson.in_dialogue && answers) {
    // Filed exactly as a typed line is filed under what the program said last.
    const std::int32_t said_last = engine.ostatnie;
    engine.ostatnie = static_cast<std::int32_t>(lesson.previous);
    // No lookup ever finds entry 0, so the first answer filed into an empty
    // table would be lost there: it goes there first, as the first turn of a
    // conversation puts it, and then once more where it counts.
    if (engine.odpowiedzi.empty()) RecordAnswer(engine, sentence);
    RecordAnswer(engine, sentence);
    engine.ostatnie = said_last;
    ++lesson.answers;
  }
  lesson.in_dialogue = true;
  lesson.previous = sentence;
  ++lesson.lines;
}

std::string LessonLine(const Engine& engine, std::uint32_t s) {
  std::string text = RenderSentence(engine, engine.zdania[s]);
  if (!text.empty()) text.erase(0, 1);
  // A '.' after the last word ends it without starting another token (the
  // last word never ends in a delimiter), and "." alone is one empty token:
  // what LearnLine would take for blank, or whose last '\r' it would drop,
  // reads back as it is.
  if (IsBlank(text) || text.back() == '\r') text += '.';
  return text;
}

}  // namespace gadak
