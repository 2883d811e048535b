// Wall and processor time for the benchmarks that time windows by hand, the
// median they report, and the runs a goal is judged on.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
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

// The wall and processor time of each run of a benchmark timed by hand, in
// seconds, for a goal line that reports their medians.
class TimedRuns {
 public:
  // Runs `work` once and keeps its times.
  template <typename Work>
  void Time(Work&& work) {
    const Clock::time_point wall_start = Clock::now();
    const double cpu_start = CpuMilliseconds();
    work();
    wall_s_.push_back(Milliseconds(Clock::now() - wall_start) / 1000);
    cpu_s_.push_back((CpuMilliseconds() - cpu_start) / 1000);
  }

  bool empty() const { return wall_s_.empty(); }
  std::size_t size() const { return wall_s_.size(); }
  // REQUIRES: !empty().
  double MedianWallS() const { return Median(wall_s_); }
  double MedianCpuS() const { return Median(cpu_s_); }

 private:
  std::vector<double> wall_s_, cpu_s_;
};

}  // namespace gadak::bench
