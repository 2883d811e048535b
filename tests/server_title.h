// The title an X server holds for a window, as a window manager or a task bar
// would read it: what a user is shown, whether or not anything draws it.
#pragma once

#include <QString>
#include <QWidget>

namespace gadak::testing {

// The window's _NET_WM_NAME on the server named by $DISPLAY; empty when it
// has none or the server cannot be reached.
QString ServerTitle(const QWidget& window);

}  // namespace gadak::testing
