/*
 * Drives the knowledge browser Twiedza with keys, clicks and scripted answers to its message
 * boxes, and compares its lists with the engine's tables. Most tests open the browser alone on an
 * engine taught directly; the last one opens it from the chat window Tmain, on knowledge saved to
 * a temporary folder, and changes the tables beneath it. `browser_` names the window under test in
 * both setups, and the helpers find their widgets through it. init() builds a fresh engine and
 * window for each test, and cleanup() destroys the windows before the engine they refer to.
 */
#include "ui/fwiedza.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/browse.h"
#include "engine/teach.h"
#include "engine/words_sentences.h"
#include "knowledge/knowledge_files.h"
#include "tests/quiet_screen.h"
#include "tests/typing.h"
#include "ui/fmain.h"
#include "ui/message_box.h"
#include "ui/polish.h"
#include "ui/qt_text.h"

namespace gadak {
namespace {

// Dialogues in Windows-1250, a blank line between them.
constexpr std::string_view kLessons =
    "cze\234\346\nsiema\n\n"
    "cze\234\346\nspadaj\n\n"
    "cze\234\346\nspadaj\n\n"
    "\243\363d\237\ncze\234\346\n\n"
    "co tam\nnic\n";

// The first sentences they make, in the order learnt.
enum : std::uint32_t { kCzesc, kSiema, kSpadaj };

// What a message box showed at the moment it was answered, since the box itself is gone when a
// test looks. `default_button` stays empty if the box has none.
struct ShownBox {
  QString caption;
  QString text;
  QStringList buttons;
  QString default_button;
};

// Questions, each with its answer: far more sentences than the list shows at
// once, and than kLessons make.
constexpr std::size_t kManyQuestions = 2000;
std::string ManyLessons() {
  std::string lessons;
  for (std::size_t n = 1; n <= kManyQuestions; ++n) {
    // No two texts are alike, so 2000 questions make 4000 sentences, and the tests can count on 2
    // * kManyQuestions. Question n gets the number 2n - 2 and its answer the next one.
    lessons += "pytanie " + std::to_string(n) + "\nodpowiedz " + std::to_string(n) + "\n\n";
  }
  return lessons;
}

void Learn(Engine& engine, std::string_view lessons) {
  Lesson lesson;
  for (std::string_view rest = lessons; !rest.empty();) {
    // Every line, the last included, must end in a newline. Without one, find gives npos, end + 1
    // wraps to 0 and nothing would be cut from `rest`. An empty line is passed on as well, as it
    // separates dialogues.
    const std::size_t end = rest.find('\n');
    LearnLine(engine, rest.substr(0, end), lesson);
    rest.remove_prefix(end + 1);
  }
}

QStringList Column(QTreeWidget* tree, int column) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(column);
  return texts;
}

}  // namespace

class FwiedzaTest : public QObject {
  Q_OBJECT

 public:
  // The ways in which the tables change beneath an open browser: a load of fewer or more
  // sentences, a turn in the chat window, and a removal made in the browser itself.
  enum class Change { kLoadSmaller, kLoadLarger, kTurn, kForgetInBrowser };

 private:
  // Declared before the windows, so that it is destroyed after them even if cleanup() did not run.
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Twiedza> window_;  // the browser on its own
  // Or the browser opened from the chat window, on the knowledge in dir_.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Tmain> main_;
  // Not owned: it points either into `window_` or to a child of `main_`, and must be set again
  // whenever those are replaced.
  Twiedza* browser_ = nullptr;  // the one under test
  QList<ShownBox> boxes_;
  // Given to whichever box comes up, and read only then, so a test may set it after init().
  QMessageBox::StandardButton answer_ = QMessageBox::No;

  QLineEdit* Szukaj() { return browser_->findChild<QLineEdit*>("Szukaj"); }
  QTableView* Zdania() { return browser_->findChild<QTableView*>("Zdania"); }
  QLabel* Zdanie() { return browser_->findChild<QLabel*>("Zdanie"); }
  QTreeWidget* Odpowiedzi() { return browser_->findChild<QTreeWidget*>("Odpowiedzi"); }
  QTreeWidget* Pytania() { return browser_->findChild<QTreeWidget*>("Pytania"); }
  QPushButton* Button(const char* name) { return browser_->findChild<QPushButton*>(name); }

