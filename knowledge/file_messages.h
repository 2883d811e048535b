// The texts that more than one routine shows about a file, each written once,
// and the one way a message takes a second line.
#pragma once

#include <string>
#include <string_view>

namespace gadak::messages {

// Defined once, in file_messages.cpp: as inline variables in this header, each
// file that used one made its own copy of the bytes behind it, and a
// sanitizer build then linked to a copy it had dropped.
extern const std::string_view kSaveCaption;  // "Błąd zapisu"
extern const std::string_view kReadCaption;  // "Błąd odczytu"
extern const std::string_view kWriteFailed;  // "Błąd podczas zapisywania pliku!"
extern const std::string_view kSaving;       // "Zapisywanie ... "
// Teaching from a file.
extern const std::string_view kCannotOpenLesson;  // "Nie udało się otworzyc pliku!"
extern const std::string_view kLearning;          // "Nauka z pliku", the boxes' caption
extern const std::string_view kLearningProgress;  // "Nauka ... ", the progress window's
extern const std::string_view kNothingLearnt;     // "Przerwano naukę: nic z tego pliku ..."

// `text`, then a second line (why it failed, what was kept) when `line` has
// more to say.
std::string WithLine(std::string_view text, std::string_view line);

}  // namespace gadak::messages
