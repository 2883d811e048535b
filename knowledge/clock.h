// The calendar day as the user's clock shows it, behind an interface, so that
// a test can make any day come without waiting for midnight.
#pragma once

#include <compare>

namespace gadak {

struct Day {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  friend auto operator<=>(const Day&, const Day&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Today, in the local time zone.
  virtual Day Today() = 0;
};

// The system's clock; lives for the whole run.
Clock& SystemClock();

}  // namespace gadak
