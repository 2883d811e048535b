// The knowledge browser driven from the keyboard on a real X server: every key
// is pressed through the server (tests/server_keys.h), so it reaches the
// windows as a user's key does, through the server's keyboard layout and Qt's
// xcb platform, and the keyboard moves between the browser and the chat
// window as the server moves it, with no window manager to help.
// scripts/test-x11.sh runs it under Xvfb; anywhere else it skips.
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/tables.h"
#include "tests/browser_controls.h"
#include "tests/server_keys.h"
#include "tests/x11_suite.h"
#include "ui/file_dialog.h"
#include "ui/fmain.h"
#include "ui/fwiedza.h"
#include "ui/message_box.h"
#include "ui/teach_preview.h"

namespace gadak {
namespace {

// Dialogues taught at the start, UTF-8: «cześć» (sentence 0) has learnt
// «siema» once and «spadaj» twice.
constexpr char kLessons[] =
    "cześć\nsiema\n\ncześć\nspadaj\n\ncześć\nspadaj\n\nŁódź\ncześć\n\nco tam\nnic\n";

// True when the X server shows the row of `index` in the colour of a chosen
// row, looked at near its right end, past its text.
bool DrawnChosen(const QAbstractItemView* view, const QModelIndex& index) {
  const QRect row = view->visualRect(index);
  const QPoint at = view->viewport()->mapToGlobal(QPoint(row.right() - 4, row.center().y()));
  const QColor seen = QGuiApplication::primaryScreen()
                          ->grabWindow(0, at.x(), at.y(), 1, 1)
                          .toImage()
                          .pixelColor(0, 0);
  const QColor chosen = view->palette().color(QPalette::Active, QPalette::Highlight);
  constexpr int kTolerance = 8;
  return std::abs(seen.red() - chosen.red()) <= kTolerance &&
         std::abs(seen.green() - chosen.green()) <= kTolerance &&
         std::abs(seen.blue() - chosen.blue()) <= kTolerance;
}

QString Selected(QTreeWidget* tree) {
  const QList<QTreeWidgetItem*> items = tree->selectedItems();
  return items.isEmpty() ? QString() : items.first()->text(0);
}

}  // namespace

using testing::Column;

class FwiedzaKeysX11Test : public QObject, private testing::BrowserControls {
  Q_OBJECT

 private:
  std::unique_ptr<ServerKeys> keys_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Tmain> main_;
  QStringList boxes_;  // the captions of the boxes shown, in order

  QLineEdit* Edit1() { return main_->findChild<QLineEdit*>("Edit1"); }
  bool Keys(const QStringList& chords) { return keys_->Keys(chords); }
  bool Type(const QString& text) { return keys_->Type(text); }
  // Presses Tab until the keyboard is on control `name`, at most `times`.
  bool TabTo(const QString& name, int times = 10) {
    for (int i = 0; i < times && FocusName() != name; ++i) {
      if (!Keys({"Tab"})) return false;
    }
    return FocusName() == name;
  }

 private slots:
  void initTestCase() {
    keys_ = std::make_unique<ServerKeys>();
    QVERIFY2(keys_->Error().isEmpty(), qPrintable(keys_->Error()));
  }

  // The chat window on a new folder, taught kLessons by Ctrl+L, and the
  // browser opened from it by Ctrl+P, with the keyboard in its search field.
  void init() {
    QSettings(QSettings::UserScope, "GADAK", QCoreApplication::applicationName()).clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    boxes_.clear();
    // The first start's box says there is no knowledge yet; the questions
    // are declined.
    SetMessageBoxAnswer([this](QMessageBox& box) {
      boxes_ << box.windowTitle();
      return box.button(QMessageBox::Ok) != nullptr ? QMessageBox::Ok : QMessageBox::No;
    });
    const QString lessons = dir_->filePath("lekcje.txt");
    QFile file(lessons);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(kLessons) > 0);
    file.close();
    SetOpenFileAnswer([lessons](const QString&) { return lessons; });

    engine_ = std::make_unique<Engine>();
    main_ = std::make_unique<Tmain>(*engine_, dir_->path().toStdU16String());
    main_->show();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    SetLessonPreviewAnswer(
        [](QDialog& preview) { preview.findChild<QPushButton*>("Naucz")->click(); });
    QVERIFY(keys_->keyboard().Press("Control_L+l"));
    QTRY_COMPARE(engine_->zdania.size(), std::size_t{6});
    SetLessonPreviewAnswer(nullptr);
    boxes_.clear();
    QVERIFY(keys_->keyboard().Press("Control_L+p"));
    QTRY_VERIFY((browser_ = main_->findChild<Twiedza*>()) != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(browser_));
    QTRY_COMPARE(FocusName(), QString("Szukaj"));
  }

