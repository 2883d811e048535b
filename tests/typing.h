// Typing into a widget in the window tests.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace gadak::testing {

// Types `text` as key events that carry their characters, which also works for
// letters outside Latin-1.
inline void Type(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A character outside the BMP goes as one key event of its two halves.
    const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
    i += length - 1;
  }
}

}  // namespace gadak::testing
