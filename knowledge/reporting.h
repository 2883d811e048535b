// How the knowledge routines report to the user: a progress window, an error
// box and a question. Texts are Windows-1250 bytes; the window layer converts them.
#pragma once

#include <cstdint>
#include <string_view>

namespace gadak {

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void SetLabel(std::string_view text) = 0;
  virtual void SetPosition(std::int64_t position) = 0;
  virtual void SetMaximum(std::int64_t maximum) = 0;
  // Shows the window without making it modal and without waiting.
  virtual void Show() = 0;
  virtual void Advance() = 0;
  // Hides the window; it stays for the next use. Withdraws the offer below.
  virtual void Close() = 0;
  // For work that can be taken back whole: offers the user a way to stop it,
  // until Close. Where nobody can ask, nothing is offered.
  virtual void OfferStop() {}
  // True once the user asked to stop the work offered it; the work polls it
  // where it advances. Never true without an offer.
  virtual bool StopRequested() { return false; }
};

// A modal message box with the error icon and one OK button.
class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  virtual void ShowError(std::string_view text, std::string_view caption) = 0;
};

// A modal question with the warning icon, asked before something the user may
// not want is done. Its default answer, the one Enter and Escape give, changes
// nothing on the disk.
class Question {
 public:
  enum class Answer { kReplace, kKeepBoth, kCancel };
  virtual ~Question() = default;
  // "Tak" (true) or "Nie", the default.
  virtual bool AskYesNo(std::string_view text, std::string_view caption) = 0;
  // "Zastąp", "Zachowaj obie" or "Anuluj", the default.
  virtual Answer AskReplace(std::string_view text, std::string_view caption) = 0;
};

}  // namespace gadak
