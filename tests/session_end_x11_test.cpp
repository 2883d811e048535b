// The end of a desktop session on X11, driven through a real session
// manager (tests/session_manager.h) as far as the protocol goes: the window
// registers with it at the program's start, saves when the session ends, asks
// the manager to cancel when that save fails, and goes without a question
// when told to. scripts/test-x11.sh runs it under Xvfb; anywhere else it
// skips.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/tables.h"
#include "tests/session_manager.h"
#include "tests/x11_suite.h"
#include "ui/chat_memo.h"
#include "ui/fmain.h"
#include "ui/message_box.h"

namespace gadak {

class SessionEndX11Test : public QObject {
  Q_OBJECT

 public:
  explicit SessionEndX11Test(testing::SessionManager& manager) : manager_(manager) {}

 private:
  testing::SessionManager& manager_;
  QTemporaryDir dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Tmain> window_;
  QStringList boxes_;

  // The manager's letters after the first `from`.
  QString SeenSince(qsizetype from) { return QString::fromStdString(manager_.Seen()).mid(from); }

  std::filesystem::path Dir() const { return dir_.path().toStdU16String(); }
  QString LastLogLine() {
    return window_->findChild<ChatMemo*>("Memo1")->Text().split('\n', Qt::SkipEmptyParts).last();
  }
  void SendLine(const QString& text) {
    window_->findChild<QLineEdit*>("Edit1")->setText(text);
    window_->findChild<QPushButton*>("Button1")->click();
  }

 private slots:
  void sessionEndSavesOrIsStopped() {
    QVERIFY(dir_.isValid());
    SetMessageBoxAnswer([this](QMessageBox& box) {
      boxes_ << box.text();
      return box.icon() == QMessageBox::Critical ? QMessageBox::Ok : QMessageBox::No;
    });
    engine_ = std::make_unique<Engine>();
    window_ = std::make_unique<Tmain>(*engine_, Dir());
    window_->show();
    QTRY_VERIFY(!engine_->slowa.empty());  // the first start's load, with its box
    boxes_.clear();
    // The program registered as it started.
    QTRY_COMPARE(QString::fromStdString(manager_.Seen()), QString("R"));

    // A folder where the word file belongs: the save fails, and the window
    // asks the manager to cancel the shutdown, through an interaction it is
    // granted, showing nothing.
    SendLine(QString::fromUtf8("Dobranoc"));
    QVERIFY(window_->isWindowModified());
    std::filesystem::create_directory(Dir() / "slowa.dat");
    manager_.EndSession();
    // Qt may take and end an interaction of its own first ("In").
    QTRY_VERIFY(SeenSince(1).endsWith("F"));
    QVERIFY2(SeenSince(1).endsWith("IcF"), qPrintable(SeenSince(0)));
    const qsizetype first_end = SeenSince(0).size();
    QCOMPARE(boxes_, QStringList());
    QVERIFY(window_->isVisible());
    QVERIFY(window_->isWindowModified());
    QVERIFY2(LastLogLine().startsWith(QString::fromUtf8("Nie zapisano wiedzy przed końcem sesji")),
             qPrintable(LastLogLine()));
    manager_.ShutdownCancelled();

    // The next session's end saves, asking nothing; told to go, the window
    // closes without its exit question.
    std::filesystem::remove(Dir() / "slowa.dat");
    manager_.EndSession();
    QTRY_VERIFY(SeenSince(first_end).endsWith("T"));
    QVERIFY2(!SeenSince(first_end).contains('c'), qPrintable(SeenSince(0)));
    QCOMPARE(boxes_, QStringList());
    QVERIFY(!window_->isWindowModified());
    QVERIFY2(LastLogLine().startsWith(QString::fromUtf8("Wiedza zapisana przed końcem sesji")),
             qPrintable(LastLogLine()));
    QCOMPARE(std::filesystem::file_size(Dir() / "zdania.dat"), engine_->zdania.size() * 80);
    manager_.Die();
    QTRY_VERIFY(!window_->isVisible());
    QCOMPARE(boxes_, QStringList());
    std::printf("the session manager saw %s\n", qPrintable(SeenSince(0)));
  }

  void cleanupTestCase() {
    window_.reset();
    SetMessageBoxAnswer(nullptr);
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  if (gadak::testing::OffTheServer("session_end_x11_test")) {
    return gadak::testing::kSkippedOffTheServer;
  }
  // Before the application, which connects to the manager as it starts.
  gadak::testing::SessionManager manager;
  if (!manager.Error().empty()) {
    std::fprintf(stderr, "session_end_x11_test: %s\n", manager.Error().c_str());
    return 1;
  }
  ::setenv("SESSION_MANAGER", manager.Address().c_str(), 1);
  QApplication app(argc, argv);
  const gadak::testing::OwnSettings settings("session_end_x11_test");
  gadak::SessionEndX11Test test(manager);
  return QTest::qExec(&test, argc, argv);
}

#include "session_end_x11_test.moc"
