#include "ui/fprogres.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <string>

namespace gadak {
namespace {

using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

struct Painted {
  qint64 at;  // milliseconds on the test's clock
  int value;
};

// Notes each painting of the bar: when, by the clock `now`, and what it showed.
class PaintLog : public QObject {
 public:
  PaintLog(QProgressBar* bar, const TimePoint& now) : bar_(bar), now_(now) {
    bar->installEventFilter(this);
  }
  QList<Painted> painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted << Painted{std::chrono::duration_cast<milliseconds>(now_.time_since_epoch()).count(),
                         bar_->value()};
    }
    return false;
  }

 private:
  QProgressBar* bar_;
  const TimePoint& now_;
};

// findChild goes by type and object name and gives null for a mismatch, so these names are part of
// what the tests hold fixed.
QLabel* Label1(Tprogres& progres) { return progres.findChild<QLabel*>("Label1"); }
QProgressBar* ProgressBar1(Tprogres& progres) {
  return progres.findChild<QProgressBar*>("ProgressBar1");
}

}  // namespace

class FprogresTest : public QObject {
  Q_OBJECT

 private slots:
  void StartsHiddenAtItsFixedSizeAndPlace() {
    Tprogres progres;
    QVERIFY(progres.windowFlags().testFlag(Qt::Tool));
    QCOMPARE(progres.windowTitle(), QStringLiteral("progres"));
    QCOMPARE(progres.minimumSize(), QSize(385, 66));
    QCOMPARE(progres.maximumSize(), QSize(385, 66));
    QCOMPARE(progres.pos(), QPoint(290, 178));
    QCOMPARE(Label1(progres)->pos(), QPoint(16, 16));
    QVERIFY(Label1(progres)->text().isEmpty());
    QCOMPARE(ProgressBar1(progres)->geometry(), QRect(8, 40, 369, 16));
    QCOMPARE(ProgressBar1(progres)->minimum(), 0);
    QCOMPARE(ProgressBar1(progres)->value(), 0);
    QVERIFY(!progres.isVisible());
  }

