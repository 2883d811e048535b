// A copy of the program as its start-up runs it, for one_copy_test: a main
// window on the folder given, and a second window that holds the focus, so
// that the main one coming forward shows. It prints what became of it:
// "handed over", then ends; or "running" and, each time its main window is
// made active again, "forward", and "behind" once the other window has the
// focus back. It ends, as a closed window does, when its input ends.
//   one_copy_driver FOLDER [ANSWER_WAIT_MS]
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "ui/one_copy.h"

namespace {

void Say(const char* what) {
  std::puts(what);
  std::fflush(stdout);
}

// The focus taken back as another program takes it, as of now: the main
// window took it so, and a request Qt stamps with the last event it saw
// would be older than that, which the X server ignores.
void TakeFocus(QWidget& window) {
  window.activateWindow();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT,
                      static_cast<xcb_window_t>(window.winId()), XCB_CURRENT_TIME);
  xcb_flush(x11->connection());
}

class ForwardWatch : public QObject {
 public:
  ForwardWatch(QWidget& main_window, QWidget& other) : main_(main_window), other_(other) {
    main_.installEventFilter(this);
    other_.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && watched == &main_) {
      Say("forward");
      QTimer::singleShot(0, &other_, [this] { TakeFocus(other_); });
    } else if (event->type() == QEvent::WindowActivate && watched == &other_) {
      Say("behind");
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& main_;
  QWidget& other_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const auto wait =
      argc > 2 ? std::chrono::milliseconds(std::atoi(argv[2])) : gadak::OneCopy::kAnswerWait;
  gadak::OneCopy one_copy(std::filesystem::path(argv[1]), wait);
  if (one_copy.HandOver()) {
    Say("handed over");
    return 0;
  }
  QWidget main_window;
  main_window.setWindowTitle("main");
  main_window.resize(200, 100);
  one_copy.Serve(main_window);
  main_window.show();
  QWidget other;
  other.setWindowTitle("other");
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  QElapsedTimer waited;
  waited.start();
  while (!other.isActiveWindow() && waited.elapsed() < 5000) QApplication::processEvents();
  if (!other.isActiveWindow()) return 3;
  Say("running");
  ForwardWatch watch(main_window, other);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
    char byte;
    if (::read(STDIN_FILENO, &byte, 1) <= 0) {
      input.setEnabled(false);
      QApplication::quit();
    }
  });
  return QApplication::exec();
}
