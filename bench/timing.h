// Wall and processor time for the benchmarks that time windows by hand, and
// the median they report.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace gadak::bench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Of the whole process, every thread.
inline double CpuMilliseconds() {
  return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// REQUIRES: `values` is not empty.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace gadak::bench
