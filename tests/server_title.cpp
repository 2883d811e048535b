/*
 * Reads a window's title back over a separate X connection, so the answer is what the server holds
 * and not what Qt remembers.
 */
#include "tests/server_title.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace gadak::testing {

QString ServerTitle(const QWidget& window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return {};
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  QString title;
  // The length counts four-byte units, so at most 4096 bytes are read; a missing property leaves
  // data null and the title empty.
  if (XGetWindowProperty(display, static_cast<Window>(window.winId()), name, 0, 1024, False, utf8,
                         &type, &format, &items, &left, &data) == Success &&
      data != nullptr) {
    title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(items));
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return title;
}

}  // namespace gadak::testing
