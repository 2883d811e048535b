// Saving and loading a large knowledge base (a million sentences, a million
// answer entries, a hundred thousand words), beside a plain sequential read of
// the same files for scale. Loading should reach at least half the plain rate.
// Two plain reads: through one reused buffer, and each file whole into new
// memory, as loading must fill new memory with the tables.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tables.h"
#include "knowledge/knowledge_files.h"
#include "tests/quiet_screen.h"

namespace gadak {
namespace {

constexpr std::size_t kWords = 100'000;
constexpr std::size_t kSentences = 1'000'000;
constexpr std::size_t kEntries = 1'000'000;

// Tables shaped like a long conversation: short words, sentences of a few
// words, entries with one to five answers.
const Engine& LargeBase() {
  static const Engine engine = [] {
    std::mt19937 rng(7);
    Tables e;
    e.slowa.resize(kWords);
    for (std::size_t i = 1; i < kWords; ++i) {
      e.slowa[i].length = static_cast<std::uint8_t>(1 + rng() % 12);
      for (std::size_t c = 0; c < e.slowa[i].length; ++c) e.slowa[i].chars[c] = 'a' + rng() % 26;
    }
    e.zdania.resize(kSentences);
    for (Tzdanie& s : e.zdania) {
      const std::size_t n = 1 + rng() % 10;
      for (std::size_t k = 0; k < n; ++k) s[k] = 1 + rng() % (kWords - 1);
    }
    std::vector<Todpowiedz> entries(kEntries);
    for (Todpowiedz& entry : entries) {
      entry.zdanie = rng() % kSentences;
      entry.odp.resize(1 + rng() % 5);
      for (std::uint32_t& v : entry.odp) v = rng() % kSentences;
    }
    e.odpowiedzi = entries;
    Engine engine;
    engine.ReplaceTables(std::move(e));
    return engine;
  }();
  return engine;
}

// A directory of its own for the run's files, removed when the run ends.
struct BenchDirectory {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "gadak-knowledge-bench";
  BenchDirectory() { std::filesystem::create_directories(path); }
  ~BenchDirectory() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

const std::filesystem::path& Directory() {
  static const BenchDirectory directory;
  return directory.path;
}

const std::vector<std::string> kFiles = {"slowa.dat", "zdania.dat", "odpwdz.dat"};

std::int64_t FilesSize() {
  std::int64_t total = 0;
  for (const std::string& f : kFiles) {
    total += static_cast<std::int64_t>(std::filesystem::file_size(Directory() / f));
  }
  return total;
}

bool SaveLargeBase(benchmark::State& state) {
  testing::QuietScreen screen;
  SaveKnowledge(LargeBase(), Directory(), screen, screen);
  if (!screen.first_error.empty()) state.SkipWithError("saving failed");
  return screen.first_error.empty();
}

void BM_Save(benchmark::State& state) {
  LargeBase();
  for (auto _ : state) {
    if (!SaveLargeBase(state)) return;
  }
  state.SetBytesProcessed(state.iterations() * FilesSize());
}

// Loading at start-up, into empty tables.
void BM_Load(benchmark::State& state) {
  if (!SaveLargeBase(state)) return;
  for (auto _ : state) {
    Engine engine;
    testing::QuietScreen screen;
    LoadKnowledge(engine, Directory(), screen, screen);
    if (!screen.first_error.empty()) state.SkipWithError("loading failed");
    benchmark::DoNotOptimize(engine.odpowiedzi.size());
    state.PauseTiming();  // releasing the tables is not part of loading
    engine = Engine();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FilesSize());
}

// Loading again over full tables, as the menu's reload does.
void BM_Reload(benchmark::State& state) {
  if (!SaveLargeBase(state)) return;
  Engine engine;
  for (auto _ : state) {
    testing::QuietScreen screen;
    LoadKnowledge(engine, Directory(), screen, screen);
    if (!screen.first_error.empty()) state.SkipWithError("loading failed");
    benchmark::DoNotOptimize(engine.odpowiedzi.size());
  }
  state.SetBytesProcessed(state.iterations() * FilesSize());
}

// Building the same tables from memory, without any file: what loading
// costs at least in allocating and filling them.
void BM_CopyTables(benchmark::State& state) {
  const Engine& base = LargeBase();
  for (auto _ : state) {
    Tables tables{base.slowa, base.zdania, base.odpowiedzi};
    benchmark::DoNotOptimize(tables.odpowiedzi.size());
    state.PauseTiming();
    tables = Tables();
    state.ResumeTiming();
  }
  if (SaveLargeBase(state)) state.SetBytesProcessed(state.iterations() * FilesSize());
}

// The same files read front to back into one buffer, and nothing else.
void BM_PlainRead(benchmark::State& state) {
  if (!SaveLargeBase(state)) return;
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    for (const std::string& f : kFiles) {
      std::FILE* file = std::fopen((Directory() / f).c_str(), "rb");
      if (file == nullptr) {
        state.SkipWithError("cannot open");
        return;
      }
      while (std::fread(buffer.data(), 1, buffer.size(), file) > 0) {
        benchmark::DoNotOptimize(buffer.data());
      }
      std::fclose(file);
    }
  }
  state.SetBytesProcessed(state.iterations() * FilesSize());
}

// The same files each read whole into a new buffer of its size: like loading,
// this fills memory the process has not touched before, which the reused
// 64 KiB buffer above never does, and which costs a page fault per 4 KiB.
void BM_ReadWhole(benchmark::State& state) {
  if (!SaveLargeBase(state)) return;
  for (auto _ : state) {
    for (const std::string& f : kFiles) {
      const std::size_t size = std::filesystem::file_size(Directory() / f);
      const auto buffer = std::make_unique_for_overwrite<char[]>(size);
      std::FILE* file = std::fopen((Directory() / f).c_str(), "rb");
      if (file == nullptr) {
        state.SkipWithError("cannot open");
        return;
      }
      const std::size_t got = std::fread(buffer.get(), 1, size, file);
      std::fclose(file);
      if (got != size) {
        state.SkipWithError("short read");
        return;
      }
      benchmark::DoNotOptimize(buffer.get());
    }
  }
  state.SetBytesProcessed(state.iterations() * FilesSize());
}

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyTables)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gadak
