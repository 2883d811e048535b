#include "tests/server_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTest>

namespace gadak {

namespace {
constexpr char kBarrierKey[] = "F12";
constexpr int kKeysMilliseconds = 5000;
}  // namespace

ServerKeys::ServerKeys() { QCoreApplication::instance()->installEventFilter(this); }

bool ServerKeys::Keys(const QStringList& chords) {
  for (const QString& chord : chords) {
    if (!keyboard_.Press(chord)) return false;
  }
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
