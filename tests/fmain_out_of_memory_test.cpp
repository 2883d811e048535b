// The main window running out of memory for real: a listing and a turn, each
// in a forked child under an address-space limit a little above what the
// child holds once its window is made. The child must not abort, must show
// "za mało pamięci" in a box, and must keep the tables it had, with nothing
// marked unsaved; the typed line stays in the input box. So too when the
// indexes a load builds on a second thread did not fit: what needs them says
// so, what does not works, and the next turn builds them once there is room.
// The test itself starts no Qt, so that each child forks from a process
// without threads and makes its own application.
#include <gtest/gtest.h>
#include <sched.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "tests/large_base.h"
#include "tests/memory_limit.h"
#include "tests/quiet_screen.h"
#include "ui/chat_memo.h"
#include "ui/file_dialog.h"
#include "ui/fmain.h"
#include "ui/fwiedza.h"
#include "ui/message_box.h"
#include "ui/teach_preview.h"

namespace gadak {
namespace {

// Qt paints with a thread for each processor, and a paint whose thread
// cannot start under the limit waits for it forever: on a machine of many
// processors the child would hang in Qt rather than run out of memory in the
// work under test. So the child keeps to two of them.
void UseTwoProcessors() {
  cpu_set_t all, two;
  CPU_ZERO(&two);
  if (::sched_getaffinity(0, sizeof all, &all) != 0) return;
  for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &two);
      ++kept;
    }
  }
  ::sched_setaffinity(0, sizeof two, &two);
}

// The child's application, offscreen on two processors.
std::unique_ptr<QApplication> StartApplication() {
  static int argc = 1;
  static char name[] = "fmain_out_of_memory_test";
  static char* argv[] = {name, nullptr};
  UseTwoProcessors();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QApplication>(argc, argv);
}

// What the child found, as its exit code.
enum Found {
  kAsExpected = 0,
  kNoBox = 1,
  kTablesChanged = 2,
  kLineLost = 3,
  kEscaped = 4,
  kMarkedUnsaved = 5,
  kNotTriedAgain = 6,
  kLost = 7
};

struct Case {
  std::string name;
  const char* control;  // the action or the button
  QString caption, text;
};

