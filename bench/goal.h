// Every benchmark with a goal prints the goal and whether this run met it.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace gadak::bench {

inline void ReportGoal(benchmark::State& state, std::string_view goal, bool met) {
  state.SetLabel("goal " + std::string(goal) + (met ? ": met" : ": NOT met"));
}

}  // namespace gadak::bench
