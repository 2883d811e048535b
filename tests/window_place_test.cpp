// Where the main window opens, on whatever screen the run has: registered for
// the offscreen platform and a real X server, each at 100 %, 150 % and 200 %
// (QT_SCALE_FACTOR), so the same cases meet screens the designed window fits
// and screens it does not.
#include "ui/window_place.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "engine/tables.h"
#include "tests/x11_suite.h"
#include "ui/chat_memo.h"
#include "ui/fmain.h"
#include "ui/message_box.h"
#include "ui/settings.h"

namespace gadak {
namespace {

// The main window's designed frame's place and client area.
constexpr QPoint kDesignedPosition(291, 163);
constexpr QSize kDesignedClient(461, 529);

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Where `widget` is on the screen.
QRect OnScreen(const QWidget* widget) {
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

}  // namespace

class WindowPlaceTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Tmain> window_;

  // A main window on the test folder, as the program starts it, shown and
  // loaded.
  void StartWindow() {
    engine_ = std::make_unique<Engine>();
    window_ = std::make_unique<Tmain>(*engine_, dir_->path().toStdU16String());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QTRY_VERIFY(!engine_->slowa.empty());  // the load at the first showing has run
  }

  // Closes the main window as a user does, answering "Tak".
  void CloseWindow() {
    QVERIFY(window_->close());
    window_.reset();
  }

 private slots:
  void init() {
    QSettings(QSettings::UserScope, "GADAK", QCoreApplication::applicationName()).clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The first start's missing files get OK, the exit question "Tak".
    SetMessageBoxAnswer([](QMessageBox& box) {
      return box.icon() == QMessageBox::Information ? QMessageBox::Yes : QMessageBox::Ok;
    });
  }

  void cleanup() {
    window_.reset();
    engine_.reset();
    SetMessageBoxAnswer(nullptr);
  }

  void fitInside_data() {
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1280, 870);
    QTest::newRow("fits") << QRect(291, 163, 461, 551) << screen << QRect(291, 163, 461, 551);
    QTest::newRow("fits exactly") << screen << screen << screen;
    QTest::newRow("past the bottom")
        << QRect(291, 163, 461, 822) << QRect(0, 0, 853, 570) << QRect(291, 0, 461, 570);
    QTest::newRow("past the right")
        << QRect(900, 10, 461, 551) << screen << QRect(819, 10, 461, 551);
    QTest::newRow("above and left of a panel at the top")
        << QRect(-50, 0, 461, 551) << QRect(0, 32, 1280, 838) << QRect(0, 32, 461, 551);
    QTest::newRow("larger both ways")
        << QRect(291, 163, 461, 551) << QRect(0, 0, 400, 300) << QRect(0, 0, 400, 300);
    QTest::newRow("a second screen to the left")
        << QRect(-500, 700, 461, 551) << QRect(-1024, 0, 1024, 768) << QRect(-500, 217, 461, 551);
  }

  void fitInside() {
    QFETCH(QRect, designed);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(FitInside(designed, available), fitted);
  }

  void firstPlaceIsTheDesignedOneOrFitsTheScreen_data() {
    // Parts of the available area's size: from its top-left, and the window's.
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("placeKept");
    QTest::addColumn<bool>("sizeKept");
    QTest::newRow("fits") << 0.02 << 0.5 << 0.5 << true << true;
    QTest::newRow("past the bottom right") << 0.3 << 0.8 << 0.8 << false << true;
    QTest::newRow("taller than the screen") << 0.05 << 0.5 << 1.5 << false << false;
  }

  void firstPlaceIsTheDesignedOneOrFitsTheScreen() {
    QFETCH(double, offset);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, placeKept);
    QFETCH(bool, sizeKept);
    const QRect available = Available();
    const QPoint position =
        available.topLeft() + QPoint(static_cast<int>(available.width() * offset),
                                     static_cast<int>(available.height() * offset));
    const QSize size(static_cast<int>(available.width() * width),
                     static_cast<int>(available.height() * height));
    QWidget window;
    PlaceWindow(window, {}, position, size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(available.contains(window.frameGeometry()));
    QCOMPARE(window.frameGeometry().topLeft() == position, placeKept);
    QCOMPARE(window.size() == size, sizeKept);
    // Cut to the screen, not below: the frame spans it from top to bottom.
    if (!sizeKept) QCOMPARE(window.frameGeometry().height(), available.height());
  }

  void mainWindowOpensWithEveryControlOnScreen() {
    StartWindow();
    const QRect available = Available();
    const QRect designed(kDesignedPosition, window_->frameGeometry().size() -
                                                window_->centralWidget()->size() + kDesignedClient);
    QTRY_VERIFY(available.contains(window_->frameGeometry()));
    if (available.contains(designed)) {
      QCOMPARE(window_->frameGeometry(), designed);
      QCOMPARE(window_->centralWidget()->size(), kDesignedClient);
    }
    for (const char* name : {"Memo1", "Edit1", "Button1"}) {
      QVERIFY2(available.contains(OnScreen(window_->findChild<QWidget*>(name))), name);
    }
  }

