// The indexed engine on a generated knowledge base: turn latency on a million
// sentences and answer entries, speed against the straightforward engine, and
// the memory and load time that the indexes add.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "bench/generated_base.h"
#include "engine/index.h"
#include "engine/turn.h"
#include "knowledge/knowledge_files.h"
#include "tests/oracle.h"
#include "tests/quiet_screen.h"

namespace gadak::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct NullLog : ChatLog {
  std::size_t lines = 0;
  void Append(std::string_view) override { ++lines; }
};

struct VectorLog : ChatLog {
  std::vector<std::string> lines;
  void Append(std::string_view line) override { lines.emplace_back(line); }
};

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double MegabytesAllocated() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

// The million-sentence base, built once for the benchmarks that share it.
const BaseShape kMillion{};
const Engine& MillionBase() {
  static const Engine* base = [] {
    auto* engine = new Engine;
    GenerateBase(kMillion, *engine);
    return engine;
  }();
  return *base;
}

// Each iteration is one turn, timed alone; the counters are over all of them.
void BM_SendOnMillion(benchmark::State& state) {
  Engine engine;
  FillTables(ImageOf(MillionBase()), engine);
  RebuildIndexes(engine);
  engine.random.Seed(7);
  const std::vector<std::string> lines = UserLines(engine, kMillion, 4096, 11);
  std::vector<double> turns;
  NullLog log;
  std::size_t next = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    Send(engine, lines[next++ % lines.size()], log);
    turns.push_back(Milliseconds(Clock::now() - start));
  }
  std::sort(turns.begin(), turns.end());
  const auto at = [&](double q) { return turns[static_cast<std::size_t>(q * (turns.size() - 1))]; };
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = turns.back();
  state.counters["sentences"] = static_cast<double>(engine.zdania.size());
  state.counters["entries"] = static_cast<double>(engine.odpowiedzi.size());
}
BENCHMARK(BM_SendOnMillion)->Iterations(4000)->Unit(benchmark::kMicrosecond);

// The same turns from the same 20,000-entry base on both engines, with the same
// seed, so that both hold the same conversation; the straightforward engine's
// loose key search costs (N - 1)^2 comparisons, so it runs few turns.
void BM_IndexedAgainstOracle(benchmark::State& state) {
  const BaseShape shape{.vocabulary = 100'000, .sentences = 20'000, .entries = 20'000, .seed = 3};
  Engine base;
  GenerateBase(shape, base);
  RebuildIndexes(base);
  const std::vector<std::string> lines = UserLines(base, shape, 4, 5);

  for (auto _ : state) {
    oracle::Engine slow{base.slowa, base.zdania, base.odpowiedzi, 0, {}};
    slow.random.Seed(9);
    VectorLog slow_log;
    const auto slow_start = Clock::now();
    for (const std::string& line : lines) oracle::Send(slow, line, slow_log);
    const double slow_ms = Milliseconds(Clock::now() - slow_start) / lines.size();

    constexpr int kRounds = 200;
    double fast_ms = 0;
    VectorLog fast_log;
    for (int round = 0; round < kRounds; ++round) {
      Engine fast = base;
      fast.random.Seed(9);
      fast_log.lines.clear();
      const auto fast_start = Clock::now();
      for (const std::string& line : lines) Send(fast, line, fast_log);
      fast_ms += Milliseconds(Clock::now() - fast_start);
    }
    fast_ms /= kRounds * lines.size();
    if (fast_log.lines != slow_log.lines) state.SkipWithError("the engines said different lines");
    state.counters["oracle_ms_per_turn"] = slow_ms;
    state.counters["indexed_ms_per_turn"] = fast_ms;
    state.counters["speedup"] = slow_ms / fast_ms;
  }
}
BENCHMARK(BM_IndexedAgainstOracle)->Iterations(1)->Unit(benchmark::kSecond);

// Memory held by the loaded million-sentence base, tables and indexes, against
// the size of its three files.
void BM_MemoryOfMillion(benchmark::State& state) {
  const FileImage image = ImageOf(MillionBase());
  for (auto _ : state) {
    malloc_trim(0);
    const double before = MegabytesAllocated();
    Engine engine;
    FillTables(image, engine);
    const double tables = MegabytesAllocated() - before;
    RebuildIndexes(engine);
    const double indexes = MegabytesAllocated() - before - tables;
    state.counters["files_MB"] = static_cast<double>(image.Size()) / 1e6;
    state.counters["tables_MB"] = tables;
    state.counters["indexes_MB"] = indexes;
    state.counters["ratio_to_files"] = (tables + indexes) / (static_cast<double>(image.Size()) / 1e6);
  }
}
BENCHMARK(BM_MemoryOfMillion)->Iterations(1)->Unit(benchmark::kMillisecond);

// Loading the million-sentence base: filling the tables from the files' bytes,
// then building the indexes; the median of five loads. Timed in processor time,
// since the machine is shared and wall time counts other programs' turns.
void BM_LoadMillion(benchmark::State& state) {
  const FileImage image = ImageOf(MillionBase());
  const auto cpu_ms = [] { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  for (auto _ : state) {
    std::vector<double> fill, index;
    for (int i = 0; i < 5; ++i) {
      Engine engine;
      const double start = cpu_ms();
      FillTables(image, engine);
      const double filled = cpu_ms();
      RebuildIndexes(engine);
      const double indexed = cpu_ms();
      fill.push_back(filled - start);
      index.push_back(indexed - filled);
    }
    std::sort(fill.begin(), fill.end());
    std::sort(index.begin(), index.end());
    state.counters["tables_cpu_ms"] = fill[2];
    state.counters["indexes_cpu_ms"] = index[2];
    state.counters["ratio_to_tables"] = (fill[2] + index[2]) / fill[2];
  }
}
BENCHMARK(BM_LoadMillion)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same as the program loads: LoadKnowledge reads the three files, written
// by SaveKnowledge in a temporary directory, and builds the indexes itself.
// Its index share is timed by building the indexes again for a fresh engine
// holding the loaded tables, so that their memory is new as in the load.
void BM_LoadMillionFromFiles(benchmark::State& state) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / "gadak_engine_bench";
  std::filesystem::create_directories(directory);
  testing::QuietScreen screen;
  SaveKnowledge(MillionBase(), directory, screen, screen);
  const auto cpu_ms = [] { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  for (auto _ : state) {
    std::vector<double> load, index;
    for (int i = 0; i < 3 && screen.first_error.empty(); ++i) {
      Engine engine;
      const double start = cpu_ms();
      LoadKnowledge(engine, directory, screen, screen);
      load.push_back(cpu_ms() - start);
      if (engine.zdania.size() != MillionBase().zdania.size()) screen.first_error = "short load";
      Engine again;
      again.slowa = engine.slowa;
      again.zdania = engine.zdania;
      again.odpowiedzi = engine.odpowiedzi;
      engine = Engine();
      const double indexing = cpu_ms();
      RebuildIndexes(again);
      index.push_back(cpu_ms() - indexing);
    }
    if (!screen.first_error.empty()) {
      state.SkipWithError(screen.first_error.c_str());
      break;
    }
    std::sort(load.begin(), load.end());
    std::sort(index.begin(), index.end());
    state.counters["load_with_indexes_cpu_ms"] = load[1];
    state.counters["indexes_cpu_ms"] = index[1];
    state.counters["ratio_to_tables"] = load[1] / (load[1] - index[1]);
  }
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_LoadMillionFromFiles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gadak::bench
