// The shortcuts of a window's menu come before the keys its controls claim.
//
// Before a key can reach a shortcut, Qt offers it to the control with the
// focus, which may claim it for editing: on X11 a line edit takes Ctrl+E (end
// of line), Ctrl+K and more, so the menu item with that shortcut never runs.
#pragma once

class QMainWindow;

namespace gadak {

// From now on a key that is the shortcut of any action in `window`'s menu bar
// (including actions added later) runs that action, whichever control of the
// window has the focus; every other key stays with the control. Lasts as long
// as `window`.
void PutMenuShortcutsFirst(QMainWindow& window);

}  // namespace gadak
