// The font engine Qt draws text with, chosen before the application is made.
#pragma once

namespace gadak {

// Under Wine, asks Qt's windows platform for its FreeType engine, unless the
// user named a platform in QT_QPA_PLATFORM; elsewhere leaves Qt's own choice.
// REQUIRES: no QGuiApplication exists yet.
void ChooseFontEngine();

}  // namespace gadak
