// The indexed engine on a generated knowledge base: turn latency on a million
// sentences and answer entries, its lookups' speed against plain scans, and
// the memory and load time that the indexes add.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/generated_base.h"
#include "bench/goal.h"
#include "engine/answers.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "knowledge/knowledge_files.h"
#include "tests/oracle.h"
#include "tests/quiet_screen.h"

namespace gadak::bench {
namespace {

using gadak::testing::LoadKnowledge;
using gadak::testing::SaveKnowledge;

using Clock = std::chrono::steady_clock;

struct NullLog : ChatLog {
  std::size_t lines = 0;
  void Append(std::string_view) override { ++lines; }
};

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time of the calling thread alone.
double ThreadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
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
    engine->ReplaceTables(GenerateBase(kMillion));
    return engine;
  }();
  return *base;
}

// The million-sentence base as loading leaves it, its draws seeded.
Engine LoadedMillion() {
  Engine engine;
  Tables tables;
  FillTables(ImageOf(MillionBase()), tables);
  engine.ReplaceTables(std::move(tables));
  engine.random.Seed(7);
  return engine;
}

// Each iteration is one turn, timed alone; the counters are over all of them.
// The window runs each turn under a mark, so that one that runs out of memory
// is taken back: `under_mark` times that too.
void TimeTurns(benchmark::State& state, bool under_mark) {
  Engine engine = LoadedMillion();
  const std::vector<std::string> lines = UserLines(engine, kMillion, 4096, 11);
  std::vector<double> turns, cpu_turns;
  NullLog log;
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& line = lines[next++ % lines.size()];
    const auto start = Clock::now();
    const double cpu_start = ThreadCpuMs();
    if (under_mark) {
      AllOrNothing(engine, [&] { Send(engine, line, log); });
    } else {
      Send(engine, line, log);
    }
    cpu_turns.push_back(ThreadCpuMs() - cpu_start);
    turns.push_back(Milliseconds(Clock::now() - start));
  }
  std::sort(turns.begin(), turns.end());
  std::sort(cpu_turns.begin(), cpu_turns.end());
  const auto at = [](const std::vector<double>& sorted, double q) {
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
  };
  state.counters["median_ms"] = at(turns, 0.5);
  state.counters["p99_ms"] = at(turns, 0.99);
  state.counters["max_ms"] = turns.back();
  state.counters["cpu_median_ms"] = at(cpu_turns, 0.5);
  state.counters["cpu_p99_ms"] = at(cpu_turns, 0.99);
  state.counters["cpu_max_ms"] = cpu_turns.back();
  // Judged on the thread's processor time: on a shared machine a turn's wall
  // time also counts the time slices other programs took from it.
  ReportGoal(state, "processor time: median <= 1 ms, p99 <= 1 ms, slowest <= 5 ms",
             at(cpu_turns, 0.5) <= 1 && at(cpu_turns, 0.99) <= 1 && cpu_turns.back() <= 5);
  state.counters["sentences"] = static_cast<double>(engine.zdania.size());
  state.counters["entries"] = static_cast<double>(engine.odpowiedzi.size());
}

void BM_SendOnMillion(benchmark::State& state) { TimeTurns(state, false); }
BENCHMARK(BM_SendOnMillion)->Iterations(4000)->Unit(benchmark::kMicrosecond);

void BM_SendUnderAMarkOnMillion(benchmark::State& state) { TimeTurns(state, true); }
BENCHMARK(BM_SendUnderAMarkOnMillion)->Iterations(4000)->Unit(benchmark::kMicrosecond);

// The base grown or shrunk to GADAK_BENCH_SENTENCES sentences and as many
// entries (a million when unset), the same vocabulary, built alone so that a
// ten-million base fits beside nothing else; its draws seeded.
BaseShape ShapeFromEnvironment() {
  BaseShape shape;
  if (const char* sentences = std::getenv("GADAK_BENCH_SENTENCES")) {
    shape.sentences = shape.entries = std::strtoull(sentences, nullptr, 10);
  }
  return shape;
}

