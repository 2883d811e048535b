#include "ui/fprogres.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <algorithm>
#include <limits>
#include <utility>

#include "ui/qt_text.h"
#include "ui/spare_room.h"

namespace gadak {
namespace {

int ToBarRange(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

Tprogres::Tprogres(QWidget* parent, Clock clock)
    : QWidget(parent, Qt::Tool), clock_(std::move(clock)), painted_at_(clock_()) {
  setObjectName("progres");
  setWindowTitle(QStringLiteral("progres"));
  setFixedSize(385, 66);
  move(290, 178);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);
  CreateControls();

  pending_.setSingleShot(true);
  pending_.setInterval(0);
  connect(&pending_, &QTimer::timeout, this, &Tprogres::ShowPosition);
}

void Tprogres::CreateControls() {
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setTextFormat(Qt::PlainText);
  Label1->move(16, 16);
  Label1->adjustSize();

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 40, 369, 16);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  // The label says what the work is; the bar, whose value is read out, how far it is.
  ProgressBar1->setAccessibleName(QString::fromUtf8("Postęp"));
}

void Tprogres::SetCaption(std::string_view caption) { setWindowTitle(FromCp1250(caption)); }

void Tprogres::SetLabel(std::string_view text) {
  Label1->setText(FromCp1250(text));
  Label1->adjustSize();
  const SpareRoomGiven room;
  Label1->repaint();
}

void Tprogres::SetPosition(std::int64_t position) {
  position_ = position;
  ShowPosition();
}

void Tprogres::SetMaximum(std::int64_t maximum) {
  // A range of 0 to 0 would turn the bar into a busy indicator; an empty
  // table shows an empty bar instead.
  ProgressBar1->setMaximum(std::max(1, ToBarRange(maximum)));
  ShowPosition();
}

void Tprogres::Show() {
  show();
  // A window is drawn only once the window system has put it on screen, and
  // that news comes through the event loop, to which the work that follows
  // does not return: shown again after a Close, the window would stay blank
  // until the work is done. So it is awaited here, for a moment at most,
  // letting no user input through, nor (where the platform allows) a timer.
  QElapsedTimer waited;
  waited.start();
  while (!testAttribute(Qt::WA_Mapped) && waited.elapsed() < kShowWait) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::X11ExcludeTimers);
    if (!testAttribute(Qt::WA_Mapped)) QThread::msleep(1);
  }
  const SpareRoomGiven room;
  repaint();
}

void Tprogres::Advance() {
  ++position_;
  // Reading the clock costs more than the rest, and a large load makes
  // millions of advances.
  if (position_ % kAdvancesPerClockRead == 0 &&
      clock_() - painted_at_ >= std::chrono::milliseconds(kRepaintInterval)) {
    ShowPosition();
  } else if (!pending_.isActive()) {
    pending_.start();
  }
}

void Tprogres::Close() {
  ShowPosition();
  hide();
}

void Tprogres::ShowPosition() {
  pending_.stop();
  // The bar ignores a value past its maximum; the window shows it full.
  ProgressBar1->setValue(std::min(ToBarRange(position_), ProgressBar1->maximum()));
  // Painted now, without the event loop: the work that advances the bar does
  // not return to it until it is done, and user input must not run meanwhile.
  const SpareRoomGiven room;
  ProgressBar1->repaint();
  painted_at_ = clock_();
}

}  // namespace gadak