TEST(MainWindowOutOfMemory, SaysSoAndKeepsTheKnowledge) {
  if (testing::kNoLimitHere != nullptr) GTEST_SKIP() << testing::kNoLimitHere;
  const Case cases[] = {
      {"Pokaż zdania", "Pokazdania1", "Wypisywanie",
       QString::fromUtf8("Przerwano wypisywanie.\nza mało pamięci")},
      {"Wyslij", "Button1", "GADAK",
       QString::fromUtf8("Nie zapamiętano tej wypowiedzi.\nza mało pamięci")},
  };
  const Tables before = testing::LargeBase(400'000);
  for (const Case& c : cases) {
    // Made in the child before the limit.
    std::unique_ptr<QApplication> app;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Tmain> window;
    QStringList boxes;  // caption, then text, of each box shown
    const QString typed = QString::fromUtf8("zupełnie nowe słowa");
    const auto prepare = [&] {
      app = StartApplication();
      SetMessageBoxAnswer([&](QMessageBox& box) {
        boxes << box.windowTitle() << box.text();
        return QMessageBox::Ok;
      });
      engine = std::make_unique<Engine>();
      engine->ReplaceTables(before);
      window = std::make_unique<Tmain>(*engine, std::filesystem::temp_directory_path());
      window->findChild<QLineEdit*>("Edit1")->setText(typed);
    };
    // The listing needs about 20 MB for the log; a turn sets aside the room
    // its undoing would take, some megabytes here.
    const int found = testing::RunWithRoom(
        std::size_t{2} << 20,
        [&] {
          try {
            if (std::string(c.control) == "Button1") {
              window->findChild<QPushButton*>("Button1")->click();
            } else {
              window->findChild<QAction*>(c.control)->trigger();
            }
          } catch (const std::bad_alloc&) {
            return kEscaped;
          }
          if (boxes != QStringList{c.caption, c.text}) return kNoBox;
          if (!(engine->slowa == before.slowa && engine->zdania == before.zdania &&
                engine->odpowiedzi == before.odpowiedzi)) {
            return kTablesChanged;
          }
          if (window->findChild<QLineEdit*>("Edit1")->text() != typed) return kLineLost;
          // Taken back whole, the turn left nothing to save.
          if (window->isWindowModified()) return kMarkedUnsaved;
          return kAsExpected;
        },
        prepare);
    EXPECT_EQ(found, kAsExpected) << "case: " << c.name << " (-1: the child died)";
  }
}

struct UnbuiltCase {
  std::string name;
  std::function<void(Tmain&)> act;
  QStringList boxes;  // caption, then text; none when it works without the indexes
  // Given once the build has failed: the log of a listing and a save take
  // megabytes of their own.
  std::size_t more_room = 0;
};

// Room enough for a box, too little for the indexes of LargeBase(400'000),
// which take some 6 MB.
constexpr std::size_t kRoom = std::size_t{2} << 20;

// Sets this process's address-space limit `room` bytes above what it holds
// now; with no room, takes the limit away.
void LimitTo(std::size_t room) {
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = room == 0 ? limit.rlim_max : testing::AddressSpaceInUse() + room;
  ::setrlimit(RLIMIT_AS, &limit);
}

// Forgets the answer of sentence 1 in the knowledge browser, as its button
// does, once the browser shows the tables, as the window has it do after a
// load. The browser's list of every sentence and the question before the
// forget are made with room to spare, as neither Qt's list nor its painting
// survives running out of memory; the room is what it was again once the
// question is answered (see the test's boxes).
void ForgetInBrowser(Tmain& window) {
  auto* browser = window.findChild<Twiedza*>();
  LimitTo(0);
  browser->Refresh();
  auto* list = browser->findChild<QTableView*>("Zdania");
  list->setCurrentIndex(list->model()->index(1, 0));
  auto* answers = browser->findChild<QTreeWidget*>("Odpowiedzi");
  answers->setCurrentItem(answers->topLevelItem(0));
  browser->findChild<QPushButton*>("UsunOdpowiedz")->click();
}

TEST(MainWindowOutOfMemory, IndexesThatDidNotFitAreSaidAndBuiltAtTheNextTurn) {
  if (testing::kNoLimitHere != nullptr) GTEST_SKIP() << testing::kNoLimitHere;
  const QString not_ready = QString::fromUtf8(
      "Nie udało się przygotować wiedzy do rozmowy. Nic nie zostało zmienione ani utracone; "
      "GADAK spróbuje ponownie przy następnej czynności.\nza mało pamięci");
  const auto trigger = [](const char* action) {
    return [action](Tmain& window) { window.findChild<QAction*>(action)->trigger(); };
  };
  const UnbuiltCase cases[] = {
      {"Wyslij",
       [](Tmain& w) { w.findChild<QPushButton*>("Button1")->click(); },
       {"GADAK", not_ready}},
      {"Naucz z pliku", trigger("Nauczzpliku1"), {"Naucz z pliku", not_ready}},
      {"the idle remark",
       [](Tmain& w) { QMetaObject::invokeMethod(w.findChild<QTimer*>("Timer1"), "timeout"); },
       {"GADAK", not_ready}},
      {"Usuń odpowiedź", ForgetInBrowser, {QString::fromUtf8("Zapomnieć odpowiedź?"), not_ready}},
      {"Pokaż zdania", trigger("Pokazdania1"), {}, std::size_t{40} << 20},
      {"Zapisz wiedzę", trigger("Zapiszwiedz1"), {}, std::size_t{8} << 20},
  };
  const Tables before = testing::LargeBase(400'000);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("gadak-unbuilt-indexes-" + std::to_string(::getpid()));
  for (const UnbuiltCase& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path lesson = dir / "lekcja.txt";
    std::ofstream(lesson) << "czesc\njak leci\n";
    std::unique_ptr<QApplication> app;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Tmain> window;
    Tables tables;
    QStringList boxes;
    const QString typed = QString::fromUtf8("zupełnie nowe słowa");
    const auto prepare = [&] {
      app = StartApplication();
      // Questions are answered yes, with the room back at what it was; the box
      // that says what failed, OK.
      SetMessageBoxAnswer([&](QMessageBox& box) {
        if (box.icon() == QMessageBox::Question) {
          LimitTo(kRoom);
          return QMessageBox::Yes;
        }
        boxes << box.windowTitle() << box.text();
        return QMessageBox::Ok;
      });
      SetOpenFileAnswer(
          [&](const FileQuestion&) { return QString::fromStdU16String(lesson.u16string()); });
      SetLessonPreviewAnswer(
          [](QDialog& preview) { preview.findChild<QPushButton*>("Naucz")->click(); });
      engine = std::make_unique<Engine>();
      window = std::make_unique<Tmain>(*engine, dir);
      window->findChild<QLineEdit*>("Edit1")->setText(typed);
      // Made now, as a window of its own costs megabytes, and kept hidden, as
      // is the chat window: a window drawn under the limit waits forever for
      // a painting thread that cannot start.
      window->findChild<QAction*>("Przegladajwiedze1")->trigger();
      window->findChild<Twiedza*>()->hide();
      tables = before;
    };
    const int found = testing::RunWithRoom(
        kRoom,
        [&] {
          // As a load does: the tables at once, and a build that cannot fit.
          engine->ReplaceTablesIndexingMeanwhile(std::move(tables));
          while (!engine->IndexesReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          if (c.more_room > 0) LimitTo(c.more_room);
          try {
            c.act(*window);
          } catch (const std::bad_alloc&) {
            return kEscaped;
          }
          if (boxes != c.boxes) return kNoBox;
          if (!(engine->slowa == before.slowa && engine->zdania == before.zdania &&
                engine->odpowiedzi == before.odpowiedzi)) {
            return kTablesChanged;
          }
          if (window->findChild<QLineEdit*>("Edit1")->text() != typed) return kLineLost;
          if (window->isWindowModified()) return kMarkedUnsaved;
          LimitTo(0);
          if (c.name == "Zapisz wiedzę") {
            Engine saved;
            testing::QuietScreen quiet;
            if (!testing::LoadKnowledge(saved, dir, quiet, quiet) ||
                !(saved.zdania == before.zdania) || !(saved.odpowiedzi == before.odpowiedzi)) {
              return kLost;
            }
          }
          // Now that there is room, the next turn builds the indexes and is answered.
          boxes.clear();
          window->findChild<QPushButton*>("Button1")->click();
          if (!boxes.isEmpty() || !window->findChild<QLineEdit*>("Edit1")->text().isEmpty() ||
              !window->findChild<ChatMemo*>("Memo1")->Text().contains(typed)) {
            return kNotTriedAgain;
          }
          return kAsExpected;
        },
        prepare);
    EXPECT_EQ(found, kAsExpected) << "case: " << c.name << " (-1: the child died)";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gadak
