#include "knowledge/clock.h"

#include <ctime>

namespace gadak {
namespace {

class SystemDayClock final : public Clock {
 public:
  Day Today() override {
    const std::time_t now = std::time(nullptr);
    // Called from the window's thread alone, so the one shared result of
    // localtime is nobody else's meanwhile.
    const std::tm* local = std::localtime(&now);
    if (local == nullptr) return {1970, 1, 1};
    return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
  }
};

}  // namespace

Clock& SystemClock() {
  static SystemDayClock clock;
  return clock;
}

}  // namespace gadak
