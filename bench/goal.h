// Every benchmark with a goal prints the goal and whether this run met it.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace gadak::bench {

inline const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

inline void ReportGoal(benchmark::State& state, std::string_view goal, bool met) {
  state.SetLabel("goal " + std::string(goal) + ": " + Verdict(met));
}

// For a goal judged over all the runs: runs the benchmarks the command line
// names, then `report`, which prints the goal's line and returns the
// program's status.
template <typename Report>
int RunThenReport(int argc, char** argv, Report report) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return report();
}

}  // namespace gadak::bench
