// Keys pressed on an X server through its XTEST extension. The server turns
// them into key events for the window that has the input focus, through its
// own keyboard layout, just as it does for a real keyboard.
#pragma once

#include <QString>

struct _XDisplay;

namespace gadak {

class FakeKeyboard {
 public:
  // Connects to the server named by $DISPLAY.
  FakeKeyboard();
  ~FakeKeyboard();
  FakeKeyboard(const FakeKeyboard&) = delete;
  FakeKeyboard& operator=(const FakeKeyboard&) = delete;

  // Empty when keys can be pressed; otherwise what is missing.
  QString Error() const;

  // Presses the keys of `chord`, X keysym names joined by '+' ("Control_L+e",
  // "ISO_Level3_Shift+a"), in order, then releases them in reverse order, and
  // waits until the server has taken them. False, with nothing pressed, when a
  // name is unknown or no key of the layout gives it.
  bool Press(const QString& chord);

  // The keysym name that the key giving `base` gives with AltGr held, in the
  // server's current layout.
  QString WithAltGr(const QString& base) const;

 private:
  _XDisplay* display_;
};

}  // namespace gadak
