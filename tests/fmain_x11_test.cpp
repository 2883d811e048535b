// The main window on a real X server. Every key is pressed through the
// server (tests/fake_keyboard.h), so it reaches the window as a user's key
// does: through the server's keyboard layout, Qt's xcb platform and the key
// bindings it brings, which differ from the offscreen platform's.
// scripts/test-x11.sh runs it under Xvfb with the Polish layout; anywhere
// else it skips.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/tables.h"
#include "tests/another_copy.h"
#include "tests/fake_pointer.h"
#include "tests/paint_hook.h"
#include "tests/server_keys.h"
#include "tests/server_title.h"
#include "tests/x11_suite.h"
#include "ui/chat_memo.h"
#include "ui/file_dialog.h"
#include "ui/fmain.h"
#include "ui/fprogres.h"
#include "ui/message_box.h"
#include "ui/teach_preview.h"
#include "ui/text_sizes.h"

namespace gadak {
namespace {

using namespace std::chrono_literals;

// How long a modal dialog may take to get the keyboard focus.
constexpr int kDialogFocusMilliseconds = 5000;
// How long the program may take to draw what the keys asked for.
constexpr int kDrawMilliseconds = 5000;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How many colours the pixels of `area` (in the image's own pixels) take.
int Colours(const QImage& image, const QRect& area) {
  QSet<QRgb> colours;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

}  // namespace

class FmainX11Test : public QObject {
  Q_OBJECT

 private:
  ServerKeys keys_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Tmain> window_;
  QStringList dialogs_;  // the texts of the boxes shown (a file dialog's caption), in order

  std::filesystem::path Dir() const { return dir_->path().toStdU16String(); }
  ChatMemo* Memo1() { return window_->findChild<ChatMemo*>("Memo1"); }
  QLineEdit* Edit1() { return window_->findChild<QLineEdit*>("Edit1"); }
  QStringList LogLines() { return Memo1()->Text().split('\n', Qt::SkipEmptyParts); }

  // A window on the test directory, not shown yet, drawing stock reply 1
  // ("eee?") or answer position 0 at every draw.
  void CreateWindow(std::chrono::milliseconds quiet_save_interval = Tmain::kQuietSaveInterval) {
    engine_ = std::make_unique<Engine>();
    window_ = std::make_unique<Tmain>(*engine_, Dir(), Tmain::kIdleInterval, quiet_save_interval);
    engine_->random.SetScript([](std::uint64_t n) { return n == 16 ? 1 : 0; });
  }

  // The window created, shown, loaded and active.
  void StartWindow(std::chrono::milliseconds quiet_save_interval = Tmain::kQuietSaveInterval) {
    CreateWindow(quiet_save_interval);
    window_->show();
    QTRY_VERIFY(!engine_->slowa.empty());  // the load at the first showing has run
    // Activated as by a click; the window's own activation is tested in
    // startsWithTheKeysInTheInputBox.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  bool Keys(const QStringList& chords) { return keys_.Keys(chords); }
  bool Type(const QString& text) { return keys_.Type(text); }

  // Presses `chords` on the next modal dialog once it has the keyboard focus,
  // from inside the dialog's own event loop, and notes its text. A dialog
  // that does not get the focus in time is rejected, and the test fails.
  // With a `title`, the dialog waited for is the one of that title (a box's
  // text), and others are left alone.
  void AnswerNextDialogWith(const QStringList& chords, const QString& title = {}) {
    auto* poll = new QTimer(this);
    QElapsedTimer waited;
    waited.start();
    connect(poll, &QTimer::timeout, this, [this, poll, waited, chords, title] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      auto* box = qobject_cast<QMessageBox*>(dialog);
      const QString text = box != nullptr ? box->text() : dialog->windowTitle();
      if (!title.isEmpty() && text != title) return;
      if (dialog->isActiveWindow()) {
        dialogs_ << text;
        for (const QString& chord : chords)
          QVERIFY2(keys_.keyboard().Press(chord), qPrintable(chord));
      } else if (waited.elapsed() > kDialogFocusMilliseconds) {
        dialogs_ << "(never had the focus) " + text;
        dialog->reject();
      } else {
        return;
      }
      poll->stop();
      poll->deleteLater();
    });
    poll->start(20);
  }

 private slots:
  void initTestCase() {
    QVERIFY2(keys_.Error().isEmpty(), qPrintable(keys_.Error()));
    QVERIFY2(keys_.keyboard().WithAltGr("a") == "aogonek",
             "the X server's keyboard layout is not Polish (setxkbmap pl)");
  }

  void init() {
    // The test's own settings, begun afresh: learning is on.
    QSettings(QSettings::UserScope, "GADAK", QCoreApplication::applicationName()).clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_.clear();
    // Boxes are answered at once, unless a test answers them with keys: those
    // with OK (the error boxes) with OK, the questions with No.
    SetMessageBoxAnswer([this](QMessageBox& box) {
      dialogs_ << box.text();
      return box.button(QMessageBox::Ok) != nullptr ? QMessageBox::Ok : QMessageBox::No;
    });
    SetOpenFileAnswer([](const QString&) { return QString(); });
    // The preview before teaching is taught as it stands, unless a test
    // answers it with keys.
    SetLessonPreviewAnswer(
        [](QDialog& preview) { preview.findChild<QPushButton*>("Naucz")->click(); });
    StartWindow();
  }

  void cleanup() {
    window_.reset();
    engine_.reset();
    SetMessageBoxAnswer(nullptr);
    SetOpenFileAnswer(nullptr);
    SetLessonPreviewAnswer(nullptr);
  }

  void eachShortcutRunsWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("chord");
    QTest::addColumn<QString>("action");
    const struct {
      const char* name;
      const char* chord;
      const char* action;
    } shortcuts[] = {{"Ctrl+O", "Control_L+o", "Wczytaj1"},
                     {"Ctrl+S", "Control_L+s", "Zapiszwiedz1"},
                     {"Ctrl+E", "Control_L+e", "Wyczy1"},
                     {"Alt+F4", "Alt_L+F4", "Zakocz1"},
                     {"Ctrl+L", "Control_L+l", "Nauczzpliku1"},
                     {"Ctrl+P", "Control_L+p", "Przegladajwiedze1"},
                     {"F8", "F8", "Zlaodpowiedz1"}};
    for (const char* control : {"Edit1", "Memo1", "Button1"}) {
      for (const auto& s : shortcuts) {
        QTest::addRow("%s in %s", s.name, control) << control << s.chord << s.action;
      }
    }
  }

  void eachShortcutRunsWhereverTheFocusIs() {
    QFETCH(QString, control);
    QFETCH(QString, chord);
    QFETCH(QString, action);
    Edit1()->setText("ala ma kota");
    Edit1()->setCursorPosition(4);
    window_->findChild<QWidget*>(control)->setFocus();
    QSignalSpy triggered(window_->findChild<QAction*>(action), &QAction::triggered);

    // Some actions open a box, which takes the keys that follow.
    QVERIFY(keys_.keyboard().Press(chord));
    QTRY_COMPARE(triggered.size(), 1);
    // The key ran the action alone: the input box did not take it as well.
    QCOMPARE(Edit1()->text(), QString("ala ma kota"));
    QCOMPARE(Edit1()->cursorPosition(), 4);
  }

  // The keys as a user presses them on the Polish layout: plus is Shift with
  // the key of '='.
  void textSizeKeysWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("control");
    for (const char* control : {"Edit1", "Memo1", "Button1"}) QTest::newRow(control) << control;
  }

