/*
 * Keeps the Polish texts shown about saving, reading and learning from files, as views of
 * Windows-1250 bytes, and joins such a text with a reason on a line of its own.
 */
#include "knowledge/file_messages.h"

#include "engine/code_page.h"

namespace gadak::messages {

const std::string_view kSaveCaption = "Błąd zapisu"_cp1250;
const std::string_view kReadCaption = "Błąd odczytu"_cp1250;
const std::string_view kWriteFailed = "Błąd podczas zapisywania pliku!"_cp1250;
const std::string_view kSaving = "Zapisywanie ... "_cp1250;
// As the program has always said it, without the diacritic.
const std::string_view kCannotOpenLesson = "Nie udało się otworzyc pliku!"_cp1250;
const std::string_view kLearning = "Nauka z pliku"_cp1250;
const std::string_view kLearningProgress = "Nauka ... "_cp1250;
const std::string_view kNothingLearnt =
    "Przerwano naukę: nic z tego pliku nie zostało zapamiętane."_cp1250;

// An empty `line` adds no newline, so a failure without a reason shows `text` alone.
std::string WithLine(std::string_view text, std::string_view line) {
  std::string message(text);
  if (!line.empty()) message.append("\n").append(line);
  return message;
}

}  // namespace gadak::messages
