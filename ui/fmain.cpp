#include "ui/fmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSessionManager>
#include <QTime>
#include <QTimer>
#include <new>

#include "engine/browse.h"
#include "engine/code_page.h"
#include "engine/listings.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "knowledge/backups.h"
#include "knowledge/dialogue_export.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/knowledge_folder.h"
#include "knowledge/knowledge_messages.h"
#include "ui/backup_dialog.h"
#include "ui/chat_memo.h"
#include "ui/file_dialog.h"
#include "ui/forget_answer.h"
#include "ui/fprogres.h"
#include "ui/fwiedza.h"
#include "ui/knowledge_ready.h"
#include "ui/menu_shortcuts.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"
#include "ui/settings.h"
#include "ui/teach_from_file.h"
#include "ui/text_sizes.h"
#include "ui/unasked_save.h"
#include "ui/version.h"
#include "ui/window_place.h"

namespace gadak {

namespace {
constexpr QSize kStartClientSize(461, 529);
constexpr QPoint kStartPosition(291, 163);
// The smallest client area in which the log still shows a few lines and the
// input box has room beside "Wyslij" (see FormResize).
constexpr QSize kMinimumClientSize(300, 200);
constexpr std::string_view kListing = "Wypisywanie ... "_cp1250;
}  // namespace

class Tmain::MemoLog : public ChatLog {
 public:
  explicit MemoLog(ChatMemo* memo) : memo_(memo) {}
  void Append(std::string_view line) override { memo_->Append(line); }

 private:
  ChatMemo* memo_;
};

class Tmain::MessageErrorBox : public ErrorBox {
 public:
  explicit MessageErrorBox(QWidget* owner) : owner_(owner) {}
  void ShowError(std::string_view text, std::string_view caption) override {
    AskMessageBox(owner_, QMessageBox::Critical, FromCp1250(caption), FromCp1250(text),
                  QMessageBox::Ok);
  }

 private:
  QWidget* owner_;
};

class Tmain::MessageQuestion : public Question {
 public:
  explicit MessageQuestion(QWidget* owner) : owner_(owner) {}
  bool AskYesNo(std::string_view text, std::string_view caption) override {
    return AskMessageBox(owner_, QMessageBox::Warning, FromCp1250(caption), FromCp1250(text),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  }
  Answer AskReplace(std::string_view text, std::string_view caption) override {
    switch (AskMessageBox(owner_, QMessageBox::Warning, FromCp1250(caption), FromCp1250(text),
                          {{QMessageBox::Yes, QString::fromUtf8("Zastąp")},
                           {QMessageBox::SaveAll, QString::fromUtf8("Zachowaj obie")},
                           {QMessageBox::Cancel, QString::fromUtf8("Anuluj")}},
                          QMessageBox::Cancel)) {
      case QMessageBox::Yes:
        return Answer::kReplace;
      case QMessageBox::SaveAll:
        return Answer::kKeepBoth;
      default:
        return Answer::kCancel;
    }
  }

 private:
  QWidget* owner_;
};

Tmain::Tmain(Engine& engine, std::filesystem::path directory,
             std::chrono::milliseconds idle_interval, std::chrono::milliseconds quiet_save_interval,
             QWidget* parent)
    : QMainWindow(parent),
      engine_(engine),
      directory_(std::move(directory)),
      idle_interval_(idle_interval),
      quiet_save_interval_(quiet_save_interval),
      progress_(new Tprogres(this)) {
  CreateControls();
  CreateMenu();
  ConnectSignals();
  FormCreate();
  // The starting size is the client area's, below the menu bar, so the menu's
  // height is known only now. It is the height the window's layout will give
  // the bar at this width: with the Windows style that is 1 px more than its
  // size hint.
  PlaceWindow(
      *this, MainWindowGeometry(), kStartPosition,
      QSize(kStartClientSize.width(),
            kStartClientSize.height() + menuBar()->heightForWidth(kStartClientSize.width())));
}

Tmain::~Tmain() = default;

void Tmain::CreateControls() {
  setObjectName("main");
  auto* client = new QWidget(this);
  setCentralWidget(client);
  client->setMinimumSize(kMinimumClientSize);

  GroupBox1 = new QGroupBox(client);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 0, 441, 521);

