/*
 * Holds the texts shown while the three knowledge files are saved and loaded, and builds the
 * message of a load that stopped. LoadMessage takes the lines LoadedFiles::Loaded returns, sets
 * the stopped file's line beside the failure's reason through Joined, and puts those of the later
 * files beneath.
 */
#include "knowledge/knowledge_messages.h"

#include "engine/code_page.h"
#include "knowledge/file_messages.h"

namespace gadak::messages {

// One index picks the same table in all four arrays, so reordering one alone would name the wrong
// file.
const std::array<std::string_view, 3> kCannotCreateTable = {
    "Nie udało się utworzyc pliku z listą słów!"_cp1250,
    "Nie udało się utworzyc pliku z definicją zdań!"_cp1250,
    "Nie udało się utworzyc pliku z definicją odpowiedzi!"_cp1250};
const std::array<std::string_view, 3> kSavingTable = {"Zapisywanie bazy słów ... "_cp1250,
                                                      "Zapisywanie bazy zdań ... "_cp1250,
                                                      "Zapisywanie bazy odpowiedzi ... "_cp1250};
const std::array<std::string_view, 3> kCannotOpenTable = {
    "Nie udało się otworzyc pliku z listą słów!"_cp1250,
    "Nie udało się otworzyc pliku z definicją zdań!"_cp1250,
    "Nie udało się otworzyc pliku z definicją odpowiedzi!"_cp1250};
const std::array<std::string_view, 3> kLoadingTable = {"Wczytywanie bazy słów ... "_cp1250,
                                                       "Wczytywanie bazy zdań ... "_cp1250,
                                                       "Wczytywanie bazy odpowiedzi ... "_cp1250};
const std::string_view kReadFailed = "Błąd podczas wczytywania pliku!"_cp1250;
const std::string_view kLoading = "Wczytywanie ... "_cp1250;
const std::string_view kLeftForLoad =
    "nowa wiedza jest zapisana obok i zostanie wstawiona na miejsce przy następnym wczytaniu"_cp1250;
const std::string_view kTooBig = "plik jest zbyt duży"_cp1250;
const std::string_view kBackupMissing =
    "Wiedza została zapisana, ale jej poprzednia wersja nie została zachowana jako kopia w folderze kopie."_cp1250;
const std::string_view kBackupCaption = "Kopia wiedzy"_cp1250;

std::string Joined(std::string_view reason, std::string_view kept) {
  // With one side empty this is the other side alone, so no stray "; " appears.
  if (reason.empty() || kept.empty()) return std::string(reason).append(kept);
  return std::string(reason).append("; ").append(kept);
}

std::string LoadMessage(const LoadFailure& failure,
                        const std::array<std::string, LoadedFiles::kFiles>& kept,
                        std::size_t whole) {
  // `whole` must be below 3, as the index is not checked.
  std::string message = WithLine(failure.text, Joined(failure.reason, kept[whole]));
  // With `whole` 1, kept[1] joins the reason above and kept[2] is added here; kept[0] is left out,
  // as that file was read whole.
  for (std::size_t i = whole + 1; i < kept.size(); ++i) message = WithLine(message, kept[i]);
  return message;
}

}  // namespace gadak::messages
