// The process's memory as Linux counts it, for the benchmarks that hold
// memory to a goal.
#pragma once

#include <fstream>
#include <string>

namespace gadak::bench {

// A field of /proc/self/status ("VmRSS", "VmHWM"), in bytes.
inline double StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  double kib = 0;
  while (status >> name) {
    if (name == field + ":") {
      status >> kib;
      return kib * 1024;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// From now on VmHWM, the peak resident memory, counts from the present.
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace gadak::bench
