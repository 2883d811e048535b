// Learning from a generated dialogue file of a million lines, into empty
// knowledge, with the indexed engine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/dialogue_file.h"
#include "engine/index.h"
#include "knowledge/teach_file.h"
#include "tests/quiet_screen.h"

namespace gadak::bench {
namespace {

// Each run's wall and processor time, for the goal.
struct Timing {
  double wall_s, cpu_s;
};
std::vector<Timing> runs;

void BM_LearnMillionLines(benchmark::State& state) {
  const std::filesystem::path file = MillionLineFile();
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine;
    engine.ReplaceTables({{slowo{}}, {}, {}});  // knowledge as after a first start
    testing::QuietScreen screen;
    state.ResumeTiming();
    const auto wall_start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    LearnFromFile(engine, file, screen, screen, screen);
    runs.push_back(
        {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count(),
         static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC});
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The goal is for the median wall time on a quiet machine; processor time is
// shown beside it, as a busy machine counts other programs' turns as wall time.
void ReportGoal() {
  if (runs.empty()) return;
  std::vector<double> wall, cpu;
  for (const Timing& run : runs) {
    wall.push_back(run.wall_s);
    cpu.push_back(run.cpu_s);
  }
  constexpr double kGoalS = 2.0;
  const double median = Median(wall);
  std::printf(
      "goal: learning 1,000,000 lines in <= %.1f s: median %.2f s wall (%.2f s processor) "
      "over %zu runs: %s\n",
      kGoalS, median, Median(cpu), runs.size(), median <= kGoalS ? "met" : "NOT met");
}

}  // namespace
}  // namespace gadak::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gadak::bench::ReportGoal();
  return 0;
}