  Memo1 = new ChatMemo(GroupBox1);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(8, 16, 425, 465);

  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(8, 488, 321, 21);

  Button1 = new QPushButton(QString::fromUtf8("Wyslij"), GroupBox1);
  Button1->setObjectName("Button1");
  Button1->setGeometry(336, 488, 97, 25);
  Button1->setDefault(true);

  // What a screen reader says for each control. "Wyslij" is read as written,
  // so its name carries the letter its label lacks.
  GroupBox1->setAccessibleName(QString::fromUtf8("Rozmowa z GADAKIEM"));
  Memo1->setAccessibleName(QString::fromUtf8("Przebieg rozmowy"));
  Memo1->setAccessibleDescription(
      QString::fromUtf8("Twoje wypowiedzi i odpowiedzi GADAKA, najnowsze na końcu."));
  Edit1->setAccessibleName(QString::fromUtf8("Twoja wypowiedź"));
  Edit1->setAccessibleDescription(
      QString::fromUtf8("Napisz zdanie i naciśnij Enter, aby je wysłać GADAKOWI."));
  Button1->setAccessibleName(QString::fromUtf8("Wyślij"));
  Button1->setAccessibleDescription(QString::fromUtf8("Wysyła napisane zdanie GADAKOWI."));

  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, Memo1);
  Edit1->setFocus();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(idle_interval_);
  // A coarse timer may fire up to 5% early; the remark is due when the
  // interval is up.
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->start();

  QuietSave1 = new QTimer(this);
  QuietSave1->setObjectName("QuietSave1");
  QuietSave1->setInterval(quiet_save_interval_);
  QuietSave1->setSingleShot(true);

  client->installEventFilter(this);
}

void Tmain::CreateMenu() {
  QMenuBar* MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");

  QMenu* program = MainMenu1->addMenu(QString::fromUtf8("Program"));
  Wczytaj1 = program->addAction(QString::fromUtf8("Wczytaj"));
  Wczytaj1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  Zapiszwiedz1 = program->addAction(QString::fromUtf8("Zapisz wiedzę"));
  Zapiszwiedz1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  Przywrockopie1 = program->addAction(QString::fromUtf8("Przywróć kopię..."));
  program->addSeparator();
  Wyczy1 = program->addAction(QString::fromUtf8("Wyczysc okno"));
  Wyczy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  program->addSeparator();
  Oprogramie1 = program->addAction(QString::fromUtf8("O programie..."));
  program->addSeparator();
  Zakocz1 = program->addAction(QString::fromUtf8("Zakończ"));
  Zakocz1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

  QMenu* baza = MainMenu1->addMenu(QString::fromUtf8("Baza"));
  Pokasowa1 = baza->addAction(QString::fromUtf8("Pokaż słowa"));
  Pokazdania1 = baza->addAction(QString::fromUtf8("Pokaż zdania"));
  Pokaodpowiedzi1 = baza->addAction(QString::fromUtf8("Pokaż odpowiedzi"));
  Nauczzpliku1 = baza->addAction(QString::fromUtf8("Naucz z pliku..."));
  Nauczzpliku1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  Cofnijnauke1 = baza->addAction(QString::fromUtf8("Cofnij naukę z pliku"));
  Cofnijnauke1->setEnabled(false);
  Uczsiezrozmowy1 = baza->addAction(QString::fromUtf8("Ucz się z rozmowy"));
  Uczsiezrozmowy1->setCheckable(true);
  Uczsiezrozmowy1->setChecked(LearnsFromConversation());
  baza->addSeparator();
  Zlaodpowiedz1 = baza->addAction(QString::fromUtf8("Zła odpowiedź"));
  // F8: line edits and text boxes edit with no function key, so it reaches
  // the menu from every control on both systems.
  Zlaodpowiedz1->setShortcut(QKeySequence(Qt::Key_F8));
  Przegladajwiedze1 = baza->addAction(QString::fromUtf8("Przeglądaj wiedzę..."));
  // Ctrl+P: no line edit binds it. On X11 a line edit keeps Ctrl+A, Ctrl+E and
  // Ctrl+U for itself, and Ctrl+K deletes to the end of the line.
  Przegladajwiedze1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  Zapiszjakorozmowy1 = baza->addAction(QString::fromUtf8("Zapisz jako rozmowy..."));

  QMenu* widok = MainMenu1->addMenu(QString::fromUtf8("Widok"));
  Powiekszenie1 = widok->addAction(QString::fromUtf8("Powiększ tekst"));
  // Ctrl+= too, for Ctrl+plus pressed without Shift.
  Powiekszenie1->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  Pomniejszenie1 = widok->addAction(QString::fromUtf8("Pomniejsz tekst"));
  Pomniejszenie1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  Zwyklyrozmiar1 = widok->addAction(QString::fromUtf8("Zwykła wielkość tekstu"));
  Zwyklyrozmiar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

  Wczytaj1->setObjectName("Wczytaj1");
  Zapiszwiedz1->setObjectName("Zapiszwiedz1");
  Przywrockopie1->setObjectName("Przywrockopie1");
  Wyczy1->setObjectName("Wyczy1");
  Oprogramie1->setObjectName("Oprogramie1");
  Zakocz1->setObjectName("Zakocz1");
  Pokasowa1->setObjectName("Pokasowa1");
  Pokazdania1->setObjectName("Pokazdania1");
  Pokaodpowiedzi1->setObjectName("Pokaodpowiedzi1");
  Nauczzpliku1->setObjectName("Nauczzpliku1");
  Cofnijnauke1->setObjectName("Cofnijnauke1");
  Uczsiezrozmowy1->setObjectName("Uczsiezrozmowy1");
  Zlaodpowiedz1->setObjectName("Zlaodpowiedz1");
  Przegladajwiedze1->setObjectName("Przegladajwiedze1");
  Zapiszjakorozmowy1->setObjectName("Zapiszjakorozmowy1");
  Powiekszenie1->setObjectName("Powiekszenie1");
  Pomniejszenie1->setObjectName("Pomniejszenie1");
  Zwyklyrozmiar1->setObjectName("Zwyklyrozmiar1");

  PutMenuShortcutsFirst(*this);
}

