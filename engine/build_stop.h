// Stopping a build of the indexes early, when nobody will read what it makes:
// the engine that started it on a second thread is being destroyed. The
// build's steps and its long loops look every few thousand items; only a
// thread that building meanwhile marked is ever asked to stop, so a build on
// any other thread runs to its end. The request reaches the loops through
// the thread, not through every Rebuild's arguments, as the indexes know
// nothing of threads.
#pragma once

#include <atomic>
#include <cstddef>

namespace gadak {

// Thrown out of a build that was asked to stop; what it built is dropped as
// it unwinds, as when memory runs out.
struct BuildStopped {};

// While it lives, StopPoint on this thread throws BuildStopped once `stop`
// holds true.
class StopBuildingWhen {
 public:
  explicit StopBuildingWhen(const std::atomic<bool>& stop);
  ~StopBuildingWhen();
  StopBuildingWhen(const StopBuildingWhen&) = delete;
  StopBuildingWhen& operator=(const StopBuildingWhen&) = delete;
};

// Throws BuildStopped when the build on this thread has been asked to stop.
void StopPoint();

// StopPoint at every kStopInterval-th item `i` of a long loop: a few
// microseconds of its work apart, so that the test costs nothing to see.
constexpr std::size_t kStopInterval = 4096;
inline void StopPointAt(std::size_t i) {
  if (i % kStopInterval == 0) StopPoint();
}

}  // namespace gadak
