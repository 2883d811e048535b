#include "ui/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace gadak {

QRect FitInside(QRect designed, QRect available) {
  const QSize size = designed.size().boundedTo(available.size());
  // The upper bounds are never below the lower ones: the size is cut first.
  const int x =
      std::clamp(designed.x(), available.x(), available.x() + available.width() - size.width());
  const int y =
      std::clamp(designed.y(), available.y(), available.y() + available.height() - size.height());
  return {QPoint(x, y), size};
}

namespace {

// Puts the frame's top-left at `position` and the window at `size`, the two
// fitted to the available area of the screen there; when they fit already,
// leaves the window as it is.
void FitOnScreen(QWidget& window, QPoint position, QSize size) {
  // The frame's margins are known only to a native window: on Windows from
  // its creation, on X11 once a window manager has framed it (until then they
  // are nothing, and the window manager keeps the frame on screen itself).
  window.winId();
  const QMargins frame = window.windowHandle()->frameMargins();
  QScreen* screen = QGuiApplication::screenAt(position);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect framed(position, size.grownBy(frame));
  const QRect fitted = FitInside(framed, screen->availableGeometry());
  if (fitted == framed && window.size() == size) return;
  // Qt keeps the window at least at its minimum size when it is shown.
  window.resize(fitted.size().shrunkBy(frame));
  window.move(fitted.topLeft());
}

}  // namespace

void PlaceWindow(QWidget& window, const QByteArray& saved, QPoint position, QSize size) {
  if (saved.isEmpty() || !window.restoreGeometry(saved)) {
    FitOnScreen(window, position, size);
    return;
  }
  // Qt only brings a window saved on a larger screen, or at a smaller scale,
  // back in sight: the input box at its bottom could stay below the screen.
  if (!window.isMaximized() && !window.isFullScreen())
    FitOnScreen(window, window.pos(), window.size());
}

}  // namespace gadak
