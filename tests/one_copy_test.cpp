// One copy per knowledge folder, between real processes: each copy is
// tests/one_copy_driver.cpp, started as the program starts, on a folder of
// the test's.
#include "ui/one_copy.h"

#include <signal.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "tests/x11_suite.h"

namespace gadak {
namespace {

constexpr int kWaitMilliseconds = 10000;

// A copy of the program on `folder`, started at once.
class Copy {
 public:
  explicit Copy(const std::filesystem::path& folder, int answer_wait_ms = 5000) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(GADAK_ONE_COPY_DRIVER,
                   {QString::fromStdString(folder.string()), QString::number(answer_wait_ms)});
  }
  // Ended as a user closes it, which takes its name away with it.
  ~Copy() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(kWaitMilliseconds)) process_.kill();
    process_.waitForFinished();
  }

  // Waits until the copy has said `line` `times` times in all.
  bool Said(const QString& line, int times = 1) {
    return QTest::qWaitFor(
        [&] {
          Read();
          return lines_.count(line) >= times;
        },
        kWaitMilliseconds);
  }
  int Count(const QString& line) {
    Read();
    return static_cast<int>(lines_.count(line));
  }
  // True once the copy has ended by itself with status 0.
  bool EndedWell() {
    if (process_.state() != QProcess::NotRunning) process_.waitForFinished(kWaitMilliseconds);
    return process_.state() == QProcess::NotRunning &&
           process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
  }
  bool Running() const { return process_.state() == QProcess::Running; }
  QProcess& Process() { return process_; }

 private:
  void Read() {
    while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
  }

  QProcess process_;
  QStringList lines_;
};

}  // namespace

class OneCopyTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::filesystem::path Dir() const { return dir_->path().toStdString(); }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    std::filesystem::create_directory(Dir() / "a");
    std::filesystem::create_directory(Dir() / "b");
  }

  void aFolderHasOneNameHoweverItIsReached() {
    const std::filesystem::path a = Dir() / "a";
    std::filesystem::create_directory_symlink(a, Dir() / "link");
    const QString name = OneCopy::Name(a);
    QVERIFY(name.startsWith("gadak-"));
    for (const std::filesystem::path& same : {a / ".", Dir() / "b" / ".." / "a", Dir() / "link"}) {
      QVERIFY2(OneCopy::Name(same) == name, same.c_str());
    }
    QVERIFY(OneCopy::Name(Dir() / "b") != name);
    // A folder made only at the first save.
    QCOMPARE(OneCopy::Name(Dir() / "a" / ".." / "new"), OneCopy::Name(Dir() / "new"));
    QVERIFY(OneCopy::Name(Dir() / "new") != name);
  }

  void aSecondCopyBringsTheFirstForwardAndEnds() {
    Copy first(Dir() / "a");
    QVERIFY(first.Said("running"));
    for (int n = 1; n <= 2; ++n) {
      if (n > 1) QVERIFY(first.Said("behind", n - 1));
      Copy second(Dir() / "a");
      QVERIFY(second.Said("handed over"));
      QVERIFY(second.EndedWell());
      QVERIFY2(first.Said("forward", n), qPrintable(QString("start %1").arg(n)));
    }
    QVERIFY(first.Running());
  }

  void copiesOnDifferentFoldersRunSideBySide() {
    Copy first(Dir() / "a");
    QVERIFY(first.Said("running"));
    Copy beside(Dir() / "b");
    QVERIFY(beside.Said("running"));
    Copy again(Dir() / "b");
    QVERIFY(again.Said("handed over"));
    QVERIFY(beside.Said("forward"));
    QVERIFY(first.Running());
    QVERIFY(beside.Running());
    QCOMPARE(first.Count("forward"), 0);
    // The other program took the focus after the first copy last saw the
    // X server, which still gives it back.
    Copy back(Dir() / "a");
    QVERIFY(back.Said("handed over"));
    QVERIFY(first.Said("forward"));
  }

  // A killed copy leaves its socket file; the next copy takes the name over.
  void theNameOfAKilledCopyIsTakenOver() {
    {
      Copy killed(Dir() / "a");
      QVERIFY(killed.Said("running"));
      killed.Process().kill();
      QVERIFY(killed.Process().waitForFinished());
    }
    Copy next(Dir() / "a");
    QVERIFY(next.Said("running"));
    Copy later(Dir() / "a");
    QVERIFY(later.Said("handed over"));
    QVERIFY(next.Said("forward"));
  }

  // A copy that does not answer keeps its name; the new one runs beside it.
  void aCopyThatDoesNotAnswerIsLeftAlone() {
    Copy stopped(Dir() / "a");
    QVERIFY(stopped.Said("running"));
    QCOMPARE(::kill(static_cast<pid_t>(stopped.Process().processId()), SIGSTOP), 0);
    Copy beside(Dir() / "a", 300);
    QVERIFY(beside.Said("running"));
    QCOMPARE(::kill(static_cast<pid_t>(stopped.Process().processId()), SIGCONT), 0);
    Copy later(Dir() / "a");
    QVERIFY(later.Said("handed over"));
    QVERIFY(stopped.Said("forward"));
    QCOMPARE(beside.Count("forward"), 0);
  }

  void copiesStartedTogetherLeaveOneRunning() {
    for (int round = 0; round < 10; ++round) {
      const std::filesystem::path folder = Dir() / ("round" + std::to_string(round));
      Copy one(folder);
      Copy other(folder);
      QVERIFY(QTest::qWaitFor(
          [&] {
            return (one.Count("running") + one.Count("handed over")) *
                       (other.Count("running") + other.Count("handed over")) >
                   0;
          },
          kWaitMilliseconds));
      QVERIFY2(one.Count("running") + other.Count("running") == 1,
               qPrintable(QString("round %1").arg(round)));
    }
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  using gadak::testing::SuiteStart;
  return gadak::testing::RunSuite<gadak::OneCopyTest, QCoreApplication>(
      "one_copy_test",
      {.server = SuiteStart::Server::kAlso, .polish_texts = false, .own_settings = false}, argc,
      argv);
}

#include "one_copy_test.moc"
