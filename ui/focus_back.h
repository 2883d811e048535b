// The keyboard goes back to a modal dialog's owner once the dialog is closed.
//
// Windows does this itself, and so does an X11 window manager; on an X server
// without one the focus falls to the root window when the dialog goes, and
// the keys typed next reach no window of the program.
#pragma once

class QWidget;

namespace gadak {

// Activates the window of `owner` again, if it is still shown.
void GiveFocusBack(QWidget* owner);

}  // namespace gadak