  void cleanup() {
    browser_ = nullptr;
    main_.reset();
    engine_.reset();
    dir_.reset();
    SetMessageBoxAnswer(nullptr);
    SetOpenFileAnswer(nullptr);
  }

  // Tab round the window and back with nothing chosen, then with an answer
  // chosen by Down and Space: the keyboard goes where it reads, and nothing
  // chosen changes on the way.
  void tabGoesRoundAndDownGoesIntoTheList() {
    const QStringList lists = {"Zdania", "Odpowiedzi", "Pytania"};
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
      QVERIFY(Keys({"Tab"}));
      seen << FocusName();
    }
    QCOMPARE(seen, (lists + QStringList{"Zamknij", "Szukaj"}));
    QCOMPARE(ChosenRow(), QString());
    QCOMPARE(Zdanie()->text(), QString::fromUtf8("Wybierz zdanie z listy."));

    QVERIFY(Type("a"));
    QVERIFY(Keys({"Down"}));
    QCOMPARE(FocusName(), QString("Zdania"));
    QCOMPARE(ChosenRow(), QString(" siema"));
    QVERIFY(Keys({"Up", "Up", "Down"}));
    QCOMPARE(ChosenRow(), QString(" spadaj"));
    QVERIFY(Keys({"Shift_L+Tab", "BackSpace"}));
    QCOMPARE(Szukaj()->text(), QString());
    // A new search chooses nothing; Down finds the first row, «cześć».
    QVERIFY(Keys({"Down", "Tab", "Down", "Down", "space"}));
    QCOMPARE(ChosenRow(), QString::fromUtf8(" cześć"));
    QCOMPARE(Selected(Odpowiedzi()), QString(" spadaj"));

