// Why a file operation failed, in Polish: the
// second line under a message. Each platform's file layer maps its own error
// codes onto these texts, so that both say the same thing the same way.
#pragma once

#include <string_view>

namespace gadak::reasons {

// Defined once, in failure_reasons.cpp, as the shared texts of
// file_messages.h are and for the same reason.
extern const std::string_view kNoSpace;             // "brak miejsca na dysku"
extern const std::string_view kQuota;               // "przekroczony przydział miejsca na dysku"
extern const std::string_view kDenied;              // "brak uprawnień"
extern const std::string_view kReadOnlyFileSystem;  // "system plików tylko do odczytu"
extern const std::string_view kInputOutput;         // "błąd wejścia/wyjścia"
extern const std::string_view kFolder;              // "w tym miejscu jest folder"
extern const std::string_view kMissing;             // "nie ma takiego pliku lub folderu"
extern const std::string_view kLinkLoop;            // "pętla dowiązań symbolicznych"
extern const std::string_view kTooBig;              // "plik przekroczyłby dozwolony rozmiar"
extern const std::string_view kNameTooLong;         // "zbyt długa nazwa pliku"
extern const std::string_view kTooManyOpen;         // "zbyt wiele otwartych plików"
extern const std::string_view kNoMemory;            // "za mało pamięci"
// Where a folder is to be made or used: something else has its name.
extern const std::string_view kLink;       // "w tym miejscu jest dowiązanie, a nie folder"
extern const std::string_view kNotFolder;  // "w tym miejscu jest plik, a nie folder"
// Windows only: another program holds the file open without sharing it.
extern const std::string_view kInUse;  // "plik jest używany przez inny program"

// What keeps the lock file "gadak.lock" from locking the knowledge folder.
extern const std::string_view kLockIsFolder;       // "gadak.lock jest folderem, a nie plikiem"
extern const std::string_view kLockNotAFile;       // "gadak.lock nie jest zwykłym plikiem"
extern const std::string_view kLockOfAnotherUser;  // "plik gadak.lock należy do innego użytkownika"
extern const std::string_view kLockUnusable;       // "nie można użyć pliku gadak.lock"

}  // namespace gadak::reasons
