// Keys pressed through the X server (tests/fake_keyboard.h), with a wait until
// the program has handled them: a key the program gives no meaning is pressed
// after them, and keys arrive in the order pressed, so once any window of the
// program has seen that one, it has handled the others.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "tests/fake_keyboard.h"

namespace gadak {

// The chords that type `text` on the Polish (programmer's) layout, which
// scripts/x11.sh gives the server: a Polish letter is AltGr with the Latin
// letter it is built on, and a capital adds Shift.
QStringList ChordsFor(const QString& text);

class ServerKeys : public QObject {
 public:
  // Watches every window of the application, which must exist.
  ServerKeys();

  // Empty when keys can be pressed; otherwise what is missing.
  QString Error() const { return keyboard_.Error(); }
  FakeKeyboard& keyboard() { return keyboard_; }

  // Presses each chord, then waits until the program has handled them all:
  // false when a key is missing from the layout, or when the keys reached no
  // window of the program. Not for a key that opens a modal dialog, which
  // blocks the window the keys after it went to.
  bool Keys(const QStringList& chords);
  // Types `text` key by key, as Keys().
  bool Type(const QString& text) { return Keys(ChordsFor(text)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FakeKeyboard keyboard_;
  int barriers_seen_ = 0;
};

}  // namespace gadak
