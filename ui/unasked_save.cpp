#include "ui/unasked_save.h"

#include <algorithm>

#include "engine/code_page.h"

namespace gadak {
namespace {

constexpr std::string_view kSaved[] = {"Wiedza zapisana samoczynnie o "_cp1250,
                                       "Wiedza zapisana przed końcem sesji o "_cp1250};
constexpr std::string_view kNotSaved[] = {"Nie zapisano wiedzy samoczynnie o "_cp1250,
                                          "Nie zapisano wiedzy przed końcem sesji o "_cp1250};
// Every question a save asks is about files it would replace though this
// window does not hold what they hold; Ctrl+S asks it again.
constexpr std::string_view kWouldAsk =
    ": zapis musi zapytać, co zrobić z plikami wiedzy. Zapisz ją sam (Ctrl+S)."_cp1250;

}  // namespace

bool UnaskedAnswers::AskYesNo(std::string_view, std::string_view) { return false; }

Question::Answer UnaskedAnswers::AskReplace(std::string_view, std::string_view) {
  return occasion_ == Occasion::kSessionEnd ? Answer::kKeepBoth : Answer::kCancel;
}

void UnaskedAnswers::ShowError(std::string_view text, std::string_view) {
  if (failure_.empty()) failure_ = text;
}

std::string UnaskedAnswers::Saved(std::string_view when) const {
  return std::string(kSaved[static_cast<int>(occasion_)]) + std::string(when) + ".";
}

std::string UnaskedAnswers::Failure(std::string_view when) const {
  std::string line = std::string(kNotSaved[static_cast<int>(occasion_)]) + std::string(when);
  // A save that stops without a failure stopped at a question.
  if (failure_.empty()) return line + std::string(kWouldAsk);
  // The box's lines, on one line of the log.
  std::string failure = failure_;
  std::replace(failure.begin(), failure.end(), '\n', ' ');
  return line + ": " + failure;
}

}  // namespace gadak
