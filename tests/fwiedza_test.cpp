#include "ui/fwiedza.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "engine/browse.h"
#include "engine/teach.h"
#include "tests/typing.h"
#include "ui/message_box.h"
#include "ui/polish.h"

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

struct ShownBox {
  QString caption;
  QString text;
  QStringList buttons;
  QString default_button;
};

QStringList Column(QTreeWidget* tree, int column) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(column);
  return texts;
}

}  // namespace

class FwiedzaTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Twiedza> window_;
  QList<ShownBox> boxes_;
  QMessageBox::StandardButton answer_ = QMessageBox::No;

  QLineEdit* Szukaj() { return window_->findChild<QLineEdit*>("Szukaj"); }
  QTableView* Zdania() { return window_->findChild<QTableView*>("Zdania"); }
  QTreeWidget* Odpowiedzi() { return window_->findChild<QTreeWidget*>("Odpowiedzi"); }
  QTreeWidget* Pytania() { return window_->findChild<QTreeWidget*>("Pytania"); }
  QPushButton* Button(const char* name) { return window_->findChild<QPushButton*>(name); }

  QStringList ListedTexts() {
    QStringList texts;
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
        QTest::mouseClick(Zdania()->viewport(), Qt::LeftButton, {},
                          Zdania()->visualRect(index).center());
        QCOMPARE(Zdania()->currentIndex(), index);
        return;
      }
    }
    QFAIL(qPrintable("not listed: " + text));
  }

  void ChooseAnswer(const QString& text) {
    const QList<QTreeWidgetItem*> found = Odpowiedzi()->findItems(text, Qt::MatchExactly, 0);
    QCOMPARE(found.size(), 1);
    Odpowiedzi()->setCurrentItem(found[0]);
  }

 private slots:
  void init() {
    engine_ = std::make_unique<Engine>();
    Lesson lesson;
    for (std::string_view rest = kLessons; !rest.empty();) {
      const std::size_t end = rest.find('\n');
      LearnLine(*engine_, rest.substr(0, end), lesson);
      rest.remove_prefix(end + 1);
    }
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
    window_ = std::make_unique<Twiedza>(*engine_, nullptr);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() {
    window_.reset();
    engine_.reset();
    SetMessageBoxAnswer(nullptr);
  }

  void filterAsYouType_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    const QString all[] = {" cześć", " siema", " spadaj", " Łódź", " co tam", " nic"};
    QTest::newRow("nothing") << "" << QStringList(std::begin(all), std::end(all));
    QTest::newRow("a Polish letter") << "ś" << QStringList{" cześć"};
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
    QCOMPARE(Column(Odpowiedzi(), 0), (QStringList{" siema", " spadaj"}));
    QCOMPARE(Column(Odpowiedzi(), 1), (QStringList{"1", "2"}));
    QCOMPARE(Column(Pytania(), 0), QStringList{" Łódź"});
    QCOMPARE(Column(Pytania(), 1), QStringList{"1"});
    // Sentence 0 is what the first line of a run answers: it stays.
    QVERIFY(!Button("UsunZdanie")->isEnabled());
    QVERIFY(!Button("UsunOdpowiedz")->isEnabled());

    Choose(" spadaj");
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
    QCOMPARE(boxes_[0].default_button, QString("Nie"));
    QCOMPARE(Column(Odpowiedzi(), 0), left);
    QCOMPARE(Column(Odpowiedzi(), 1), times);
    // The window shows what the engine now holds.
    QStringList held, held_times;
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
    Choose(" co tam");
    QCOMPARE(Column(Odpowiedzi(), 0), QStringList{" nic"});
    Szukaj()->clear();
    Choose(" cześć");
    QCOMPARE(Column(Odpowiedzi(), 0), answer == QMessageBox::Yes
                                          ? QStringList{" siema"}
                                          : (QStringList{" siema", " spadaj"}));
  }

  void refreshKeepsTheSearchAndSeesNewSentences() {
    testing::Type(Szukaj(), "nowe");
    QCOMPARE(ListedTexts(), QStringList{});
    Lesson lesson;
    LearnLine(*engine_, "nowe zdanie", lesson);
    window_->Refresh();
    QCOMPARE(Szukaj()->text(), QString("nowe"));
    QCOMPARE(ListedTexts(), QStringList{" nowe zdanie"});
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  // Registered a second time for a real X server (scripts/test-x11.sh).
  if (qEnvironmentVariableIsSet("GADAK_NEEDS_XCB") && qgetenv("QT_QPA_PLATFORM") != "xcb") {
    std::puts("fwiedza_test: skipped: this run needs QT_QPA_PLATFORM=xcb");
    return 77;
  }
  QApplication app(argc, argv);
  if (!gadak::InstallPolishTranslation(app)) {
    qCritical("Qt's Polish translation is not installed");
    return 1;
  }
  gadak::FwiedzaTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "fwiedza_test.moc"
