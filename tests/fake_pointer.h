// A click of the first mouse button through the X server's XTEST extension:
// the server sends it to the window under the pointer, as for a real mouse.
#pragma once

#include <QPoint>

namespace gadak {

// Moves the pointer to `global` (screen coordinates), clicks there, and puts
// the pointer back where it was, once the server has taken the click. False
// when the server named by $DISPLAY cannot be reached or has no XTEST.
bool ClickThroughServer(QPoint global);

}  // namespace gadak
