#include "engine/build_stop.h"

namespace gadak {
namespace {

// What the build on this thread is to stop at; null on every other thread.
thread_local const std::atomic<bool>* stop_flag = nullptr;

}  // namespace

StopBuildingWhen::StopBuildingWhen(const std::atomic<bool>& stop) { stop_flag = &stop; }

StopBuildingWhen::~StopBuildingWhen() { stop_flag = nullptr; }

void StopPoint() {
  if (stop_flag != nullptr && stop_flag->load(std::memory_order_relaxed)) throw BuildStopped{};
}

}  // namespace gadak
