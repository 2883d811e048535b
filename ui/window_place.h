// Where a window opens: where it was when last closed, or, the first time, at
// its designed size and place, moved and shrunk only as far as the screen it
// opens on needs, so that every control is on screen.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace gadak {

// The rectangle nearest to `designed` inside `available`: `designed` itself
// when it fits; otherwise moved in, and cut to `available`'s size where it is
// larger.
QRect FitInside(QRect designed, QRect available);

// For a window not shown yet. `saved` (from QWidget::saveGeometry, empty the
// first time) gives its size, place and maximised state, fitted to the
// available area of a screen that is there; otherwise its size is `size` (without the frame) and
// its frame's top-left is at `position`, the two fitted to the available area
// of the screen there.
void PlaceWindow(QWidget& window, const QByteArray& saved, QPoint position, QSize size);

}  // namespace gadak
