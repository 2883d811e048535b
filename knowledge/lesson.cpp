/*
 * Builds the log line that RunLesson appends after it has undone a stopped lesson.
 */
#include "knowledge/lesson.h"

#include "engine/code_page.h"

namespace gadak {

std::string StoppedLessonLine(std::string_view source) {
  return std::string("Przerwano naukę z pliku "_cp1250) + std::string(source) +
         std::string(": nic z niego nie zostało zapamiętane."_cp1250);
}

}  // namespace gadak