void Tmain::ConnectSignals() {
  // A default button does not take Enter from a line edit inside a main window,
  // so Enter is wired to the same click.
  connect(Edit1, &QLineEdit::returnPressed, Button1, &QPushButton::click);
  connect(Button1, &QPushButton::clicked, this, &Tmain::Button1Click);
  connect(Edit1, &QLineEdit::textChanged, this, &Tmain::Edit1Change);
  connect(Timer1, &QTimer::timeout, this, &Tmain::Timer1Timer);
  connect(QuietSave1, &QTimer::timeout, this, &Tmain::QuietSave1Timer);
  connect(qApp, &QGuiApplication::commitDataRequest, this, &Tmain::CommitData);
  connect(Wczytaj1, &QAction::triggered, this, &Tmain::Wczytaj1Click);
  connect(Zapiszwiedz1, &QAction::triggered, this, &Tmain::Zapiszwiedz1Click);
  connect(Przywrockopie1, &QAction::triggered, this, &Tmain::Przywrockopie1Click);
  connect(Wyczy1, &QAction::triggered, this, &Tmain::Wyczy1Click);
  connect(Oprogramie1, &QAction::triggered, this, &Tmain::Oprogramie1Click);
  connect(Zakocz1, &QAction::triggered, this, &QWidget::close);
  connect(Pokasowa1, &QAction::triggered, this, &Tmain::Pokasowa1Click);
  connect(Pokazdania1, &QAction::triggered, this, &Tmain::Pokazdania1Click);
  connect(Pokaodpowiedzi1, &QAction::triggered, this, &Tmain::Pokaodpowiedzi1Click);
  connect(Nauczzpliku1, &QAction::triggered, this, &Tmain::Nauczzpliku1Click);
  connect(Cofnijnauke1, &QAction::triggered, this, &Tmain::Cofnijnauke1Click);
  connect(Uczsiezrozmowy1, &QAction::toggled, this, &Tmain::Uczsiezrozmowy1Toggled);
  connect(Zlaodpowiedz1, &QAction::triggered, this, &Tmain::Zlaodpowiedz1Click);
  connect(Przegladajwiedze1, &QAction::triggered, this, &Tmain::Przegladajwiedze1Click);
  connect(Zapiszjakorozmowy1, &QAction::triggered, this, &Tmain::Zapiszjakorozmowy1Click);
  connect(Powiekszenie1, &QAction::triggered, this,
          [this] { ChangeTextSize(LargerTextSize(Memo1->TextSize())); });
  connect(Pomniejszenie1, &QAction::triggered, this,
          [this] { ChangeTextSize(SmallerTextSize(Memo1->TextSize())); });
  connect(Zwyklyrozmiar1, &QAction::triggered, this, [this] { ChangeTextSize(0); });
}

