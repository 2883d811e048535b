// Why a file operation failed, in Polish (Windows-1250, octal escapes): the
// second line under a message. Each platform's file layer maps its own error
// codes onto these texts, so that both say the same thing the same way.
#pragma once

#include <string_view>

namespace gadak::reasons {

inline constexpr std::string_view kNoSpace = "brak miejsca na dysku";
inline constexpr std::string_view kQuota = "przekroczony przydzia\263 miejsca na dysku";
inline constexpr std::string_view kDenied = "brak uprawnie\361";
inline constexpr std::string_view kReadOnlyFileSystem = "system plik\363w tylko do odczytu";
inline constexpr std::string_view kInputOutput = "b\263\271d wej\234cia/wyj\234cia";
inline constexpr std::string_view kFolder = "w tym miejscu jest folder";
inline constexpr std::string_view kMissing = "nie ma takiego pliku lub folderu";
inline constexpr std::string_view kLinkLoop = "p\352tla dowi\271za\361 symbolicznych";
inline constexpr std::string_view kTooBig = "plik przekroczy\263by dozwolony rozmiar";
inline constexpr std::string_view kNameTooLong = "zbyt d\263uga nazwa pliku";
inline constexpr std::string_view kTooManyOpen = "zbyt wiele otwartych plik\363w";
inline constexpr std::string_view kNoMemory = "za ma\263o pami\352ci";
// Windows only: another program holds the file open without sharing it.
inline constexpr std::string_view kInUse = "plik jest u\277ywany przez inny program";

}  // namespace gadak::reasons
