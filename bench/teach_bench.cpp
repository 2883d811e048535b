// Learning from a generated dialogue file of a million lines, into empty
// knowledge, with the indexed engine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/dialogue_file.h"
#include "bench/goal.h"
#include "bench/timing.h"
#include "engine/index.h"
#include "knowledge/teach_file.h"
#include "tests/quiet_screen.h"

namespace gadak::bench {
namespace {

TimedRuns runs;

void BM_LearnMillionLines(benchmark::State& state) {
  const std::filesystem::path file = MillionLineFile();
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine;
    engine.ReplaceTables({{slowo{}}, {}, {}});  // knowledge as after a first start
    testing::QuietScreen screen;
    state.ResumeTiming();
    runs.Time([&] { LearnFromFile(engine, file, screen, screen, screen); });
    state.PauseTiming();
    if (screen.errors != 0) state.SkipWithError("the file could not be read");
    state.counters["words"] = static_cast<double>(engine.slowa.size());
    state.counters["sentences"] = static_cast<double>(engine.zdania.size());
    state.counters["entries"] = static_cast<double>(engine.odpowiedzi.size());
    state.ResumeTiming();
  }
  state.counters["lines_per_s"] = benchmark::Counter(1e6 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LearnMillionLines)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

// The goal is for the median wall time on a quiet machine; processor time is
// shown beside it, as a busy machine counts other programs' turns as wall time.
int PrintGoalLine() {
  if (runs.empty()) return 0;
  constexpr double kGoalS = 2.0;
  const double median = runs.MedianWallS();
  std::printf(
      "goal: learning 1,000,000 lines in <= %.1f s: median %.2f s wall (%.2f s processor) "
      "over %zu runs: %s\n",
      kGoalS, median, runs.MedianCpuS(), runs.size(), Verdict(median <= kGoalS));
  return 0;
}

}  // namespace
}  // namespace gadak::bench

int main(int argc, char** argv) {
  return gadak::bench::RunThenReport(argc, argv, gadak::bench::PrintGoalLine);
}