void Tmain::FormCreate() {
  log_ = std::make_unique<MemoLog>(Memo1);
  errors_ = std::make_unique<MessageErrorBox>(this);
  question_ = std::make_unique<MessageQuestion>(this);
  wczytano = false;
  engine_.random.SeedFromClock();
  Memo1->SetTextSize(LogTextSize());
  ShowLearningMode();
}

bool Tmain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) FormResize();
  return QMainWindow::eventFilter(watched, event);
}

void Tmain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ModifiedChange && !isWindowModified()) QuietSave1->stop();
}

void Tmain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FormShow();
}

void Tmain::FormShow() {
  if (wczytano) return;
  wczytano = true;
  // Asked for rather than left to a window manager, which an X server may
  // not have: without the focus the window would get no keys.
  activateWindow();
  // Loaded once the window is on screen, so that its error box, if any, has the
  // window behind it.
  QTimer::singleShot(0, this, &Tmain::Wczytaj1Click);
}

void Tmain::FormResize() {
  const QSize client = centralWidget()->size();
  GroupBox1->resize(client.width() - 16, client.height() - 8);
  Memo1->resize(GroupBox1->width() - 16, GroupBox1->height() - 56);
  Edit1->move(Edit1->x(), Memo1->height() + 24);
  Button1->move(Button1->x(), Edit1->y());
  Edit1->resize(GroupBox1->width() - 121, Edit1->height());
  Button1->move(Edit1->width() + 16, Button1->y());
}

void Tmain::Button1Click() {
  // The line stays in the box when the knowledge cannot be made ready.
  if (!KnowledgeReady(this, engine_, *progress_, QString::fromUtf8("GADAK"))) return;
  const std::string typed = ToCp1250(Edit1->text());
  const Learning learning = !Uczsiezrozmowy1->isChecked() ? Learning::kOff
                            : reply_taken_back_           ? Learning::kNothingToAnswer
                                                          : Learning::kOn;
  Edit1->setText(FromCp1250(LowerCaseAscii(typed)));
  Reply reply;
  try {
    AllOrNothing(engine_, [&] { reply = Send(engine_, typed, *log_, learning).reply; });
  } catch (const std::bad_alloc&) {
    // The line stays in the box, to be sent again once there is room.
    ShowNoMemory(this, QString::fromUtf8("GADAK"),
                 QString::fromUtf8("Nie zapamiętano tej wypowiedzi."));
    return;
  }
  NoteReply(reply);
  // A learning turn learns the line, so the tables have changed; any other
  // turn only changed `ostatnie`, which no file holds.
  if (learning != Learning::kOff) {
    MarkUnsaved();
  } else {
    KnowledgeChanged();
  }
  Edit1->clear();
}

void Tmain::Edit1Change() {
  Timer1->stop();
  Timer1->start();
  WaitToSaveQuietly();
  // Someone is here again: a session's end that did not come asks at exit.
  session_ending_ = false;
}

void Tmain::Timer1Timer() {
  Timer1->stop();
  // Nobody waits for a remark: it comes an interval after the indexes.
  if (!engine_.IndexesReady()) {
    Timer1->start();
    return;
  }
  if (!KnowledgeReady(this, engine_, *progress_, QString::fromUtf8("GADAK"))) return;
  Reply remark;
  try {
    // Changes `ostatnie` only once the remark is in the log. That is no
    // knowledge: no file holds it, so nothing is left unsaved.
    remark = IdleRemark(engine_, *log_);
  } catch (const std::bad_alloc&) {
    ShowNoMemory(this, QString::fromUtf8("GADAK"), QString::fromUtf8("Nic nie powiedziano."));
    return;
  }
  if (remark.kind != Reply::Kind::kNothing) NoteReply(remark);
  KnowledgeChanged();
}