  void textSizeKeysWhereverTheFocusIs() {
    QFETCH(QString, control);
    Edit1()->setText("ala ma kota");
    Edit1()->setCursorPosition(4);
    window_->findChild<QWidget*>(control)->setFocus();
    const int usual = Memo1()->TextSize();
    const int larger = LargerTextSize(usual);
    const struct {
      const char* chord;
      int points;
    } kCases[] = {
        {"Control_L+Shift_L+equal", larger},
        {"Control_L+KP_Add", LargerTextSize(larger)},
        {"Control_L+minus", larger},
        {"Control_L+KP_Subtract", usual},
        {"Control_L+equal", larger},
        {"Control_L+0", usual},
        {"Control_L+KP_Subtract", SmallerTextSize(usual)},
    };
    for (const auto& c : kCases) {
      QVERIFY2(Keys({c.chord}), c.chord);
      QVERIFY2(Memo1()->TextSize() == c.points,
               qPrintable(QString("%1: %2 points").arg(c.chord).arg(Memo1()->TextSize())));
    }
    QCOMPARE(Edit1()->text(), QString("ala ma kota"));
    QCOMPARE(Edit1()->cursorPosition(), 4);
  }

  void ctrlEInTheInputBoxClearsTheLogAndForgetsNothing() {
    QVERIFY(Type(QString::fromUtf8("Cześć\nJak się masz?\n")));
    QCOMPARE(LogLines().size(), 4);
    const auto words = engine_->slowa.size();
    const auto sentences = engine_->zdania;
    const auto answers = engine_->odpowiedzi;

    QVERIFY(Type(QString::fromUtf8("Dzień")));
    QVERIFY(Keys({"Home", "Control_L+e"}));
    QVERIFY(Memo1()->Text().isEmpty());
    QCOMPARE(Edit1()->text(), QString::fromUtf8("Dzień"));
    QCOMPARE(Edit1()->cursorPosition(), 0);
    QCOMPARE(engine_->slowa.size(), words);
    QVERIFY(engine_->zdania == sentences);
    QVERIFY(engine_->odpowiedzi == answers);
  }

