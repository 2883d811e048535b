/*
 * Teaches the engine a whole conversation as one lesson that is kept or dropped as a unit. Each
 * turn goes through LearnTurn inside RunLesson, with one Lesson carrying the dialogue state and
 * the counts from turn to turn. Table sizes taken beforehand give both the logged counts and the
 * result.
 */
#include "knowledge/teach_conversation.h"

#include <new>

#include "engine/code_page.h"
#include "engine/teach.h"
#include "knowledge/counts_text.h"
#include "knowledge/failure_reasons.h"
#include "knowledge/file_messages.h"
#include "knowledge/lesson.h"

namespace gadak {

bool LearnConversation(Engine& engine, const Conversation& conversation,
                       const std::vector<bool>& says, std::string_view file_name,
                       Progress& progress, ErrorBox& errors, ChatLog& log) {
  progress.SetCaption(messages::kLearningProgress);
  progress.SetLabel(file_name);
  progress.SetPosition(0);
  progress.SetMaximum(static_cast<std::int64_t>(conversation.turns.size()));
  progress.Show();

  const std::size_t words_before = engine.slowa.size();
  const std::size_t sentences_before = engine.zdania.size();
  Lesson lesson;
  LessonEnd end = LessonEnd::kLearnt;
  try {
    // Either the whole conversation is learnt and the log says so, or, when
    // memory runs out or the user stops it, none of it.
    end = RunLesson(engine, progress, log, file_name, [&] {
      for (const SpokenTurn& turn : conversation.turns) {
        // Cleared before LearnTurn, so that an opening turn is not taken as an answer to the
        // dialogue before it.
        if (turn.opens_dialogue) lesson.in_dialogue = false;
        // The size test comes first, so `says` is not read past its end: with {true, false},
        // speaker 1 gives false and speaker 2 gives true.
        const bool answers = turn.speaker >= says.size() || says[turn.speaker];
        LearnTurn(engine, turn.text, answers, lesson);
        progress.Advance();
        // Polled after the turn, so a stop asked during the last one still skips the summary
        // below.
        if (progress.StopRequested()) return;
      }
      const LessonCounts counts = {.units = lesson.lines,
                                   .words = engine.slowa.size() - words_before,
                                   .sentences = engine.zdania.size() - sentences_before,
                                   .answers = lesson.answers,
                                   .lost = conversation.lost_characters};
      log.Append(LessonSummary(
          file_name, conversation.kind == ConversationKind::kDialogue ? "wierszy" : "wypowiedzi",
          counts));
    });
  } catch (const std::bad_alloc&) {
    progress.Close();
    errors.ShowError(messages::WithLine(messages::kNothingLearnt, reasons::kNoMemory),
                     messages::kLearning);
    return false;
  }
  progress.Close();
  if (end == LessonEnd::kStopped) return false;
  // Sentences already known, with no answer recorded, give false.
  return lesson.answers > 0 || engine.slowa.size() > words_before ||
         engine.zdania.size() > sentences_before;
}

}  // namespace gadak
