// The main window running out of memory for real: a listing and a turn, each
// in a forked child under an address-space limit a little above what the
// child holds once its window is made. The child must not abort, must show
// "za mało pamięci" in a box, and must keep the tables it had, with nothing
// marked unsaved; the typed line stays in the input box. The test itself starts no Qt, so that each
// child forks from a process without threads and makes its own application.
#include <gtest/gtest.h>
#include <sched.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "tests/large_base.h"
#include "tests/memory_limit.h"
#include "ui/fmain.h"
#include "ui/message_box.h"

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

// What the child found, as its exit code.
enum Found {
  kAsExpected = 0,
  kNoBox = 1,
  kTablesChanged = 2,
  kLineLost = 3,
  kEscaped = 4,
  kMarkedUnsaved = 5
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
      static int argc = 1;
      static char name[] = "fmain_out_of_memory_test";
      static char* argv[] = {name, nullptr};
      UseTwoProcessors();
      qputenv("QT_QPA_PLATFORM", "offscreen");
      app = std::make_unique<QApplication>(argc, argv);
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

}  // namespace
}  // namespace gadak