// 4,000 turns of the user lines on that base, each timed alone in the
// thread's processor time: the goal a base of any size is held to.
void BM_TurnOnBase(benchmark::State& state) {
  const BaseShape shape = ShapeFromEnvironment();
  Engine engine;
  Tables tables = GenerateBase(shape);
  malloc_trim(0);
  const double before = MegabytesAllocated();
  const double cpu_before = ThreadCpuMs();
  engine.ReplaceTables(std::move(tables));
  state.counters["indexes_cpu_ms"] = ThreadCpuMs() - cpu_before;
  state.counters["indexes_MB"] = MegabytesAllocated() - before;
  engine.random.Seed(7);
  const std::vector<std::string> lines = UserLines(engine, shape, 4000, 11);
  std::vector<double> cpu_turns;
  cpu_turns.reserve(lines.size());
  NullLog log;
  std::size_t next = 0;
  for (auto _ : state) {
    const double cpu_start = ThreadCpuMs();
    Send(engine, lines[next++ % lines.size()], log);
    cpu_turns.push_back(ThreadCpuMs() - cpu_start);
  }
  std::sort(cpu_turns.begin(), cpu_turns.end());
  const double median = cpu_turns[(cpu_turns.size() - 1) / 2];
  const double p99 = cpu_turns[(cpu_turns.size() - 1) * 99 / 100];
  const double slowest = cpu_turns.back();
  state.counters["cpu_median_ms"] = median;
  state.counters["cpu_p99_ms"] = p99;
  state.counters["cpu_max_ms"] = slowest;
  state.counters["sentences"] = static_cast<double>(engine.zdania.size());
  std::printf("goal median <= 0.03 ms: %.4f ms, %s\n", median, median <= 0.03 ? "met" : "NOT met");
  std::printf("goal p99 <= 1 ms: %.3f ms, %s\n", p99, p99 <= 1 ? "met" : "NOT met");
  std::printf("goal slowest <= 5 ms: %.3f ms, %s\n", slowest, slowest <= 5 ? "met" : "NOT met");
  ReportGoal(state, "processor time: median <= 0.03 ms, p99 <= 1 ms, slowest <= 5 ms",
             median <= 0.03 && p99 <= 1 && slowest <= 5);
}
BENCHMARK(BM_TurnOnBase)->Iterations(4000)->Unit(benchmark::kMicrosecond);

