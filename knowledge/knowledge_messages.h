// What saving and loading the knowledge files show: their texts, each table's
// in the order words, sentences, answers, and the message of a load that
// stopped, which also says what became of the files it did not read whole.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "knowledge/loaded_files.h"

namespace gadak::messages {

// Defined once, in knowledge_messages.cpp, for the reason file_messages.h gives.
// Per table: "Nie udało się utworzyc pliku z listą słów!", "... z definicją
// zdań!", "... z definicją odpowiedzi!", and the same with "otworzyc"; the
// progress labels "Zapisywanie bazy słów ... " and "Wczytywanie bazy słów ... ".
extern const std::array<std::string_view, 3> kCannotCreateTable;
extern const std::array<std::string_view, 3> kSavingTable;
extern const std::array<std::string_view, 3> kCannotOpenTable;
extern const std::array<std::string_view, 3> kLoadingTable;
extern const std::string_view kReadFailed;  // "Błąd podczas wczytywania pliku!"
extern const std::string_view kLoading;     // "Wczytywanie ... "
// A second line under kWriteFailed when the new files are written but not all
// in place.
extern const std::string_view kLeftForLoad;
// A second line under kReadFailed for a file of more records than a table holds.
extern const std::string_view kTooBig;  // "plik jest zbyt duży"

// A save that went well but kept no backup of the set it replaced: the
// message, its reason on a second line, under kBackupCaption ("Kopia wiedzy").
extern const std::string_view kBackupMissing;
extern const std::string_view kBackupCaption;

// `reason` and `kept` as one line, "; " between them when both say something.
std::string Joined(std::string_view reason, std::string_view kept);

// Why loading stopped: the message and its reason, if any.
struct LoadFailure {
  std::string_view text;
  std::string_view reason;
};

// The message of a load that stopped at file `whole`: its failure, then what
// became of it and of every file after it (the lines of LoadedFiles::Loaded).
std::string LoadMessage(const LoadFailure& failure,
                        const std::array<std::string, LoadedFiles::kFiles>& kept,
                        std::size_t whole);

}  // namespace gadak::messages
