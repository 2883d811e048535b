/*
 * Hands activation back to a widget's top-level window.
 */
#include "ui/focus_back.h"

#include <QWidget>

namespace gadak {

void GiveFocusBack(QWidget* owner) {
  // A hidden ancestor also makes isVisible() false.
  if (owner != nullptr && owner->isVisible()) owner->window()->activateWindow();
}

}  // namespace gadak
