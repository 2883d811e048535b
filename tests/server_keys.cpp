/*
 * Turns text into chords of X key names, presses them through the fake keyboard and then presses
 * F12 as a barrier. A filter on the application counts F12 releases, and Keys() runs the event
 * loop until that count rises or five seconds pass. The count is what links the two.
 */
#include "tests/server_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QTest>

namespace gadak {

namespace {
constexpr char kBarrierKey[] = "F12";
constexpr int kKeysMilliseconds = 5000;

QString ChordFor(QChar c) {
  static const QHash<QChar, QString> kPolish = {{u'ą', "a"}, {u'ć', "c"}, {u'ę', "e"},
                                                {u'ł', "l"}, {u'ń', "n"}, {u'ó', "o"},
                                                {u'ś', "s"}, {u'ź', "x"}, {u'ż', "z"}};
  static const QHash<QChar, QString> kOthers = {
      {u' ', "space"}, {u'?', "Shift_L+slash"}, {u'!', "Shift_L+1"},
      {u',', "comma"}, {u'.', "period"},        {u'/', "slash"},
      {u'-', "minus"}, {u'_', "Shift_L+minus"}, {u'\n', "Return"}};
  if (kOthers.contains(c)) return kOthers[c];
  const QChar lower = c.toLower();
  // Shift goes before AltGr: Ź gives Shift_L+ISO_Level3_Shift+x, x standing in because z types ż.
  const QString shift = c != lower ? "Shift_L+" : "";
  if (kPolish.contains(lower)) return shift + "ISO_Level3_Shift+" + kPolish[lower];
  return shift + lower;
}

}  // namespace

QStringList ChordsFor(const QString& text) {
  QStringList chords;
  for (const QChar c : text) chords << ChordFor(c);
  return chords;
}

ServerKeys::ServerKeys() { QCoreApplication::instance()->installEventFilter(this); }

bool ServerKeys::Keys(const QStringList& chords) {
  for (const QString& chord : chords) {
    if (!keyboard_.Press(chord)) return false;
  }
  // Read before the barrier is pressed. The wait asks for more, not for exactly one more, since
  // one release can pass the filter once per object it is delivered to.
  const int seen = barriers_seen_;
  return keyboard_.Press(kBarrierKey) &&
         QTest::qWaitFor([&] { return barriers_seen_ > seen; }, kKeysMilliseconds);
}

bool ServerKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
    ++barriers_seen_;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace gadak
