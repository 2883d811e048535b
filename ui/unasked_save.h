// Saves nobody asked for: the quiet save after a while without typing, and
// the save when the desktop session ends. Neither may wait for a person, so
// the save's questions are answered here, and its failure is kept for one
// line of the log instead of a box.
#pragma once

#include <string>
#include <string_view>

#include "knowledge/reporting.h"

namespace gadak {

class UnaskedAnswers final : public Question, public ErrorBox {
 public:
  // Files another copy saved since this window read or wrote them: the quiet
  // save leaves them and saves nothing; the session's end keeps them beside
  // under other names ("Zachowaj obie") and saves, since nobody is left to ask.
  enum class Occasion { kQuiet, kSessionEnd };
  explicit UnaskedAnswers(Occasion occasion) : occasion_(occasion) {}

  // "Nie": whatever it would replace stays.
  bool AskYesNo(std::string_view text, std::string_view caption) override;
  Answer AskReplace(std::string_view text, std::string_view caption) override;
  // Keeps the first failure; a save stops at it.
  void ShowError(std::string_view text, std::string_view caption) override;

  // The log's line, Windows-1250, with `when` ("12:34") in it: after a save
  // that put the files in place, and after one that did not, saying why.
  std::string Saved(std::string_view when) const;
  std::string Failure(std::string_view when) const;

 private:
  Occasion occasion_;
  std::string failure_;
};

}  // namespace gadak
