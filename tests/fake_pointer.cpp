/*
 * Each click opens its own display connection, queues motion, press, release and return as fake
 * events, and waits for the server before closing.
 */
#include "tests/fake_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace gadak {

bool ClickThroughServer(QPoint global) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(display);
    return false;
  }
  Window root = 0, child = 0;
  int x = 0, y = 0, window_x = 0, window_y = 0;
  unsigned int buttons = 0;
  // Must precede the first fake motion: x and y are where the pointer returns.
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &window_x, &window_y,
                &buttons);
  // Screen -1 means the one the pointer is on.
  XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  // Back off the windows, where keys cannot reach a window by the pointer.
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  // Flushes the buffered requests and waits until the server has processed them.
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

}  // namespace gadak
