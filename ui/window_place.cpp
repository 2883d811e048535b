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

void PlaceWindow(QWidget& window, const QByteArray& saved, QPoint position, QSize size) {
  if (!saved.isEmpty() && window.restoreGeometry(saved)) return;
  // The frame's margins are known only to a native window: on Windows from
  // its creation, on X11 once a window manager has framed it (until then they
  // are nothing, and the window manager keeps the frame on screen itself).
  window.winId();
  const QMargins frame = window.windowHandle()->frameMargins();
  QScreen* screen = QGuiApplication::screenAt(position);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect fitted = FitInside(QRect(position, size.grownBy(frame)), screen->availableGeometry());
  // Qt keeps the window at least at its minimum size when it is shown.
  window.resize(fitted.size().shrunkBy(frame));
  window.move(fitted.topLeft());
}

}  // namespace gadak
