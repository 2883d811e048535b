#include <windows.h>

#include <QWidget>

#include "tests/screen_reader.h"

namespace gadak::testing {
namespace {

// UiaRootObjectId: MinGW's uiautomationcoreapi.h, which defines it, does not
// compile as C++.
constexpr LPARAM kUiaRootObjectId = -25;

}  // namespace

bool AskAsAScreenReader(QWidget* window) {
  // What UI Automation sends a window for its root element, Narrator first
  // of all; Qt's bridge turns active as it answers.
  SendMessageW(reinterpret_cast<HWND>(window->window()->winId()), WM_GETOBJECT, 0,
               kUiaRootObjectId);
  return true;
}

}  // namespace gadak::testing