  void typingGoesThroughThePolishLayout_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("logged");
    QTest::newRow("Polish letters")
        << QString::fromUtf8("Zażółć gęślą jaźń") << QString::fromUtf8(" <TY> zażółć gęślą jaźń");
    QTest::newRow("Polish capitals")
        << QString::fromUtf8("ĄĆĘŁŃÓŚŹŻ") << QString::fromUtf8(" <TY> ĄĆĘŁŃÓŚŹŻ");
    QTest::newRow("punctuation") << QString("Jak sie masz, Ola?!")
                                 << QString(" <TY> jak sie masz, ola?!");
  }

  void typingGoesThroughThePolishLayout() {
    QFETCH(QString, typed);
    QFETCH(QString, logged);
    QVERIFY(Type(typed));
    QCOMPARE(Edit1()->text(), typed);
    QVERIFY(Keys({"Return"}));
    QCOMPARE(LogLines().value(0), logged);
  }

  void editingKeysStillEdit_data() {
    QTest::addColumn<QStringList>("chords");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("selected");
    // Each case starts from "ala ma kota" with the cursor at its end.
    QTest::newRow("Home") << QStringList{"Home"} << "ala ma kota" << 0 << "";
    QTest::newRow("End") << QStringList{"Home", "End"} << "ala ma kota" << 11 << "";
    QTest::newRow("Shift+Left") << QStringList{"Shift_L+Left", "Shift_L+Left"} << "ala ma kota" << 9
                                << "ta";
    QTest::newRow("Shift+Right") << QStringList{"Home", "Shift_L+Right"} << "ala ma kota" << 1
                                 << "a";
    QTest::newRow("Shift+Home") << QStringList{"Shift_L+Home"} << "ala ma kota" << 0
                                << "ala ma kota";
    QTest::newRow("Ctrl+Left") << QStringList{"Control_L+Left", "Control_L+Left"} << "ala ma kota"
                               << 4 << "";
    QTest::newRow("Ctrl+Right") << QStringList{"Home", "Control_L+Right"} << "ala ma kota" << 4
                                << "";
    QTest::newRow("Ctrl+A") << QStringList{"Home", "Control_L+a"} << "ala ma kota" << 11
                            << "ala ma kota";
    QTest::newRow("Backspace") << QStringList{"BackSpace"} << "ala ma kot" << 10 << "";
    QTest::newRow("Delete") << QStringList{"Home", "Delete"} << "la ma kota" << 0 << "";
    QTest::newRow("Ctrl+C, Ctrl+V")
        << QStringList{"Shift_L+Home", "Control_L+c", "End", "Control_L+v"}
        << "ala ma kotaala ma kota" << 22 << "";
    QTest::newRow("Ctrl+X, Ctrl+V")
        << QStringList{"Control_L+Left", "Shift_L+End", "Control_L+x", "Home", "Control_L+v"}
        << "kotaala ma " << 4 << "";
  }

