#include "ui/fmain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QWindow>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <type_traits>

#include "engine/browse.h"
#include "engine/words_sentences.h"
#include "knowledge/file_layer.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/leftovers.h"
#include "tests/another_copy.h"
#include "tests/quiet_screen.h"
#include "tests/typing.h"
#include "ui/backup_dialog.h"
#include "ui/chat_memo.h"
#include "ui/file_dialog.h"
#include "ui/fprogres.h"
#include "ui/fwiedza.h"
#include "ui/message_box.h"
#include "ui/polish.h"
#include "ui/qt_text.h"
#include "ui/settings.h"
#include "ui/teach_preview.h"
#include "ui/text_sizes.h"
#include "ui/version.h"

namespace gadak {
namespace {

using testing::Type;
using namespace std::chrono_literals;

// The idle interval of the tests that wait for the remark to come by itself.
constexpr std::chrono::milliseconds kShortIdleInterval = 300ms;

struct ShownBox {
  QMessageBox::Icon icon;
  QString caption;
  QString text;
  QStringList buttons;
  QString default_button;
  QImage icon_picture;
};

// What a widget showed each time it was drawn.
template <typename Seen>
class PaintWatch : public QObject {
 public:
  // An event filter sees the paint event before the widget handles it, so the callback records the
  // state about to be drawn. The callback runs during painting and should only read.
  PaintWatch(QWidget* widget, std::function<Seen()> seen) : seen_(std::move(seen)) {
    widget->installEventFilter(this);
  }
  QList<Seen> drawn;

 protected:
  // Returning false passes the event on; returning true would stop the widget from being drawn at
  // all. Overriding this virtual method needs no Q_OBJECT, which a class template could not have.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) drawn << seen_();
    return false;
  }

 private:
  std::function<Seen()> seen_;
};

// Binary mode keeps the bytes as they are on disk. A missing file reads as an empty string, so
// where the difference matters the tests also check the size or whether the file exists.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The second name a save gives each file it replaces, removed by its thread.
bool IsReleasedName(const std::filesystem::path& name) {
  return name.extension() == ".old" && IsLeftoverName(name);
}

}  // namespace

class FmainTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Tmain> window_;
  Tprogres* progres_ = nullptr;
  QList<ShownBox> boxes_;
  // The previews before teaching, by the counts they showed; each is taught
  // with "Naucz" unless a test answers them otherwise.
  QStringList previews_;
  // How the exit question is answered, and the question after a failed save;
  // other boxes get OK.
  QMessageBox::StandardButton exit_answer_ = QMessageBox::No;
  QMessageBox::StandardButton warning_answer_ = QMessageBox::No;
  // How the browser's questions are answered.
  QMessageBox::StandardButton question_answer_ = QMessageBox::Yes;
  // Called from inside the box hook for an Information box, so it runs while the window is still
  // in the middle of closing.
  std::function<void()> while_question_open_;

  // The knowledge folder of the next StartWindow; Dir() unless a test says otherwise.
  std::filesystem::path folder_;

  std::filesystem::path Dir() const { return dir_->path().toStdU16String(); }
  ChatMemo* Memo1() { return window_->findChild<ChatMemo*>("Memo1"); }
  QLineEdit* Edit1() { return window_->findChild<QLineEdit*>("Edit1"); }
  QPushButton* Button1() { return window_->findChild<QPushButton*>("Button1"); }
  QTimer* Timer1() { return window_->findChild<QTimer*>("Timer1"); }
  QStringList LogLines() { return Memo1()->Text().split('\n', Qt::SkipEmptyParts); }
  // The title as the window system is given it, with the mark put in.
  QString ShownTitle() { return window_->windowHandle()->title(); }

  // A window on the test directory, shown and loaded, drawing stock reply 1
  // ("eee?") or answer position 0 at every draw.
  void StartWindow(std::chrono::milliseconds idle_interval = Tmain::kIdleInterval,
                   std::chrono::milliseconds quiet_save_interval = Tmain::kQuietSaveInterval) {
    boxes_.clear();
    engine_ = std::make_unique<Engine>();
    window_ = std::make_unique<Tmain>(*engine_, folder_, idle_interval, quiet_save_interval);
    progres_ = window_->findChild<Tprogres*>();
    engine_->random.SetScript([](std::uint64_t n) { return n == 16 ? 1 : 0; });
    window_->show();
    QTRY_VERIFY(!engine_->slowa.empty());  // the load at the first showing has run
    // Shortcuts reach only the active window, and the load's box took that.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  // One whole turn: the old text is cleared first, so that something a test left in the box does
  // not become part of the line.
  void SendLine(const QString& text) {
    Edit1()->clear();
    Type(Edit1(), text);
    QTest::keyClick(Edit1(), Qt::Key_Return);
  }

  // Lets the idle timer fire now, as its event would once the interval is up.
  void FireTimer() { Fire(Timer1()); }
  void Fire(QTimer* timer) {
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
  }

 private slots:
  void init() {
    // The test's own settings, begun afresh: learning is on.
    QSettings(QSettings::UserScope, "GADAK", QCoreApplication::applicationName()).clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    folder_ = Dir();
    exit_answer_ = QMessageBox::No;
    warning_answer_ = QMessageBox::No;
    question_answer_ = QMessageBox::Yes;
    while_question_open_ = nullptr;
    SetMessageBoxAnswer([this](QMessageBox& box) {
      ShownBox shown{box.icon(), box.windowTitle(), box.text(), {}, {}, box.iconPixmap().toImage()};
      for (QAbstractButton* b : box.buttons()) shown.buttons << b->text().remove('&');
      if (box.defaultButton() != nullptr)
        shown.default_button = box.defaultButton()->text().remove('&');
      boxes_ << shown;
      if (box.icon() == QMessageBox::Warning) return warning_answer_;
      if (box.icon() == QMessageBox::Question) return question_answer_;
      if (box.icon() != QMessageBox::Information || box.button(QMessageBox::Ok) != nullptr)
        return QMessageBox::Ok;
      if (while_question_open_) while_question_open_();
      return exit_answer_;
    });
    previews_.clear();
    SetLessonPreviewAnswer([this](QDialog& preview) {
      previews_ << preview.findChild<QLabel*>("Liczby")->text();
      preview.findChild<QPushButton*>("Naucz")->click();
    });
    StartWindow();
  }

  void cleanup() {
    exit_answer_ = QMessageBox::Yes;
    window_.reset();
    engine_.reset();
    SetMessageBoxAnswer(nullptr);
    SetOpenFileAnswer(nullptr);
    SetLessonPreviewAnswer(nullptr);
  }

  // With no files at all, only the word file is reported. The word table still gets its empty
  // entry 0, which is why its size is 1 while there are no sentences.
  void firstStartReportsTheMissingWordFile() {
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Błąd odczytu"));
    QCOMPARE(boxes_[0].text, QString::fromUtf8("Nie udało się otworzyc pliku z listą słów!"));
    QCOMPARE(boxes_[0].buttons, QStringList{"OK"});
    QCOMPARE(engine_->slowa.size(), std::size_t{1});
    QCOMPARE(engine_->slowa[0].length, 0);
    QVERIFY(engine_->zdania.empty());
    QVERIFY(!progres_->isVisible());
  }

  void windowStartsWithItsControlsAndMenu() {
    QCOMPARE(ShownTitle(), QString("GADAK"));
    QCOMPARE(window_->centralWidget()->size(), QSize(461, 529));
    QCOMPARE(Button1()->text(), QString("Wyslij"));
    QVERIFY(Button1()->isDefault());
    QCOMPARE(Memo1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Long lines wrap at the width: there is nothing to scroll sideways to.
    QCOMPARE(Memo1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Read-only: keys typed into the log change nothing.
    SendLine("Czesc");
    const QString said = Memo1()->Text();
    Memo1()->setFocus();
    QTest::keyClicks(Memo1(), "abc");
    QTest::keyClick(Memo1(), Qt::Key_Backspace);
    QTest::keyClick(Memo1(), Qt::Key_Delete);
    QCOMPARE(Memo1()->Text(), said);
    Edit1()->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Edit1()));
    QVERIFY(window_->findChild<QGroupBox*>("GroupBox1")->title().isEmpty());

    QStringList menu;
    for (QAction* top : window_->menuBar()->actions()) {
      menu << top->text();
      for (QAction* item : top->menu()->actions()) {
        menu << (item->isSeparator() ? QString("-")
                                     : item->text() + " " + item->shortcut().toString());
      }
    }
    QCOMPARE(menu, (QStringList{"Program",
                                "Wczytaj Ctrl+O",
                                QString::fromUtf8("Zapisz wiedzę Ctrl+S"),
                                QString::fromUtf8("Przywróć kopię... "),
                                "-",
                                "Wyczysc okno Ctrl+E",
                                "-",
                                "O programie... ",
                                "-",
                                QString::fromUtf8("Zakończ Alt+F4"),
                                "Baza",
                                QString::fromUtf8("Pokaż słowa "),
                                QString::fromUtf8("Pokaż zdania "),
                                QString::fromUtf8("Pokaż odpowiedzi "),
                                "Naucz z pliku... Ctrl+L",
                                QString::fromUtf8("Cofnij naukę z pliku "),
                                QString::fromUtf8("Ucz się z rozmowy "),
                                "-",
                                QString::fromUtf8("Zła odpowiedź F8"),
                                QString::fromUtf8("Przeglądaj wiedzę... Ctrl+P"),
                                "Zapisz jako rozmowy... ",
                                "Widok",
                                QString::fromUtf8("Powiększ tekst Ctrl++"),
                                "Pomniejsz tekst Ctrl+-",
                                QString::fromUtf8("Zwykła wielkość tekstu Ctrl+0")}));
  }

  void layoutFollowsTheClientArea_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("groupBox");
    QTest::addColumn<QRect>("memo");
    QTest::addColumn<QRect>("edit");
    QTest::addColumn<QPoint>("button");
    QTest::newRow("starting") << QSize(461, 529) << QRect(8, 0, 445, 521) << QRect(8, 16, 429, 465)
                              << QRect(8, 489, 324, 21) << QPoint(340, 489);
    QTest::newRow("larger") << QSize(800, 600) << QRect(8, 0, 784, 592) << QRect(8, 16, 768, 536)
                            << QRect(8, 560, 663, 21) << QPoint(679, 560);
  }

  void layoutFollowsTheClientArea() {
    QFETCH(QSize, client);
    QFETCH(QRect, groupBox);
    QFETCH(QRect, memo);
    QFETCH(QRect, edit);
    QFETCH(QPoint, button);
    // The rows give the client area, while resize sets the whole window, so the menu bar's height
    // is added. The layout may settle only after some events, hence the waiting comparison.
    window_->resize(client.width(), client.height() + window_->menuBar()->height());
    QTRY_COMPARE(window_->centralWidget()->size(), client);
    QCOMPARE(window_->findChild<QGroupBox*>("GroupBox1")->geometry(), groupBox);
    QCOMPARE(Memo1()->geometry(), memo);
    QCOMPARE(Edit1()->geometry(), edit);
    QCOMPARE(Button1()->pos(), button);
  }

  void enterAndButtonEachSendOneTurn_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("Enter") << true;
    QTest::newRow("Wyslij") << false;
  }

  void enterAndButtonEachSendOneTurn() {
    QFETCH(bool, byEnter);
    Type(Edit1(), "Ala ma kota");
    if (byEnter) {
      QTest::keyClick(Edit1(), Qt::Key_Return);
    } else {
      QTest::mouseClick(Button1(), Qt::LeftButton);
    }
    // The capital typed is lowered before the line is logged, and "eee?" is the scripted stock
    // reply. Both the line and the reply are stored, which makes two sentences.
    QCOMPARE(LogLines(), (QStringList{" <TY> ala ma kota", "eee?"}));
    QVERIFY(Edit1()->text().isEmpty());
    QCOMPARE(engine_->zdania.size(), std::size_t{2});
  }

  void polishLettersAreShownAsTypedAndStoredInWindows1250() {
    SendLine(QString::fromUtf8("Zażółć GĘŚLĄ jaźń"));
    // Only the ASCII capitals are lowered: G and L change, while Ę, Ś and Ą stay as typed.
    QCOMPARE(LogLines().value(0), QString::fromUtf8(" <TY> zażółć gĘŚlĄ jaźń"));
    // Words are numbered from 1 here because entry 0 is the empty word. Each Polish letter takes
    // one byte, for example ż as BF and ć as E6.
    QCOMPARE(std::string(engine_->slowa[1].Text()), std::string("za\xBF\xF3\xB3\xE6"));
    QCOMPARE(std::string(engine_->slowa[2].Text()), std::string("g\xCA\x8Cl\xA5"));
    QCOMPARE(std::string(engine_->slowa[3].Text()), std::string("ja\x9F\xF1"));

    SendLine(QString::fromUtf8("Привет \U0001F600"));
    // Each character that Windows-1250 lacks becomes one question mark: six for the Cyrillic word,
    // and one for the emoji although it takes two UTF-16 units.
    QCOMPARE(LogLines().value(2), QString(" <TY> ?????? ?"));
  }

  void exitQuestion_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
  }

  void exitQuestion() {
    QFETCH(bool, yes);
    SendLine("Czesc");
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    const std::string saved_words = ReadFile(Dir() / "slowa.dat");
    const std::string saved_sentences = ReadFile(Dir() / "zdania.dat");
    const std::string saved_answers = ReadFile(Dir() / "odpwdz.dat");
    // Taught after the save and not saved itself, so the files differ from the copies above only
    // if closing the window saved again.
    SendLine("Jak sie masz");
    boxes_.clear();

    exit_answer_ = yes ? QMessageBox::Yes : QMessageBox::No;
    window_->close();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].icon, QMessageBox::Information);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zakończyc GADKA?"));
    QCOMPARE(boxes_[0].text, QString::fromUtf8("Na pewno chcesz zakończyc działanie GADAKA?"));
    QCOMPARE(boxes_[0].buttons, (QStringList{"Tak", "Nie"}));
    QCOMPARE(window_->isVisible(), !yes);
    QCOMPARE(ReadFile(Dir() / "zdania.dat") == saved_sentences, !yes);
    QCOMPARE(ReadFile(Dir() / "slowa.dat") == saved_words, !yes);
    QCOMPARE(ReadFile(Dir() / "odpwdz.dat") == saved_answers, !yes);
    // A sentence takes 80 bytes. The first line and its reply make two; the second line adds a
    // third, while its reply is already known. So Yes leaves 240 bytes and No leaves 160.
    QCOMPARE(ReadFile(Dir() / "zdania.dat").size(),
             static_cast<std::size_t>(yes ? 3 * 80 : 2 * 80));
  }

  void failedSaveOnExitAsksBeforeClosing_data() {
    QTest::addColumn<bool>("close_anyway");
    QTest::newRow("No, the default") << false;
    QTest::newRow("Yes") << true;
  }

  void failedSaveOnExitAsksBeforeClosing() {
    QFETCH(bool, close_anyway);
    SendLine("Czesc");
    // A directory where the word file belongs: no save can put the file there.
    std::filesystem::remove(Dir() / "slowa.dat");
    std::filesystem::create_directory(Dir() / "slowa.dat");
    boxes_.clear();
    exit_answer_ = QMessageBox::Yes;
    warning_answer_ = close_anyway ? QMessageBox::Yes : QMessageBox::No;
    window_->close();

    // In order: the exit question, the error from the failed save, and the warning. Only the
    // warning's answer decides whether the window closes.
    QCOMPARE(boxes_.size(), 3);
    QCOMPARE(boxes_[1].text, QString::fromUtf8("Nie udało się utworzyc pliku z listą słów!\n"
                                               "w tym miejscu jest folder"));
    QCOMPARE(boxes_[2].icon, QMessageBox::Warning);
    QCOMPARE(boxes_[2].caption, QString::fromUtf8("Zakończyc GADKA?"));
    QVERIFY(boxes_[2].text.startsWith(QString::fromUtf8("Nie udało się zapisać wiedzy.")));
    QCOMPARE(boxes_[2].buttons, (QStringList{"Tak", "Nie"}));
    QCOMPARE(boxes_[2].default_button, QString("Nie"));
    QCOMPARE(window_->isVisible(), !close_anyway);
  }

 private:
  Tables Current() const { return {engine_->slowa, engine_->zdania, engine_->odpowiedzi}; }

  // Two turns, saved: nothing is unsaved. Sentence 1, "eee", has the answer
  // "jak sie masz", sentence 2.
  void StartSaved() {
    SendLine("Czesc");
    SendLine("Jak sie masz");
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QVERIFY(!window_->isWindowModified());
    QCOMPARE(ShownTitle(), QString("GADAK"));
    QCOMPARE(engine_->zdania.size(), std::size_t{3});
    boxes_.clear();
  }

  enum class Change {
    kTurn,
    kIdleRemark,
    kTeachNew,
    kTeachKnown,
    kTeachMissing,
    kForgetAnswer,
    kForgetDeclined,
    kForgetSentence,
    kClearLog,
    kListing,
    kSaveAsDialogues,
  };

  // Chooses sentence `s` in the knowledge browser, opened with Ctrl+P, and
  // clicks `button`, with the sentence's first answer chosen for an answer's.
  void ForgetInBrowser(std::uint32_t s, const char* button) {
    QTest::keyClick(Edit1(), Qt::Key_P, Qt::ControlModifier);
    auto* browser = window_->findChild<Twiedza*>();
    QVERIFY(browser != nullptr && browser->isVisible());
    auto* zdania = browser->findChild<QAbstractItemView*>("Zdania");
    zdania->setCurrentIndex(zdania->model()->index(static_cast<int>(s), 0));
    auto* odpowiedzi = browser->findChild<QTreeWidget*>("Odpowiedzi");
    if (odpowiedzi->topLevelItemCount() > 0)
      odpowiedzi->setCurrentItem(odpowiedzi->topLevelItem(0));
    auto* clicked = browser->findChild<QPushButton*>(button);
    QVERIFY(clicked->isEnabled());
    clicked->click();
  }

  void Make(Change change) {
    switch (change) {
      case Change::kTurn:
        SendLine(QString::fromUtf8("Dzień dobry"));
        break;
      case Change::kIdleRemark:
        FireTimer();
        QCOMPARE(LogLines().size(), 5);
        break;
      case Change::kTeachNew:
      case Change::kTeachKnown:
      case Change::kTeachMissing: {
        std::ofstream(Dir() / "nowe.txt", std::ios::binary) << "Dzień dobry\nWitaj\n";
        // Each line alone, and each known: nothing to file.
        std::ofstream(Dir() / "znane.txt", std::ios::binary) << "czesc\n\njak sie masz\n";
        const char* name = change == Change::kTeachNew     ? "nowe.txt"
                           : change == Change::kTeachKnown ? "znane.txt"
                                                           : "brak.txt";
        SetOpenFileAnswer([name](const QString& directory) { return directory + "/" + name; });
        window_->findChild<QAction*>("Nauczzpliku1")->trigger();
        QCOMPARE(boxes_.size(), change == Change::kTeachMissing ? 1 : 0);
        break;
      }
      case Change::kForgetAnswer:
        ForgetInBrowser(1, "UsunOdpowiedz");
        QCOMPARE(boxes_.size(), 1);
        break;
      case Change::kForgetDeclined:
        question_answer_ = QMessageBox::No;
        ForgetInBrowser(1, "UsunPowtorzenie");
        QCOMPARE(boxes_.size(), 1);
        break;
      case Change::kForgetSentence:
        ForgetInBrowser(2, "UsunZdanie");
        QCOMPARE(boxes_.size(), 1);
        break;
      case Change::kClearLog:
        QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier);
        break;
      case Change::kListing:
        window_->findChild<QAction*>("Pokasowa1")->trigger();
        break;
      case Change::kSaveAsDialogues:
        SetSaveFileAnswer([](const QString& directory) { return directory + "/rozmowy.txt"; });
        window_->findChild<QAction*>("Zapiszjakorozmowy1")->trigger();
        SetSaveFileAnswer(nullptr);
        QVERIFY(std::filesystem::exists(Dir() / "rozmowy.txt"));
        break;
    }
  }

 private slots:
  void markShowsWhatIsUnsaved_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("marked");
    QTest::newRow("a typed line, with a stock reply") << Change::kTurn << true;
    QTest::newRow("an idle remark: a sentence it knows") << Change::kIdleRemark << false;
    QTest::newRow("Naucz z pliku, new lines") << Change::kTeachNew << true;
    QTest::newRow("Naucz z pliku, known lines alone") << Change::kTeachKnown << false;
    QTest::newRow("Naucz z pliku, a missing file") << Change::kTeachMissing << false;
    QTest::newRow("forgetting an answer") << Change::kForgetAnswer << true;
    QTest::newRow("forgetting declined") << Change::kForgetDeclined << false;
    QTest::newRow("forgetting a sentence") << Change::kForgetSentence << true;
    QTest::newRow("Wyczysc okno") << Change::kClearLog << false;
    QTest::newRow(QString::fromUtf8("Pokaż słowa").toUtf8()) << Change::kListing << false;
    QTest::newRow("Zapisz jako rozmowy") << Change::kSaveAsDialogues << false;
  }

  // The mark is on exactly when the tables are no longer what was saved, and
  // the next save takes it off.
  void markShowsWhatIsUnsaved() {
    QFETCH(Change, change);
    QFETCH(bool, marked);
    StartSaved();
    const Tables saved = Current();
    Make(change);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(Current() != saved, marked);
    QCOMPARE(window_->isWindowModified(), marked);
    QCOMPARE(ShownTitle(), QString(marked ? "GADAK*" : "GADAK"));

    // The browser, once opened, has the keys.
    window_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window_.get());
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window_->isWindowModified());
    QCOMPARE(ShownTitle(), QString("GADAK"));
    QCOMPARE(ReadFile(Dir() / "zdania.dat").size(), engine_->zdania.size() * 80);
  }

  void wczytajAsksBeforeThrowingChangesAway_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<bool>("yes");
    QTest::newRow("nothing unsaved: no question") << false << false;
    QTest::newRow("Nie, the default") << true << false;
    QTest::newRow("Tak") << true << true;
  }

  void wczytajAsksBeforeThrowingChangesAway() {
    QFETCH(bool, unsaved);
    QFETCH(bool, yes);
    StartSaved();
    const Tables saved = Current();
    if (unsaved) SendLine(QString::fromUtf8("Zażółć"));
    const Tables before = Current();
    const QString log = Memo1()->Text();
    boxes_.clear();
    warning_answer_ = yes ? QMessageBox::Yes : QMessageBox::No;
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);

    if (unsaved) {
      QCOMPARE(boxes_.size(), 1);
      QCOMPARE(boxes_[0].icon, QMessageBox::Warning);
      QCOMPARE(boxes_[0].caption, QString("Wczytaj"));
      QCOMPARE(boxes_[0].text, QString::fromUtf8("Wczytać wiedzę z plików? Zmiany od ostatniego "
                                                 "zapisu zostaną utracone."));
      QCOMPARE(boxes_[0].buttons, (QStringList{"Tak", "Nie"}));
      QCOMPARE(boxes_[0].default_button, QString("Nie"));
    } else {
      QCOMPARE(boxes_.size(), 0);
    }
    const bool loaded = !unsaved || yes;
    QVERIFY(Current() == (loaded ? saved : before));
    QCOMPARE(window_->isWindowModified(), !loaded);
    QCOMPARE(ShownTitle(), QString(loaded ? "GADAK" : "GADAK*"));
    QCOMPARE(Memo1()->Text(), log);
  }

  // Only a save that put the files in place, or a load that read them, takes
  // the mark off.
  void failedSaveAndBusyLoadKeepTheMark() {
    SendLine("Czesc");
    QVERIFY(window_->isWindowModified());
    warning_answer_ = QMessageBox::Yes;
    {
      LockRefusal refusal;
      const std::unique_ptr<FolderLock> other = DefaultFileLayer().LockFolder(Dir(), &refusal);
      QVERIFY(other != nullptr);
      window_->findChild<QAction*>("Wczytaj1")->trigger();
    }
    QCOMPARE(engine_->zdania.size(), std::size_t{2});
    QVERIFY(window_->isWindowModified());

    // A directory where the word file belongs: no save can put the file there.
    std::filesystem::remove(Dir() / "slowa.dat");
    std::filesystem::create_directory(Dir() / "slowa.dat");
    boxes_.clear();
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QCOMPARE(boxes_.size(), 2);  // saving over files it did not read, then the failure
    QCOMPARE(boxes_[1].icon, QMessageBox::Critical);
    QVERIFY(window_->isWindowModified());
    QCOMPARE(ShownTitle(), QString("GADAK*"));

    std::filesystem::remove(Dir() / "slowa.dat");
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QVERIFY(!window_->isWindowModified());
    QCOMPARE(ShownTitle(), QString("GADAK"));
  }

 private:
  // A turn, then Wczytaj while another copy holds the folder: nothing is read.
  void LearnThenLoadABusyFolder() {
    SendLine("Hej");
    LockRefusal refusal;
    const std::unique_ptr<FolderLock> other = DefaultFileLayer().LockFolder(Dir(), &refusal);
    QVERIFY(other != nullptr);
    warning_answer_ = QMessageBox::Yes;  // to load though "Hej" is unsaved
    window_->findChild<QAction*>("Wczytaj1")->trigger();
    warning_answer_ = QMessageBox::No;
  }

 private slots:
  void savingAfterABusyLoadAsksFirst_data() {
    QTest::addColumn<bool>("save_anyway");
    QTest::newRow("No, the default") << false;
    QTest::newRow("Yes") << true;
  }

  // A load that found the folder busy read nothing, so the files may hold
  // what another copy taught: saving over them asks first.
  void savingAfterABusyLoadAsksFirst() {
    QFETCH(bool, save_anyway);
    SendLine("Czesc");
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    const std::string saved = ReadFile(Dir() / "zdania.dat");
    LearnThenLoadABusyFolder();
    boxes_.clear();
    warning_answer_ = save_anyway ? QMessageBox::Yes : QMessageBox::No;
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();

    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zapisz wiedzę"));
    QVERIFY(boxes_[0].text.startsWith(QString::fromUtf8("Wiedza nie została wczytana")));
    QCOMPARE(boxes_[0].default_button, QString("Nie"));
    QCOMPARE(ReadFile(Dir() / "zdania.dat") == saved, !save_anyway);
  }

  // Whether a save's thread is still removing the second names it gave the
  // files it replaced. On Windows a file one of them names cannot be opened
  // under any of its names meanwhile, as a ".kopia" of the other copy's files.
  bool RemovingReleasedNames() {
    for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
      if (IsReleasedName(entry.path().filename())) return true;
    }
    return false;
  }

  // Files come in the order words, sentences, answers. With a suffix the same three are read under
  // their kept names; a name that does not exist gives an empty string, which no real saved file
  // equals here.
  std::array<std::string, 3> KnowledgeFiles(const std::string& suffix = "") {
    return {ReadFile(Dir() / ("slowa.dat" + suffix)), ReadFile(Dir() / ("zdania.dat" + suffix)),
            ReadFile(Dir() / ("odpwdz.dat" + suffix))};
  }

  void saveOverAnotherCopysSaveAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Anuluj, the default") << int{QMessageBox::Cancel};
    QTest::newRow("Zachowaj obie") << int{QMessageBox::SaveAll};
    QTest::newRow("Zastąp") << int{QMessageBox::Yes};
  }

  // Another copy of the program on the same folder saved after this window
  // loaded: saving over its files asks, and each answer does what it says.
  void saveOverAnotherCopysSaveAsksFirst() {
    QFETCH(int, answer);
    SendLine("Czesc");
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QVERIFY(testing::AnotherCopyLearnsAndSaves(Dir(), "inna kopia"));
    const std::array<std::string, 3> other_copy = KnowledgeFiles();
    SendLine("Hej");
    boxes_.clear();
    warning_answer_ = static_cast<QMessageBox::StandardButton>(answer);
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();

    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zapisz wiedzę"));
    QVERIFY2(boxes_[0].text.startsWith(QString::fromUtf8(
                 "Pliki wiedzy zmieniły się, odkąd to okno je wczytało lub zapisało")),
             qPrintable(boxes_[0].text));
    QVERIFY(boxes_[0].text.contains("slowa.dat.kopia, zdania.dat.kopia, odpwdz.dat.kopia"));
    QStringList buttons = boxes_[0].buttons;
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Anuluj", "Zachowaj obie", QString::fromUtf8("Zastąp")}));
    QCOMPARE(boxes_[0].default_button, QString("Anuluj"));

    QCOMPARE(KnowledgeFiles() == other_copy, answer == QMessageBox::Cancel);
    if (answer != QMessageBox::Cancel) {
      QCOMPARE(ReadFile(Dir() / "zdania.dat").size(), engine_->zdania.size() * 80);
    }
    QTRY_VERIFY(!RemovingReleasedNames());
    QCOMPARE(KnowledgeFiles(".kopia") == other_copy, answer == QMessageBox::SaveAll);
    QCOMPARE(std::filesystem::exists(Dir() / "slowa.dat.kopia"), answer == QMessageBox::SaveAll);

    // Once saved, the files are this window's own: the next save asks nothing.
    // Cancelled, they are still the other copy's: it asks again.
    boxes_.clear();
    warning_answer_ = QMessageBox::Cancel;
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QCOMPARE(boxes_.size(), answer == QMessageBox::Cancel ? 1 : 0);
  }

  void damagedFileThatCannotBeKeptIsReplacedOnlyOnTak_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("Nie, the default") << false;
    QTest::newRow("Tak") << true;
  }

  // Every name a damaged file could be kept under is taken: the load says the
  // file was not kept, and the save asks before it replaces the file.
  void damagedFileThatCannotBeKeptIsReplacedOnlyOnTak() {
    QFETCH(bool, replace);
    SendLine("Czesc");
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    // An answer count that runs past the end of the file.
    const std::string damaged =
        ReadFile(Dir() / "odpwdz.dat") + std::string("\3\0\0\0\0\0\0\x7F", 8);
    // The empty suffix is the damaged file itself; the other nine are the names it could be kept
    // under. They hold the same bytes, yet are separate files, so they still count as taken.
    for (const char* suffix :
         {"", ".uszkodzony", ".uszkodzony2", ".uszkodzony3", ".uszkodzony4", ".uszkodzony5",
          ".uszkodzony6", ".uszkodzony7", ".uszkodzony8", ".uszkodzony9"}) {
      std::ofstream(Dir() / (std::string("odpwdz.dat") + suffix), std::ios::binary) << damaged;
    }
    // A second start on the same folder, this time with the damaged file in it. It empties the
    // list of boxes, so the one found below comes from this load.
    StartWindow();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(
        boxes_[0].text,
        QString::fromUtf8("Błąd podczas wczytywania pliku!\npliku nie zachowano obok: wszystkie "
                          "nazwy od odpwdz.dat.uszkodzony do odpwdz.dat.uszkodzony9 są zajęte; "
                          "zapis zapyta, zanim go zastąpi"));

    SendLine("Hej");
    boxes_.clear();
    warning_answer_ = replace ? QMessageBox::Yes : QMessageBox::No;
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zapisz wiedzę"));
    QCOMPARE(boxes_[0].text,
             QString::fromUtf8("Tych plików wiedzy nie wczytano i nie udało się ich zachować obok: "
                               "odpwdz.dat.\nZapisać mimo to? To, co jest w nich, zostanie "
                               "utracone."));
    QCOMPARE(boxes_[0].buttons, (QStringList{"Tak", "Nie"}));
    QCOMPARE(boxes_[0].default_button, QString("Nie"));
    QCOMPARE(ReadFile(Dir() / "odpwdz.dat") == damaged, !replace);
    // No stops the save as a whole, not just for the damaged file: the sentence file keeps the two
    // records of the first save, without "Hej".
    QCOMPARE(ReadFile(Dir() / "zdania.dat").size(),
             replace ? engine_->zdania.size() * 80 : std::size_t{2 * 80});
  }

  void missingFolderIsMadeOnTheFirstSave_data() {
    QTest::addColumn<bool>("at_exit");
    QTest::newRow("Zapisz wiedzę") << false;
    QTest::newRow("Zakończ, Tak") << true;
  }

  // The user's data folder of an installed copy does not exist before its
  // first save: the first start is the usual one, and the save makes it.
  void missingFolderIsMadeOnTheFirstSave() {
    QFETCH(bool, at_exit);
    // None of these three levels exists yet, so the save has to make the whole chain. The check
    // after the start shows that loading alone makes nothing.
    folder_ = Dir() / ".local" / "share" / "GADAK";
    StartWindow();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].text, QString::fromUtf8("Nie udało się otworzyc pliku z listą słów!"));
    QVERIFY(!std::filesystem::exists(folder_));

    SendLine("Czesc");
    boxes_.clear();
    if (at_exit) {
      exit_answer_ = QMessageBox::Yes;
      window_->close();
    } else {
      window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    }
    QCOMPARE(boxes_.size(), at_exit ? 1 : 0);  // the exit question, and no error
    // The words are the empty one, "czesc" and "eee", at 21 bytes each. The two sentences take 80
    // bytes each, and the single answer entry with its one answer takes 12.
    QCOMPARE(ReadFile(folder_ / "slowa.dat").size(), std::size_t{3 * 21});
    QCOMPARE(ReadFile(folder_ / "zdania.dat").size(), std::size_t{2 * 80});
    QCOMPARE(ReadFile(folder_ / "odpwdz.dat").size(), std::size_t{3 * 4});
  }

  void aboutBoxShowsTheVersionAndTheKnowledgeFolder() {
    boxes_.clear();
    QPixmap red(64, 64);
    red.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(red));
    window_->findChild<QAction*>("Oprogramie1")->trigger();
    QApplication::setWindowIcon(QIcon());
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("O programie"));
    QVERIFY2(boxes_[0].text.startsWith(QString("GADAK ") + kVersion + "\n"),
             qPrintable(boxes_[0].text));
    QVERIFY2(boxes_[0].text.endsWith("\n" + QDir::toNativeSeparators(dir_->path())),
             qPrintable(boxes_[0].text));
    QCOMPARE(boxes_[0].buttons, QStringList{"OK"});
    // The program's icon, where the Windows style would leave an empty gap.
    const QImage& icon = boxes_[0].icon_picture;
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::red));
    QVERIFY(window_->isVisible());
  }

  // A Linux folder named in bytes that are not UTF-8: the about box and the
  // file dialogs show it with stand-in marks, and the files still go there.
  void aFolderNamedInBytesThatAreNotUtf8IsShownAndKept() {
    // Paths are made of char on Linux and of wchar_t on Windows, so the test is chosen by that
    // type and not by the system's name.
    if constexpr (!std::is_same_v<std::filesystem::path::value_type, char>) {
      QSKIP("only a Linux name can be bytes that are not UTF-8");
    } else {
      folder_ = Dir() / "\xff\xfe-gadak";
      QVERIFY(std::filesystem::create_directory(folder_));
      StartWindow();
      // Neither FF nor FE can occur in UTF-8, so each becomes one U+FFFD mark.
      const QString shown = dir_->path() + QString::fromUtf8("/\uFFFD\uFFFD-gadak");
      boxes_.clear();
      window_->findChild<QAction*>("Oprogramie1")->trigger();
      QCOMPARE(boxes_.size(), 1);
      QVERIFY2(boxes_[0].text.endsWith("\n" + shown), qPrintable(boxes_[0].text));
      QString asked_in;
      SetOpenFileAnswer([&](const QString& directory) {
        asked_in = directory;
        return QString();
      });
      window_->findChild<QAction*>("Nauczzpliku1")->trigger();
      QCOMPARE(asked_in, shown);

      SendLine("Czesc");
      boxes_.clear();
      window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
      QCOMPARE(boxes_.size(), 0);
      QCOMPARE(ReadFile(folder_ / "slowa.dat").size(), std::size_t{3 * 21});
    }
  }

  void shortcutsRunTheirActions() {
    SendLine("Czesc");
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadFile(Dir() / "slowa.dat").size(), std::size_t{3 * 21});

    SendLine("Jak sie masz");
    QCOMPARE(engine_->slowa.size(), std::size_t{6});
    warning_answer_ = QMessageBox::Yes;  // to throw the line away
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(engine_->slowa.size(), std::size_t{3});
    QCOMPARE(engine_->zdania.size(), std::size_t{2});

    QVERIFY(!LogLines().isEmpty());
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(Memo1()->Text().isEmpty());

    boxes_.clear();
    QTest::keyClick(window_.get(), Qt::Key_F4, Qt::AltModifier);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zakończyc GADKA?"));
    QVERIFY(window_->isVisible());
  }

  // Keys the input box claims for editing on every platform, given to a menu
  // item added after the window was built: the menu item gets them.
  void menuShortcutsComeBeforeTheInputBox_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Ctrl+Left, a word back") << QKeySequence(Qt::CTRL | Qt::Key_Left);
    QTest::newRow("Home") << QKeySequence(Qt::Key_Home);
  }

  void menuShortcutsComeBeforeTheInputBox() {
    QFETCH(QKeySequence, keys);
    QAction* added = window_->menuBar()->actions().constLast()->menu()->addAction("added");
    added->setShortcut(keys);
    QSignalSpy triggered(added, &QAction::triggered);
    Type(Edit1(), "ala ma kota");
    QTest::keySequence(Edit1(), keys);
    QCOMPARE(triggered.size(), 1);
    // "ala ma kota" has 11 characters, so the cursor is still at the end. Had the input box taken
    // the key, it would stand at 7 after Ctrl+Left or at 0 after Home.
    QCOMPARE(Edit1()->cursorPosition(), 11);
  }

  void clearingTheLogForgetsNothing() {
    SendLine("Czesc");
    SendLine("Jak sie masz");
    const auto words = engine_->slowa.size();
    // A copy, not a reference, so that a change made by the clearing could be seen.
    const auto sentences = engine_->zdania;
    const auto answers = engine_->odpowiedzi;
    window_->findChild<QAction*>("Wyczy1")->trigger();
    QVERIFY(Memo1()->Text().isEmpty());
    QCOMPARE(engine_->slowa.size(), words);
    QVERIFY(engine_->zdania == sentences);
    QVERIFY(engine_->odpowiedzi == answers);
  }

  void listingsAppendToTheLog() {
    SendLine(QString::fromUtf8("Cześć"));
    window_->findChild<QAction*>("Wyczy1")->trigger();
    window_->findChild<QAction*>("Pokasowa1")->trigger();
    window_->findChild<QAction*>("Pokazdania1")->trigger();
    window_->findChild<QAction*>("Pokaodpowiedzi1")->trigger();
    // Numbering starts at 0, and word 0 is listed although it is empty. Lines are joined by line
    // breaks with none after the last. The first line typed is filed as an answer to sentence 0,
    // which is that line itself.
    QCOMPARE(Memo1()->Text(), QString::fromUtf8(" [[ 0.  ]] \n [[ 1. cześć ]] \n [[ 2. eee ]] \n"
                                                " [[ 0. cześć ]] \n [[ 1. eee ]] \n"
                                                " [[ 0. cześć => cześć ]] "));
  }

  // Sentences of three words each, w1 to w1000, loaded as from the files.
  void LoadLargeBase(std::size_t sentences) {
    Tables tables;
    // Entry 0 stays empty, as in tables built by the program, and leaves 1 to 1000 for the words.
    tables.slowa.resize(1001);
    for (std::size_t n = 1; n < tables.slowa.size(); ++n) {
      const std::string text = "w" + std::to_string(n);
      tables.slowa[n].length = static_cast<std::uint8_t>(text.size());
      std::copy(text.begin(), text.end(), tables.slowa[n].chars.begin());
    }
    tables.zdania.resize(sentences);
    for (std::size_t n = 0; n < sentences; ++n) {
      // The first two words count like the digits of a number, so no two sentences are alike up to
      // a million. Sentence 1234 gets words 235 and 2, then 7.
      tables.zdania[n] = {static_cast<std::uint32_t>(1 + n % 1000),
                          static_cast<std::uint32_t>(1 + n / 1000 % 1000), 7};
    }
    engine_->ReplaceTables(std::move(tables));
  }

  void longWorkDrawsAsItGoes_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Pokaż zdania") << "Pokazdania1";
    QTest::newRow("Zapisz wiedzę") << "Zapiszwiedz1";
  }

  // Nothing returns to the event loop while the work runs, yet the progress
  // bar is drawn, and a listing draws it and the log part way.
  void longWorkDrawsAsItGoes() {
    QFETCH(QString, action);
    const bool listing = action == "Pokazdania1";
    // The lines are made on other threads, so a listing must be long enough
    // to outlast several of the bar's repaint intervals on a fast machine.
    const std::size_t kSentences = listing ? 1'500'000 : 400'000;
    LoadLargeBase(kSentences);
    // Closed, as after a load that went well.
    progres_->Close();
    QCoreApplication::processEvents();
    const std::size_t lines_before = Memo1()->LineCount();
    auto* bar = progres_->findChild<QProgressBar*>("ProgressBar1");
    PaintWatch<QPair<int, int>> bar_watch(
        bar, [bar] { return qMakePair(bar->value(), bar->maximum()); });
    PaintWatch<std::size_t> log_watch(Memo1()->viewport(), [this] { return Memo1()->LineCount(); });
    window_->findChild<QAction*>(action)->trigger();

    // The bar is drawn for the large table while the work runs. How far it
    // has got at each drawing depends on the machine's speed: a save writes
    // its records into the system's cache in a few tens of milliseconds and
    // then waits for the disk with the bar full, so only the listing, which
    // takes longer, must be drawn part way. The benchmark measures the save.
    const bool bar_drawn =
        std::any_of(bar_watch.drawn.begin(), bar_watch.drawn.end(), [&](QPair<int, int> drawn) {
          return drawn.second > 1000 &&
                 (!listing || (drawn.first > 0 && drawn.first < drawn.second));
        });
    QVERIFY2(bar_drawn, qPrintable(QString::number(bar_watch.drawn.size())));
    QVERIFY(!progres_->isVisible());
    if (listing) {
      QCOMPARE(Memo1()->LineCount(), lines_before + kSentences);
      const bool log_drawn_part_way =
          std::any_of(log_watch.drawn.begin(), log_watch.drawn.end(), [&](std::size_t lines) {
            return lines > lines_before && lines < lines_before + kSentences;
          });
      QVERIFY(log_drawn_part_way);
    }
  }

  void teachingFromAFileLearnsItsDialogues() {
    {
      std::ofstream file(Dir() / "rozmowa.txt", std::ios::binary);
      file << "Cześć!\nJak się masz?\n";
    }
    QString asked_in;
    SetOpenFileAnswer([&](const QString& directory) {
      asked_in = directory;
      return directory + "/rozmowa.txt";
    });
    QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(asked_in, QDir::toNativeSeparators(dir_->path()));
    QCOMPARE(previews_, QStringList{QString::fromUtf8("dialogów: 1, wierszy: 2")});
    QCOMPARE(LogLines().value(0),
             QString::fromUtf8("Nauka z pliku rozmowa.txt: wierszy: 2, nowych słów: 4, nowych "
                               "zdań: 2, odpowiedzi: 1"));
    QVERIFY(!progres_->isVisible());

    // «Cześć!» now has an answer.
    SendLine(QString::fromUtf8("Cześć!"));
    QCOMPARE(LogLines().value(2), QString::fromUtf8(" jak się masz"));
  }

  // Nothing is learnt from a file that is not text, nor after "Anuluj".
  void teachingRefusedOrCancelledLeavesTheTablesAsTheyWere_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("previewed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    const QString not_text = QString::fromUtf8(
        "Plik x.txt nie jest plikiem tekstowym, więc program nie może się z niego uczyć. Nic nie "
        "zostało zapamiętane.");
    QTest::newRow("NUL bytes") << QByteArray("ELF\0\0\0\1\2ok\n", 11) << false << not_text
                               << QString("Nauka z pliku");
    QTest::newRow("not UTF-8, control bytes") << QByteArray("\xFF\x01\x02").repeated(100) << false
                                              << not_text << QString("Nauka z pliku");
    QTest::newRow("Anuluj") << QByteArray("Nowe zdanie\nI odpowiedz\n") << true << QString()
                            << QString();
  }
  void teachingRefusedOrCancelledLeavesTheTablesAsTheyWere() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, previewed);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    SendLine(QString::fromUtf8("Cześć!"));
    SendLine(QString::fromUtf8("Jak się masz?"));
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ShownTitle(), QString("GADAK"));
    const Tables before{engine_->slowa, engine_->zdania, engine_->odpowiedzi};
    const QStringList log = LogLines();
    std::ofstream(Dir() / "x.txt", std::ios::binary).write(bytes.data(), bytes.size());
    SetOpenFileAnswer([](const QString& directory) { return directory + "/x.txt"; });
    SetLessonPreviewAnswer([this](QDialog& preview) {
      previews_ << preview.findChild<QLabel*>("Liczby")->text();
      preview.findChild<QPushButton*>("Anuluj")->click();
    });
    boxes_.clear();
    QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(previews_.size(), previewed ? 1 : 0);
    QCOMPARE(boxes_.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
      QCOMPARE(boxes_[0].text, box);
      QCOMPARE(boxes_[0].caption, caption);
      QCOMPARE(boxes_[0].icon, QMessageBox::Critical);
    }
    QVERIFY(Tables({engine_->slowa, engine_->zdania, engine_->odpowiedzi}) == before);
    QCOMPARE(LogLines(), log);
    QCOMPARE(ShownTitle(), QString("GADAK"));
  }

  // Teaches `text` from file `name` in the test directory through the menu.
  void TeachFile(const char* name, const std::string& text) {
    std::ofstream(Dir() / name, std::ios::binary) << text;
    SetOpenFileAnswer([name](const QString& directory) { return directory + "/" + name; });
    window_->findChild<QAction*>("Nauczzpliku1")->trigger();
    SetOpenFileAnswer(nullptr);
  }
  QAction* Cofnijnauke1() { return window_->findChild<QAction*>("Cofnijnauke1"); }

  void undoTakesTheLastTeachingBack_data() {
    QTest::addColumn<bool>("unsavedBefore");
    QTest::addColumn<bool>("talkAfter");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("right after, from saved knowledge") << false << false << QMessageBox::No;
    QTest::newRow("a line unsaved before it") << true << false << QMessageBox::No;
    QTest::newRow("a line learnt after it, Tak") << false << true << QMessageBox::Yes;
    QTest::newRow("a line learnt after it, Nie") << false << true << QMessageBox::No;
  }

  // The tables, the title's mark and, once saved, the files are as they were
  // before the teaching; what the conversation learnt after it goes too, but
  // only when the user says so.
  void undoTakesTheLastTeachingBack() {
    QFETCH(bool, unsavedBefore);
    QFETCH(bool, talkAfter);
    QFETCH(QMessageBox::StandardButton, answer);
    StartSaved();
    std::map<std::string, std::string> files;
    for (const char* name : kKnowledgeFileNames) files[name] = ReadFile(Dir() / name);
    QVERIFY(!Cofnijnauke1()->isEnabled());
    if (unsavedBefore) SendLine(QString::fromUtf8("Zażółć"));
    const Tables before = Current();

    TeachFile("nowe.txt", "Dzień dobry\nWitaj\n\nCo słychać?\nNic nowego\n");
    QVERIFY(Current() != before);
    QVERIFY(Cofnijnauke1()->isEnabled());
    if (talkAfter) SendLine(QString::fromUtf8("Całkiem nowe słowa"));
    const Tables taught = Current();
    boxes_.clear();
    warning_answer_ = answer;
    Cofnijnauke1()->trigger();

    if (talkAfter) {
      QCOMPARE(boxes_.size(), 1);
      QCOMPARE(boxes_[0].icon, QMessageBox::Warning);
      QCOMPARE(boxes_[0].caption, QString::fromUtf8("Cofnij naukę z pliku"));
      QCOMPARE(boxes_[0].text, QString::fromUtf8("Po tej nauce GADAK nauczył się czegoś także z "
                                                 "rozmowy. Cofnięcie nauki cofnie i to.\nCofnąć "
                                                 "naukę z pliku?"));
      QCOMPARE(boxes_[0].default_button, QString("Nie"));
    } else {
      QCOMPARE(boxes_.size(), 0);
    }
    if (talkAfter && answer == QMessageBox::No) {
      QVERIFY(Current() == taught);
      QVERIFY(Cofnijnauke1()->isEnabled());
      QVERIFY(window_->isWindowModified());
      return;
    }
    QVERIFY(Current() == before);
    QVERIFY(!Cofnijnauke1()->isEnabled());
    QCOMPARE(LogLines().last(), talkAfter
                                    ? QString::fromUtf8("Cofnięto naukę z pliku i to, czego "
                                                        "GADAK nauczył się po niej z rozmowy.")
                                    : QString::fromUtf8("Cofnięto naukę z pliku."));
    QCOMPARE(window_->isWindowModified(), unsavedBefore);
    QCOMPARE(ShownTitle(), QString(unsavedBefore ? "GADAK*" : "GADAK"));

    // Saved, the files hold the bytes that knowledge never taught would save.
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    QTemporaryDir never_dir;
    const std::filesystem::path never_path = never_dir.path().toStdU16String();
    testing::QuietScreen screen;
    Engine never;
    never.ReplaceTables(before);
    QVERIFY(testing::SaveKnowledge(never, never_path, screen, screen));
    for (const char* name : kKnowledgeFileNames) {
      QVERIFY2(ReadFile(Dir() / name) == ReadFile(never_path / name), name);
      if (!unsavedBefore) QVERIFY2(ReadFile(Dir() / name) == files[name], name);
    }
    // The next line is answered as it would have been without the teaching,
    // which filed «Witaj» as the answer to it.
    SendLine(QString::fromUtf8("Dzień dobry"));
    QCOMPARE(LogLines().last(), QString("eee?"));
  }

  // A teaching that never began (a preview cancelled, a file refused)
  // leaves the lesson before it to undo as it was: back to saved knowledge.
  void undoAfterATeachingThatNeverBegan_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("preview cancelled") << QByteArray("Inne zdanie\nI jeszcze jedno\n");
    QTest::newRow("not text") << QByteArray("\0\0\0\1", 4);
  }
  void undoAfterATeachingThatNeverBegan() {
    QFETCH(QByteArray, bytes);
    SendLine(QString::fromUtf8("Cześć!"));
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ShownTitle(), QString("GADAK"));
    const Tables saved{engine_->slowa, engine_->zdania, engine_->odpowiedzi};
    TeachFile("nowe.txt", "Dzień dobry\nWitaj\n");
    QCOMPARE(ShownTitle(), QString("GADAK*"));
    SetLessonPreviewAnswer(
        [](QDialog& preview) { preview.findChild<QPushButton*>("Anuluj")->click(); });
    TeachFile("inne.txt", bytes.toStdString());
    QVERIFY(Cofnijnauke1()->isEnabled());
    Cofnijnauke1()->trigger();
    QVERIFY(Tables({engine_->slowa, engine_->zdania, engine_->odpowiedzi}) == saved);
    QCOMPARE(ShownTitle(), QString("GADAK"));
  }

  void undoIsOfferedUntilSavedForgottenOrReloaded_data() {
    QTest::addColumn<QString>("after");
    QTest::newRow("Zapisz wiedzę") << "save";
    QTest::newRow("Wczytaj") << "load";
    QTest::newRow("a sentence forgotten in the browser") << "forget";
    QTest::newRow(QString::fromUtf8("Zła odpowiedź").toUtf8()) << "wrong";
    QTest::newRow("a teaching that learnt nothing") << "nothing";
  }

  // After each the last teaching can no longer be undone, and the item says so.
  void undoIsOfferedUntilSavedForgottenOrReloaded() {
    QFETCH(QString, after);
    TeachFile("nowe.txt", "Dzień dobry\nWitaj\n");
    QVERIFY(Cofnijnauke1()->isEnabled());
    warning_answer_ = QMessageBox::Yes;
    if (after == "save") {
      QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    } else if (after == "load") {
      QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
    } else if (after == "forget") {
      ForgetInBrowser(1, "UsunZdanie");
    } else if (after == "wrong") {
      SendLine(QString::fromUtf8("Dzień dobry"));
      QCOMPARE(LogLines().last(), QString(" witaj"));
      QTest::keyClick(Edit1(), Qt::Key_F8);
    } else {
      // Each line alone, and each known: nothing to file.
      TeachFile("znane.txt", "dzień dobry\n\nwitaj\n");
    }
    if (QTest::currentTestFailed()) return;
    QVERIFY(!Cofnijnauke1()->isEnabled());
    const Tables now = Current();
    Cofnijnauke1()->trigger();
    QVERIFY(Current() == now);
  }

  void przerwijStopsALongTeaching_data() {
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("chat");  // a chat export, taught as a conversation
    QTest::newRow("Przerwij clicked") << false << false;
    QTest::newRow("Escape pressed in the main window") << true << false;
    QTest::newRow("a chat export, Przerwij clicked") << false << true;
  }

  // Asked part way, the teaching stops and leaves the knowledge as it was;
  // meanwhile only the progress window takes the user's input.
  void przerwijStopsALongTeaching() {
    QFETCH(bool, escape);
    QFETCH(bool, chat);
    StartSaved();
    const Tables before = Current();
    std::string text;
    for (int n = 0; n < 60'000; ++n) {
      if (chat)
        text += n % 2 == 0 ? "[15.12.2026, 21:04:05] Ala: " : "[15.12.2026, 21:04:05] Ola: ";
      text += "zdanie " + std::to_string(n) + " w dialogu\n";
    }
    QString previewed;
    if (chat) {
      SetLessonPreviewAnswer([&previewed](QDialog& preview) {
        preview.findChild<QComboBox*>("Rodzaj")->setCurrentIndex(
            static_cast<int>(ConversationKind::kWhatsApp));
        previewed = preview.findChild<QLabel*>("Liczby")->text();
        preview.findChild<QPushButton*>("Naucz")->click();
      });
    }
    auto* przerwij = progres_->findChild<QPushButton*>("Przerwij1");
    auto* bar = progres_->findChild<QProgressBar*>("ProgressBar1");
    bool asked = false;
    bool shown_with_button = false;
    int asked_at = 0;
    // Asked once the bar has moved, as the window is drawn while the work runs.
    PaintWatch<int> watch(bar, [&] {
      if (!asked && bar->value() > 100) {
        asked = true;
        asked_at = bar->value();
        shown_with_button = przerwij->isVisible() && progres_->isVisible();
        // A key meant for the main window's box, which must not take it.
        QCoreApplication::postEvent(
            Edit1(), new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
        if (escape) {
          QCoreApplication::postEvent(
              Edit1(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        } else {
          const QPoint centre = przerwij->rect().center();
          for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                przerwij,
                new QMouseEvent(type, centre, przerwij->mapToGlobal(centre), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
          }
        }
      }
      return bar->value();
    });
    TeachFile("duzo.txt", text);

    if (chat) {
      QCOMPARE(previewed, QString::fromUtf8("dialogów: 1, wypowiedzi: 60\u00A0000, rozmówców: 2"));
      SetLessonPreviewAnswer(
          [](QDialog& preview) { preview.findChild<QPushButton*>("Naucz")->click(); });
    }
    QVERIFY(asked);
    QVERIFY(shown_with_button);
    QVERIFY(Current() == before);
    QCOMPARE(LogLines().last(), QString::fromUtf8("Przerwano naukę z pliku duzo.txt: nic z niego "
                                                  "nie zostało zapamiętane."));
    QVERIFY(boxes_.isEmpty());
    QVERIFY(Edit1()->text().isEmpty());
    QVERIFY(!window_->isWindowModified());
    QVERIFY(!Cofnijnauke1()->isEnabled());
    QVERIFY(!progres_->isVisible());
    // Stopped at the next repaint: the bar never moved much further.
    QVERIFY2(watch.drawn.last() < asked_at + 20'000,
             qPrintable(QString::number(watch.drawn.last())));

    // The window is ready for the next work, without the button.
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QVERIFY(!przerwij->isVisible());
    QCOMPARE(progres_->size(), QSize(385, 66));
    TeachFile("maly.txt", "Dzień dobry\nWitaj\n");
    QVERIFY(Current() != before);
    QVERIFY(Cofnijnauke1()->isEnabled());
  }

  // The session's end may come while a teaching lets the user stop it: it
  // saves nothing then, and the teaching goes on to its end, undoable.
  void sessionEndDuringATeachingSavesNothing() {
    StartSaved();
    SendLine(QString::fromUtf8("Zażółć"));
    const std::size_t before = engine_->zdania.size();
    const std::string saved = ReadFile(Dir() / "zdania.dat");
    std::string text;
    for (int n = 0; n < 20'000; ++n) text += "zdanie " + std::to_string(n) + "\n";
    auto* bar = progres_->findChild<QProgressBar*>("ProgressBar1");
    int asked = 0;
    bool answered = true;
    PaintWatch<int> watch(bar, [&] {
      if (asked++ == 1) answered = window_->SaveAtSessionEnd();
      return bar->value();
    });
    TeachFile("duzo.txt", text);
    QVERIFY(asked > 1);
    QVERIFY(!answered);
    QCOMPARE(ReadFile(Dir() / "zdania.dat"), saved);
    QCOMPARE(engine_->zdania.size(), before + 20'000);
    QVERIFY(window_->isWindowModified());
    QVERIFY(Cofnijnauke1()->isEnabled());
  }

  void ctrlPOpensTheKnowledgeBrowserBesideTheChat() {
    SendLine(QString::fromUtf8("Cześć!"));
    // Sent to the input box, where the user's focus normally is; the menu shortcut must work from
    // there.
    QTest::keyClick(Edit1(), Qt::Key_P, Qt::ControlModifier);
    auto* wiedza = window_->findChild<QWidget*>("wiedza");
    QVERIFY(wiedza != nullptr);
    QVERIFY(wiedza->isVisible());
    QVERIFY(wiedza->isWindow());
    // Not modal, so the user can go on chatting while the browser is open.
    QVERIFY(!wiedza->isModal());
    QCOMPARE(wiedza->windowTitle(), QString::fromUtf8("Przeglądaj wiedzę"));
    QCOMPARE(wiedza->findChild<QAbstractItemView*>("Zdania")->model()->rowCount(),
             static_cast<int>(engine_->zdania.size()));
  }

  void savingAsDialoguesWritesWhatWasLearnt() {
    SendLine(QString::fromUtf8("Cześć!"));
    SendLine(QString::fromUtf8("Jak się masz?"));
    QString asked_in;
    SetSaveFileAnswer([&](const QString& directory) {
      asked_in = directory;
      return directory + "/rozmowy.txt";
    });
    window_->findChild<QAction*>("Zapiszjakorozmowy1")->trigger();
    // Removed before the first check that could leave the test early: the answer refers to a local
    // variable, and cleanup does not remove this one.
    SetSaveFileAnswer(nullptr);
    QCOMPARE(asked_in, QDir::toNativeSeparators(dir_->path()));
    QCOMPARE(LogLines().last(),
             QString::fromUtf8("Zapisano rozmowy do pliku rozmowy.txt: dialogi 1"));
    // The stock reply "eee?" was said to «Cześć!», and «Jak się masz?» answered it.
    QCOMPARE(QString::fromStdString(ReadFile(Dir() / "rozmowy.txt")),
             QString::fromUtf8("cześć\n\neee\n\njak się masz\n\neee\njak się masz\n\n"));
  }

  void fileDialogsOfferTheirKindsOfFile() {
    FileQuestion teach, save;
    SetOpenFileAnswer([&](const FileQuestion& question) {
      teach = question;
      return QString();
    });
    SetSaveFileAnswer([&](const FileQuestion& question) {
      save = question;
      return QString();
    });
    window_->findChild<QAction*>("Nauczzpliku1")->trigger();
    window_->findChild<QAction*>("Zapiszjakorozmowy1")->trigger();
    SetSaveFileAnswer(nullptr);
    QCOMPARE(teach.filters,
             QString::fromUtf8("Rozmowy, czaty, logi i napisy (*.txt *.json *.log *.srt *.vtt);;"
                               "Wszystkie pliki (*)"));
    QVERIFY(teach.suggested_name.isEmpty());
    QCOMPARE(save.filters, QString::fromUtf8("Pliki tekstowe (*.txt)"));
    QCOMPARE(save.suggested_name,
             "rozmowy-" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt");
  }

  // The folder of the file chosen last, in either dialog and in the next
  // run, until it is gone.
  void fileDialogsStartWhereTheLastFileWasChosen() {
    const std::filesystem::path lessons = Dir() / "lekcje";
    std::filesystem::create_directory(lessons);
    std::ofstream(lessons / "rozmowa.txt", std::ios::binary) << "czesc\nsiema\n";
    QStringList asked_in;
    const auto answer = [&](const QString& file) {
      return [&asked_in, file](const FileQuestion& question) {
        asked_in << question.directory;
        return file;
      };
    };
    const QString chosen = QDir::toNativeSeparators(dir_->path() + "/lekcje");
    SetOpenFileAnswer(answer(chosen + "/rozmowa.txt"));
    window_->findChild<QAction*>("Nauczzpliku1")->trigger();
    SetSaveFileAnswer(answer(QString()));
    window_->findChild<QAction*>("Zapiszjakorozmowy1")->trigger();
    window_.reset();
    StartWindow();
    SetOpenFileAnswer(answer(QString()));
    window_->findChild<QAction*>("Nauczzpliku1")->trigger();
    std::filesystem::remove_all(lessons);
    window_->findChild<QAction*>("Nauczzpliku1")->trigger();
    SetSaveFileAnswer(nullptr);
    const QString knowledge = QDir::toNativeSeparators(dir_->path());
    QCOMPARE(asked_in, (QStringList{knowledge, chosen, chosen, knowledge}));
  }

  // The real dialog: it suggests the dated name, and adds ".txt" to a name
  // typed without one.
  void savingAsDialoguesSuggestsADatedTextFile_data() {
    QTest::addColumn<QString>("typed");  // empty: the suggestion taken
    QTest::addColumn<QString>("written");
    const QString today = "rozmowy-" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt";
    QTest::newRow("suggested") << QString() << today;
    QTest::newRow("without a suffix") << "moje"
                                      << "moje.txt";
    QTest::newRow("with its own suffix") << "moje.log"
                                         << "moje.log";
  }

  void savingAsDialoguesSuggestsADatedTextFile() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    SendLine(QString::fromUtf8("Cześć!"));
    // Qt's own dialog, which a test can drive, where the system has one of its own.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QString suggested;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name != nullptr);
      suggested = name->text();
      if (!typed.isEmpty()) name->setText(typed);
      QTest::keyClick(name, Qt::Key_Return);
      // A dialog that did not take the name stays open; the test ends it.
      if (dialog->isVisible()) dialog->reject();
    });
    window_->findChild<QAction*>("Zapiszjakorozmowy1")->trigger();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    QCOMPARE(suggested, "rozmowy-" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt");
    QVERIFY2(std::filesystem::exists(Dir() / written.toStdString()), qPrintable(written));
  }

  // Pointed at the program's own file, the export says so and leaves it.
  void savingAsDialoguesRefusesTheKnowledgeFiles() {
    SendLine(QString::fromUtf8("Cześć!"));
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    const std::string saved = ReadFile(Dir() / "zdania.dat");
    // Without this, a file that was never written would read as empty both times and the last
    // comparison would pass for nothing.
    QVERIFY(!saved.empty());
    boxes_.clear();
    SetSaveFileAnswer([](const QString& directory) { return directory + "/zdania.dat"; });
    window_->findChild<QAction*>("Zapiszjakorozmowy1")->trigger();
    SetSaveFileAnswer(nullptr);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Błąd zapisu"));
    QCOMPARE(boxes_[0].text,
             QString::fromUtf8("Nie można zapisać rozmów w miejsce pliku wiedzy programu: "
                               "zdania.dat.\nWybierz inny plik."));
    QCOMPARE(ReadFile(Dir() / "zdania.dat"), saved);
  }

  void idleTimerRestartsAtEveryChange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("changesByTheClick");
    // Sending a line puts its lowered form back into the box and then empties it. For "hej" the
    // lowered text is the same, so Qt signals no change for it and only the emptying counts.
    QTest::newRow("upper case: lowered, then emptied") << "Hej" << 2;
    QTest::newRow("lower case: only emptied") << "hej" << 1;
  }

  void idleTimerRestartsAtEveryChange() {
    QFETCH(QString, typed);
    QFETCH(int, changesByTheClick);
    QCOMPARE(Timer1()->interval(), 7000);
    QCOMPARE(Timer1()->timerType(), Qt::PreciseTimer);
    QVERIFY(Timer1()->isActive());

    Type(Edit1(), typed);
    FireTimer();  // a remark ends the countdown until the next change
    QVERIFY(!Timer1()->isActive());
    QSignalSpy changes(Edit1(), &QLineEdit::textChanged);
    QTest::keyClick(Edit1(), Qt::Key_Return);
    QCOMPARE(changes.size(), changesByTheClick);
    QVERIFY(Timer1()->isActive());

    QTRY_VERIFY(Timer1()->remainingTime() < 6800);
    Type(Edit1(), "x");
    QVERIFY(Timer1()->remainingTime() > 6900);
  }

  void idleTimerMakesOneRemarkThenWaitsForAChange() {
    SendLine("Czesc");  // two sentences to choose from
    const int lines = LogLines().size();
    FireTimer();
    QCOMPARE(LogLines().size(), lines + 1);
    // The scripted draw of 0 picks the first sentence, and the engine notes it as the last one
    // said, so the next line can be tied to it.
    QCOMPARE(LogLines().last(), QString(" czesc"));
    QCOMPARE(engine_->ostatnie, 0);
    QVERIFY(!Timer1()->isActive());

    // Then the user's next line is learnt as an answer to the remark.
    SendLine("Hej");
    QCOMPARE(engine_->odpowiedzi.back().zdanie, 0u);
  }

  // The timer itself, with an interval short enough to wait for.
  void idleRemarkComesTheIntervalAfterTheLastKeystroke() {
    StartWindow(kShortIdleInterval);
    SendLine("Czesc");
    QSignalSpy timeouts(Timer1(), &QTimer::timeout);
    const int lines = LogLines().size();
    QElapsedTimer clock;
    clock.start();
    Type(Edit1(), "a");
    QVERIFY(timeouts.wait(static_cast<int>((kShortIdleInterval + 5s).count())));
    // Give or take a tick of the system's timer.
    QVERIFY2(clock.elapsed() >= (kShortIdleInterval - 20ms).count(),
             qPrintable(QString("after %1 ms").arg(clock.elapsed())));
    QCOMPARE(LogLines().size(), lines + 1);
    QVERIFY(!Timer1()->isActive());
  }

  QAction* Uczsiezrozmowy1() { return window_->findChild<QAction*>("Uczsiezrozmowy1"); }

  // Every file of the knowledge folder with its bytes, but the second names of
  // the files a save replaced, which its thread may still be removing.
  std::map<std::filesystem::path, std::string> FolderFiles() {
    std::map<std::filesystem::path, std::string> files;
    // The files alone: a save may make the backups' folder, whose tests look into it.
    for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
      const std::filesystem::path name = entry.path().filename();
      if (IsReleasedName(name)) continue;
      if (entry.is_regular_file()) files[name] = ReadFile(entry.path());
    }
    return files;
  }

  void learningIsOnUntilSwitchedOffAndTheTitleSaysSo() {
    QVERIFY(Uczsiezrozmowy1()->isCheckable());
    QVERIFY(Uczsiezrozmowy1()->isChecked());
    QCOMPARE(ShownTitle(), QString("GADAK"));
    Uczsiezrozmowy1()->trigger();
    QVERIFY(!Uczsiezrozmowy1()->isChecked());
    QCOMPARE(ShownTitle(), QString("GADAK (bez nauki)"));
    QVERIFY(!LearnsFromConversation());
    window_->setWindowModified(true);
    QCOMPARE(ShownTitle(), QString("GADAK (bez nauki)*"));
    Uczsiezrozmowy1()->trigger();
    QCOMPARE(ShownTitle(), QString("GADAK*"));
    QVERIFY(LearnsFromConversation());
  }

  // Turns that learn nothing: replies still come, from an answer it knows and
  // as stock replies, and the files stay as they were, byte for byte, also
  // after Ctrl+S.
  void notLearningLeavesTheFilesAsTheyWere() {
    StartSaved();
    const auto files = FolderFiles();
    for (const char* name : {"slowa.dat", "zdania.dat", "odpwdz.dat"})
      QVERIFY2(!files.at(name).empty(), name);
    const Tables saved = Current();
    Uczsiezrozmowy1()->trigger();
    const int lines = LogLines().size();
    SendLine(QString::fromUtf8("Dzień dobry, ŻÓŁW"));
    SendLine("eee");
    SendLine("Czesc");
    QCOMPARE(LogLines().size(), lines + 6);
    QCOMPARE(LogLines()[lines + 1], QString("eee?"));
    QCOMPARE(LogLines()[lines + 3], QString(" jak sie masz"));
    QCOMPARE(Current(), saved);
    QVERIFY(!window_->isWindowModified());
    QCOMPARE(ShownTitle(), QString("GADAK (bez nauki)"));
    QTest::keyClick(Edit1(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(boxes_.empty());
    QCOMPARE(FolderFiles(), files);

    // Back on, the next line is learnt.
    Uczsiezrozmowy1()->trigger();
    SendLine(QString::fromUtf8("Dzień dobry"));
    QVERIFY(Current() != saved);
    QCOMPARE(ShownTitle(), QString("GADAK*"));
  }

  // Restores through the menu, choosing the line that starts with `date`
  // (nothing when empty: the dialog is cancelled) and answering the question
  // `answer`. The dialog's lines come back.
  QStringList Restore(const QString& date, QMessageBox::StandardButton answer) {
    QStringList lines;
    SetBackupDialogAnswer([&](QDialog& dialog) {
      auto* list = dialog.findChild<QListWidget*>("Kopie");
      for (int row = 0; row < list->count(); ++row) {
        lines << list->item(row)->text();
        if (!date.isEmpty() && list->item(row)->text().startsWith(date + " ")) {
          list->setCurrentRow(row);
        }
      }
      // Enter in the list presses "Przywróć", Escape "Anuluj", as a person would.
      QTest::keyClick(list, date.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
    });
    warning_answer_ = answer;
    boxes_.clear();
    window_->findChild<QAction*>("Przywrockopie1")->trigger();
    SetBackupDialogAnswer(nullptr);
    warning_answer_ = QMessageBox::No;
    return lines;
  }

  // A day's backup is the set before its first save; restoring one asks
  // first, "Nie" the default, warns of unsaved changes, shows the restored
  // knowledge, and keeps the set it replaced, so that it can be undone.
  void restoringABackupCanBeUndone() {
    QCOMPARE(window_->findChild<QAction*>("Przywrockopie1")->text(),
             QString::fromUtf8("Przywróć kopię..."));
    exit_answer_ = QMessageBox::Ok;
    Restore("", QMessageBox::No);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].text, QString::fromUtf8("Nie ma jeszcze żadnej kopii wiedzy. Kopia "
                                               "powstaje przy pierwszym zapisie każdego dnia."));

    StartSaved();
    const Tables first = Current();
    SendLine("Co robisz");
    QTest::keyClick(Edit1(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(boxes_.empty());
    const Tables second = Current();
    SendLine("Nic nie robie");
    QVERIFY(window_->isWindowModified());
    const Tables unsaved = Current();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");

    // Cancelled, or "Nie" (the default): nothing changes.
    QStringList lines = Restore("", QMessageBox::Yes);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(today + "    ") && lines[0].endsWith(" B"), qPrintable(lines[0]));
    QVERIFY(boxes_.empty());
    Restore(today, QMessageBox::No);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Przywróć kopię"));
    QCOMPARE(boxes_[0].default_button, QString("Nie"));
    QVERIFY2(boxes_[0].text.startsWith(QString::fromUtf8("Przywrócić wiedzę z kopii z dnia ") +
                                       today + "?"),
             qPrintable(boxes_[0].text));
    QVERIFY2(boxes_[0].text.endsWith(
                 QString::fromUtf8("\nZmiany od ostatniego zapisu zostaną utracone.")),
             qPrintable(boxes_[0].text));
    QCOMPARE(Current(), unsaved);
    QVERIFY(window_->isWindowModified());

    Restore(today, QMessageBox::Yes);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(Current(), first);
    QVERIFY(!window_->isWindowModified());
    QVERIFY(!progres_->isVisible());

    // Undone: the set the restore replaced is the newest backup now.
    lines = Restore(today + " (2)", QMessageBox::Yes);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(today + " (2)    "), qPrintable(lines[0]));
    QVERIFY2(!boxes_[0].text.contains(QString::fromUtf8("utracone")), qPrintable(boxes_[0].text));
    QCOMPARE(Current(), second);
    QCOMPARE(ShownTitle(), QString("GADAK"));
    QCOMPARE(BackupLine({"x", {2027, 1, 2}, 3, 1536}),
             QString::fromUtf8("2027-01-02 (3)    1,5 kB"));
  }

  void theLearningModeIsKeptForTheNextRun() {
    Uczsiezrozmowy1()->trigger();
    window_.reset();
    StartWindow();
    QVERIFY(!Uczsiezrozmowy1()->isChecked());
    QCOMPARE(ShownTitle(), QString("GADAK (bez nauki)"));
    Uczsiezrozmowy1()->trigger();
    window_.reset();
    StartWindow();
    QVERIFY(Uczsiezrozmowy1()->isChecked());
    QCOMPARE(ShownTitle(), QString("GADAK"));
  }

  QAction* Zlaodpowiedz1() { return window_->findChild<QAction*>("Zlaodpowiedz1"); }

  // «eee» has learnt «jak sie masz» `times` times, each «Jak sie masz»
  // answering the stock reply «eee?», and then «eee» itself. «eee» draws
  // «jak sie masz», and the files hold it all.
  void TeachJakSieMasz(int times) {
    SendLine("Czesc");
    for (int i = 0; i < times; ++i) SendLine("Jak sie masz");
    SendLine("eee");
    QCOMPARE(LogLines().constLast(), QString(" jak sie masz"));
    QTest::keyClick(Edit1(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window_->isWindowModified());
    boxes_.clear();
  }

  void wrongAnswerForgetsTheReplyAsAsked_data() {
    QTest::addColumn<int>("taught");
    QTest::addColumn<bool>("learning");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("left");  // times «eee» still has it afterwards
    const QStringList yes_no = {"Tak", "Nie"};
    const QStringList which = {QString::fromUtf8("Usuń odpowiedź"),
                               QString::fromUtf8("Usuń jedno powtórzenie"), "Nie"};
    QTest::newRow("taught once, Tak") << 1 << true << int(QMessageBox::Yes) << yes_no << 0;
    QTest::newRow("taught once, Nie") << 1 << true << int(QMessageBox::No) << yes_no << 1;
    QTest::newRow("taught once, not learning, Tak")
        << 1 << false << int(QMessageBox::Yes) << yes_no << 0;
    QTest::newRow("taught twice, every time")
        << 2 << true << int(QMessageBox::YesToAll) << which << 0;
    QTest::newRow("taught twice, once") << 2 << true << int(QMessageBox::Yes) << which << 1;
    QTest::newRow("taught twice, Nie") << 2 << true << int(QMessageBox::No) << which << 2;
  }

  // F8 asks with "Nie" the default, forgets what was chosen, and the same line
  // then draws the answer only while some of it is left.
  void wrongAnswerForgetsTheReplyAsAsked() {
    QFETCH(int, taught);
    QFETCH(bool, learning);
    QFETCH(int, answer);
    QFETCH(QStringList, buttons);
    QFETCH(int, left);
    TeachJakSieMasz(taught);
    if (!learning) Uczsiezrozmowy1()->trigger();
    const Tables before = Current();
    question_answer_ = static_cast<QMessageBox::StandardButton>(answer);
    QTest::keyClick(Edit1(), Qt::Key_F8);

    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].icon, QMessageBox::Question);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zapomnieć odpowiedź?"));
    QVERIFY2(boxes_[0].text.startsWith(
                 QString::fromUtf8("Na pewno zapomnieć odpowiedź „jak sie masz” na zdanie „eee” "
                                   "(razy: %1)?")
                     .arg(taught)),
             qPrintable(boxes_[0].text));
    QCOMPARE(boxes_[0].buttons, buttons);
    QCOMPARE(boxes_[0].default_button, QString("Nie"));
    const bool forgot = left < taught;
    QCOMPARE(Current() != before, forgot);
    QCOMPARE(window_->isWindowModified(), forgot);
    if (learning) QCOMPARE(ShownTitle(), QString(forgot ? "GADAK*" : "GADAK"));
    // Sentence 1 «eee» has learnt «jak sie masz», 2, before «eee» itself.
    std::vector<Taught> expected = {{1, 1}};
    if (left > 0) expected.insert(expected.begin(), {2, std::uint64_t(left)});
    QCOMPARE(LearntAnswers(*engine_, 1), expected);

    // Taken back, the reply is not what the next line answers.
    const AnswerTable answered = engine_->odpowiedzi;
    SendLine("eee");
    QCOMPARE(LogLines().constLast(), QString(left > 0 ? " jak sie masz" : " eee"));
    QCOMPARE(engine_->odpowiedzi == answered, forgot || !learning);
    SendLine("eee");
    QCOMPARE(engine_->odpowiedzi == answered, !learning);
  }

  void wrongAnswerHasNothingToForget_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("said");
    QTest::newRow("no reply yet")
        << ""
        << QString::fromUtf8("GADAK nie odpowiedział jeszcze na nic: nie ma czego zapomnieć.");
    QTest::newRow("a stock reply") << "stock"
                                   << QString::fromUtf8(
                                          "Ostatnia odpowiedź była jedną ze stałych odzywek "
                                          "GADAKA, a nie czymś, czego go nauczono: nie ma czego "
                                          "zapomnieć.");
    QTest::newRow("an idle remark after an answer")
        << "idle"
        << QString::fromUtf8(
               "Ostatnio GADAK odezwał się sam, a nie odpowiedział na Twoje słowa: nie ma czego "
               "zapomnieć.");
    QTest::newRow("an answer forgotten already")
        << "forgotten"
        << QString::fromUtf8("GADAK nie zna już tej odpowiedzi: nie ma czego zapomnieć.");
    QTest::newRow("an answer whose sentence the browser forgot")
        << "browser"
        << QString::fromUtf8("GADAK nie zna już tej odpowiedzi: nie ma czego zapomnieć.");
  }

  // The box says why, and nothing changes.
  void wrongAnswerHasNothingToForget() {
    QFETCH(QString, before);
    QFETCH(QString, said);
    if (before == "stock") SendLine("Czesc");
    if (before != "" && before != "stock") TeachJakSieMasz(1);
    if (before == "idle") FireTimer();
    if (before == "forgotten") QTest::keyClick(Edit1(), Qt::Key_F8);
    // «jak sie masz», sentence 2, goes: «eee» and its answer have new numbers.
    if (before == "browser") ForgetInBrowser(2, "UsunZdanie");
    window_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window_.get());
    boxes_.clear();
    const Tables tables = Current();
    const bool modified = window_->isWindowModified();
    QTest::keyClick(Edit1(), Qt::Key_F8);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].icon, QMessageBox::Information);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zła odpowiedź"));
    QCOMPARE(boxes_[0].text, said);
    QCOMPARE(boxes_[0].buttons, QStringList{"OK"});
    QCOMPARE(Current(), tables);
    QCOMPARE(window_->isWindowModified(), modified);
  }

  void wrongAnswerKeyRunsWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("control");
    for (const char* control : {"Edit1", "Memo1", "Button1"}) QTest::newRow(control) << control;
  }

  void wrongAnswerKeyRunsWhereverTheFocusIs() {
    QFETCH(QString, control);
    Edit1()->setText("ala ma kota");
    Edit1()->setCursorPosition(4);
    auto* focused = window_->findChild<QWidget*>(control);
    focused->setFocus();
    QSignalSpy triggered(Zlaodpowiedz1(), &QAction::triggered);
    QTest::keyClick(focused, Qt::Key_F8);
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(Edit1()->text(), QString("ala ma kota"));
    QCOMPARE(Edit1()->cursorPosition(), 4);
  }

  // F8 runs the item without the window putting its shortcuts first: no
  // editing control of this platform claims it.
  void noInputBoxTakesF8() {
    QLineEdit line("ala ma kota");
    QTextEdit text("ala ma kota");
    QPlainTextEdit plain("ala ma kota");
    for (QWidget* edit : std::initializer_list<QWidget*>{&line, &text, &plain}) {
      QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_F8, Qt::NoModifier);
      QCoreApplication::sendEvent(edit, &override);
      QVERIFY2(!override.isAccepted(), edit->metaObject()->className());
      QTest::keyClick(edit, Qt::Key_F8);
    }
    QCOMPARE(line.text(), QString("ala ma kota"));
    QCOMPARE(text.toPlainText(), QString("ala ma kota"));
    QCOMPARE(plain.toPlainText(), QString("ala ma kota"));
  }

  // Wherever the focus is, the keys change the log's text and nothing else.
  void textSizeKeysWorkWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("input box") << "Edit1";
    QTest::newRow("log") << "Memo1";
    QTest::newRow("button") << "Button1";
  }

  void textSizeKeysWorkWhereverTheFocusIs() {
    QFETCH(QString, control);
    SendLine("Czesc");
    const QString log = Memo1()->Text();
    Type(Edit1(), "ala");
    auto* focus = window_->findChild<QWidget*>(control);
    focus->setFocus();
    QCOMPARE(QApplication::focusWidget(), focus);
    const int usual = Memo1()->TextSize();
    QCOMPARE(usual, QApplication::font().pointSize());
    const struct {
      const char* name;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int points;
    } kCases[] = {
        {"Ctrl+plus", Qt::Key_Plus, Qt::ControlModifier, LargerTextSize(usual)},
        {"Ctrl+plus on the keypad", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier,
         LargerTextSize(LargerTextSize(usual))},
        {"Ctrl+minus", Qt::Key_Minus, Qt::ControlModifier, LargerTextSize(usual)},
        {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, usual},
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, LargerTextSize(usual)},
        {"Ctrl+minus on the keypad", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier,
         usual},
        {"Ctrl+minus again", Qt::Key_Minus, Qt::ControlModifier, SmallerTextSize(usual)},
    };
    for (const auto& c : kCases) {
      QTest::keyClick(focus, c.key, c.modifiers);
      QVERIFY2(Memo1()->TextSize() == c.points,
               qPrintable(QString("case %1: %2 points").arg(c.name).arg(Memo1()->TextSize())));
    }
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(Edit1()->text(), QString("ala"));
    QCOMPARE(Memo1()->Text(), log);
    // The input box and the button keep their size.
    QCOMPARE(Edit1()->font().pointSize(), usual);
  }

  void textSizeIsKeptForTheNextRun() {
    const int usual = Memo1()->TextSize();
    auto* larger = window_->findChild<QAction*>("Powiekszenie1");
    larger->trigger();
    larger->trigger();
    const int chosen = LargerTextSize(LargerTextSize(usual));
    QCOMPARE(Memo1()->TextSize(), chosen);
    window_.reset();
    StartWindow();
    QCOMPARE(Memo1()->TextSize(), chosen);
    window_->findChild<QAction*>("Pomniejszenie1")->trigger();
    QCOMPARE(Memo1()->TextSize(), LargerTextSize(usual));
    window_->findChild<QAction*>("Zwyklyrozmiar1")->trigger();
    QCOMPARE(Memo1()->TextSize(), usual);
    window_.reset();
    StartWindow();
    QCOMPARE(Memo1()->TextSize(), usual);
  }

  void idleRemarkCanComeWhileABoxIsOpen() {
    SendLine("Czesc");
    const int lines = LogLines().size();
    // Fires the timer from within the exit question. The remark must be written even though
    // close() has not returned, and the No that follows must still keep the window.
    while_question_open_ = [this] { FireTimer(); };
    window_->close();
    QCOMPARE(LogLines().size(), lines + 1);
    QVERIFY(window_->isVisible());
  }

 private:
  QTimer* QuietSave1() { return window_->findChild<QTimer*>("QuietSave1"); }
  // Lets the quiet save's wait end now.
  void FireQuietSave() {
    QVERIFY(QuietSave1()->isActive());
    Fire(QuietSave1());
  }
  // Whether the log's last line is `pattern`, with any time of day for "HH:MM".
  bool LastLogLineIs(QString pattern) {
    pattern = QRegularExpression::escape(pattern).replace("HH\\:MM", "\\d\\d:\\d\\d");
    const bool is = QRegularExpression("^" + pattern + "$").match(LogLines().last()).hasMatch();
    if (!is) qWarning("the log's last line: %s", qPrintable(LogLines().last()));
    return is;
  }

 private slots:
  // The quiet save's own timer, with an interval short enough to wait for:
  // the files are then what Ctrl+S writes, byte for byte.
  void quietSaveComesOnItsOwnAndWritesWhatCtrlSWould() {
    StartWindow(Tmain::kIdleInterval, 200ms);
    QVERIFY(!QuietSave1()->isActive());
    SendLine("Czesc");
    SendLine(QString::fromUtf8("Jak się masz"));
    QVERIFY(QuietSave1()->isActive());
    QVERIFY(!std::filesystem::exists(Dir() / "zdania.dat"));
    boxes_.clear();
    QSignalSpy timeouts(QuietSave1(), &QTimer::timeout);
    QVERIFY(timeouts.wait(10000));

    QVERIFY(boxes_.empty());
    QVERIFY(!progres_->isVisible());
    QVERIFY(!window_->isWindowModified());
    QCOMPARE(ShownTitle(), QString("GADAK"));
    QVERIFY(LastLogLineIs(QString::fromUtf8("Wiedza zapisana samoczynnie o HH:MM.")));
    QCOMPARE(ReadFile(Dir() / "zdania.dat").size(), engine_->zdania.size() * 80);
    const auto quiet = FolderFiles();
    QTest::keyClick(Edit1(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(boxes_.empty());
    QCOMPARE(FolderFiles(), quiet);
    // Nothing is unsaved, so nothing waits to be saved.
    QVERIFY(!QuietSave1()->isActive());
  }

  void quietSaveWaitsUntilNothingIsTyped() {
    QCOMPARE(QuietSave1()->interval(), 5 * 60 * 1000);
    Type(Edit1(), "x");  // nothing unsaved: nothing to wait for
    QVERIFY(!QuietSave1()->isActive());
    SendLine("Czesc");
    QVERIFY(QuietSave1()->isActive());
    // A wait this long is kept to whole seconds.
    QTRY_VERIFY(QuietSave1()->remainingTime() <= 5 * 60 * 1000 - 2000);
    Type(Edit1(), "a");
    QVERIFY(QuietSave1()->remainingTime() >= 5 * 60 * 1000 - 1000);

    // A forget in the browser is a change like a turn.
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    SendLine("Jak sie masz");
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QVERIFY(!QuietSave1()->isActive());
    ForgetInBrowser(1, "UsunOdpowiedz");
    QVERIFY(window_->isWindowModified());
    QVERIFY(QuietSave1()->isActive());
  }

  // A box waiting for an answer or long work with the progress window up may
  // be in the middle of a change: the quiet save waits another interval.
  void quietSaveWaitsForABoxOrLongWork() {
    SendLine("Czesc");
    while_question_open_ = [this] { FireQuietSave(); };
    window_->close();
    QVERIFY(window_->isVisible());
    progres_->show();
    FireQuietSave();
    progres_->hide();
    QVERIFY(!std::filesystem::exists(Dir() / "zdania.dat"));
    QVERIFY(window_->isWindowModified());
    // Fired, a single shot stops; it runs again only when started anew.
    QVERIFY(QuietSave1()->isActive());

    FireQuietSave();
    QVERIFY(!window_->isWindowModified());
    QCOMPARE(ReadFile(Dir() / "zdania.dat").size(), engine_->zdania.size() * 80);
  }

  void failedQuietSaveIsLoggedOnceAndTheExitQuestionTakesOver() {
    StartSaved();
    const auto saved = FolderFiles();
    const QString failed = QString::fromUtf8(
        "Nie zapisano wiedzy samoczynnie o HH:MM: Nie udało się utworzyc pliku z listą słów! "
        "folder wiedzy jest zajęty przez inną kopię GADAKA, spróbuj za chwilę");
    {
      // Another copy holds the folder all along.
      LockRefusal refusal;
      const std::unique_ptr<FolderLock> other = DefaultFileLayer().LockFolder(Dir(), &refusal);
      QVERIFY(other != nullptr);
      SendLine("Hej");
      FireQuietSave();
      QVERIFY(boxes_.empty());
      QVERIFY(!progres_->isVisible());
      QVERIFY(LastLogLineIs(failed));
      QVERIFY(window_->isWindowModified());
      QCOMPARE(FolderFiles(), saved);
      // Tried again after the next change, and not logged again.
      const int lines = LogLines().size();
      SendLine("Witaj");
      FireQuietSave();
      QCOMPARE(LogLines().size(), lines + 2);  // the turn's own lines
      QVERIFY(boxes_.empty());
    }
    SendLine("Czesc");
    FireQuietSave();
    QVERIFY(LastLogLineIs(QString::fromUtf8("Wiedza zapisana samoczynnie o HH:MM.")));
    QVERIFY(!window_->isWindowModified());
    QCOMPARE(ReadFile(Dir() / "zdania.dat").size(), engine_->zdania.size() * 80);

    // After a save that worked, the next failure is logged again.
    LockRefusal refusal;
    std::unique_ptr<FolderLock> other = DefaultFileLayer().LockFolder(Dir(), &refusal);
    QVERIFY(other != nullptr);
    SendLine("Hej");
    FireQuietSave();
    QVERIFY(LastLogLineIs(failed));
    QVERIFY(boxes_.empty());
    // Closing saves first as it always has, and asks after its failure.
    exit_answer_ = QMessageBox::Yes;
    window_->close();
    QCOMPARE(boxes_.size(), 3);
    QCOMPARE(boxes_[1].icon, QMessageBox::Critical);
    QCOMPARE(boxes_[2].caption, QString::fromUtf8("Zakończyc GADKA?"));
    QVERIFY(window_->isVisible());
  }

  void quietSaveLeavesWhatASaveWouldAskAbout_data() {
    QTest::addColumn<bool>("busy_load");
    QTest::newRow("another copy saved since") << false;
    QTest::newRow("the load found the folder busy") << true;
  }

  // A save that would ask first (files another copy saved, files it never
  // read) is not made quietly: the files stay, the log says so once, and
  // Ctrl+S still asks.
  void quietSaveLeavesWhatASaveWouldAskAbout() {
    QFETCH(bool, busy_load);
    SendLine("Czesc");
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    if (busy_load) {
      LearnThenLoadABusyFolder();
    } else {
      QVERIFY(testing::AnotherCopyLearnsAndSaves(Dir(), "inna kopia"));
    }
    const auto before = FolderFiles();
    SendLine("Witaj");
    boxes_.clear();
    FireQuietSave();
    QVERIFY(boxes_.empty());
    QCOMPARE(FolderFiles(), before);
    QVERIFY(window_->isWindowModified());
    QVERIFY(LastLogLineIs(QString::fromUtf8(
        "Nie zapisano wiedzy samoczynnie o HH:MM: zapis musi zapytać, co zrobić z plikami "
        "wiedzy. Zapisz ją sam (Ctrl+S).")));
    const int lines = LogLines().size();
    SendLine("Hej");
    FireQuietSave();
    QCOMPARE(LogLines().size(), lines + 2);
    QCOMPARE(FolderFiles(), before);

    warning_answer_ = busy_load ? QMessageBox::No : QMessageBox::Cancel;
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zapisz wiedzę"));
    QCOMPARE(FolderFiles(), before);
  }

 private:
  enum class AtSessionEnd { kNothingUnsaved, kUnsaved, kAnotherCopySaved, kBusyLoad, kSaveFails };

 private slots:
  void sessionEndSavesWithoutAQuestion_data() {
    QTest::addColumn<AtSessionEnd>("at_end");
    QTest::newRow("nothing unsaved") << AtSessionEnd::kNothingUnsaved;
    QTest::newRow("unsaved") << AtSessionEnd::kUnsaved;
    QTest::newRow("another copy saved since: both kept") << AtSessionEnd::kAnotherCopySaved;
    QTest::newRow("the load found the folder busy") << AtSessionEnd::kBusyLoad;
    QTest::newRow("the save fails") << AtSessionEnd::kSaveFails;
  }

  // What the session manager's request runs: a save without a box, and a
  // window that then closes without its exit question.
  void sessionEndSavesWithoutAQuestion() {
    QFETCH(AtSessionEnd, at_end);
    SendLine("Czesc");
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    if (at_end == AtSessionEnd::kBusyLoad) {
      LearnThenLoadABusyFolder();
    } else if (at_end != AtSessionEnd::kNothingUnsaved) {
      SendLine("Hej");
    }
    std::array<std::string, 3> other_copy;
    if (at_end == AtSessionEnd::kAnotherCopySaved) {
      QVERIFY(testing::AnotherCopyLearnsAndSaves(Dir(), "inna kopia"));
      other_copy = KnowledgeFiles();
    }
    const auto before = FolderFiles();
    if (at_end == AtSessionEnd::kSaveFails) {
      std::filesystem::remove(Dir() / "slowa.dat");
      std::filesystem::create_directory(Dir() / "slowa.dat");
    }
    const int lines = LogLines().size();
    boxes_.clear();

    const bool saved = window_->SaveAtSessionEnd();
    QCOMPARE(saved, at_end != AtSessionEnd::kSaveFails && at_end != AtSessionEnd::kBusyLoad);
    QVERIFY(boxes_.empty());
    QVERIFY(!progres_->isVisible());
    QCOMPARE(window_->isWindowModified(), !saved);
    switch (at_end) {
      case AtSessionEnd::kNothingUnsaved:
        QCOMPARE(FolderFiles(), before);
        QCOMPARE(LogLines().size(), lines);
        break;
      case AtSessionEnd::kAnotherCopySaved:
        QTRY_VERIFY(!RemovingReleasedNames());
        QCOMPARE(KnowledgeFiles(".kopia"), other_copy);
        [[fallthrough]];
      case AtSessionEnd::kUnsaved:
        QVERIFY(LastLogLineIs(QString::fromUtf8("Wiedza zapisana przed końcem sesji o HH:MM.")));
        QCOMPARE(ReadFile(Dir() / "zdania.dat").size(), engine_->zdania.size() * 80);
        break;
      case AtSessionEnd::kBusyLoad:
        QVERIFY(LastLogLineIs(QString::fromUtf8(
            "Nie zapisano wiedzy przed końcem sesji o HH:MM: zapis musi zapytać, co zrobić z "
            "plikami wiedzy. Zapisz ją sam (Ctrl+S).")));
        QCOMPARE(FolderFiles(), before);
        break;
      case AtSessionEnd::kSaveFails:
        QVERIFY(LastLogLineIs(QString::fromUtf8(
            "Nie zapisano wiedzy przed końcem sesji o HH:MM: Nie udało się utworzyc pliku z "
            "listą słów! w tym miejscu jest folder")));
        QCOMPARE(ReadFile(Dir() / "zdania.dat"), before.at("zdania.dat"));
        QCOMPARE(ReadFile(Dir() / "odpwdz.dat"), before.at("odpwdz.dat"));
        break;
    }
    if (saved) {
      // Byte for byte what Ctrl+S writes.
      const auto written = FolderFiles();
      window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
      QCOMPARE(FolderFiles(), written);
    }

    window_->close();
    if (saved) {
      QVERIFY(boxes_.empty());
      QVERIFY(!window_->isVisible());
    } else {
      QCOMPARE(boxes_.size(), 1);  // the exit question, answered "Nie"
      QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zakończyc GADKA?"));
      QVERIFY(window_->isVisible());
    }
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Settings of its own, never the user's: a name no program uses and, where
  // they are files, a folder that goes with the run.
  QApplication::setApplicationName("GADAK-fmain-test");
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  if (!gadak::InstallPolishTranslation(app)) {
    qCritical("Qt's Polish translation is not installed");
    return 1;
  }
  gadak::FmainTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "fmain_test.moc"
