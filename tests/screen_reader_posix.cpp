/*
 * Leaves the window untouched and reports that no question was asked.
 */
#include "tests/screen_reader.h"

namespace gadak::testing {

bool AskAsAScreenReader(QWidget*) { return false; }

}  // namespace gadak::testing