  void editingKeysStillEdit() {
    QFETCH(QStringList, chords);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, selected);
    QVERIFY(Type("ala ma kota"));
    QVERIFY(Keys(chords));
    QCOMPARE(Edit1()->text(), text);
    QCOMPARE(Edit1()->cursorPosition(), cursor);
    QCOMPARE(Edit1()->selectedText(), selected);
  }

  void enterAndSpaceSendOneTurn_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("chord");
    QTest::newRow("Enter in the input box") << "Edit1"
                                            << "Return";
    QTest::newRow("keypad Enter in the input box") << "Edit1"
                                                   << "KP_Enter";
    QTest::newRow("Enter on the button") << "Button1"
                                         << "Return";
    QTest::newRow("Space on the button") << "Button1"
                                         << "space";
  }

  void enterAndSpaceSendOneTurn() {
    QFETCH(QString, control);
    QFETCH(QString, chord);
    QVERIFY(Type("Ala"));
    window_->findChild<QWidget*>(control)->setFocus();
    QVERIFY(Keys({chord}));
    QCOMPARE(LogLines(), (QStringList{" <TY> ala", "eee?"}));
    QVERIFY(Edit1()->text().isEmpty());
    QCOMPARE(engine_->zdania.size(), std::size_t{2});
  }

  void exitQuestionByKeys_data() {
    QTest::addColumn<QString>("chord");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Escape is Nie") << "Escape" << false;
    QTest::newRow("N is Nie") << "n" << false;
    QTest::newRow("Enter is Tak") << "Return" << true;
    QTest::newRow("T is Tak") << "t" << true;
  }

  void exitQuestionByKeys() {
    QFETCH(QString, chord);
    QFETCH(bool, yes);
    SetMessageBoxAnswer(nullptr);
    dialogs_.clear();
    QVERIFY(Type("Czesc\n"));

    AnswerNextDialogWith({chord});
    QVERIFY(keys_.keyboard().Press("Alt_L+F4"));
    QTRY_COMPARE(dialogs_,
                 QStringList{QString::fromUtf8("Na pewno chcesz zakończyc działanie GADAKA?")});
    QTRY_COMPARE(window_->isVisible(), !yes);
    QCOMPARE(std::filesystem::exists(Dir() / "zdania.dat"), yes);
    if (!yes) {
      QVERIFY2(Type("hej"), "the keys reached no window of the program");
      QCOMPARE(Edit1()->text(), QString("hej"));
    }
  }

  void questionAboutAnotherCopysSaveDefaultsToAnuluj_data() {
    QTest::addColumn<QString>("chord");
    QTest::newRow("Enter is Anuluj") << "Return";
    QTest::newRow("Escape is Anuluj") << "Escape";
  }

  // Another copy saved after this window loaded: the question that comes
  // before saving over its files changes nothing on the default keys.
  void questionAboutAnotherCopysSaveDefaultsToAnuluj() {
    QFETCH(QString, chord);
    QVERIFY(Type("Czesc\n"));
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QVERIFY(testing::AnotherCopyLearnsAndSaves(Dir(), "inna kopia"));
    const std::string other_sentences = ReadFile(Dir() / "zdania.dat");
    QVERIFY(Type("hej\n"));

    SetMessageBoxAnswer(nullptr);
    dialogs_.clear();
    AnswerNextDialogWith({chord});
    QVERIFY(keys_.keyboard().Press("Control_L+s"));
    QTRY_COMPARE(dialogs_.size(), 1);
    QVERIFY2(dialogs_[0].startsWith(QString::fromUtf8("Pliki wiedzy zmieniły się")),
             qPrintable(dialogs_[0]));
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(ReadFile(Dir() / "zdania.dat"), other_sentences);
    QVERIFY(!std::filesystem::exists(Dir() / "zdania.dat.kopia"));
    QVERIFY2(Type("x"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("x"));
  }

  void ctrlOAsksWhileAChangeIsUnsaved_data() {
    QTest::addColumn<QString>("chord");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Enter is Nie") << "Return" << false;
    QTest::newRow("Escape is Nie") << "Escape" << false;
    QTest::newRow("T is Tak") << "t" << true;
  }

  // The server's title says that turns learn nothing, and typed lines leave
  // it unmarked.
  void notLearningShowsInTheServersTitle() {
    window_->findChild<QAction*>("Uczsiezrozmowy1")->trigger();
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK (bez nauki)"));
    const std::size_t sentences = engine_->zdania.size();
    QVERIFY(Type(QString::fromUtf8("Cześć, żółw\n")));
    QTRY_COMPARE(Edit1()->text(), QString());
    QCOMPARE(engine_->zdania.size(), sentences);
    QCOMPARE(testing::ServerTitle(*window_), QString("GADAK (bez nauki)"));
    window_->findChild<QAction*>("Uczsiezrozmowy1")->trigger();
    QVERIFY(Type(QString::fromUtf8("Cześć\n")));
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK*"));
  }

  // The mark is in the title the server holds, and Ctrl+O with a change
  // unsaved asks first.
  void ctrlOAsksWhileAChangeIsUnsaved() {
    QFETCH(QString, chord);
    QFETCH(bool, yes);
    QCOMPARE(testing::ServerTitle(*window_), QString("GADAK"));
    QVERIFY(Type(QString::fromUtf8("Cześć\n")));
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK*"));
    QVERIFY(Keys({"Control_L+s"}));
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK"));
    const std::size_t saved = engine_->zdania.size();
    QVERIFY(Type(QString::fromUtf8("Dzień dobry\n")));
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK*"));
    const std::size_t unsaved = engine_->zdania.size();
    QVERIFY(unsaved > saved);

    SetMessageBoxAnswer(nullptr);
    dialogs_.clear();
    AnswerNextDialogWith({chord});
    QVERIFY(keys_.keyboard().Press("Control_L+o"));
    QTRY_COMPARE(dialogs_, QStringList{QString::fromUtf8(
                               "Wczytać wiedzę z plików? Zmiany od ostatniego zapisu zostaną "
                               "utracone.")});
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(engine_->zdania.size(), yes ? saved : unsaved);
    QTRY_COMPARE(testing::ServerTitle(*window_), QString(yes ? "GADAK" : "GADAK*"));
    QVERIFY2(Type("hej"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("hej"));
  }

  void wrongAnswerAsksByKeys_data() {
    QTest::addColumn<QString>("chord");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Enter is Nie") << "Return" << false;
    QTest::newRow("Escape is Nie") << "Escape" << false;
    QTest::newRow("T is Tak") << "t" << true;
  }

  // A reply learnt from the conversation, forgotten with F8 pressed in the
  // input box: the question goes by keys, the title takes the mark, and the
  // same line then draws the reply no more.
  void wrongAnswerAsksByKeys() {
    QFETCH(QString, chord);
    QFETCH(bool, yes);
    // «eee?» answers «Cześć»; «Jak się masz?» is filed as an answer to it,
    // and «eee» then draws it.
    QVERIFY(Type(QString::fromUtf8("Cześć\nJak się masz?\n")));
    QVERIFY(Keys({"Control_L+s"}));
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK"));
    QVERIFY(Type("eee\n"));
    QTRY_COMPARE(LogLines().constLast(), QString::fromUtf8(" jak się masz"));
    QVERIFY(Keys({"Control_L+s"}));
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK"));

    SetMessageBoxAnswer(nullptr);
    dialogs_.clear();
    AnswerNextDialogWith({chord});
    QVERIFY(keys_.keyboard().Press("F8"));
    QTRY_COMPARE(dialogs_, QStringList{QString::fromUtf8(
                               "Na pewno zapomnieć odpowiedź „jak się masz” na zdanie „eee” "
                               "(razy: 1)?")});
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QTRY_COMPARE(testing::ServerTitle(*window_), QString(yes ? "GADAK*" : "GADAK"));
    QVERIFY2(Type("eee\n"), "the keys reached no window of the program");
    QTRY_COMPARE(Edit1()->text(), QString());
    QCOMPARE(LogLines().constLast(), QString::fromUtf8(yes ? " eee" : " jak się masz"));
  }

  // With a short wait: keys typed through the server keep the save waiting;
  // once they stop, it saves with no box, and the server's title loses its
  // mark.
  void quietSaveComesOnceTheKeysStop() {
    window_.reset();
    StartWindow(1500ms);
    dialogs_.clear();
    auto* quiet = window_->findChild<QTimer*>("QuietSave1");
    QSignalSpy saves(quiet, &QTimer::timeout);
    QVERIFY(Type(QString::fromUtf8("Cześć\n")));
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK*"));
    for (const char* key : {"a", "b"}) {
      QTRY_VERIFY(quiet->remainingTime() < 1000);
      QVERIFY(Type(key));
      QVERIFY(quiet->remainingTime() > 1000);
    }
    QCOMPARE(saves.size(), 0);
    QVERIFY(!std::filesystem::exists(Dir() / "zdania.dat"));

    QVERIFY(saves.wait(10000));
    QCOMPARE(dialogs_, QStringList());
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK"));
    QVERIFY2(
        QRegularExpression(QString::fromUtf8("^Wiedza zapisana samoczynnie o \\d\\d:\\d\\d\\.$"))
            .match(LogLines().last())
            .hasMatch(),
        qPrintable(LogLines().last()));
    QCOMPARE(ReadFile(Dir() / "zdania.dat").size(), engine_->zdania.size() * 80);
    QVERIFY2(Type("c"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("abc"));
  }

  void errorBoxClosesByKeysAndTheFocusComesBack_data() {
    QTest::addColumn<QString>("chord");
    QTest::newRow("Enter") << "Return";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Space") << "space";
  }

  void errorBoxClosesByKeysAndTheFocusComesBack() {
    QFETCH(QString, chord);
    SetMessageBoxAnswer(nullptr);
    dialogs_.clear();
    AnswerNextDialogWith({chord});
    QVERIFY(keys_.keyboard().Press("Control_L+o"));  // no knowledge files yet
    QTRY_COMPARE(dialogs_,
                 QStringList{QString::fromUtf8("Nie udało się otworzyc pliku z listą słów!")});
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY2(Type("hej"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("hej"));
  }

  void startsWithTheKeysInTheInputBox_data() {
    QTest::addColumn<bool>("firstStart");
    QTest::newRow("first start: the error box, then the window") << true;
    QTest::newRow("knowledge saved: the window alone") << false;
  }

  void startsWithTheKeysInTheInputBox() {
    QFETCH(bool, firstStart);
    if (!firstStart) window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    window_.reset();
    SetMessageBoxAnswer(nullptr);
    dialogs_.clear();
    CreateWindow();
    if (firstStart) AnswerNextDialogWith({"Return"});
    window_->show();
    QTRY_VERIFY(!engine_->slowa.empty());  // the load at the first showing has run
    QCOMPARE(dialogs_.size(), firstStart ? 1 : 0);
    QVERIFY2(Type("hej"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("hej"));
  }

  void theBackupsListIsAnsweredByKeys_data() {
    QTest::addColumn<QStringList>("chords");
    QTest::addColumn<int>("restored");  // which save's set comes back; 3 is the set in place
    QTest::newRow("Escape restores nothing") << QStringList{"Escape"} << 3;
    QTest::newRow("Enter restores the newest") << QStringList{"Return"} << 1;
    QTest::newRow("Down, Enter restores the one below") << QStringList{"Down", "Return"} << 2;
  }

  // The list of backups takes the keys the server sends, its question is
  // answered "Tak", and the keys come back to the window afterwards.
  void theBackupsListIsAnsweredByKeys() {
    QFETCH(QStringList, chords);
    QFETCH(int, restored);
    std::vector<std::size_t> sentences;
    for (const char* line : {"Cześć\n", "Dzień dobry\n", "Co robisz\n"}) {
      QVERIFY(Type(QString::fromUtf8(line)));
      QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK*"));
      QVERIFY(Keys({"Control_L+s"}));
      QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK"));
      sentences.push_back(engine_->zdania.size());
      // The second save's set, as an older day's backup, lists below today's.
      if (sentences.size() == 2) {
        std::filesystem::create_directories(Dir() / "kopie" / "2000-01-01");
        for (const char* name : {"slowa.dat", "zdania.dat", "odpwdz.dat"}) {
          std::filesystem::copy_file(Dir() / name, Dir() / "kopie" / "2000-01-01" / name);
        }
      }
    }
    SetMessageBoxAnswer([this](QMessageBox& box) {
      dialogs_ << box.text();
      return box.icon() == QMessageBox::Warning ? QMessageBox::Yes : QMessageBox::Ok;
    });
    dialogs_.clear();
    AnswerNextDialogWith(chords);
    window_->findChild<QAction*>("Przywrockopie1")->trigger();
    QCOMPARE(dialogs_.value(0), QString::fromUtf8("Przywróć kopię"));
    QCOMPARE(dialogs_.size(), restored == 3 ? 1 : 2);
    QCOMPARE(engine_->zdania.size(), sentences[static_cast<std::size_t>(restored - 1)]);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY2(Type("hej"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("hej"));
  }

  void teachingFromAFileNamedInTheFileDialog() {
    {
      std::ofstream file(Dir() / "rozmowa.txt", std::ios::binary);
      file << "Cze\x9C\xE6!\nJak si\xEA masz?\n";  // Windows-1250
    }
    SetOpenFileAnswer(nullptr);
    SetLessonPreviewAnswer(nullptr);
    dialogs_.clear();
    AnswerNextDialogWith(ChordsFor(dir_->filePath("rozmowa.txt") + "\n"));
    AnswerNextDialogWith({"Return"}, QString::fromUtf8("Podgląd nauki"));
    QVERIFY(keys_.keyboard().Press("Control_L+l"));
    QTRY_COMPARE(dialogs_, (QStringList{"Naucz z pliku", QString::fromUtf8("Podgląd nauki")}));
    QTRY_COMPARE(LogLines().size(), 1);
    QVERIFY(LogLines()[0].startsWith("Nauka z pliku rozmowa.txt: wierszy: 2,"));
    QVERIFY2(Type("hej"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("hej"));
  }

  // The preview's keys through the server: Alt+R goes to the kinds, "m"
  // chooses Messenger and Up the WhatsApp above it, whichever was
  // recognised; Alt+C goes to the speakers, Space unticks Olek; Enter
  // teaches, Escape teaches nothing.
  void previewChoosesWhatIsTaught_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("logged");  // empty: nothing taught
    QTest::newRow("Olek unticked")
        << QStringList{"Alt_L+r", "m", "Up", "Alt_L+c", "Down", "space", "Return"}
        << QString::fromUtf8(
               "Nauka z pliku czat.txt: wypowiedzi: 3, nowych słów: 10, nowych "
               "zdań: 3, odpowiedzi: 1");
    QTest::newRow("everyone")
        << QStringList{"Alt_L+r", "m", "Up", "Return"}
        << QString::fromUtf8(
               "Nauka z pliku czat.txt: wypowiedzi: 3, nowych słów: 10, nowych "
               "zdań: 3, odpowiedzi: 2");
    QTest::newRow("Escape") << QStringList{"Alt_L+r", "m", "Alt_L+c", "space", "Escape"}
                            << QString();
  }
  void previewChoosesWhatIsTaught() {
    QFETCH(QStringList, keys);
    QFETCH(QString, logged);
    std::ofstream(Dir() / "czat.txt", std::ios::binary)
        << "[15.12.2026, 21:04:05] Ala: Cze\xC5\x9B\xC4\x87 idziesz jutro do kina?\n"
           "[15.12.2026, 21:04:40] Olek: Nie wiem jeszcze.\n"
           "[15.12.2026, 21:05:10] Ala: Daj zna\xC4\x87.\n";
    const Tables before{engine_->slowa, engine_->zdania, engine_->odpowiedzi};
    SetOpenFileAnswer(nullptr);
    SetLessonPreviewAnswer(nullptr);
    dialogs_.clear();
    AnswerNextDialogWith(ChordsFor(dir_->filePath("czat.txt") + "\n"));
    AnswerNextDialogWith(keys, QString::fromUtf8("Podgląd nauki"));
    QVERIFY(keys_.keyboard().Press("Control_L+l"));
    QTRY_COMPARE(dialogs_, (QStringList{"Naucz z pliku", QString::fromUtf8("Podgląd nauki")}));
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    if (logged.isEmpty()) {
      QVERIFY(Tables({engine_->slowa, engine_->zdania, engine_->odpowiedzi}) == before);
      QCOMPARE(LogLines(), QStringList());
      QCOMPARE(testing::ServerTitle(*window_), QString("GADAK"));
    } else {
      QTRY_COMPARE(LogLines(), QStringList{logged});
      QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK*"));
    }
    QVERIFY2(Type("hej"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("hej"));
  }

  void stoppingALongTeachingThroughTheServer_data() {
    QTest::addColumn<bool>("click");
    QTest::newRow("Escape") << false;
    QTest::newRow("a click on Przerwij") << true;
  }

  // The progress window shows "Przerwij" while a large file is taught, and
  // Escape or a click on it, sent through the server, stops the teaching:
  // nothing of the file is learnt, and the keys come back to the window.
  void stoppingALongTeachingThroughTheServer() {
    QFETCH(bool, click);
    std::string text;
    for (int n = 0; n < 300'000; ++n) text += "zdanie " + std::to_string(n) + " w dialogu\n";
    std::ofstream(Dir() / "duzo.txt", std::ios::binary) << text;
    SetOpenFileAnswer([](const QString& directory) { return directory + "/duzo.txt"; });
    const std::size_t sentences = engine_->zdania.size();
    auto* progres = window_->findChild<Tprogres*>();
    auto* przerwij = progres->findChild<QPushButton*>("Przerwij1");
    auto* bar = progres->findChild<QProgressBar*>("ProgressBar1");
    // Asked once the bar has moved, from inside the teaching's repaint: the
    // key or click waits at the server until the window lets it in.
    QImage seen;
    int asked_at = -1;
    testing::PaintHook watch(bar, [&] {
      if (asked_at >= 0 || bar->value() < 1000) return;
      asked_at = bar->value();
      seen = progres->screen()->grabWindow(progres->winId()).toImage();
      if (click) {
        QVERIFY(ClickThroughServer(przerwij->mapToGlobal(przerwij->rect().center())));
      } else {
        QVERIFY(keys_.keyboard().Press("Escape"));
      }
    });
    window_->findChild<QAction*>("Nauczzpliku1")->trigger();
    SetOpenFileAnswer([](const QString&) { return QString(); });

    QVERIFY2(asked_at >= 0, "the bar was not drawn part way");
    QCOMPARE(LogLines().value(0), QString::fromUtf8("Przerwano naukę z pliku duzo.txt: nic z "
                                                    "niego nie zostało zapamiętane."));
    QCOMPARE(engine_->zdania.size(), sentences);
    QVERIFY(!progres->isVisible());
    // What the user saw: the window with "Przerwij" drawn below the bar.
    const QString shot = QDir::temp().filePath(QString("gadak-przerwij-%1.png").arg(click));
    seen.save(shot);
    qInfo("the progress window as drawn: %s", qPrintable(shot));
    QCOMPARE(seen.size() / seen.devicePixelRatio(), QSize(385, 97));
    const QRect button = przerwij->geometry();
    QVERIFY2(Colours(seen, button) > 2, "nothing drawn where Przerwij is");
    QVERIFY(Colours(seen, QRect(0, 66, 140, 31)) == 1);  // beside it, the background
    QVERIFY2(Type("hej"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("hej"));
  }

  // "Cofnij naukę z pliku", chosen with clicks through the server from the
  // Baza menu, where it is drawn enabled: the teaching goes, the server's
  // title loses its mark, and the keys come back to the window.
  void undoChosenFromTheMenuThroughTheServer() {
    QVERIFY(Keys({"Control_L+s"}));
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK"));
    const std::size_t sentences = engine_->zdania.size();
    std::ofstream(Dir() / "nowe.txt", std::ios::binary) << "Dzień dobry\nWitaj\n";
    SetOpenFileAnswer([](const QString& directory) { return directory + "/nowe.txt"; });
    window_->findChild<QAction*>("Nauczzpliku1")->trigger();
    SetOpenFileAnswer([](const QString&) { return QString(); });
    QCOMPARE(engine_->zdania.size(), sentences + 2);
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK*"));

    auto* undo = window_->findChild<QAction*>("Cofnijnauke1");
    QMenu* baza = nullptr;
    for (QAction* menu : window_->menuBar()->actions()) {
      if (menu->text() == "Baza") baza = menu->menu();
    }
    QVERIFY(baza != nullptr);
    const QRect title = window_->menuBar()->actionGeometry(baza->menuAction());
    QVERIFY(ClickThroughServer(window_->menuBar()->mapToGlobal(title.center())));
    QTRY_VERIFY(baza->isVisible());
    const QRect item = baza->actionGeometry(undo);
    QVERIFY(QTest::qWaitForWindowExposed(baza));
    // Drawn once the server has the menu's pixels: the item's text on it.
    QImage menu;
    const auto drawn = [&] {
      menu = baza->screen()->grabWindow(baza->winId()).toImage();
      return Colours(menu, item) > 2;
    };
    QVERIFY2(QTest::qWaitFor(drawn, kDrawMilliseconds), "nothing drawn where the item is");
    const QString shot = QDir::temp().filePath("gadak-cofnij-menu.png");
    menu.save(shot);
    qInfo("the Baza menu as drawn: %s", qPrintable(shot));
    QVERIFY(undo->isEnabled());
    QVERIFY(ClickThroughServer(baza->mapToGlobal(item.center())));

    QTRY_COMPARE(engine_->zdania.size(), sentences);
    QTRY_COMPARE(testing::ServerTitle(*window_), QString("GADAK"));
    QCOMPARE(LogLines().last(), QString::fromUtf8("Cofnięto naukę z pliku."));
    QVERIFY(!undo->isEnabled());
    QTRY_VERIFY(!baza->isVisible());
    QVERIFY2(Type("hej"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("hej"));
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  return gadak::testing::RunOnTheServer<gadak::FmainX11Test>("fmain_x11_test", argc, argv);
}

#include "fmain_x11_test.moc"