  // At its smallest the log still shows lines and the input box has room.
  void minimumSizeKeepsEveryControlUsable() {
    StartWindow();
    window_->resize(110, 90);
    QTRY_VERIFY(window_->centralWidget()->width() < kDesignedClient.width());
    const auto* group = window_->findChild<QGroupBox*>("GroupBox1");
    const auto* memo = window_->findChild<ChatMemo*>("Memo1");
    const auto* edit = window_->findChild<QLineEdit*>("Edit1");
    const auto* button = window_->findChild<QPushButton*>("Button1");
    const QRect client = window_->centralWidget()->rect();
    QVERIFY(client.contains(group->geometry()));
    for (const QWidget* control :
         {static_cast<const QWidget*>(memo), static_cast<const QWidget*>(edit),
          static_cast<const QWidget*>(button)}) {
      QVERIFY2(group->rect().contains(control->geometry()), qPrintable(control->objectName()));
    }
    QVERIFY(!edit->geometry().intersects(button->geometry()));
    QVERIFY(!memo->geometry().intersects(edit->geometry()));
    QVERIFY(edit->width() >= 12 * edit->fontMetrics().averageCharWidth());
    QVERIFY(memo->viewport()->height() >= 5 * memo->fontMetrics().lineSpacing());
    // The menu is one row, its titles whole: as high as on a screen's width.
    QCOMPARE(window_->menuBar()->height(), window_->menuBar()->heightForWidth(4000));
  }

  void laterStartsRestoreSizeAndPlace() {
    StartWindow();
    const QRect available = Available();
    const QRect chosen(
        available.topLeft() + QPoint(20, 30),
        QSize(std::max(360, available.width() / 2), std::max(300, available.height() * 2 / 3)));
    window_->setGeometry(chosen);
    QTRY_COMPARE(window_->geometry(), chosen);
    CloseWindow();
    QVERIFY(!MainWindowGeometry().isEmpty());

    StartWindow();
    QCOMPARE(window_->geometry(), chosen);
    QVERIFY(!window_->isMaximized());
  }

  void laterStartsRestoreTheMaximisedState() {
    StartWindow();
    const QRect normal = window_->geometry();
    window_->showMaximized();
    QTRY_VERIFY(window_->isMaximized());
    CloseWindow();

    StartWindow();
    QVERIFY(window_->isMaximized());
    QCOMPARE(window_->normalGeometry().size(), normal.size());
  }

  // Saved on a screen that is gone (or a larger one): back where it shows.
  void aPlaceOffEveryScreenIsPulledBack() {
    const QRect available = Available();
    QByteArray saved;
    {
      QWidget far;
      far.setGeometry(
          QRect(available.topLeft() + QPoint(available.width() + 2000, 1500), QSize(300, 200)));
      saved = far.saveGeometry();
    }
    QWidget window;
    PlaceWindow(window, saved, kDesignedPosition, kDesignedClient);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(300, 200));
    // Qt puts back the frame it saved, which a window never shown lacks.
    QTRY_VERIFY(available.contains(window.geometry()));
  }

  // Saved on a larger screen, or at a smaller scale: partly off this one, or
  // larger than it. Qt only brings such a window back in sight; the input box
  // and "Wyslij" at its bottom must be on screen too.
  void aPlacePartlyOffTheScreenIsFittedIn_data() {
    QTest::addColumn<QRect>("saved_place");
    QTest::addColumn<bool>("larger");
    const QRect available = Available();
    QTest::newRow("its bottom below the screen")
        << QRect(available.topLeft() + QPoint(50, available.height() / 2),
                 QSize(300, available.height() * 3 / 4))
        << false;
    QTest::newRow("taller than the screen")
        << QRect(available.topLeft() + QPoint(50, 50), QSize(300, available.height() * 2)) << true;
  }
  void aPlacePartlyOffTheScreenIsFittedIn() {
    QFETCH(QRect, saved_place);
    QFETCH(bool, larger);
    const QRect available = Available();
    QByteArray saved;
    {
      QWidget wide;
      wide.setGeometry(saved_place);
      saved = wide.saveGeometry();
    }
    QWidget window;
    PlaceWindow(window, saved, kDesignedPosition, kDesignedClient);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY2(available.contains(window.geometry()), qPrintable(QString("%1,%2 %3x%4 on %5x%6")
                                                                       .arg(window.x())
                                                                       .arg(window.y())
                                                                       .arg(window.width())
                                                                       .arg(window.height())
                                                                       .arg(available.width())
                                                                       .arg(available.height())));
    QCOMPARE(window.width(), saved_place.width());
    if (!larger) QCOMPARE(window.height(), saved_place.height());
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  using gadak::testing::SuiteStart;
  return gadak::testing::RunSuite<gadak::WindowPlaceTest>(
      "window_place_test",
      {.server = SuiteStart::Server::kAlso, .polish_texts = false, .own_settings = true}, argc,
      argv);
}

#include "window_place_test.moc"