// Taking back a thousand turns on the million-sentence base, as a turn that
// ran out of memory is taken back: the tables are cut back and the indexes
// rebuilt. Processor time, against building the indexes of the loaded base.
void BM_RollBackOnMillion(benchmark::State& state) {
  Engine engine = LoadedMillion();
  const std::vector<std::string> lines = UserLines(engine, kMillion, 1000, 13);
  const auto cpu_ms = [] { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  NullLog log;
  for (auto _ : state) {
    const Engine::Mark mark = engine.SetMark();
    for (const std::string& line : lines) Send(engine, line, log);
    const double start = cpu_ms();
    engine.RollBack(mark);
    state.counters["rollback_cpu_ms"] = cpu_ms() - start;
    engine.DropMark();
  }
  Tables tables;
  FillTables(ImageOf(MillionBase()), tables);
  Engine fresh;
  const double start = cpu_ms();
  fresh.ReplaceTables(std::move(tables));
  state.counters["indexes_cpu_ms"] = cpu_ms() - start;
}
BENCHMARK(BM_RollBackOnMillion)->Iterations(1)->Unit(benchmark::kMillisecond);

// Turns past the size of what was loaded: each line brings three words never
// seen, so each turn adds words and a sentence, and 80,000 of them take the
// word table, the sentence table and the word hash well past their loaded
// sizes. Growing any of them must not cost a turn more than its own work.
void BM_GrowPastTheLoadedTables(benchmark::State& state) {
  Engine engine = LoadedMillion();
  const std::size_t words = engine.slowa.size(), sentences = engine.zdania.size();
  constexpr int kTurns = 80'000;
  std::vector<double> cpu_turns;
  cpu_turns.reserve(kTurns);
  NullLog log;
  for (auto _ : state) {
    for (int t = 0; t < kTurns; ++t) {
      const std::string line = "nowe" + std::to_string(3 * t) + " nowe" +
                               std::to_string(3 * t + 1) + " nowe" + std::to_string(3 * t + 2);
      const double cpu_start = ThreadCpuMs();
      Send(engine, line, log);
      cpu_turns.push_back(ThreadCpuMs() - cpu_start);
    }
  }
  std::sort(cpu_turns.begin(), cpu_turns.end());
  state.counters["words_added"] = static_cast<double>(engine.slowa.size() - words);
  state.counters["sentences_added"] = static_cast<double>(engine.zdania.size() - sentences);
  state.counters["cpu_p99_ms"] = cpu_turns[cpu_turns.size() * 99 / 100];
  state.counters["cpu_max_ms"] = cpu_turns.back();
  ReportGoal(state, "processor time: slowest <= 5 ms", cpu_turns.back() <= 5);
}
BENCHMARK(BM_GrowPastTheLoadedTables)->Iterations(1)->Unit(benchmark::kSecond);

// The lookups a turn makes, for stored sentences of a 20,000-entry base, on
// the indexes and as the plain scans of the tests' oracle: the exact search,
// the loose sentence search and the loose key search, each drawing the middle
// of its candidate list. The scans' loose key search costs (N - 1)^2
// comparisons, so they run for few sentences.
void BM_IndexedAgainstOracle(benchmark::State& state) {
  const BaseShape shape{.vocabulary = 100'000, .sentences = 20'000, .entries = 20'000, .seed = 3};
  Engine engine;
  engine.ReplaceTables(GenerateBase(shape));
  engine.random.SetScript([](std::uint64_t n) { return n / 2; });
  std::mt19937_64 rng(5);
  std::vector<std::uint32_t> keys(2);
  for (std::uint32_t& a : keys) a = static_cast<std::uint32_t>(rng() % engine.zdania.size());
  const auto middle = [](const oracle::Candidates& c) {
    return c.list.empty() ? 0u : c.list[c.list.size() / 2];
  };

  for (auto _ : state) {
    std::vector<std::uint32_t> slow, fast;
    const auto slow_start = Clock::now();
    for (std::uint32_t a : keys) {
      const Tzdanie& q = engine.zdania[a];
      slow.push_back(oracle::FindSentence(engine.zdania, q));
      slow.push_back(middle(oracle::SimilarSentences(engine.zdania, q)));
      slow.push_back(middle(oracle::SimilarKeys(engine.zdania, engine.odpowiedzi, a)));
    }
    const double slow_ms = Milliseconds(Clock::now() - slow_start) / keys.size();

    constexpr int kRounds = 200;
    const auto fast_start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
      fast.clear();
      for (std::uint32_t a : keys) {
        const Tzdanie& q = engine.zdania[a];
        fast.push_back(FindSentence(engine, q));
        fast.push_back(PickSimilarSentence(engine, q));
        fast.push_back(PickSimilarKey(engine, a));
      }
    }
    const double fast_ms = Milliseconds(Clock::now() - fast_start) / (kRounds * keys.size());
    if (fast != slow) state.SkipWithError("the indexes and the scans found different entries");
    state.counters["oracle_ms_per_turn"] = slow_ms;
    state.counters["indexed_ms_per_turn"] = fast_ms;
    state.counters["speedup"] = slow_ms / fast_ms;
    ReportGoal(state, ">= 1000x", slow_ms / fast_ms >= 1000);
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
    Tables filled;
    FillTables(image, filled);
    const double tables = MegabytesAllocated() - before;
    Engine engine;
    engine.ReplaceTables(std::move(filled));
    const double indexes = MegabytesAllocated() - before - tables;
    state.counters["files_MB"] = static_cast<double>(image.Size()) / 1e6;
    state.counters["tables_MB"] = tables;
    state.counters["indexes_MB"] = indexes;
    const double ratio = (tables + indexes) / (static_cast<double>(image.Size()) / 1e6);
    state.counters["ratio_to_files"] = ratio;
    ReportGoal(state, "tables + indexes <= 1.5 x files", ratio <= 1.5);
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
      Tables tables;
      Engine engine;
      const double start = cpu_ms();
      FillTables(image, tables);
      const double filled = cpu_ms();
      engine.ReplaceTables(std::move(tables));
      const double indexed = cpu_ms();
      fill.push_back(filled - start);
      index.push_back(indexed - filled);
    }
    std::sort(fill.begin(), fill.end());
    std::sort(index.begin(), index.end());
    state.counters["tables_cpu_ms"] = fill[2];
    state.counters["indexes_cpu_ms"] = index[2];
    state.counters["ratio_to_tables"] = (fill[2] + index[2]) / fill[2];
    ReportGoal(state, "(fill + indexes) <= 2 x fill", (fill[2] + index[2]) / fill[2] <= 2);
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
      Tables copied{engine.slowa, engine.zdania, engine.odpowiedzi};
      engine = Engine();
      Engine again;
      const double indexing = cpu_ms();
      again.ReplaceTables(std::move(copied));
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
    ReportGoal(state, "load <= 2 x (load - indexes)", load[1] / (load[1] - index[1]) <= 2);
  }
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_LoadMillionFromFiles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gadak::bench