  QStringList ListedTexts() {
    QStringList texts;
    // Read from the model, so rows scrolled out of sight are included too.
    const QAbstractItemModel* model = Zdania()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      texts << model->index(row, 0).data().toString();
    }
    return texts;
  }

  // Chooses the listed sentence whose text is `text`, as a click would.
  void Choose(const QString& text) {
    const QAbstractItemModel* model = Zdania()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      if (index.data().toString() == text) {
        // An item view takes its clicks on the viewport, in the viewport's coordinates. The row
        // must be in view for the click to land, which the comparison after it confirms.
        QTest::mouseClick(Zdania()->viewport(), Qt::LeftButton, {},
                          Zdania()->visualRect(index).center());
        QCOMPARE(Zdania()->currentIndex(), index);
        return;
      }
    }
    // QFAIL leaves only this helper. The calling test goes on, but is already marked as failed.
    QFAIL(qPrintable("not listed: " + text));
  }

  void ChooseAnswer(const QString& text) {
    const QList<QTreeWidgetItem*> found = Odpowiedzi()->findItems(text, Qt::MatchExactly, 0);
    // An answer taught several times is still a single row, with its count in column 1, so exactly
    // one match is expected.
    QCOMPARE(found.size(), 1);
    Odpowiedzi()->setCurrentItem(found[0]);
  }

  // UTF-16 converts to a path on every platform without passing through a narrow encoding that
  // might lose letters.
  std::filesystem::path Dir() const { return dir_->path().toStdU16String(); }

  // Writes the knowledge that `lessons` teach into the window's folder.
  void SaveSet(std::string_view lessons) {
    // A separate engine, so that the window under test can get this knowledge only from the files.
    Engine taught;
    Learn(taught, lessons);
    testing::QuietScreen screen;
    QVERIFY(SaveKnowledge(taught, Dir(), screen, screen));
    QCOMPARE(screen.errors, 0);
  }

  // `s` must be below zdania.size(). The text begins with a space, as in " nic", which is why the
  // expected lists have one.
  QString Text(std::uint32_t s) { return FromCp1250(RenderSentence(*engine_, engine_->zdania[s])); }
  // What the browser must list with nothing searched for: every sentence.
  QStringList EveryText() {
    QStringList texts;
    for (std::uint32_t s = 0; s < engine_->zdania.size(); ++s) texts << Text(s);
    return texts;
  }
  QString Shown(std::uint32_t s) {
    QString text = Text(s);
    // mid(1) drops the leading space: sentence 5, " nic", gives „nic” after "Zdanie nr 5: ".
    return QString::fromUtf8("Zdanie nr %1: „%2”").arg(s).arg(text.mid(1));
  }
  QStringList Answers(std::uint32_t s) {
    QStringList texts;
    for (const Taught& t : LearntAnswers(*engine_, s)) texts << Text(t.sentence);
    return texts;
  }
  // The sentence the browser shows, read back from its label.
  std::uint32_t ShownNumber() {
    const QString label = Zdanie()->text();
    // Of "Zdanie nr 5: „nic”" the third word is "5:", and without its colon it reads as 5. A label
    // without a number also gives 0, so the caller compares the whole label as well.
    return label.section(' ', 2, 2).chopped(1).toUInt();
  }
  void ActivateMain() {
    // Shortcuts reach only the active window. The browser shares the main
    // window's activation, so asking the main window whether it is active
    // would not tell.
    main_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), main_.get());
  }

 private slots:
  void init() {
    engine_ = std::make_unique<Engine>();
    Learn(*engine_, kLessons);
    // The ten lines of kLessons hold "cześć" four times and "spadaj" twice, which leaves six
    // different sentences.
    QCOMPARE(engine_->zdania.size(), std::size_t{6});
    boxes_.clear();
    answer_ = QMessageBox::No;
    SetMessageBoxAnswer([this](QMessageBox& box) {
      ShownBox shown{box.windowTitle(), box.text(), {}, {}};
      // The button texts may carry a mnemonic mark, so "&Tak" and "Tak" are made to compare equal.
      for (QAbstractButton* b : box.buttons()) shown.buttons << b->text().remove('&');
      if (box.defaultButton() != nullptr)
        shown.default_button = box.defaultButton()->text().remove('&');
      boxes_ << shown;
      return answer_;
    });
    window_ = std::make_unique<Twiedza>(*engine_, nullptr);
    browser_ = window_.get();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() {
    // The order matters: both windows hold on to the engine, and the chat window also works in the
    // folder, so the windows go first.
    browser_ = nullptr;
    window_.reset();
    main_.reset();
    engine_.reset();
    dir_.reset();
    SetMessageBoxAnswer(nullptr);
  }

  void filterAsYouType_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    // The order is that of the sentence numbers, 0 to 5, which the list keeps when it is filtered.
    const QString all[] = {" cześć", " siema", " spadaj", " Łódź", " co tam", " nic"};
    QTest::newRow("nothing") << "" << QStringList(std::begin(all), std::end(all));
    QTest::newRow("a Polish letter") << "ś" << QStringList{" cześć"};
    // Folding case must work beyond ASCII: "łó" has to match "Łó".
    QTest::newRow("small letters find a capital") << "łó" << QStringList{" Łódź"};
    QTest::newRow("capitals find small letters") << "CO T" << QStringList{" co tam"};
    QTest::newRow("across words") << "o t" << QStringList{" co tam"};
    QTest::newRow("in several") << "a" << QStringList{" siema", " spadaj", " co tam"};
    QTest::newRow("nowhere") << "xyz" << QStringList{};
  }

  void filterAsYouType() {
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    testing::Type(Szukaj(), typed);
    QCOMPARE(ListedTexts(), listed);
    // Taking the letters back brings every sentence back.
    Szukaj()->clear();
    QCOMPARE(ListedTexts().size(), 6);
  }

  void choosingASentenceShowsItsAnswersAndWhatItAnswered() {
    Choose(" cześć");
    // Only what was taught inside a dialogue is listed. "Łódź" and "co tam" open dialogues of
    // their own, and do not appear as answers to anything here.
    QCOMPARE(Column(Odpowiedzi(), 0), (QStringList{" siema", " spadaj"}));
    QCOMPARE(Column(Odpowiedzi(), 1), (QStringList{"1", "2"}));
    QCOMPARE(Column(Pytania(), 0), QStringList{" Łódź"});
    QCOMPARE(Column(Pytania(), 1), QStringList{"1"});
    // Sentence 0 is what the first line of a run answers: it stays.
    QVERIFY(!Button("UsunZdanie")->isEnabled());
    // No answer is chosen yet, so there is nothing this button could remove.
    QVERIFY(!Button("UsunOdpowiedz")->isEnabled());

    Choose(" spadaj");
    // "spadaj" ended both its dialogues, so it has no answers, but it answered "cześć" twice.
    QCOMPARE(Odpowiedzi()->topLevelItemCount(), 0);
    QCOMPARE(Column(Pytania(), 0), QStringList{" cześć"});
    QCOMPARE(Column(Pytania(), 1), QStringList{"2"});
    QVERIFY(Button("UsunZdanie")->isEnabled());
  }

  void forgetAnAnswer_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("times");
    // "spadaj" was taught twice as the answer to "cześć". Removing every repeat takes its row
    // away, removing one lowers the count from 2 to 1, and Nie changes nothing.
    QTest::newRow("every repeat, Tak")
        << "UsunOdpowiedz" << int(QMessageBox::Yes) << QStringList{" siema"} << QStringList{"1"};
    QTest::newRow("one repeat, Tak") << "UsunPowtorzenie" << int(QMessageBox::Yes)
                                     << QStringList{" siema", " spadaj"} << QStringList{"1", "1"};
    QTest::newRow("every repeat, Nie") << "UsunOdpowiedz" << int(QMessageBox::No)
                                       << QStringList{" siema", " spadaj"} << QStringList{"1", "2"};
    QTest::newRow("one repeat, Nie") << "UsunPowtorzenie" << int(QMessageBox::No)
                                     << QStringList{" siema", " spadaj"} << QStringList{"1", "2"};
  }

  void forgetAnAnswer() {
    QFETCH(QString, button);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    QFETCH(QStringList, times);
    answer_ = static_cast<QMessageBox::StandardButton>(answer);
    Choose(" cześć");
    ChooseAnswer(" spadaj");
    QTest::mouseClick(Button(qPrintable(button)), Qt::LeftButton);

    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zapomnieć odpowiedź?"));
    QVERIFY2(boxes_[0].text.contains(QString::fromUtf8("„spadaj” na zdanie „cześć”")),
             qPrintable(boxes_[0].text));
    QCOMPARE(boxes_[0].buttons, (QStringList{"Tak", "Nie"}));
    // Nie as the default means that pressing Enter without reading does not remove anything.
    QCOMPARE(boxes_[0].default_button, QString("Nie"));
    QCOMPARE(Column(Odpowiedzi(), 0), left);
    QCOMPARE(Column(Odpowiedzi(), 1), times);
    // The window shows what the engine now holds.
    QStringList held, held_times;
    // The sentence numbers still hold here, because removing an answer takes nothing out of the
    // sentence table. A sentence other than the two expected shows up as "?".
    for (const Taught& t : LearntAnswers(*engine_, kCzesc)) {
      held << (t.sentence == kSiema ? " siema" : t.sentence == kSpadaj ? " spadaj" : "?");
      held_times << QString::number(t.times);
    }
    QCOMPARE(held, left);
    QCOMPARE(held_times, times);
  }

  void forgetASentence_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("Tak") << int(QMessageBox::Yes)
                         << QStringList{" cześć", " siema", " Łódź", " co tam", " nic"};
    QTest::newRow("Nie") << int(QMessageBox::No)
                         << QStringList{" cześć", " siema", " spadaj", " Łódź", " co tam", " nic"};
  }

  void forgetASentence() {
    QFETCH(int, answer);
    QFETCH(QStringList, listed);
    answer_ = static_cast<QMessageBox::StandardButton>(answer);
    Choose(" spadaj");
    QTest::mouseClick(Button("UsunZdanie"), Qt::LeftButton);

    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, QString::fromUtf8("Zapomnieć zdanie?"));
    QVERIFY2(boxes_[0].text.contains(QString::fromUtf8("„spadaj”")), qPrintable(boxes_[0].text));
    QCOMPARE(boxes_[0].default_button, QString("Nie"));
    QCOMPARE(ListedTexts(), listed);
    QCOMPARE(engine_->zdania.size(), static_cast<std::size_t>(listed.size()));
    // Nothing stays chosen after a removal, so a second click removes nothing.
    QCOMPARE(Zdania()->currentIndex().isValid(), answer == QMessageBox::No);
    // The search still finds by the texts as they now stand.
    testing::Type(Szukaj(), "a");
    QCOMPARE(ListedTexts(), answer == QMessageBox::Yes
                                ? (QStringList{" siema", " co tam"})
                                : (QStringList{" siema", " spadaj", " co tam"}));
    // With "spadaj" gone, "co tam" has moved from 4 to 3 and "nic" from 5 to 4. The right answer
    // appears only if both the list and the answers follow the shift.
    Choose(" co tam");
    QCOMPARE(Column(Odpowiedzi(), 0), QStringList{" nic"});
    Szukaj()->clear();
    Choose(" cześć");
    QCOMPARE(Column(Odpowiedzi(), 0), answer == QMessageBox::Yes
                                          ? QStringList{" siema"}
                                          : (QStringList{" siema", " spadaj"}));
  }

  void refreshKeepsTheSearchAndSeesNewSentences() {
    // The search is typed before the sentence exists. The sentence is then taught straight to the
    // engine, past the window, so only Refresh() can bring it into the list.
    testing::Type(Szukaj(), "nowe");
    QCOMPARE(ListedTexts(), QStringList{});
    Lesson lesson;
    LearnLine(*engine_, "nowe zdanie", lesson);
    browser_->Refresh();
    QCOMPARE(Szukaj()->text(), QString("nowe"));
    QCOMPARE(ListedTexts(), QStringList{" nowe zdanie"});
  }

  void aChangeOfTheTablesShowsAtOnce_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("starts_large");
    QTest::addColumn<bool>("keeps_choice");
    // Starting large puts the chosen row, 2000, far beyond the six sentences that remain after the
    // load. A choice or scroll position carried over would then point past the table.
    QTest::newRow("Ctrl+O, a smaller set") << Change::kLoadSmaller << true << false;
    QTest::newRow("Ctrl+O, a larger set") << Change::kLoadLarger << false << false;
    QTest::newRow("a turn") << Change::kTurn << true << true;
    QTest::newRow("forgetting in the browser") << Change::kForgetInBrowser << true << false;
  }

  // No window manager hands the focus back and forth here, so nothing but the
  // change itself can tell the browser.
  void aChangeOfTheTablesShowsAtOnce() {
    QFETCH(Change, change);
    QFETCH(bool, starts_large);
    QFETCH(bool, keeps_choice);
    // This browser refers to the engine that is about to be replaced, so it must go first.
    window_.reset();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    answer_ = QMessageBox::Yes;
    const std::string many = ManyLessons();
    // `many` is kept in a variable because the view passed on only borrows its characters.
    SaveSet(starts_large ? std::string_view(many) : kLessons);
    engine_ = std::make_unique<Engine>();
    main_ = std::make_unique<Tmain>(*engine_, Dir());
    main_->show();
    QTRY_VERIFY(!engine_->zdania.empty());  // the load at the first showing has run
    ActivateMain();
    QTest::keyClick(main_->findChild<QLineEdit*>("Edit1"), Qt::Key_P, Qt::ControlModifier);
    // The browser is a child of the chat window, which owns and deletes it.
    browser_ = main_->findChild<Twiedza*>();
    QVERIFY(browser_ != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(browser_));
    QCOMPARE(ListedTexts(), EveryText());

    // A sentence chosen in the middle of the list, scrolled away from its top.
    QScrollBar* scroll = Zdania()->verticalScrollBar();
    const QModelIndex middle = Zdania()->model()->index(Zdania()->model()->rowCount() / 2, 0);
    Zdania()->scrollTo(middle, QAbstractItemView::PositionAtCenter);
    QTest::mouseClick(Zdania()->viewport(), Qt::LeftButton, {},
                      Zdania()->visualRect(middle).center());
    const QString chosen = Zdanie()->text();
    // With nothing searched for, row numbers and sentence numbers are the same.
    QCOMPARE(chosen, Shown(static_cast<std::uint32_t>(middle.row())));
    const int scrolled = scroll->value();

    switch (change) {
      case Change::kLoadSmaller:
      case Change::kLoadLarger:
        // The files are overwritten while the window is open; the tables in memory change only
        // with the Ctrl+O that follows.
        SaveSet(change == Change::kLoadSmaller ? kLessons : std::string_view(many));
        ActivateMain();
        QTest::keyClick(main_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(engine_->zdania.size(), change == Change::kLoadSmaller ? 6 : 2 * kManyQuestions);
        break;
      case Change::kTurn:
        ActivateMain();
        testing::Type(main_->findChild<QLineEdit*>("Edit1"), QString::fromUtf8("całkiem nowe"));
        QTest::keyClick(main_->findChild<QLineEdit*>("Edit1"), Qt::Key_Return);
        // The line typed is unknown, so the turn files it as a new sentence beyond the 4000
        // already there.
        QVERIFY(engine_->zdania.size() > 2 * kManyQuestions);
        break;
      case Change::kForgetInBrowser:
        QTest::mouseClick(Button("UsunZdanie"), Qt::LeftButton);
        QCOMPARE(engine_->zdania.size(), 2 * kManyQuestions - 1);
        break;
    }

    // What the user sees at once, and then on the lowest rows as the list
    // shows them, by a click and by a key: rows of tables that are gone would
    // be sentence numbers past the table.
    const QString shown = Zdanie()->text();
    const int scrolled_now = scroll->value();
    Zdania()->scrollToBottom();
    const int rows = Zdania()->model()->rowCount();
    // The row above the last is clicked, so that Ctrl+End afterwards has to move. With six
    // sentences the click shows number 4 and the key number 5.
    QTest::mouseClick(Zdania()->viewport(), Qt::LeftButton, {},
                      Zdania()->visualRect(Zdania()->model()->index(rows - 2, 0)).center());
    const QString clicked = Zdanie()->text();
    QTest::keyClick(Zdania(), Qt::Key_End, Qt::ControlModifier);
    const QString ended = Zdanie()->text();

    QCOMPARE(ListedTexts(), EveryText());
    QCOMPARE(shown, keeps_choice ? chosen : QString::fromUtf8("Wybierz zdanie z listy."));
    // After a turn the list must stay where the user had scrolled it. After the other changes the
    // choice is gone and no position is required.
    if (keeps_choice) QCOMPARE(scrolled_now, scrolled);
    const std::uint32_t last = static_cast<std::uint32_t>(engine_->zdania.size() - 1);
    QCOMPARE(clicked, Shown(last - 1));
    QCOMPARE(ended, Shown(last));
    QCOMPARE(Column(Odpowiedzi(), 0), Answers(last));

    // Up to the lowest sentence with an answer, which the buttons then forget.
    while (Odpowiedzi()->topLevelItemCount() == 0 && Zdania()->currentIndex().row() > 0) {
      QTest::keyClick(Zdania(), Qt::Key_Up);
    }
    const std::uint32_t k = ShownNumber();
    QCOMPARE(Zdanie()->text(), Shown(k));
    // Tells a sentence with answers from a climb that merely stopped at row 0.
    QVERIFY2(!Answers(k).isEmpty(), qPrintable(Zdanie()->text()));
    const QString forgotten = Answers(k).first();
    Odpowiedzi()->setCurrentItem(Odpowiedzi()->topLevelItem(0));
    QTest::mouseClick(Button("UsunOdpowiedz"), Qt::LeftButton);
    QVERIFY(!Answers(k).contains(forgotten));
    QCOMPARE(Column(Odpowiedzi(), 0), Answers(k));
    const std::size_t before = engine_->zdania.size();
    // Text and count are taken before the click, as number `k` belongs to another sentence, or to
    // none, afterwards. Texts do not repeat in the table, so the removed one must be gone
    // entirely.
    const QString gone = Text(k);
    QTest::mouseClick(Button("UsunZdanie"), Qt::LeftButton);
    QCOMPARE(engine_->zdania.size(), before - 1);
    QVERIFY(!EveryText().contains(gone));
    QCOMPARE(ListedTexts(), EveryText());
    // Not one box may be anything but a question about forgetting, so a load or turn that reported
    // an error in a box fails here.
    for (const ShownBox& box : boxes_) {
      QVERIFY2(box.caption.startsWith(QString::fromUtf8("Zapomnieć")), qPrintable(box.text));
    }
  }
};

}  // namespace gadak

// A main of its own, because the platform is checked before QApplication starts up on it, and the
// Polish translation must be in place before a box is shown.
int main(int argc, char* argv[]) {
  // Registered a second time for a real X server (scripts/test-x11.sh).
  if (qEnvironmentVariableIsSet("GADAK_NEEDS_XCB") && qgetenv("QT_QPA_PLATFORM") != "xcb") {
    std::puts("fwiedza_test: skipped: this run needs QT_QPA_PLATFORM=xcb");
    // 77 is the exit code by which test runners customarily recognise a skipped test, as opposed
    // to a passed or failed one.
    return 77;
  }
  QApplication app(argc, argv);
  // The tests expect the buttons "Tak" and "Nie", so without the translation the run stops here
  // with one clear message.
  if (!gadak::InstallPolishTranslation(app)) {
    qCritical("Qt's Polish translation is not installed");
    return 1;
  }
  // Created after `app` and destroyed before it, since the widgets it holds need a living
  // QApplication.
  gadak::FwiedzaTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "fwiedza_test.moc"