  void ShowsTextsFromWindows1250_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("caption") << QByteArray("Wczytywanie ... ") << QString("Wczytywanie ... ");
    // In Windows-1250 the byte B3 is ł, while Latin-1 has a superscript three there, so this row
    // fails if the bytes are read as Latin-1. The hex escapes end safely before "w", which is no
    // hex digit.
    QTest::newRow("words") << QByteArray("Zapisywanie bazy s\xB3\xF3w ... ")
                           << QString::fromUtf8("Zapisywanie bazy słów ... ");
    QTest::newRow("sentences") << QByteArray("Wczytywanie bazy zda\xF1 ... ")
                               << QString::fromUtf8("Wczytywanie bazy zdań ... ");
  }
  void ShowsTextsFromWindows1250() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    Tprogres progres;
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    progres.SetCaption(view);
    progres.SetLabel(view);
    QCOMPARE(progres.windowTitle(), text);
    QCOMPARE(Label1(progres)->text(), text);
    // The label sizes itself to its text, from where it stands.
    QCOMPARE(Label1(progres)->pos(), QPoint(16, 16));
    QVERIFY(Label1(progres)->width() >= Label1(progres)->fontMetrics().horizontalAdvance(text));
  }

  void ShowsWithoutModalityAndIsReusedAfterClose() {
    QWidget owner;
    // The QPointer turns null if the window is deleted, which shows that Close only hides it.
    // `owner` is its parent and deletes it at the end.
    QPointer<Tprogres> progres = new Tprogres(&owner);
    progres->Show();
    QVERIFY(progres->isVisible());
    QVERIFY(!progres->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    progres->Close();
    QVERIFY(!progres->isVisible());
    QCoreApplication::processEvents();
    QVERIFY(!progres.isNull());
    progres->SetPosition(0);
    progres->SetMaximum(3);
    progres->Show();
    QVERIFY(progres->isVisible());
  }

  void BarFollowsPositionMaximumAndAdvances_data() {
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<int>("advances");
    QTest::addColumn<int>("shownMaximum");
    QTest::addColumn<int>("shownValue");
    QTest::newRow("answers stop short of full") << qint64(8) << 6 << 8 << 6;
    // A QProgressBar whose range is 0 to 0 shows a busy animation, so an empty table must give the
    // range 0 to 1 with the value 0.
    QTest::newRow("empty table shows an empty bar") << qint64(0) << 0 << 1 << 0;
    QTest::newRow("past the maximum shows full") << qint64(2) << 5 << 2 << 2;
    // 5,000,000,000 does not fit an int, so the bar's maximum stops at the largest one. The value
    // is not scaled to match: four advances still show 4.
    QTest::newRow("maximum beyond the bar's range")
        << qint64(5'000'000'000) << 4 << std::numeric_limits<int>::max() << 4;
  }
  void BarFollowsPositionMaximumAndAdvances() {
    QFETCH(qint64, maximum);
    QFETCH(int, advances);
    QFETCH(int, shownMaximum);
    QFETCH(int, shownValue);
    Tprogres progres;
    progres.SetPosition(0);
    progres.SetMaximum(maximum);
    progres.Show();
    for (int i = 0; i < advances; ++i) progres.Advance();
    // Advances not yet painted reach the bar once the event loop runs.
    QTRY_COMPARE(ProgressBar1(progres)->value(), shownValue);
    QCOMPARE(ProgressBar1(progres)->maximum(), shownMaximum);
    QCOMPARE(ProgressBar1(progres)->minimum(), 0);
  }

  void RepaintsDuringLongWorkButNotPerRecord_data() {
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("first showing") << false;
    QTest::newRow("shown again after a Close") << true;
  }

  // Show() alone must do: the work starts right after it, without the event
  // loop that would bring the window on screen.
  void RepaintsDuringLongWorkButNotPerRecord() {
    QFETCH(bool, shownBefore);
    TimePoint now;  // the test's clock, moved by hand from 0
    Tprogres progres(nullptr, [&now] { return now; });
    if (shownBefore) {
      progres.Show();
      QVERIFY(QTest::qWaitForWindowExposed(&progres));
      progres.Close();
      QCoreApplication::processEvents();
    }
    progres.SetPosition(0);
    progres.SetMaximum(1'000'000'000);
    progres.Show();
    PaintLog log(ProgressBar1(progres), now);

    // Work that never returns to the event loop, as a load does: a thousand
    // records a millisecond for ten repaint intervals.
    constexpr int kPerMillisecond = 1000;
    constexpr int kIntervals = 10;
    for (int ms = 1; ms <= kIntervals * Tprogres::kRepaintInterval; ++ms) {
      now = TimePoint(milliseconds(ms));
      for (int n = 0; n < kPerMillisecond; ++n) progres.Advance();
    }

    // One painting as each interval ends, and none between, showing the
    // records done when it fell due, late by at most one reading of the clock.
    QCOMPARE(log.painted.size(), kIntervals);
    for (int k = 0; k < kIntervals; ++k) {
      const qint64 due = (k + 1) * Tprogres::kRepaintInterval;
      const qint64 done_when_due = (due - 1) * kPerMillisecond;
      QCOMPARE(log.painted[k].at, due);
      QVERIFY2(
          log.painted[k].value > done_when_due &&
              log.painted[k].value <= done_when_due + Tprogres::kAdvancesPerClockRead,
          qPrintable(
              QString("painting %1 at %2 ms showed %3").arg(k).arg(due).arg(log.painted[k].value)));
    }
  }

  // Work that may be stopped lets the request in as it repaints, and nothing
  // else: a timer due meanwhile waits until the work is done.
  void StopIsTakenAsTheBarRepaintsAndTimersWait() {
    TimePoint now;
    Tprogres progres(nullptr, [&now] { return now; });
    auto* przerwij = progres.findChild<QPushButton*>("Przerwij1");
    QVERIFY(!przerwij->isVisible());
    progres.OfferStop();
    progres.Show();
    QVERIFY(przerwij->isVisible());
    QVERIFY(przerwij->isEnabled());
    QCOMPARE(progres.size(), QSize(385, 97));
    int fired = 0;
    QTimer due;
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, [&] { ++fired; });
    due.start(0);
    QWidget other;
    other.show();
    QCoreApplication::postEvent(&other,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));

    // Between repaints nothing is let in, however many steps are made.
    for (int n = 0; n < 1000; ++n) progres.Advance();
    QVERIFY(!progres.StopRequested());
    now += milliseconds(Tprogres::kRepaintInterval);
    progres.Advance();
    QVERIFY(progres.StopRequested());
    QVERIFY(!przerwij->isEnabled());
    QCOMPARE(fired, 0);

    progres.Close();
    QVERIFY(!progres.StopRequested());
    QVERIFY(!przerwij->isVisible());
    QCOMPARE(progres.size(), QSize(385, 66));
    QTRY_COMPARE(fired, 1);
    // Without an offer, Escape asks nothing.
    progres.Show();
    QCoreApplication::postEvent(&other,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    now += milliseconds(Tprogres::kRepaintInterval);
    for (int n = 0; n < Tprogres::kAdvancesPerClockRead; ++n) progres.Advance();
    QCoreApplication::processEvents();
    QVERIFY(!progres.StopRequested());
  }
};

}  // namespace gadak

// Supplies a main with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(gadak::FprogresTest)
#include "fprogres_test.moc"
