/*
 * Holds the Polish reason texts in Windows-1250, which the file layer picks by error code and
 * passes on in a Status or a LockRefusal.
 */
#include "knowledge/failure_reasons.h"

#include "engine/code_page.h"

namespace gadak::reasons {

const std::string_view kNoSpace = "brak miejsca na dysku"_cp1250;
const std::string_view kQuota = "przekroczony przydział miejsca na dysku"_cp1250;
const std::string_view kDenied = "brak uprawnień"_cp1250;
const std::string_view kReadOnlyFileSystem = "system plików tylko do odczytu"_cp1250;
const std::string_view kInputOutput = "błąd wejścia/wyjścia"_cp1250;
const std::string_view kFolder = "w tym miejscu jest folder"_cp1250;
// Also given for ENOTDIR, when a part of the path before the last is not a folder.
const std::string_view kMissing = "nie ma takiego pliku lub folderu"_cp1250;
const std::string_view kLinkLoop = "pętla dowiązań symbolicznych"_cp1250;
const std::string_view kTooBig = "plik przekroczyłby dozwolony rozmiar"_cp1250;
const std::string_view kNameTooLong = "zbyt długa nazwa pliku"_cp1250;
const std::string_view kTooManyOpen = "zbyt wiele otwartych plików"_cp1250;
const std::string_view kNoMemory = "za mało pamięci"_cp1250;
const std::string_view kLink = "w tym miejscu jest dowiązanie, a nie folder"_cp1250;
const std::string_view kNotFolder = "w tym miejscu jest plik, a nie folder"_cp1250;
const std::string_view kInUse = "plik jest używany przez inny program"_cp1250;
const std::string_view kLockIsFolder = "gadak.lock jest folderem, a nie plikiem"_cp1250;
// Under POSIX a link gets this text even when it leads to a regular file, since the entry is
// examined without following it.
const std::string_view kLockNotAFile = "gadak.lock nie jest zwykłym plikiem"_cp1250;
const std::string_view kLockOfAnotherUser = "plik gadak.lock należy do innego użytkownika"_cp1250;
// The general case: the system's own reason, where known, travels beside it in the refusal's
// cause.
const std::string_view kLockUnusable = "nie można użyć pliku gadak.lock"_cp1250;

}  // namespace gadak::reasons
