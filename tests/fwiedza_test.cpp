#include "ui/fwiedza.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/browse.h"
#include "engine/teach.h"
#include "engine/words_sentences.h"
#include "knowledge/knowledge_files.h"
#include "tests/browser_controls.h"
#include "tests/quiet_screen.h"
#include "tests/typing.h"
#include "tests/x11_suite.h"
#include "ui/file_dialog.h"
#include "ui/fmain.h"
#include "ui/fprogres.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"
#include "ui/teach_preview.h"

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

}  // namespace

using testing::Column;

class FwiedzaTest : public QObject, private testing::BrowserControls {
  Q_OBJECT

 public:
  enum class Change { kLoadSmaller, kLoadLarger, kTurn, kTeach, kForgetInBrowser };
  enum class Detail { kNothing, kTurn, kTeach, kWrongAnswer, kLoad };

 private:
  std::unique_ptr<Engine> engine_;
  Tprogres progress_;
  std::unique_ptr<Twiedza> window_;  // the browser on its own
  // Or the browser opened from the chat window, on the knowledge in dir_.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Tmain> main_;
  QList<ShownBox> boxes_;
  // Given to whichever box comes up, and read only then, so a test may set it after init().
  QMessageBox::StandardButton answer_ = QMessageBox::No;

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

  QString Text(std::uint32_t s) { return FromCp1250(RenderSentence(*engine_, engine_->zdania[s])); }
  // What the browser must list with nothing searched for: every sentence.
  QStringList EveryText() {
    QStringList texts;
    for (std::uint32_t s = 0; s < engine_->zdania.size(); ++s) texts << Text(s);
    return texts;
  }
  QString Shown(std::uint32_t s) {
    QString text = Text(s);
    return QString::fromUtf8("Zdanie nr %1: „%2”").arg(s).arg(text.mid(1));
  }
  QStringList Answers(std::uint32_t s) {
    QStringList texts;
    for (const Taught& t : LearntAnswers(*engine_, s)) texts << Text(t.sentence);
    return texts;
  }
  QStringList Times(std::uint32_t s) {
    QStringList times;
    for (const Taught& t : LearntAnswers(*engine_, s)) times << QString::number(t.times);
    return times;
  }
  // The sentence the browser shows, read back from its label.
  std::uint32_t ShownNumber() {
    const QString label = Zdanie()->text();
    return label.section(' ', 2, 2).chopped(1).toUInt();
  }
  void ActivateMain() {
    // Shortcuts reach only the active window. The browser shares the main
    // window's activation, so asking the main window whether it is active
    // would not tell.
    main_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), main_.get());
  }
  QLineEdit* Edit1() { return main_->findChild<QLineEdit*>("Edit1"); }

  // The chat window on the knowledge that `lessons` teach, with the browser
  // opened from it by Ctrl+P; the browser is the one under test.
  void OpenFromMain(std::string_view lessons) {
    window_.reset();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    SaveSet(lessons);
    engine_ = std::make_unique<Engine>();
    main_ = std::make_unique<Tmain>(*engine_, Dir());
    main_->show();
    QTRY_VERIFY(!engine_->zdania.empty());  // the load at the first showing has run
    ActivateMain();
    QTest::keyClick(Edit1(), Qt::Key_P, Qt::ControlModifier);
    browser_ = main_->findChild<Twiedza*>();
    QVERIFY(browser_ != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(browser_));
  }

  // Teaches the chat window the dialogues of `lessons` (UTF-8) with Ctrl+L.
  void TeachFromFile(const QByteArray& lessons) {
    const QString file = dir_->filePath("lekcja.txt");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(lessons), lessons.size());
    out.close();
    SetOpenFileAnswer([file](const QString&) { return file; });
    SetLessonPreviewAnswer(
        [](QDialog& preview) { preview.findChild<QPushButton*>("Naucz")->click(); });
    ActivateMain();
    QTest::keyClick(Edit1(), Qt::Key_L, Qt::ControlModifier);
    SetLessonPreviewAnswer(nullptr);
  }

  void ActivateBrowser() {
    browser_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), browser_);
  }

  // A key pressed where the keyboard is.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
  }
  // What the label above the answers says when the sentence reading `text`
  // is chosen (empty: none).
  QString LabelFor(const QString& text) {
    if (text.isEmpty()) return QString::fromUtf8("Wybierz zdanie z listy.");
    const QStringList every = EveryText();
    return Shown(static_cast<std::uint32_t>(every.indexOf(text)));
  }
  // Everything a key might change by mistake: what is chosen, what it shows,
  // and which buttons would act.
  QStringList Choices() {
    const auto selected = [](QTreeWidget* tree) {
      QStringList texts;
      for (const QTreeWidgetItem* item : tree->selectedItems()) texts << item->text(0);
      return texts.join('|');
    };
    return {"row: " + ChosenRow(),
            "label: " + Zdanie()->text(),
            "answers: " + Column(Odpowiedzi(), 0).join('|'),
            "answer: " + selected(Odpowiedzi()),
            "question: " + selected(Pytania()),
            QString("buttons: %1%2%3")
                .arg(Button("UsunOdpowiedz")->isEnabled())
                .arg(Button("UsunPowtorzenie")->isEnabled())
                .arg(Button("UsunZdanie")->isEnabled())};
  }

 private slots:
  void init() {
    engine_ = std::make_unique<Engine>();
    Learn(*engine_, kLessons);
    QCOMPARE(engine_->zdania.size(), std::size_t{6});
    boxes_.clear();
    answer_ = QMessageBox::No;
    SetMessageBoxAnswer([this](QMessageBox& box) {
      ShownBox shown{box.windowTitle(), box.text(), {}, {}};
      for (QAbstractButton* b : box.buttons()) shown.buttons << b->text().remove('&');
      if (box.defaultButton() != nullptr)
        shown.default_button = box.defaultButton()->text().remove('&');
      boxes_ << shown;
      return answer_;
    });
    window_ = std::make_unique<Twiedza>(*engine_, progress_, nullptr);
    browser_ = window_.get();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() {
    browser_ = nullptr;
    window_.reset();
    main_.reset();
    engine_.reset();
    dir_.reset();
    SetMessageBoxAnswer(nullptr);
    SetOpenFileAnswer(nullptr);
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

  void aForgetRebuildsTheListOnce_data() {
    QTest::addColumn<bool>("from_main");
    QTest::addColumn<QString>("button");
    QTest::addColumn<std::size_t>("sentences");  // left after the forget
    for (const bool from_main : {false, true}) {
      const char* where = from_main ? "opened from the chat window" : "on its own";
      QTest::addRow("Usuń odpowiedź, %s", where) << from_main << "UsunOdpowiedz" << std::size_t{6};
      QTest::addRow("Usuń powtórzenie, %s", where)
          << from_main << "UsunPowtorzenie" << std::size_t{6};
      QTest::addRow("Usuń zdanie, %s", where) << from_main << "UsunZdanie" << std::size_t{5};
    }
  }

  // The browser shows a forget of its own: the chat window, told of it, marks
  // the knowledge unsaved without rebuilding the browser's list once more.
  void aForgetRebuildsTheListOnce() {
    QFETCH(bool, from_main);
    QFETCH(QString, button);
    QFETCH(std::size_t, sentences);
    if (from_main) OpenFromMain(kLessons);
    answer_ = QMessageBox::Yes;
    Choose(QString::fromUtf8(" Łódź"));
    ChooseAnswer(QString::fromUtf8(" cześć"));
    QSignalSpy rebuilt(Zdania()->model(), &QAbstractItemModel::modelReset);
    QTest::mouseClick(Button(qPrintable(button)), Qt::LeftButton);

    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(engine_->zdania.size(), sentences);
    QCOMPARE(rebuilt.size(), 1);
    QCOMPARE(ListedTexts(), EveryText());
    if (from_main) QVERIFY(main_->isWindowModified());
  }

  void tabGoesRoundAndChoosesNothing_data() {
    QTest::addColumn<QString>("sentence");  // chosen first; empty: none
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("order");  // from the search field round to it
    const QStringList lists = {"Zdania", "Odpowiedzi", "Pytania"};
    const auto row = [&](const char* name, const char* sentence, const char* answer,
                         const QStringList& buttons) {
      QTest::newRow(name) << QString(sentence) << QString(answer)
                          << lists + buttons + QStringList{"Zamknij", "Szukaj"};
    };
    row("nothing chosen", "", "", {});
    row("sentence 0", " cześć", "", {});
    row("a sentence that can go", " co tam", "", {"UsunZdanie"});
    row("an answer", " cześć", " spadaj", {"UsunOdpowiedz", "UsunPowtorzenie"});
  }

  // Round the window both ways from the search field: through every list,
  // over every greyed button, and nothing chosen changes on the way.
  void tabGoesRoundAndChoosesNothing() {
    QFETCH(QString, sentence);
    QFETCH(QString, answer);
    QFETCH(QStringList, order);
    ActivateBrowser();
    if (!sentence.isEmpty()) Choose(sentence);
    if (!answer.isEmpty()) ChooseAnswer(answer);
    Szukaj()->setFocus();
    const QStringList before = Choices();
    QStringList forward, backward;
    for (qsizetype i = 0; i < order.size(); ++i) {
      Press(Qt::Key_Tab);
      forward << FocusName();
    }
    QCOMPARE(forward, order);
    QCOMPARE(Choices(), before);
    for (qsizetype i = 0; i < order.size(); ++i) {
      Press(Qt::Key_Backtab, Qt::ShiftModifier);
      backward.prepend(FocusName());
    }
    QCOMPARE(backward, QStringList{"Szukaj"} + order.first(order.size() - 1));
    QCOMPARE(Choices(), before);
  }

  void downFromTheSearchGoesIntoTheList_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");   // before the key
    QTest::addColumn<int>("key");          // that leaves the search field
    QTest::addColumn<QString>("entered");  // chosen once in the list
    QTest::addColumn<QString>("next");     // chosen after a Down there
    const auto row = [](const char* name, const char* typed, const char* chosen, Qt::Key key,
                        const char* entered, const char* next) {
      QTest::newRow(name) << QString(typed) << QString(chosen) << int(key) << QString(entered)
                          << QString(next);
    };
    row("Down, nothing chosen", "", "", Qt::Key_Down, " cześć", " siema");
    row("Down, nothing chosen, searched", "a", "", Qt::Key_Down, " siema", " spadaj");
    row("Down, a sentence chosen", "", " spadaj", Qt::Key_Down, " spadaj", " Łódź");
    row("Down, nothing found", "xyz", "", Qt::Key_Down, "", "");
    // Tab marks the first row as the keyboard's, unchosen; Down moves on.
    row("Tab, nothing chosen", "", "", Qt::Key_Tab, "", " siema");
    row("Tab, a sentence chosen", "", " spadaj", Qt::Key_Tab, " spadaj", " Łódź");
  }

  // The list shows as chosen what is chosen, on entering it and on the next
  // key: no row is passed by or chosen unseen.
  void downFromTheSearchGoesIntoTheList() {
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(int, key);
    QFETCH(QString, entered);
    QFETCH(QString, next);
    ActivateBrowser();
    if (!chosen.isEmpty()) Choose(chosen);
    Szukaj()->setFocus();
    testing::Type(Szukaj(), typed);
    Press(key);
    QCOMPARE(FocusName(), QString("Zdania"));
    QCOMPARE(ChosenRow(), entered);
    QCOMPARE(Zdanie()->text(), LabelFor(entered));
    Press(Qt::Key_Down);
    QCOMPARE(ChosenRow(), next);
    QCOMPARE(Zdanie()->text(), LabelFor(next));
    QCOMPARE(Szukaj()->text(), typed);
  }

  // Reached by the keyboard, the answers choose none; the buttons wait for
  // one to be chosen, act on it, and grey again as it is let go.
  void buttonsActOnlyOnWhatIsSelected() {
    ActivateBrowser();
    Choose(" cześć");
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), QString("Odpowiedzi"));
    QVERIFY(!Button("UsunOdpowiedz")->isEnabled());
    QVERIFY(!Button("UsunPowtorzenie")->isEnabled());
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    // Space chooses the row it is on; every row begins with a space, which a
    // view would take for a search and move on to the next.
    Press(Qt::Key_Space);
    QCOMPARE(Odpowiedzi()->selectedItems().size(), 1);
    QCOMPARE(Odpowiedzi()->selectedItems()[0]->text(0), QString(" spadaj"));
    QVERIFY(Button("UsunOdpowiedz")->isEnabled());
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), QString("UsunOdpowiedz"));
    Press(Qt::Key_Space);
    QCOMPARE(boxes_.size(), 1);
    QVERIFY2(boxes_[0].text.contains(QString::fromUtf8("„spadaj” na zdanie „cześć”")),
             qPrintable(boxes_[0].text));

    // Ctrl+Space lets the chosen answer go, then the chosen sentence.
    ActivateBrowser();
    Odpowiedzi()->setFocus();
    Press(Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(Odpowiedzi()->selectedItems().isEmpty());
    QVERIFY(!Button("UsunOdpowiedz")->isEnabled());
    QVERIFY(!Button("UsunPowtorzenie")->isEnabled());
    Choose(" spadaj");
    QVERIFY(Button("UsunZdanie")->isEnabled());
    Press(Qt::Key_Space);
    QCOMPARE(ChosenRow(), QString(" spadaj"));
    Press(Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(ChosenRow(), QString());
    QCOMPARE(Zdanie()->text(), LabelFor(QString()));
    QVERIFY(!Button("UsunZdanie")->isEnabled());
    QCOMPARE(boxes_.size(), 1);
  }

  void deleteAsksWhatTheButtonAsks_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("button");  // whose question Delete asks; empty: none
    QTest::addColumn<int>("reply");
    const auto row = [](const char* name, const char* where, const char* sentence,
                        const char* answer, const char* button, QMessageBox::StandardButton reply) {
      QTest::newRow(name) << QString(where) << QString(sentence) << QString(answer)
                          << QString(button) << int(reply);
    };
    row("in the list, Nie", "Zdania", " spadaj", "", "UsunZdanie", QMessageBox::No);
    row("in the list, Tak", "Zdania", " spadaj", "", "UsunZdanie", QMessageBox::Yes);
    row("in the list, sentence 0", "Zdania", " cześć", "", "", QMessageBox::Yes);
    row("in the list, nothing chosen", "Zdania", "", "", "", QMessageBox::Yes);
    row("in the answers, Nie", "Odpowiedzi", " cześć", " spadaj", "UsunOdpowiedz", QMessageBox::No);
    row("in the answers, every time", "Odpowiedzi", " cześć", " spadaj", "UsunOdpowiedz",
        QMessageBox::Yes);
    row("in the answers, none chosen", "Odpowiedzi", " cześć", "", "", QMessageBox::Yes);
    row("in the questions", "Pytania", " spadaj", "", "", QMessageBox::Yes);
  }

  void deleteAsksWhatTheButtonAsks() {
    QFETCH(QString, where);
    QFETCH(QString, sentence);
    QFETCH(QString, answer);
    QFETCH(QString, button);
    QFETCH(int, reply);
    ActivateBrowser();
    if (!sentence.isEmpty()) Choose(sentence);
    if (!answer.isEmpty()) ChooseAnswer(answer);
    auto* questions = Pytania();
    if (where == "Pytania") questions->setCurrentItem(questions->topLevelItem(0));
    // The button's own question, declined.
    std::optional<ShownBox> asked;
    if (!button.isEmpty()) {
      QTest::mouseClick(Button(qPrintable(button)), Qt::LeftButton);
      QCOMPARE(boxes_.size(), 1);
      asked = boxes_.takeFirst();
      ActivateBrowser();
    }
    const Tables before{engine_->slowa, engine_->zdania, engine_->odpowiedzi};
    answer_ = static_cast<QMessageBox::StandardButton>(reply);
    browser_->findChild<QWidget*>(where)->setFocus();
    Press(Qt::Key_Delete);

    QCOMPARE(boxes_.size(), asked ? 1 : 0);
    const Tables after{engine_->slowa, engine_->zdania, engine_->odpowiedzi};
    QCOMPARE(after != before, asked && reply == QMessageBox::Yes);
    if (!asked) return;
    QCOMPARE(boxes_[0].caption, asked->caption);
    QCOMPARE(boxes_[0].text, asked->text);
    QCOMPARE(boxes_[0].buttons, asked->buttons);
    QCOMPARE(boxes_[0].default_button, asked->default_button);
    if (reply == QMessageBox::Yes) {
      const QString gone = answer.isEmpty() ? sentence : answer;
      QVERIFY(answer.isEmpty() ? !EveryText().contains(gone) : !Answers(kCzesc).contains(gone));
      QVERIFY(!Column(Odpowiedzi(), 0).contains(gone));
      QCOMPARE(ListedTexts(), EveryText());
    }
  }

  void deleteInTheSearchFieldDeletesALetter() {
    ActivateBrowser();
    Szukaj()->setFocus();
    testing::Type(Szukaj(), "ic");
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete);
    QCOMPARE(Szukaj()->text(), QString("c"));
    QCOMPARE(ListedTexts(), (QStringList{" cześć", " co tam", " nic"}));
    QCOMPARE(boxes_.size(), 0);
  }

  void escapeAndZamknijClose_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");  // 0: a click
    QTest::newRow("Escape in the search field") << "Szukaj" << int(Qt::Key_Escape);
    QTest::newRow("Escape in the list") << "Zdania" << int(Qt::Key_Escape);
    QTest::newRow("Escape in the answers") << "Odpowiedzi" << int(Qt::Key_Escape);
    QTest::newRow("Escape in the questions") << "Pytania" << int(Qt::Key_Escape);
    QTest::newRow("Escape on a button") << "UsunZdanie" << int(Qt::Key_Escape);
    QTest::newRow("Space on Zamknij") << "Zamknij" << int(Qt::Key_Space);
    QTest::newRow("a click on Zamknij") << "Zamknij" << 0;
  }

  // Closed, the browser gives the keyboard back to the chat window, and opens
  // again as it was.
  void escapeAndZamknijClose() {
    QFETCH(QString, from);
    QFETCH(int, key);
    OpenFromMain(kLessons);
    ActivateBrowser();
    Choose(" spadaj");
    browser_->findChild<QWidget*>(from)->setFocus();
    const QStringList before = Choices();
    if (key == 0) {
      QTest::mouseClick(Button("Zamknij"), Qt::LeftButton);
    } else {
      Press(key);
    }
    QVERIFY(!browser_->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), main_.get());
    QCOMPARE(QApplication::focusWidget(), Edit1());
    QTest::keyClick(Edit1(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowExposed(browser_));
    QCOMPARE(Choices(), before);
    QCOMPARE(boxes_.size(), 0);
  }

  void ctrlSSavesFromTheBrowser_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("fails");
    for (const char* from : {"Szukaj", "Zdania", "Odpowiedzi", "Pytania", "Zamknij"}) {
      QTest::addRow("from %s", from) << from << false;
    }
    QTest::newRow("a failing save") << "Szukaj" << true;
  }

  // Ctrl+S in the browser saves as the chat window's Ctrl+S does: a forget
  // made there reaches the files, and a failed save says why in the box the
  // chat window shows.
  void ctrlSSavesFromTheBrowser() {
    QFETCH(QString, from);
    QFETCH(bool, fails);
    OpenFromMain(kLessons);
    ActivateBrowser();
    Choose(" spadaj");
    answer_ = QMessageBox::Yes;
    QTest::mouseClick(Button("UsunZdanie"), Qt::LeftButton);
    QVERIFY(main_->isWindowModified());
    const auto files = [this] {
      QByteArray bytes;
      for (const char* name : {"slowa.dat", "zdania.dat", "odpwdz.dat"}) {
        QFile file(dir_->filePath(name));
        if (file.open(QIODevice::ReadOnly)) bytes += file.readAll();
      }
      return bytes;
    };
    const QByteArray before = files();
    if (fails) {
      // A folder where the word file belongs: no save can put the file there.
      std::filesystem::remove(Dir() / "slowa.dat");
      std::filesystem::create_directory(Dir() / "slowa.dat");
    }
    boxes_.clear();
    answer_ = QMessageBox::Ok;  // the error box's one button
    ActivateBrowser();          // the forget's question had the keyboard
    browser_->findChild<QWidget*>(from)->setFocus();
    Press(Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(main_->isWindowModified(), fails);
    if (fails) {
      QCOMPARE(boxes_.size(), 1);
      QCOMPARE(boxes_[0].text, QString::fromUtf8("Nie udało się utworzyc pliku z listą słów!\n"
                                                 "w tym miejscu jest folder"));
    } else {
      QCOMPARE(boxes_.size(), 0);
      QVERIFY(files() != before);
    }
  }

  // The reason shows where the pointer rests on the greyed button, state
  // after state in one window, as a user moving between the list and the
  // button sees it.
  void greyedUsunZdanieSaysWhy() {
    const QString choose_first = QString::fromUtf8("Najpierw wybierz zdanie z listy.");
    const QString sentence_0 = QString::fromUtf8(
        "Zdania nr 0 nie można usunąć:\npierwsza wypowiedź po każdym uruchomieniu GADAKA\n"
        "jest zapamiętywana jako odpowiedź na nie.");
    const struct {
      const char* sentence;  // chosen first; empty: none
      bool enabled;
      QString tip;
    } states[] = {{"", false, choose_first},
                  {" cześć", false, sentence_0},
                  {" spadaj", true, QString()},
                  {" cześć", false, sentence_0}};
    ActivateBrowser();
    QPushButton* button = Button("UsunZdanie");
    for (const auto& state : states) {
      const QByteArray name = QByteArray("chosen: ") + state.sentence;
      if (*state.sentence != '\0') Choose(QString::fromUtf8(state.sentence));
      QVERIFY2(button->isEnabled() == state.enabled, name);
      QVERIFY2(button->toolTip() == state.tip, name);
      if (state.tip.isEmpty()) continue;
      // From the search field onto the button, so that the pointer really
      // moves onto it.
      QTest::mouseMove(Szukaj());
      QTest::mouseMove(button);
      QTRY_VERIFY2(QToolTip::isVisible() && QToolTip::text() == state.tip, name);
      QToolTip::hideText();
    }
    // Back off the windows, where scripts/test-x11.sh parks it: a key that
    // falls to the root window must reach no window under it.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(10, 10));
  }

  void theDetailsFollowEveryChange_data() {
    QTest::addColumn<Detail>("change");
    QTest::newRow("nothing changed, as after an idle remark") << Detail::kNothing;
    QTest::newRow("a turn answering it") << Detail::kTurn;
    QTest::newRow("Ctrl+L, teaching it an answer") << Detail::kTeach;
    QTest::newRow("F8, Zła odpowiedź") << Detail::kWrongAnswer;
    QTest::newRow("Ctrl+O, other answers") << Detail::kLoad;
  }

  // The answers of the chosen sentence follow each change made in the chat
  // window at once, and the reader keeps the place: the sentence and the
  // answer chosen, and the keyboard on the button that forgets it.
  void theDetailsFollowEveryChange() {
    QFETCH(Detail, change);
    OpenFromMain(kLessons);
    engine_->random.SetScript([](std::uint64_t) { return 0; });
    answer_ = QMessageBox::Yes;
    QString wrong;  // what the program answered to «cześć»
    if (change == Detail::kWrongAnswer) {
      ActivateMain();
      testing::Type(Edit1(), QString::fromUtf8("cześć"));
      QTest::keyClick(Edit1(), Qt::Key_Return);
      wrong = Text(static_cast<std::uint32_t>(engine_->ostatnie));
      QVERIFY2(Answers(kCzesc).contains(wrong), qPrintable(wrong));
    }
    const QString kept = wrong == " siema" ? " spadaj" : " siema";
    ActivateBrowser();
    Choose(" cześć");
    ChooseAnswer(kept);
    Button("UsunOdpowiedz")->setFocus();
    const QStringList answers = Column(Odpowiedzi(), 0) + Column(Odpowiedzi(), 1);

    switch (change) {
      case Detail::kNothing:
        browser_->Refresh();
        break;
      case Detail::kTurn:
        engine_->ostatnie = kCzesc;  // as if the program had just said «cześć»
        ActivateMain();
        testing::Type(Edit1(), "witaj");
        QTest::keyClick(Edit1(), Qt::Key_Return);
        break;
      case Detail::kTeach:
        TeachFromFile("cześć\nwitaj\n");
        break;
      case Detail::kWrongAnswer:
        ActivateMain();
        QTest::keyClick(Edit1(), Qt::Key_F8);
        QCOMPARE(boxes_.size(), 1);
        break;
      case Detail::kLoad:
        SaveSet("cze\234\346\nsiema\n\ncze\234\346\nwitaj\n");
        ActivateMain();
        QTest::keyClick(Edit1(), Qt::Key_O, Qt::ControlModifier);
        break;
    }

    QCOMPARE(Column(Odpowiedzi(), 0), Answers(kCzesc));
    QCOMPARE(Column(Odpowiedzi(), 1), Times(kCzesc));
    QCOMPARE(Column(Odpowiedzi(), 0) + Column(Odpowiedzi(), 1) != answers,
             change != Detail::kNothing);
    QCOMPARE(ChosenRow(), QString::fromUtf8(" cześć"));
    QCOMPARE(Zdanie()->text(), Shown(kCzesc));
    QCOMPARE(Odpowiedzi()->selectedItems().size(), 1);
    QCOMPARE(Odpowiedzi()->selectedItems()[0]->text(0), kept);
    QVERIFY(Button("UsunOdpowiedz")->isEnabled());
    QCOMPARE(browser_->focusWidget(), Button("UsunOdpowiedz"));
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
    QTest::newRow("Ctrl+O, a smaller set") << Change::kLoadSmaller << true << false;
    QTest::newRow("Ctrl+O, a larger set") << Change::kLoadLarger << false << false;
    QTest::newRow("a turn") << Change::kTurn << true << true;
    QTest::newRow("Ctrl+L, teaching") << Change::kTeach << true << true;
    QTest::newRow("forgetting in the browser") << Change::kForgetInBrowser << true << false;
  }

  // No window manager hands the focus back and forth here, so nothing but the
  // change itself can tell the browser.
  void aChangeOfTheTablesShowsAtOnce() {
    QFETCH(Change, change);
    QFETCH(bool, starts_large);
    QFETCH(bool, keeps_choice);
    answer_ = QMessageBox::Yes;
    const std::string many = ManyLessons();
    OpenFromMain(starts_large ? std::string_view(many) : kLessons);
    QCOMPARE(ListedTexts(), EveryText());

    // A sentence chosen in the middle of the list, scrolled away from its top.
    QScrollBar* scroll = Zdania()->verticalScrollBar();
    const QModelIndex middle = Zdania()->model()->index(Zdania()->model()->rowCount() / 2, 0);
    Zdania()->scrollTo(middle, QAbstractItemView::PositionAtCenter);
    QTest::mouseClick(Zdania()->viewport(), Qt::LeftButton, {},
                      Zdania()->visualRect(middle).center());
    const QString chosen = Zdanie()->text();
    QCOMPARE(chosen, Shown(static_cast<std::uint32_t>(middle.row())));
    const int scrolled = scroll->value();

    switch (change) {
      case Change::kLoadSmaller:
      case Change::kLoadLarger:
        SaveSet(change == Change::kLoadSmaller ? kLessons : std::string_view(many));
        ActivateMain();
        QTest::keyClick(main_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(engine_->zdania.size(), change == Change::kLoadSmaller ? 6 : 2 * kManyQuestions);
        break;
      case Change::kTurn:
        ActivateMain();
        testing::Type(main_->findChild<QLineEdit*>("Edit1"), QString::fromUtf8("całkiem nowe"));
        QTest::keyClick(main_->findChild<QLineEdit*>("Edit1"), Qt::Key_Return);
        QVERIFY(engine_->zdania.size() > 2 * kManyQuestions);
        break;
      case Change::kTeach:
        TeachFromFile("nowe pytanie\nnowa odpowiedz\n");
        QCOMPARE(engine_->zdania.size(), 2 * kManyQuestions + 2);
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
    QTest::mouseClick(Zdania()->viewport(), Qt::LeftButton, {},
                      Zdania()->visualRect(Zdania()->model()->index(rows - 2, 0)).center());
    const QString clicked = Zdanie()->text();
    QTest::keyClick(Zdania(), Qt::Key_End, Qt::ControlModifier);
    const QString ended = Zdanie()->text();

    QCOMPARE(ListedTexts(), EveryText());
    QCOMPARE(shown, keeps_choice ? chosen : QString::fromUtf8("Wybierz zdanie z listy."));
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
    QVERIFY2(!Answers(k).isEmpty(), qPrintable(Zdanie()->text()));
    const QString forgotten = Answers(k).first();
    Odpowiedzi()->setCurrentItem(Odpowiedzi()->topLevelItem(0));
    QTest::mouseClick(Button("UsunOdpowiedz"), Qt::LeftButton);
    QVERIFY(!Answers(k).contains(forgotten));
    QCOMPARE(Column(Odpowiedzi(), 0), Answers(k));
    const std::size_t before = engine_->zdania.size();
    const QString gone = Text(k);
    QTest::mouseClick(Button("UsunZdanie"), Qt::LeftButton);
    QCOMPARE(engine_->zdania.size(), before - 1);
    QVERIFY(!EveryText().contains(gone));
    QCOMPARE(ListedTexts(), EveryText());
    for (const ShownBox& box : boxes_) {
      QVERIFY2(box.caption.startsWith(QString::fromUtf8("Zapomnieć")), qPrintable(box.text));
    }
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  using gadak::testing::SuiteStart;
  return gadak::testing::RunSuite<gadak::FwiedzaTest>(
      "fwiedza_test",
      {.server = SuiteStart::Server::kAlso, .polish_texts = true, .own_settings = true}, argc,
      argv);
}

#include "fwiedza_test.moc"
