// Room set aside while memory lasts, for the drawing and the box that must
// still work once a piece of work has taken the rest: the work catches
// running out of memory, but Qt cannot, and a paint that runs out (in one of
// its painting threads, say) ends the program.
#pragma once

namespace gadak {

// While one lives, the room set aside is given back, to be spent on
// painting or on a box; it is set aside again, as far as memory allows, when
// the outermost one ends. For the window's thread only.
class SpareRoomGiven {
 public:
  SpareRoomGiven();
  ~SpareRoomGiven();
  SpareRoomGiven(const SpareRoomGiven&) = delete;
  SpareRoomGiven& operator=(const SpareRoomGiven&) = delete;
};

}  // namespace gadak