void Tmain::Wczytaj1Click() {
  // Loading replaces the tables: what they learnt since the last save would
  // be thrown away unasked. The safe answer is the default.
  if (isWindowModified() &&
      AskMessageBox(this, QMessageBox::Warning, QString::fromUtf8("Wczytaj"),
                    QString::fromUtf8("Wczytać wiedzę z plików? Zmiany od ostatniego zapisu "
                                      "zostaną utracone."),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  ReadFolder();
}

void Tmain::ReadFolder() {
  // The tables being indexed are replaced only once that is done; any they
  // lack after running out of memory are not built for tables about to go.
  WaitWhileIndexing(engine_, *progress_);
  // The window is ready once the files are read; the indexes follow meanwhile.
  folder_unread_ = !LoadKnowledge(engine_, loaded_, directory_, *progress_, *errors_,
                                  DefaultFileLayer(), Indexing::kMeanwhile);
  // A busy folder was not read, and the tables stay as they were.
  if (!folder_unread_) {
    setWindowModified(false);
    quiet_failure_shown_ = false;
  }
  KnowledgeChanged();
}

void Tmain::Zapiszwiedz1Click() { SaveToKnowledgeFolder(*question_, *errors_); }

bool Tmain::SaveToKnowledgeFolder(Question& question, ErrorBox& errors) {
  // The user's data folder is made on the first save. When it cannot be made,
  // creating the first file fails and says so.
  // Saving over files this run never read would replace what another copy
  // taught with less; the user decides, and the safe answer is the default.
  if (folder_unread_ &&
      !question.AskYesNo("Wiedza nie została wczytana: folder był zajęty przez inną kopię "
                         "GADAKA.\nZapisać mimo to? To, co jest w plikach, zostanie "
                         "zastąpione."_cp1250,
                         "Zapisz wiedzę"_cp1250)) {
    return false;
  }
  MakeKnowledgeFolder(directory_);
  if (!SaveKnowledge(engine_, loaded_, directory_, *progress_, errors, question)) return false;
  // The files now hold what this run knows, the last lesson too.
  engine_.KeepLesson();
  ShowLessonUndoable();
  folder_unread_ = false;
  quiet_failure_shown_ = false;
  setWindowModified(false);
  return true;
}

void Tmain::WaitToSaveQuietly() {
  if (isWindowModified()) QuietSave1->start();
}

void Tmain::QuietSave1Timer() {
  if (!isWindowModified()) return;
  // A box waiting for an answer, an open menu or long work (the progress
  // window is up) may be in the middle of a change to the tables or a save:
  // this one waits another interval.
  if (QApplication::activeModalWidget() != nullptr ||
      QApplication::activePopupWidget() != nullptr || progress_->isVisible()) {
    QuietSave1->start();
    return;
  }
  // It is tried again after the next change; the exit question still saves
  // first.
  if (!SaveUnasked(UnaskedAnswers::Occasion::kQuiet, !quiet_failure_shown_)) {
    quiet_failure_shown_ = true;
  }
}

bool Tmain::SaveUnasked(UnaskedAnswers::Occasion occasion, bool show_failure) {
  const std::string when = ToCp1250(QTime::currentTime().toString("HH:mm"));
  UnaskedAnswers answers(occasion);
  if (SaveToKnowledgeFolder(answers, answers)) {
    log_->Append(answers.Saved(when));
    return true;
  }
  // Nobody asked for this save, so nobody waits for its progress.
  progress_->Close();
  if (show_failure) log_->Append(answers.Failure(when));
  return false;
}

bool Tmain::SaveAtSessionEnd() {
  // Long work lets the user stop it, and this request comes in with that: a
  // save now would write the tables half-changed, and take the progress
  // window from the work.
  if (progress_->isVisible()) return false;
  if (isWindowModified() && !SaveUnasked(UnaskedAnswers::Occasion::kSessionEnd, true)) {
    return false;
  }
  session_ending_ = true;
  return true;
}

void Tmain::CommitData(QSessionManager& manager) {
  if (SaveAtSessionEnd()) return;
  // What was learnt since the last save would go with the session. Where the
  // session manager lets this program take part, it is asked to stop the
  // session's end, so the user can save after all; the log says why.
  // Otherwise the session ends without waiting for anyone.
  if (manager.allowsInteraction()) {
    manager.cancel();
    manager.release();
    return;
  }
  session_ending_ = true;
}

void Tmain::Przywrockopie1Click() {
  const QString caption = QString::fromUtf8("Przywróć kopię");
  const std::vector<Backup> backups = ListBackups(DefaultFileLayer(), directory_);
  if (backups.empty()) {
    AskMessageBox(this, QMessageBox::Information, caption,
                  QString::fromUtf8("Nie ma jeszcze żadnej kopii wiedzy. Kopia powstaje przy "
                                    "pierwszym zapisie każdego dnia."),
                  QMessageBox::Ok);
    return;
  }
  const int chosen = AskBackup(this, backups);
  if (chosen < 0) return;
  // Restoring replaces the tables as a load does; the safe answer is the default.
  QString text = QString::fromUtf8(
                     "Przywrócić wiedzę z kopii z dnia %1? Obecna wiedza "
                     "zostanie zachowana jako kopia z dzisiejszą datą.")
                     .arg(BackupDate(backups[static_cast<std::size_t>(chosen)]));
  if (isWindowModified()) {
    text += QString::fromUtf8("\nZmiany od ostatniego zapisu zostaną utracone.");
  }
  if (AskMessageBox(this, QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  if (!RestoreBackup(DefaultFileLayer(), directory_, backups[static_cast<std::size_t>(chosen)].name,
                     *progress_, *errors_)) {
    return;
  }
  ReadFolder();
}

void Tmain::Wyczy1Click() { Memo1->Clear(); }

void Tmain::Pokasowa1Click() {
  AppendListing(engine_.slowa.size(), WordLine, "Wypisywanie bazy słów ... "_cp1250);
}

void Tmain::Pokazdania1Click() {
  AppendListing(engine_.zdania.size(), SentenceLine, "Wypisywanie bazy zdań ... "_cp1250);
}

void Tmain::Pokaodpowiedzi1Click() {
  AppendListing(engine_.odpowiedzi.size(), AnswerLine, "Wypisywanie bazy odpowiedzi ... "_cp1250);
}

void Tmain::Nauczzpliku1Click() {
  const QString file = AskOpenFileName(this, QString::fromUtf8("Naucz z pliku"),
                                       PathText(directory_), kLessonFiles + ";;" + kAllFiles);
  if (file.isEmpty()) return;
  if (!KnowledgeReady(this, engine_, *progress_, QString::fromUtf8("Naucz z pliku"))) return;
  const bool unsaved_before = isWindowModified();
  bool learnt = false;
  bool taught = false;
  try {
    // Learning itself says when memory ran out; this is for reading the file
    // before it and the line after it.
    const TeachOutcome outcome = TeachFromFile(
        this, engine_, std::filesystem::path(file.toStdU16String()), *progress_, *errors_, *log_);
    learnt = outcome.changed;
    taught = outcome.taught;
  } catch (const std::bad_alloc&) {
    progress_->Close();
    ShowNoMemory(this, QString::fromUtf8("Naucz z pliku"), QString::fromUtf8("Przerwano naukę."));
    // The line after the lesson may have been what failed: whether the tables
    // changed is not known, and a mark too many only costs a question.
    learnt = true;
  }
  // A file refused or a preview cancelled leaves the lesson held before.
  if (taught && engine_.HasLesson()) unsaved_before_lesson_ = unsaved_before;
  if (learnt) {
    MarkUnsaved();
  } else {
    KnowledgeChanged();
  }
}

void Tmain::Cofnijnauke1Click() {
  if (!engine_.HasLesson()) return;
  const bool since = engine_.LearntSinceLesson();
  // What was learnt since lies above the lesson in the tables, so it goes
  // too; the user decides, and the safe answer is the default.
  if (since &&
      AskMessageBox(this, QMessageBox::Warning, QString::fromUtf8("Cofnij naukę z pliku"),
                    QString::fromUtf8("Po tej nauce GADAK nauczył się czegoś także z rozmowy. "
                                      "Cofnięcie nauki cofnie i to.\nCofnąć naukę z pliku?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  engine_.UndoLesson();
  log_->Append(since ? "Cofnięto naukę z pliku i to, czego GADAK nauczył się po niej "
                       "z rozmowy."_cp1250
                     : "Cofnięto naukę z pliku."_cp1250);
  // Nothing but the lesson and what came after it changed the tables since it
  // began: a save, a load or a forget would have kept it for good.
  if (unsaved_before_lesson_) {
    MarkUnsaved();
  } else {
    setWindowModified(false);
    KnowledgeChanged();
  }
}

void Tmain::ShowLessonUndoable() { Cofnijnauke1->setEnabled(engine_.HasLesson()); }

void Tmain::Uczsiezrozmowy1Toggled(bool on) {
  SetLearnsFromConversation(on);
  ShowLearningMode();
}

void Tmain::ShowLearningMode() {
  // The mark shows while the tables hold what the files do not: "GADAK*".
  setWindowTitle(Uczsiezrozmowy1->isChecked() ? QString::fromUtf8("GADAK[*]")
                                              : QString::fromUtf8("GADAK (bez nauki)[*]"));
}

void Tmain::Zlaodpowiedz1Click() {
  const QString caption = QString::fromUtf8("Zła odpowiedź");
  const auto say = [&](const char* text) {
    AskMessageBox(this, QMessageBox::Information, caption, QString::fromUtf8(text),
                  QMessageBox::Ok);
  };
  const Reply wrong = last_reply_;
  switch (wrong.kind) {
    case Reply::Kind::kNothing:
      return say("GADAK nie odpowiedział jeszcze na nic: nie ma czego zapomnieć.");
    case Reply::Kind::kStockReply:
      return say(
          "Ostatnia odpowiedź była jedną ze stałych odzywek GADAKA, a nie czymś, czego go "
          "nauczono: nie ma czego zapomnieć.");
    case Reply::Kind::kIdleRemark:
      return say(
          "Ostatnio GADAK odezwał się sam, a nie odpowiedział na Twoje słowa: nie ma czego "
          "zapomnieć.");
    case Reply::Kind::kAnswer:
      break;
  }
  std::uint64_t times = 0;
  if (StillNamesLastAnswer()) {
    for (const Taught& t : LearntAnswers(engine_, wrong.key)) {
      if (t.sentence == wrong.answer) times = t.times;
    }
  }
  if (times == 0) return say("GADAK nie zna już tej odpowiedzi: nie ma czego zapomnieć.");
  // While the question is open only an idle remark may come, and it changes
  // no table: the numbers asked about still hold after it.
  const std::optional<Repeats> repeats =
      AskForgetAnswer(this, engine_, wrong.key, wrong.answer, times);
  if (!repeats) return;
  if (ForgetAnswerAsked(this, engine_, *progress_, wrong.key, wrong.answer, *repeats) == 0) return;
  reply_taken_back_ = true;
  MarkUnsaved();
}

void Tmain::NoteReply(const Reply& reply) {
  last_reply_ = reply;
  reply_taken_back_ = false;
  if (reply.kind != Reply::Kind::kAnswer) return;
  last_key_ = engine_.zdania[reply.key];
  last_answer_ = engine_.zdania[reply.answer];
}

bool Tmain::StillNamesLastAnswer() const {
  const Reply& r = last_reply_;
  return r.key < engine_.zdania.size() && r.answer < engine_.zdania.size() &&
         engine_.zdania[r.key] == last_key_ && engine_.zdania[r.answer] == last_answer_;
}

void Tmain::Przegladajwiedze1Click() {
  if (wiedza_ == nullptr) {
    wiedza_ = new Twiedza(engine_, *progress_, this);
    // Of the menu's shortcuts only saving belongs to the browser as well: the
    // others act on the conversation or ask over the chat window, and Alt+F4
    // closes the browser alone.
    wiedza_->addAction(Zapiszwiedz1);
    connect(wiedza_, &Twiedza::Forgot, this, &Tmain::ForgotInBrowser);
  } else {
    wiedza_->Refresh();
  }
  wiedza_->show();
  wiedza_->raise();
  wiedza_->activateWindow();
}

void Tmain::KnowledgeChanged() {
  ShowLessonUndoable();
  // A hidden browser is refreshed when it is opened again.
  if (wiedza_ != nullptr && wiedza_->isVisible()) wiedza_->Refresh();
}

void Tmain::MarkUnsaved() {
  setWindowModified(true);
  WaitToSaveQuietly();
  KnowledgeChanged();
}

void Tmain::ForgotInBrowser() {
  setWindowModified(true);
  WaitToSaveQuietly();
  ShowLessonUndoable();
}

void Tmain::Zapiszjakorozmowy1Click() {
  const QString file =
      AskSaveFileName(this, QString::fromUtf8("Zapisz jako rozmowy"), PathText(directory_),
                      kTextFiles, "rozmowy-" + QDate::currentDate().toString(Qt::ISODate) + ".txt");
  if (file.isEmpty()) return;
  try {
    SaveAsDialogues(engine_, std::filesystem::path(file.toStdU16String()), directory_, *progress_,
                    *errors_, *log_);
  } catch (const std::bad_alloc&) {
    // The file being written was removed as the export unwound.
    progress_->Close();
    ShowNoMemory(this, QString::fromUtf8("Zapisz jako rozmowy"),
                 QString::fromUtf8("Nie zapisano rozmów."));
  }
}

void Tmain::Oprogramie1Click() {
  // The one place the program says where its knowledge is kept: beside it, or
  // in the user's data folder.
  ShowAbout(
      this, QString::fromUtf8("O programie"),
      QString::fromUtf8("GADAK %1\n\n%2\n\nWiedza jest zapisywana w folderze:\n%3")
          .arg(QString::fromUtf8(kVersion), QString::fromUtf8(kSummary), PathText(directory_)));
}

void Tmain::ChangeTextSize(int points) {
  Memo1->SetTextSize(points);
  SetLogTextSize(points == 0 ? 0 : Memo1->TextSize());
}

void Tmain::AppendListing(std::size_t count, ListingLine line, std::string_view label) {
  if (count == 0) return;
  progress_->SetCaption(kListing);
  progress_->SetLabel(label);
  progress_->SetPosition(0);
  progress_->SetMaximum(static_cast<std::int64_t>(count));
  progress_->Show();
  // Line by line, so that the listing is held once, as the log's bytes. The
  // log is drawn as it grows, as often as the progress bar; user input waits
  // until the listing is done, as it does for a save, and so the knowledge
  // stays as it is while other threads make the lines.
  QElapsedTimer since_drawn;
  since_drawn.start();
  try {
    std::size_t n = 0;
    MakeListing(engine_, count, line, [&](std::string_view text) {
      Memo1->Append(text);
      progress_->Advance();
      if (n++ % 256 == 255 && since_drawn.elapsed() >= Tprogres::kRepaintInterval) {
        Memo1->ShowNow();
        since_drawn.restart();
      }
    });
  } catch (const std::bad_alloc&) {
    // The lines listed so far stay in the log; the knowledge was only read.
    progress_->Close();
    Memo1->ShowNow();
    ShowNoMemory(this, QString::fromUtf8("Wypisywanie"),
                 QString::fromUtf8("Przerwano wypisywanie."));
    return;
  }
  progress_->Close();
}

void Tmain::closeEvent(QCloseEvent* event) {
  // The session manager has had its save; a question now would hold up the
  // session's end.
  if (session_ending_) {
    event->accept();
    return;
  }
  const auto answer =
      AskMessageBox(this, QMessageBox::Information, QString::fromUtf8("Zakończyc GADKA?"),
                    QString::fromUtf8("Na pewno chcesz zakończyc działanie GADAKA?"),
                    QMessageBox::Yes | QMessageBox::No);
  if (answer != QMessageBox::Yes) {
    event->ignore();
    return;
  }
  // Closing after a failed save would lose everything learnt since the last
  // one, so the user decides, and the safe answer is the default.
  if (!SaveToKnowledgeFolder(*question_, *errors_) &&
      AskMessageBox(this, QMessageBox::Warning, QString::fromUtf8("Zakończyc GADKA?"),
                    QString::fromUtf8("Nie udało się zapisać wiedzy. Zamknąć GADAKA mimo to?\n"
                                      "Wszystko, czego nauczył się od ostatniego zapisu, "
                                      "zostanie utracone."),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
    event->ignore();
    return;
  }
  SetMainWindowGeometry(saveGeometry());
  event->accept();
}

}  // namespace gadak
