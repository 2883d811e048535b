#include "ui/menu_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace gadak {
namespace {

bool IsShortcutOf(const QList<QAction*>& actions, const QKeySequence& keys) {
  for (const QAction* action : actions) {
    if (action->shortcuts().contains(keys)) return true;
    if (action->menu() != nullptr && IsShortcutOf(action->menu()->actions(), keys)) return true;
  }
  return false;
}

// Watches the whole application, since the override goes to whichever
// control has the focus, controls added later included.
class MenuShortcutsFirst : public QObject {
 public:
  explicit MenuShortcutsFirst(QMainWindow& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != &window_) {
      return false;
    }
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    if (!IsShortcutOf(window_.menuBar()->actions(), keys)) return false;
    // Left unaccepted, the key goes on to the shortcut; no control sees it.
    event->ignore();
    return true;
  }

 private:
  QMainWindow& window_;
};

}  // namespace

void PutMenuShortcutsFirst(QMainWindow& window) {
  QApplication::instance()->installEventFilter(new MenuShortcutsFirst(window));
}

}  // namespace gadak
