/*
 * Sends key presses and releases to an X server over a connection held from constructor to
 * destructor. Error has to be asked first: Press and WithAltGr use the connection without testing
 * it, so they need an Error that came back empty.
 */
#include "tests/fake_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <QStringList>
#include <vector>

namespace gadak {
namespace {

// AltGr selects the third shift level (counted from 0) of a key's first group.
constexpr int kAltGrLevel = 2;

}  // namespace

FakeKeyboard::FakeKeyboard() : display_(XOpenDisplay(nullptr)) {}

FakeKeyboard::~FakeKeyboard() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

QString FakeKeyboard::Error() const {
  if (display_ == nullptr) return "cannot connect to the X server named by DISPLAY";
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
    return "the X server has no XTEST extension";
  }
  return {};
}

bool FakeKeyboard::Press(const QString& chord) {
  std::vector<KeyCode> keys;
  for (const QString& name : chord.split('+')) {
    const KeySym symbol = XStringToKeysym(name.toLatin1().constData());
    const KeyCode key = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    // Keycode 0 is no key. All names are looked up before the first event is sent, so a bad last
    // name leaves no earlier key held down.
    if (key == 0) return false;
    keys.push_back(key);
  }
  for (const KeyCode key : keys) XTestFakeKeyEvent(display_, key, True, CurrentTime);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    XTestFakeKeyEvent(display_, *key, False, CurrentTime);
  }
  XSync(display_, False);
  return true;
}

QString FakeKeyboard::WithAltGr(const QString& base) const {
  const KeyCode key = XKeysymToKeycode(display_, XStringToKeysym(base.toLatin1().constData()));
  // XKeysymToString gives null when that level holds no symbol, which becomes an empty QString.
  const char* name = XKeysymToString(XkbKeycodeToKeysym(display_, key, 0, kAltGrLevel));
  return name == nullptr ? QString() : QString::fromLatin1(name);
}

}  // namespace gadak