    seen.clear();
    for (int i = 0; i < 7; ++i) {
      QVERIFY(Keys({"Shift_L+Tab"}));
      seen << FocusName();
    }
    // «cześć» is sentence 0: "Usuń zdanie" stays grey and is passed over.
    QCOMPARE(seen, (QStringList{"Zdania", "Szukaj", "Zamknij", "UsunPowtorzenie", "UsunOdpowiedz",
                                "Pytania", "Odpowiedzi"}));
    QCOMPARE(ChosenRow(), QString::fromUtf8(" cześć"));
    QCOMPARE(Selected(Odpowiedzi()), QString(" spadaj"));
    QCOMPARE(boxes_, QStringList{});
  }

  void deleteAsksWhatIsChosen_data() {
    QTest::addColumn<QStringList>("chords");  // from the search field
    QTest::addColumn<QStringList>("asked");
    const QStringList none;
    QTest::newRow("in the list, «spadaj»") << QStringList{"Down", "Down", "Down", "Delete"}
                                           << QStringList{QString::fromUtf8("Zapomnieć zdanie?")};
    QTest::newRow("in the list, sentence 0") << QStringList{"Down", "Delete"} << none;
    QTest::newRow("in the answers, «spadaj»")
        << QStringList{"Down", "Tab", "Down", "Down", "Delete"}
        << QStringList{QString::fromUtf8("Zapomnieć odpowiedź?")};
    QTest::newRow("in the answers, none chosen") << QStringList{"Down", "Tab", "Delete"} << none;
    QTest::newRow("Space on the answer's button")
        << QStringList{"Down", "Tab", "Down", "Tab", "Tab", "space"}
        << QStringList{QString::fromUtf8("Zapomnieć odpowiedź?")};
    QTest::newRow("Enter on the answer's button")
        << QStringList{"Down", "Tab", "Down", "Tab", "Tab", "Return"}
        << QStringList{QString::fromUtf8("Zapomnieć odpowiedź?")};
  }

  // The question comes from inside the key's handling: the keys go without a
  // wait for the program, which then shows the box and is answered "Nie".
  void deleteAsksWhatIsChosen() {
    QFETCH(QStringList, chords);
    QFETCH(QStringList, asked);
    const std::size_t sentences = engine_->zdania.size();
    for (const QString& chord : chords) QVERIFY(keys_->keyboard().Press(chord));
    QVERIFY(Keys({}));
    QTRY_COMPARE(boxes_, asked);
    QCOMPARE(engine_->zdania.size(), sentences);
  }

  void escapeAndZamknijClose_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("chord");
    QTest::newRow("Escape in the search field") << "Szukaj"
                                                << "Escape";
    QTest::newRow("Escape in the list") << "Zdania"
                                        << "Escape";
    QTest::newRow("Escape in the answers") << "Odpowiedzi"
                                           << "Escape";
    QTest::newRow("Space on Zamknij") << "Zamknij"
                                      << "space";
    QTest::newRow("Enter on Zamknij") << "Zamknij"
                                      << "Return";
  }

  // Closed, the browser hands the keyboard back to the chat window's input
  // box, where the next letters land; Ctrl+P opens it again.
  void escapeAndZamknijClose() {
    QFETCH(QString, from);
    QFETCH(QString, chord);
    QVERIFY(Keys({"Down"}));
    QVERIFY(TabTo(from));
    QVERIFY(Keys({chord}));
    QTRY_VERIFY(!browser_->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    QVERIFY2(Type("hej"), "the keys reached no window of the program");
    QCOMPARE(Edit1()->text(), QString("hej"));
    QVERIFY(keys_->keyboard().Press("Control_L+p"));
    QVERIFY(QTest::qWaitForWindowActive(browser_));
    QCOMPARE(ChosenRow(), QString::fromUtf8(" cześć"));
    QCOMPARE(boxes_, QStringList{});
  }

  // What the buttons act on is what the screen shows chosen: the answer the
  // keyboard is on after Tab is not drawn chosen and greys the buttons; Space
  // draws it chosen and they wake.
  void theButtonsWakeForWhatIsDrawnChosen() {
    QVERIFY(Keys({"Down", "Tab"}));
    QCOMPARE(FocusName(), QString("Odpowiedzi"));
    const QModelIndex sentence = Zdania()->model()->index(0, 0);
    const QModelIndex answer = Odpowiedzi()->model()->index(0, 0);
    QTRY_VERIFY(DrawnChosen(Zdania(), sentence));
    QVERIFY(!DrawnChosen(Odpowiedzi(), answer));
    QVERIFY(!Button("UsunOdpowiedz")->isEnabled());
    QVERIFY(!Button("UsunPowtorzenie")->isEnabled());
    QVERIFY(Keys({"space"}));
    QTRY_VERIFY(DrawnChosen(Odpowiedzi(), answer));
    QVERIFY(DrawnChosen(Zdania(), sentence));
    QVERIFY(Button("UsunOdpowiedz")->isEnabled());
    QVERIFY(Button("UsunPowtorzenie")->isEnabled());
  }

  // Ctrl+S saves from the browser's search field, as from the chat window,
  // and leaves the keyboard there with nothing typed.
  void ctrlSSavesFromTheBrowser() {
    QVERIFY(main_->isWindowModified());  // taught since the (missing) files were read
    QVERIFY(keys_->keyboard().Press("Control_L+s"));
    QTRY_VERIFY(!main_->isWindowModified());
    for (const char* name : {"slowa.dat", "zdania.dat", "odpwdz.dat"}) {
      QVERIFY2(QFileInfo(dir_->filePath(name)).size() > 0, name);
    }
    QCOMPARE(boxes_, QStringList());
    QTRY_COMPARE(QApplication::activeWindow(), browser_);
    QCOMPARE(FocusName(), QString("Szukaj"));
    QCOMPARE(Szukaj()->text(), QString());
  }

  // A line typed in the chat window shows in the browser's answers at once,
  // and the answer chosen there stays chosen.
  void aTypedLineShowsAtOnce() {
    // Tab marks the first answer as the keyboard's; Space chooses it.
    QVERIFY(Keys({"Down", "Tab", "space"}));
    QCOMPARE(Selected(Odpowiedzi()), QString(" siema"));
    engine_->ostatnie = 0;  // as if the program had just said «cześć»
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    QVERIFY(Type("witaj"));
    QVERIFY(Keys({"Return"}));
    QTRY_COMPARE(Column(Odpowiedzi(), 0), (QStringList{" siema", " spadaj", " witaj"}));
    QCOMPARE(ChosenRow(), QString::fromUtf8(" cześć"));
    QCOMPARE(Selected(Odpowiedzi()), QString(" siema"));
    QVERIFY(Button("UsunOdpowiedz")->isEnabled());
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  return gadak::testing::RunOnTheServer<gadak::FwiedzaKeysX11Test>("fwiedza_keys_x11_test", argc,
                                                                   argv);
}

#include "fwiedza_keys_x11_test.moc"
