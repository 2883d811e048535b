#include <windows.h>

#include <QByteArray>
#include <QtGlobal>

#include "ui/font_engine.h"

namespace gadak {

void ChooseFontEngine() {
  // A Wine prefix without Wine's own fonts has no Tahoma, and its GDI then
  // hands the dialog font to whatever it finds, such as DejaVu Math TeX Gyre,
  // whose glyphs it measures as tall as the whole font's box. Qt's line edit
  // centres the text's box in its own, so the text lands above the box and
  // is clipped away: the box stays white while what is typed is taken. Wine
  // draws GDI's text with FreeType underneath; Qt's FreeType engine measures
  // the glyphs from their outlines, as they are drawn.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  if (wine && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", QByteArray("windows:fontengine=freetype"));
  }
}

}  // namespace gadak
