// The window on a large base, used while its indexes are still being built on
// a second thread: a line sent meanwhile waits for them with the progress
// window up and is answered as it would be after; so does a forget in the
// knowledge browser; a save meanwhile writes the tables as loaded; closing
// meanwhile saves and waits for the build.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "engine/forget.h"
#include "engine/tables.h"
#include "engine/teach.h"
#include "knowledge/knowledge_files.h"
#include "tests/large_base.h"
#include "tests/quiet_screen.h"
#include "ui/chat_memo.h"
#include "ui/fmain.h"
#include "ui/fprogres.h"
#include "ui/fwiedza.h"
#include "ui/message_box.h"

namespace gadak {
namespace {

// Large enough that the build outlasts the first steps after the load: lines
// of a few common words, taught as a dialogue.
const Engine& Base() {
  static const Engine base = [] {
    Engine engine;
    std::mt19937 rng(5);
    const char* const words[] = {"czesc",  "co",  "robisz", "jak",  "leci", "nic",
                                 "dobrze", "tak", "nie",    "moze", "kot",  "pies"};
    Lesson lesson;
    std::string line;
    for (int i = 0; i < 70'000; ++i) {
      line.clear();
      for (std::uint32_t n = 1 + rng() % 6; n > 0; --n) {
        line +=
            words[rng() % std::size(words)] + std::string(1, ' ') + std::to_string(rng() % 2000);
      }
      LearnLine(engine, i % 7 == 6 ? std::string() : line, lesson);
    }
    return engine;
  }();
  return base;
}

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

class FmainIndexingTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir temp_;
  const std::filesystem::path dir_ = temp_.path().toStdU16String();
  std::array<std::string, 3> saved_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Tmain> window_;
  bool progress_shown_ = false;

  ChatMemo* Memo1() { return window_->findChild<ChatMemo*>("Memo1"); }
  QLineEdit* Edit1() { return window_->findChild<QLineEdit*>("Edit1"); }

  // Shows the window and returns once its tables are loaded, the indexes
  // perhaps still being built.
  void StartWindow() {
    engine_ = std::make_unique<Engine>();
    window_ = std::make_unique<Tmain>(*engine_, dir_);
    Tprogres* progress = window_->findChild<Tprogres*>();
    progress_shown_ = false;
    progress->installEventFilter(this);
    engine_->random.SetScript([n = std::uint64_t{3}](std::uint64_t range) mutable {
      return (n = n * 6364136223846793005u + 7) % range;
    });
    window_->show();
    // Polled closely, so that the test goes on soon after the load.
    QElapsedTimer waited;
    waited.start();
    while (engine_->zdania.size() < Base().zdania.size() && waited.elapsed() < 60'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCOMPARE(engine_->zdania.size(), Base().zdania.size());
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    progress_shown_ = false;
  }

  // The log after a few lines, the window started afresh; with `after`, sent
  // once the indexes are built.
  QString Conversation(bool after) {
    StartWindow();
    if (after) {
      while (!engine_->IndexesReady()) QTest::qWait(10);
    }
    for (const char* line : {"czesc", "co robisz", "czesc"}) {
      QTest::keyClicks(Edit1(), line);
      QTest::keyClick(Edit1(), Qt::Key_Return);
    }
    return Memo1()->Text();
  }

  // Closes the window, which saves what it learnt, and puts the base back.
  void Stop() {
    if (window_ == nullptr) return;
    SetMessageBoxAnswer([](QMessageBox&) { return QMessageBox::Yes; });
    window_->close();
    window_.reset();
    engine_.reset();
    testing::QuietScreen quiet;
    QVERIFY(testing::SaveKnowledge(Base(), dir_, quiet, quiet));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) progress_shown_ = true;
    return QObject::eventFilter(watched, event);
  }

 private slots:
  void initTestCase() {
    testing::QuietScreen quiet;
    QVERIFY(testing::SaveKnowledge(Base(), dir_, quiet, quiet));
    for (std::size_t i = 0; i < saved_.size(); ++i)
      saved_[i] = Bytes(dir_ / kKnowledgeFileNames[i]);
  }

  void cleanup() {
    Stop();
    SetMessageBoxAnswer(nullptr);
  }

