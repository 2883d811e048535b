#include "ui/spare_room.h"

#include <cstddef>
#include <memory>
#include <new>

namespace gadak {
namespace {

// A few times what the window's painting takes at once, with the threads
// Qt starts for it (a paint waits forever for a thread that could not start),
// and a box.
constexpr std::size_t kSpareRoom = std::size_t{16} << 20;

// Set aside as the program starts, before any work can take the memory.
std::unique_ptr<char[]> spare_room(new (std::nothrow) char[kSpareRoom]);
int given = 0;

}  // namespace

SpareRoomGiven::SpareRoomGiven() {
  if (given++ == 0) spare_room.reset();
}

SpareRoomGiven::~SpareRoomGiven() {
  if (--given == 0) spare_room.reset(new (std::nothrow) char[kSpareRoom]);
}

}  // namespace gadak
