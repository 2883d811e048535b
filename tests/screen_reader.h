// Turning Qt's bridge to the system's accessibility on from inside a test, as
// a screen reader's first question does on the desktop.
#pragma once

class QWidget;

namespace gadak::testing {

// Asks `window` what a screen reader asks first, after which Qt's bridge is
// active and passes accessibility events on. False where a test cannot ask
// it so: on Linux a reader reaches the program through the AT-SPI bus, which
// scripts/with-accessibility-bus.sh provides.
bool AskAsAScreenReader(QWidget* window);

}  // namespace gadak::testing
