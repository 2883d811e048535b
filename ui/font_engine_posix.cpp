#include "ui/font_engine.h"

namespace gadak {

// Qt's xcb platform has the one engine: FreeType, with fontconfig's fonts.
void ChooseFontEngine() {}

}  // namespace gadak
