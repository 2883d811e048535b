// What the knowledge routines show and the names of the files they write,
// spelt out once for every test.
#pragma once

#include <array>
#include <string>

#include "tests/recording_screen.h"

namespace gadak::testing {

// The files in the order they are saved and loaded.
inline const std::array<std::string, 3> kFiles = {"slowa.dat", "zdania.dat", "odpwdz.dat"};
inline const ShownError kReadFailed{"Błąd podczas wczytywania pliku!", "Błąd odczytu"};
inline const ShownError kWriteFailed{"Błąd podczas zapisywania pliku!", "Błąd zapisu"};
// A save whose new files are all written, but not all put in place.
inline const ShownError kLeftForLoad{
    kWriteFailed.text +
        "\nnowa wiedza jest zapisana obok i zostanie wstawiona na miejsce przy następnym wczytaniu",
    kWriteFailed.caption};
inline const std::array<ShownError, 3> kCannotOpen = {
    ShownError{"Nie udało się otworzyc pliku z listą słów!", "Błąd odczytu"},
    ShownError{"Nie udało się otworzyc pliku z definicją zdań!", "Błąd odczytu"},
    ShownError{"Nie udało się otworzyc pliku z definicją odpowiedzi!", "Błąd odczytu"}};
inline const std::array<ShownError, 3> kCannotCreate = {
    ShownError{"Nie udało się utworzyc pliku z listą słów!", "Błąd zapisu"},
    ShownError{"Nie udało się utworzyc pliku z definicją zdań!", "Błąd zapisu"},
    ShownError{"Nie udało się utworzyc pliku z definicją odpowiedzi!", "Błąd zapisu"}};
inline const std::array<std::string, 3> kSaveLabels = {
    "Zapisywanie bazy słów ... ", "Zapisywanie bazy zdań ... ", "Zapisywanie bazy odpowiedzi ... "};
inline const std::array<std::string, 3> kLoadLabels = {
    "Wczytywanie bazy słów ... ", "Wczytywanie bazy zdań ... ", "Wczytywanie bazy odpowiedzi ... "};

// `error` with the system's reason on its second line.
inline ShownError Because(ShownError error, const std::string& reason) {
  error.text += "\n" + reason;
  return error;
}

// `error` with the line saying that the failed file `name` was kept.
inline ShownError KeptAs(ShownError error, const std::string& name) {
  error.text += "\nplik zachowano obok jako " + name + ".uszkodzony";
  return error;
}

// `error` with the line saying that `name`, which the load never reached, was kept.
inline ShownError UnreadKept(ShownError error, const std::string& name) {
  error.text += "\nnie wczytano pliku " + name + ": zachowano go obok jako " + name + ".uszkodzony";
  return error;
}

}  // namespace gadak::testing
