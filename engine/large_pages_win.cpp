// Large pages on Windows: none. Windows gives large pages only to a program
// holding the "Lock pages in memory" privilege, which a user does not hold,
// and only through VirtualAlloc, never to memory the heap has handed out.
#include "engine/large_pages.h"

namespace gadak {

void AdviseLargePages(void*, std::size_t) {}

}  // namespace gadak
