// Teaching as one lesson: the user may stop it while it runs, and undo it
// after it ended, until the engine keeps it (Engine's last lesson). A way of
// teaching runs its body through RunLesson, so that it is stopped and undone
// as the others are.
#pragma once

#include <string>
#include <string_view>

#include "engine/tables.h"
#include "knowledge/reporting.h"

namespace gadak {

enum class LessonEnd { kLearnt, kStopped };

// The log's line for a lesson from `source` (Windows-1250) that was stopped.
std::string StoppedLessonLine(std::string_view source);

// Runs teach(), which may only append to the tables, as the engine's last
// lesson, with stopping offered in `progress`. teach() polls
// progress.StopRequested() where it advances and returns soon after it turns
// true; then whatever it appended is taken back, `log` says that the lesson
// from `source` was stopped, and kStopped is returned. When teach() throws,
// what it appended is taken back and the exception goes on. Otherwise what
// it appended can be undone later. teach() leaves `progress` open: its Close
// withdraws the request, so the caller closes it after this returns.
// REQUIRES: no mark is held but the last lesson's.
template <typename Teach>
LessonEnd RunLesson(Engine& engine, Progress& progress, ChatLog& log, std::string_view source,
                    Teach teach) {
  engine.BeginLesson();
  progress.OfferStop();
  try {
    teach();
  } catch (...) {
    engine.UndoLesson();
    throw;
  }
  if (progress.StopRequested()) {
    engine.UndoLesson();
    log.Append(StoppedLessonLine(source));
    return LessonEnd::kStopped;
  }
  engine.EndLesson();
  return LessonEnd::kLearnt;
}

}  // namespace gadak
