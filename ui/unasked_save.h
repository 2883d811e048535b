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
  enum class OtherCopy { kSkip, kKeepBoth };
  explicit UnaskedAnswers(OtherCopy other_copy) : other_copy_(other_copy) {}

  // "Nie": whatever it would replace stays.
  bool AskYesNo(std::string_view text, std::string_view caption) override;
  Answer AskReplace(std::string_view text, std::string_view caption) override;
  // Keeps the first failure; a save stops at it.
  void ShowError(std::string_view text, std::string_view caption) override;

  // After a save that did not happen: the log's line, Windows-1250, saying
  // why, with `when` ("12:34") in it.
  std::string Failure(std::string_view when) const;

 private:
  OtherCopy other_copy_;
  std::string failure_;
};

// The log's line after an unasked save that put the files in place at `when`.
std::string SavedQuietly(std::string_view when);
std::string SavedAtSessionEnd(std::string_view when);

}  // namespace gadak
