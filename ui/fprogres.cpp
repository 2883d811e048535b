#include "ui/fprogres.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <utility>

#include "ui/focus_back.h"
#include "ui/qt_text.h"
#include "ui/spare_room.h"

namespace gadak {
namespace {

int ToBarRange(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

constexpr QSize kSize(385, 66);
constexpr QSize kSizeWithStop(385, 97);

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Installed on the application while the work lets the user's requests in.
// Timers are held back by eating their events: a timer whose event is eaten
// fires again at its next interval, once the work is done. That holds on
// every platform, where excluding timers from processEvents does not.
class Tprogres::StopFilter : public QObject {
 public:
  explicit StopFilter(Tprogres* window) : window_(window) { qApp->installEventFilter(this); }
  ~StopFilter() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      window_->Przerwij1Click();
      return true;
    }
    if (type == QEvent::Timer) return true;
    if (type == QEvent::Close) {
      // Closing this window asks to stop as "Przerwij" does; it goes once
      // the work is taken back.
      if (IsThisWindow(watched)) window_->Przerwij1Click();
      return true;
    }
    if (!IsUserInput(type)) return false;
    if (!IsThisWindow(watched)) return true;
    if (type == QEvent::MouseButtonPress) window_->clicked_ = true;
    return false;
  }

 private:
  bool IsThisWindow(QObject* watched) const {
    if (watched == window_->windowHandle()) return true;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && (widget == window_ || window_->isAncestorOf(widget));
  }

  Tprogres* window_;
};

Tprogres::Tprogres(QWidget* parent, Clock clock)
    : QWidget(parent, Qt::Tool), clock_(std::move(clock)), painted_at_(clock_()) {
  setObjectName("progres");
  setWindowTitle(QStringLiteral("progres"));
  setFixedSize(kSize);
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

  Przerwij1 = new QPushButton(QString::fromUtf8("Przerwij"), this);
  Przerwij1->setObjectName("Przerwij1");
  Przerwij1->setGeometry(152, 64, 81, 25);
  Przerwij1->hide();
  connect(Przerwij1, &QPushButton::clicked, this, &Tprogres::Przerwij1Click);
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
  // millions of advances. Work that may be stopped reads it every time: a
  // few hundred of its steps can take seconds.
  if ((stop_offered_ || position_ % kAdvancesPerClockRead == 0) &&
      clock_() - painted_at_ >= std::chrono::milliseconds(kRepaintInterval)) {
    ShowPosition();
    if (stop_offered_) LetStopIn();
  } else if (!pending_.isActive()) {
    pending_.start();
  }
}

void Tprogres::Close() {
  ShowPosition();
  hide();
  // A click gave this window the keyboard, which would fall to no window
  // when it goes on an X server without a window manager.
  if (std::exchange(clicked_, false)) GiveFocusBack(parentWidget());
  stop_offered_ = false;
  stop_requested_ = false;
  Przerwij1->hide();
  setFixedSize(kSize);
}

void Tprogres::OfferStop() {
  stop_offered_ = true;
  stop_requested_ = false;
  Przerwij1->setEnabled(true);
  Przerwij1->show();
  setFixedSize(kSizeWithStop);
  const SpareRoomGiven room;
  repaint();
}

void Tprogres::LetStopIn() {
  const StopFilter filter(this);
  // The events let in may paint, as when another window uncovers this one.
  const SpareRoomGiven room;
  QCoreApplication::processEvents();
}

void Tprogres::Przerwij1Click() {
  stop_requested_ = true;
  // Taken: the work is being taken back, which may take a moment.
  Przerwij1->setEnabled(false);
  const SpareRoomGiven room;
  Przerwij1->repaint();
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