  void aLineSentWhileIndexingIsAnsweredAsAfter() {
    const QString after = Conversation(true);
    const std::size_t sentences = engine_->zdania.size();
    Stop();
    const QString meanwhile = Conversation(false);
    // Shown only when the line came before the build was done.
    qInfo("the progress window was shown: %s", progress_shown_ ? "yes" : "no");
    QVERIFY(engine_->IndexesReady());
    QCOMPARE(meanwhile, after);
    QCOMPARE(engine_->zdania.size(), sentences);
    QVERIFY(!window_->findChild<Tprogres*>()->isVisible());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The keys go on to the input box once the wait is over. Only a real X
    // server decides where they go: offscreen, every window shown takes them.
    if (QGuiApplication::platformName() == "xcb") {
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Edit1()));
    }
  }

  void aForgetInTheBrowserWhileIndexingWaitsWithTheWindowsDrawn_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Usuń odpowiedź") << "UsunOdpowiedz";
    QTest::newRow("Usuń zdanie") << "UsunZdanie";
  }

  // On a base whose build outlasts the wait window's delay many times over,
  // even optimised: the window starts on an empty folder, loads the base
  // with the browser open, and an answer is chosen and forgotten as the
  // build begins.
  void aForgetInTheBrowserWhileIndexingWaitsWithTheWindowsDrawn() {
    QFETCH(QString, button);
    const Tables base = testing::LargeBase(600'000);
    const std::uint32_t k = 1, v = 2;  // the answer of sentence 1
    Engine expected;
    expected.ReplaceTables(base);
    if (button == "UsunOdpowiedz") {
      ForgetAnswer(expected, k, v, Repeats::kAll);
    } else {
      ForgetSentence(expected, k);
    }
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdU16String();
    // The first start's box, on a folder without files, and the forget's
    // question are taken.
    SetMessageBoxAnswer([](QMessageBox& box) {
      return box.standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
    });
    engine_ = std::make_unique<Engine>();
    window_ = std::make_unique<Tmain>(*engine_, folder);
    window_->findChild<Tprogres*>()->installEventFilter(this);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->findChild<QAction*>("Przegladajwiedze1")->trigger();
    auto* browser = window_->findChild<Twiedza*>();
    QVERIFY(browser != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(browser));
    {
      // Its build is not waited for: saving reads the tables alone.
      Engine saved;
      saved.ReplaceTablesIndexingMeanwhile(base);
      testing::QuietScreen quiet;
      QVERIFY(testing::SaveKnowledge(saved, folder, quiet, quiet));
    }
    window_->findChild<QAction*>("Wczytaj1")->trigger();
    QCOMPARE(engine_->zdania.size(), base.zdania.size());
    auto* list = browser->findChild<QTableView*>("Zdania");
    list->setCurrentIndex(list->model()->index(static_cast<int>(k), 0));
    auto* answers = browser->findChild<QTreeWidget*>("Odpowiedzi");
    QVERIFY(answers->topLevelItemCount() > 0);
    answers->setCurrentItem(answers->topLevelItem(0));
    QCOMPARE(answers->currentItem()->data(0, Qt::UserRole).toUInt(), v);

    // A freeze shows as no tick under the wait cursor while the forget waits.
    int ticks = 0;
    qint64 waited = 0;  // when the last of them came
    QElapsedTimer clicked;
    QTimer tick;
    tick.setInterval(5);
    connect(&tick, &QTimer::timeout, [&] {
      const QCursor* cursor = QApplication::overrideCursor();
      if (cursor == nullptr || cursor->shape() != Qt::WaitCursor) return;
      ++ticks;
      waited = clicked.elapsed();
    });
    tick.start();
    QVERIFY(!engine_->IndexesReady());
    progress_shown_ = false;
    clicked.start();
    browser->findChild<QPushButton*>(button)->click();
    tick.stop();

    QVERIFY(ticks > 0);
    // The wait window comes only once the wait is long enough to see: an
    // optimised build under Wine may end before that.
    qInfo("the wait lasted %lld ms or more; the progress window was shown: %s", waited,
          progress_shown_ ? "yes" : "no");
    if (waited > 4 * Tprogres::kRepaintInterval) QVERIFY(progress_shown_);
    QVERIFY(!window_->findChild<Tprogres*>()->isVisible());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(engine_->zdania == expected.zdania);
    QVERIFY(engine_->odpowiedzi == expected.odpowiedzi);
    QVERIFY(window_->isWindowModified());
    // The browser keeps the keyboard. Only a real X server decides where it
    // goes: offscreen, every window shown takes it.
    if (QGuiApplication::platformName() == "xcb") {
      QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(browser));
    }
    // Gone unclosed, as saving what it forgot would only cost time.
    window_.reset();
    engine_.reset();
  }

  void aSaveWhileIndexingWritesTheTablesAsLoaded() {
    StartWindow();
    // Saving asks nothing of files this window loaded and has not changed.
    int boxes = 0;
    SetMessageBoxAnswer([&](QMessageBox&) {
      ++boxes;
      return QMessageBox::Ok;
    });
    window_->findChild<QAction*>("Zapiszwiedz1")->trigger();
    QCOMPARE(boxes, 0);
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      QVERIFY2(Bytes(dir_ / kKnowledgeFileNames[i]) == saved_[i], kKnowledgeFileNames[i]);
    }
  }

  void closingWhileIndexingSavesAndWaits() {
    StartWindow();
    QTest::keyClicks(Edit1(), "nowe slowo tutaj");
    QTest::keyClick(Edit1(), Qt::Key_Return);
    SetMessageBoxAnswer([](QMessageBox&) { return QMessageBox::Yes; });
    QVERIFY(window_->close());
    const std::size_t sentences = engine_->zdania.size();
    window_.reset();
    engine_.reset();
    Engine reloaded;
    testing::QuietScreen quiet;
    QVERIFY(testing::LoadKnowledge(reloaded, dir_, quiet, quiet));
    QCOMPARE(reloaded.zdania.size(), sentences);
    QVERIFY(sentences > Base().zdania.size());
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  // Registered a second time for a real X server (scripts/test-x11.sh).
  if (qEnvironmentVariableIsSet("GADAK_NEEDS_XCB") && qgetenv("QT_QPA_PLATFORM") != "xcb") {
    std::puts("fmain_indexing_test: skipped: this run needs QT_QPA_PLATFORM=xcb");
    return 77;
  }
  QApplication app(argc, argv);
  // Settings of its own, never the user's: the window keeps some.
  QApplication::setApplicationName("GADAK-fmain-indexing-test");
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  gadak::FmainIndexingTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "fmain_indexing_test.moc"
