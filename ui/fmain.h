// The main window: the chat log, the input box and its send button, the menu,
// and the idle timer that lets the program speak on its own.
#pragma once

#include <QMainWindow>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/listings.h"
#include "engine/tables.h"
#include "engine/turn.h"
#include "knowledge/loaded_files.h"
#include "knowledge/reporting.h"
#include "ui/unasked_save.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSessionManager;
class QTimer;

namespace gadak {

class ChatMemo;
class Tprogres;
class Twiedza;

class Tmain : public QMainWindow {
  Q_OBJECT

 public:
  // How long the input box stays unchanged before the program speaks.
  static constexpr std::chrono::milliseconds kIdleInterval{7000};
  // How long unsaved knowledge waits, with nothing typed, before it is saved
  // unasked.
  static constexpr std::chrono::milliseconds kQuietSaveInterval{5 * 60 * 1000};

  // `engine` outlives the window; the knowledge files live in `directory`.
  // The idle remark comes `idle_interval` after the last change of the input
  // box, the quiet save `quiet_save_interval` after the last change of the
  // input box or of the knowledge (a test gives short ones). The window makes
  // its own progress window, which goes with it.
  Tmain(Engine& engine, std::filesystem::path directory,
        std::chrono::milliseconds idle_interval = kIdleInterval,
        std::chrono::milliseconds quiet_save_interval = kQuietSaveInterval,
        QWidget* parent = nullptr);
  ~Tmain() override;

  // What the desktop session's end runs (its commitDataRequest): unsaved
  // knowledge is saved without a question or a box, and the log says how it
  // went. True when nothing is left unsaved; then the window closes at the
  // session's end without its exit question. False, saving nothing, while
  // long work runs.
  bool SaveAtSessionEnd();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Once the mark goes, nothing waits for the quiet save.
  void changeEvent(QEvent* event) override;

 private:
  void CreateControls();
  void CreateMenu();
  void ConnectSignals();

  void FormCreate();
  void FormShow();
  void FormResize();
  void Button1Click();
  void Edit1Change();
  void Timer1Timer();
  // Restarts the wait for the quiet save while anything is unsaved.
  void WaitToSaveQuietly();
  void QuietSave1Timer();
  // Saves with nobody asked, through the Ctrl+S path; the log says that it
  // saved, or why not when `show_failure`. True once the files hold the tables.
  bool SaveUnasked(UnaskedAnswers::Occasion occasion, bool show_failure);
  void CommitData(QSessionManager& manager);
  void Wczytaj1Click();
  // Loads the folder into the tables, as Wczytaj and a restore do.
  void ReadFolder();
  void Zapiszwiedz1Click();
  // False once a failure has been shown or a question declined.
  bool SaveToKnowledgeFolder(Question& question, ErrorBox& errors);
  // Puts a backup the user chooses in place of the files, after a question,
  // and loads it.
  void Przywrockopie1Click();
  void Wyczy1Click();
  void Pokasowa1Click();
  void Pokazdania1Click();
  void Pokaodpowiedzi1Click();
  void Nauczzpliku1Click();
  // Undoes the last teaching, and what the conversation learnt since after a
  // question; the title's mark goes back to what it was before the teaching.
  void Cofnijnauke1Click();
  // The undo is offered while the engine holds a lesson.
  void ShowLessonUndoable();
  // Teaching from a file is asked for each time and learns in either mode.
  void Uczsiezrozmowy1Toggled(bool on);
  // The title says when turns learn nothing.
  void ShowLearningMode();
  // Forgets the last reply as an answer to the line that drew it, after a
  // question; learning on or off, since the user asks for it. The next line
  // is then filed as an answer to nothing.
  void Zlaodpowiedz1Click();
  // Notes what the program has just said, in place of what it said before.
  void NoteReply(const Reply& reply);
  // True while the numbers of the last answer still name the sentences they
  // named when it was said: a load or a forget in the browser moves them.
  bool StillNamesLastAnswer() const;
  void Przegladajwiedze1Click();
  // After every change of the tables: the open browser shows them as they are.
  void KnowledgeChanged();
  // After a change the files do not hold yet: the title's mark shows it, and
  // Wczytaj asks before it throws the change away. A save or a load that
  // reads the folder takes the mark off.
  void MarkUnsaved();
  // MarkUnsaved for a forget in the browser, which has shown the tables as
  // they are after it already: refreshing it again would rebuild its list
  // twice.
  void ForgotInBrowser();
  void Zapiszjakorozmowy1Click();
  void Oprogramie1Click();
  // The log's text to `points` (0: the usual size), kept for the next run.
  void ChangeTextSize(int points);
  // Every line of a listing of `count` entries, with the progress window.
  void AppendListing(std::size_t count, ListingLine line, std::string_view label);

  Engine& engine_;
  const std::filesystem::path directory_;
  const std::chrono::milliseconds idle_interval_;
  const std::chrono::milliseconds quiet_save_interval_;
  Tprogres* progress_;
  bool wczytano = false;
  // The last load found the folder busy with another copy and read nothing.
  bool folder_unread_ = false;
  // What the tables were loaded from or saved to, so that a save asks before
  // replacing files they do not hold.
  LoadedFiles loaded_;
  Reply last_reply_;
  Tzdanie last_key_{}, last_answer_{};  // what they held when said
  // The last reply was forgotten: the next line answers nothing, until the
  // program speaks again.
  bool reply_taken_back_ = false;
  // A quiet save's failure has been logged; the next is not, until a save
  // or a load works.
  bool quiet_failure_shown_ = false;
  // The session's end found nothing unsaved, or could not stop: closing
  // asks nothing.
  bool session_ending_ = false;
  // The tables held what the files did not when the lesson the engine holds
  // began.
  bool unsaved_before_lesson_ = false;

  QGroupBox* GroupBox1;
  ChatMemo* Memo1;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QTimer* Timer1;
  QTimer* QuietSave1;
  QAction* Wczytaj1;
  QAction* Zapiszwiedz1;
  QAction* Przywrockopie1;
  QAction* Wyczy1;
  QAction* Oprogramie1;
  QAction* Zakocz1;
  QAction* Pokasowa1;
  QAction* Pokazdania1;
  QAction* Pokaodpowiedzi1;
  QAction* Nauczzpliku1;
  QAction* Cofnijnauke1;
  QAction* Uczsiezrozmowy1;
  QAction* Zlaodpowiedz1;
  QAction* Przegladajwiedze1;
  QAction* Zapiszjakorozmowy1;
  QAction* Powiekszenie1;
  QAction* Pomniejszenie1;
  QAction* Zwyklyrozmiar1;
  Twiedza* wiedza_ = nullptr;  // made at its first opening, owned as a child

  class MemoLog;
  class MessageErrorBox;
  class MessageQuestion;
  std::unique_ptr<MemoLog> log_;
  std::unique_ptr<MessageErrorBox> errors_;
  std::unique_ptr<MessageQuestion> question_;
};

}  // namespace gadak
