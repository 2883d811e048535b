// Saving and loading a large knowledge base (a million sentences, a million
// answer entries, a hundred thousand words; GADAK_BENCH_SENTENCES sets the
// sentences and entries), beside plain sequential reads of the same files for
// scale: through one reused buffer, and each file whole into new memory, as
// loading must fill new memory with the tables, with ordinary pages and with
// large ones; and beside a plain write and sync of the same bytes for saving.
// BM_LoadAgainst and BM_SaveAgainst check the goals.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/base_files.h"
#include "bench/goal.h"
#include "bench/process_memory.h"
#include "bench/timing.h"
#include "engine/large_pages.h"
#include "engine/tables.h"
#include "knowledge/clock.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/loaded_files.h"
#include "tests/quiet_screen.h"

namespace gadak {
namespace {

using gadak::testing::LoadKnowledge;
using gadak::testing::SaveKnowledge;

constexpr std::size_t kWords = 100'000;

// A whole number from the environment variable `name`, or `fallback`.
std::size_t FromEnvironment(const char* name, std::size_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// As many answer entries as sentences.
const std::size_t kSentences = FromEnvironment("GADAK_BENCH_SENTENCES", 1'000'000);
const std::size_t kEntries = kSentences;

// Tables shaped like a long conversation: short words, sentences of a few
// words, entries with one to five answers.
const Engine& LargeBase() {
  static const Engine engine = [] {
    std::mt19937 rng(7);
    Tables e;
    const std::span<slowo> slowa = e.slowa.Fill(kWords);
    std::fill(slowa.begin(), slowa.end(), slowo{});
    for (std::size_t i = 1; i < kWords; ++i) {
      slowa[i].length = static_cast<std::uint8_t>(1 + rng() % 12);
      for (std::size_t c = 0; c < slowa[i].length; ++c) slowa[i].chars[c] = 'a' + rng() % 26;
    }
    for (Tzdanie& s : e.zdania.Fill(kSentences)) {
      s = {};
      const std::size_t n = 1 + rng() % 10;
      for (std::size_t k = 0; k < n; ++k) s[k] = 1 + rng() % (kWords - 1);
    }
    // Straight into the table: a list of its own for each of ten million
    // entries would cost more memory than the base.
    e.odpowiedzi.Reserve(kEntries * 5);
    std::vector<std::uint32_t> odp;
    for (std::size_t i = 0; i < kEntries; ++i) {
      const std::uint32_t zdanie = rng() % kSentences;
      odp.resize(1 + rng() % 5);
      for (std::uint32_t& v : odp) v = rng() % kSentences;
      e.odpowiedzi.push_back(zdanie, odp);
    }
    Engine engine;
    engine.ReplaceTables(std::move(e));
    return engine;
  }();
  return engine;
}

// A directory of its own for the run's files, removed when the run ends;
// named for the process, so that runs at the same time never share it.
struct BenchDirectory {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("gadak-knowledge-bench-" + std::to_string(::getpid()));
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

// The day saves are made on, set by the benchmark before each save.
struct BenchClock final : Clock {
  Day day{2030, 1, 1};
  Day Today() override { return day; }
};

// The `n`th day after the first of January 2030 (months of 28 days are
// enough to make every day a new one).
Day NthDay(int n) { return {2030 + n / 336, 1 + n / 28 % 12, 1 + n % 28}; }

// The three files' bytes as the last save wrote them.
std::vector<std::string> SavedBytes() {
  std::vector<std::string> bytes;
  for (const std::string& f : kFiles) {
    const std::filesystem::path path = Directory() / f;
    std::string& b = bytes.emplace_back(std::filesystem::file_size(path), '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || std::fread(b.data(), 1, b.size(), file) != b.size()) b.clear();
    if (file != nullptr) std::fclose(file);
  }
  return bytes;
}

std::filesystem::path PlainPath(const std::string& name) { return Directory() / (name + ".plain"); }

// Each plain write makes new files, as each save does.
void RemovePlainFiles() {
  for (const std::string& f : kFiles) std::filesystem::remove(PlainPath(f));
}

// What saving the same bytes costs with no format work at all: each file's
// bytes, already in memory, written into a new file beside the knowledge
// files with large write() calls and synced, then the folder synced. With
// `replacing`, each new file is then renamed over the plain file of the same
// name, which must be there, as a save replaces the files it saved before:
// what the file system takes to let go of the old file shows. False on any
// failure.
bool PlainWriteAndSync(const std::vector<std::string>& bytes, bool replacing = false) {
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    std::filesystem::path path = PlainPath(kFiles[i]);
    if (replacing) path += ".new";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes[i].size();) {
      // Linux writes at most about 2 GiB a call.
      const ssize_t w =
          ::write(fd, bytes[i].data() + at, std::min<std::size_t>(bytes[i].size() - at, 1 << 30));
      ok = w > 0;
      if (ok) at += static_cast<std::size_t>(w);
    }
    ok = ok && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) return false;
  }
  for (std::size_t i = 0; replacing && i < kFiles.size(); ++i) {
    const std::filesystem::path path = PlainPath(kFiles[i]);
    if (::rename((path.string() + ".new").c_str(), path.c_str()) != 0) return false;
  }
  const int folder = ::open(Directory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  const bool synced = ::fsync(folder) == 0;
  return ::close(folder) == 0 && synced;
}

void BM_PlainWriteSync(benchmark::State& state) {
  if (!SaveLargeBase(state)) return;
  const std::vector<std::string> bytes = SavedBytes();
  for (auto _ : state) {
    state.PauseTiming();
    RemovePlainFiles();
    state.ResumeTiming();
    if (!PlainWriteAndSync(bytes)) state.SkipWithError("plain write failed");
  }
  RemovePlainFiles();
  state.SetBytesProcessed(state.iterations() * FilesSize());
}

// The goal of saving: SaveKnowledge as the program calls it (with what the
// window last loaded or saved, the lock, the journal, renames and syncs)
// alternated with the plain write and sync of the same bytes for
// GADAK_BENCH_ROUNDS rounds (7 unless set); the medians of their wall times
// (the syncs wait for the disk, which processor time does not count) give
// the ratio. Each round also writes the plain files again over those it has
// just written (plain_replacing_ms), for what replacing alone costs. With
// argument 0 every timed save falls on a day that already has its backup, as
// all saves of a day but the first; with 1 every save is the first of a new
// day and keeps the set it replaces as a backup; with 2, as with 0, but a
// second name for each file, made and removed untimed, keeps the set each
// save replaces: what a save would cost if the old files were let go of
// after it.
void BM_SaveAgainst(benchmark::State& state) {
  const bool backups = state.range(0) == 1;
  const bool held = state.range(0) == 2;
  const auto held_path = [](const std::string& f) { return Directory() / (f + ".held"); };
  const Engine& base = LargeBase();
  const int rounds = static_cast<int>(FromEnvironment("GADAK_BENCH_ROUNDS", 7));
  for (auto _ : state) {
    LoadedFiles loaded;
    BenchClock clock;
    testing::NoQuestion question;
    testing::QuietScreen screen;
    const auto save = [&] {
      return gadak::SaveKnowledge(base, loaded, Directory(), screen, screen, question,
                                  DefaultFileLayer(), clock);
    };
    // Untimed: the first makes sure the files are there, so that the second
    // keeps them as the first day's backup.
    if (!save() || !save()) {
      state.SkipWithError("saving failed");
      return;
    }
    const std::vector<std::string> bytes = SavedBytes();
    std::vector<double> save_ms, save_cpu_ms, plain_ms, plain_cpu_ms, replacing_ms, release_ms;
    for (int round = 1; round <= rounds; ++round) {
      if (backups) clock.day = NthDay(round);
      for (const std::string& f : kFiles) {
        if (held) std::filesystem::create_hard_link(Directory() / f, held_path(f));
      }
      const double cpu = bench::CpuMilliseconds();
      const bench::Clock::time_point start = bench::Clock::now();
      const bool saved = save();
      save_ms.push_back(bench::Milliseconds(bench::Clock::now() - start));
      save_cpu_ms.push_back(bench::CpuMilliseconds() - cpu);
      // Untimed: the replaced files the save let go of on its second thread
      // are freed before the plain write, which would share the disk with it.
      const bench::Clock::time_point release_start = bench::Clock::now();
      loaded.released.Wait();
      release_ms.push_back(bench::Milliseconds(bench::Clock::now() - release_start));
      for (const std::string& f : kFiles) std::filesystem::remove(held_path(f));
      RemovePlainFiles();
      const double plain_cpu = bench::CpuMilliseconds();
      const bench::Clock::time_point plain_start = bench::Clock::now();
      const bool written = PlainWriteAndSync(bytes);
      plain_ms.push_back(bench::Milliseconds(bench::Clock::now() - plain_start));
      plain_cpu_ms.push_back(bench::CpuMilliseconds() - plain_cpu);
      // Over the files just written, which nothing else links.
      const bench::Clock::time_point replacing_start = bench::Clock::now();
      const bool replaced = written && PlainWriteAndSync(bytes, true);
      replacing_ms.push_back(bench::Milliseconds(bench::Clock::now() - replacing_start));
      if (!saved || !replaced) {
        state.SkipWithError(saved ? "plain write failed" : "saving failed");
        return;
      }
    }
    RemovePlainFiles();
    const double ratio = bench::Median(save_ms) / bench::Median(plain_ms);
    state.counters["save_ms"] = bench::Median(save_ms);
    state.counters["save_min_ms"] = *std::min_element(save_ms.begin(), save_ms.end());
    state.counters["save_max_ms"] = *std::max_element(save_ms.begin(), save_ms.end());
    state.counters["save_cpu_ms"] = bench::Median(save_cpu_ms);
    state.counters["release_wait_ms"] = bench::Median(release_ms);
    state.counters["plain_ms"] = bench::Median(plain_ms);
    state.counters["plain_cpu_ms"] = bench::Median(plain_cpu_ms);
    state.counters["plain_replacing_ms"] = bench::Median(replacing_ms);
    state.counters["plain_min_ms"] = *std::min_element(plain_ms.begin(), plain_ms.end());
    state.counters["plain_max_ms"] = *std::max_element(plain_ms.begin(), plain_ms.end());
    state.counters["time_ratio"] = ratio;
    bench::ReportGoal(state,
                      backups ? "a save that keeps a backup <= 1.2 x a plain write and sync"
                      : held  ? "a save that frees nothing <= 1.2 x a plain write and sync"
                              : "SaveKnowledge <= 1.2 x a plain write and sync of its bytes",
                      ratio <= 1.2);
  }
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

// The plain reads loading is measured against, each of the three files front
// to back.
enum class PlainRead {
  // Through one 64 KiB buffer, used again for every block: no new memory.
  kReusedBuffer,
  // Each file whole into a new buffer of its size: like loading, this fills
  // memory the process has not touched before, which costs a page fault per
  // 4 KiB.
  kWholeFresh,
  // The same, the buffers advised for large pages as the tables are.
  kWholeLargePages,
};

// False, with the benchmark stopped, when a file cannot be read.
bool ReadFiles(benchmark::State& state, PlainRead how) {
  std::vector<char> reused(how == PlainRead::kReusedBuffer ? 64 * 1024 : 0);
  for (const std::string& f : kFiles) {
    std::FILE* file = std::fopen((Directory() / f).c_str(), "rb");
    if (file == nullptr) {
      state.SkipWithError("cannot open");
      return false;
    }
    if (how == PlainRead::kReusedBuffer) {
      while (std::fread(reused.data(), 1, reused.size(), file) > 0) {
        benchmark::DoNotOptimize(reused.data());
      }
      std::fclose(file);
      continue;
    }
    const std::size_t size = std::filesystem::file_size(Directory() / f);
    const auto buffer = std::make_unique_for_overwrite<char[]>(size);
    if (how == PlainRead::kWholeLargePages) AdviseLargePages(buffer.get(), size);
    const std::size_t got = std::fread(buffer.get(), 1, size, file);
    std::fclose(file);
    if (got != size) {
      state.SkipWithError("short read");
      return false;
    }
    benchmark::DoNotOptimize(buffer.get());
  }
  return true;
}

void TimeRead(benchmark::State& state, PlainRead how) {
  if (!SaveLargeBase(state)) return;
  for (auto _ : state) {
    if (!ReadFiles(state, how)) return;
  }
  state.SetBytesProcessed(state.iterations() * FilesSize());
}

void BM_PlainRead(benchmark::State& state) { TimeRead(state, PlainRead::kReusedBuffer); }
void BM_ReadWhole(benchmark::State& state) { TimeRead(state, PlainRead::kWholeFresh); }
void BM_ReadWholeLargePages(benchmark::State& state) {
  TimeRead(state, PlainRead::kWholeLargePages);
}

// One goal of loading against one plain read, whose kind is the argument: the
// load into a fresh engine and the read alternate for 7 rounds, and the
// medians of their processor times (the machine is shared: wall time counts
// other programs' turns) give the ratio of their rates. After each, the
// memory freed goes back to the system, so that each meets fresh memory as
// the program's first load does, not pages a previous round left mapped.
void BM_LoadAgainst(benchmark::State& state) {
  struct Goal {
    PlainRead read;
    double ratio;
    const char* text;
  };
  static constexpr Goal kGoals[] = {
      {PlainRead::kWholeFresh, 0.5,
       "LoadKnowledge >= 0.5 x the rate of reading the files whole into fresh buffers"},
      {PlainRead::kWholeLargePages, 0.5,
       "the same, the buffers given large pages as the tables are"},
      {PlainRead::kReusedBuffer, 0.25,
       "LoadKnowledge >= 0.25 x the rate of reading the files through a reused buffer"},
  };
  const Goal& goal = kGoals[state.range(0)];
  if (!SaveLargeBase(state)) return;
  for (auto _ : state) {
    std::vector<double> load_ms, read_ms;
    for (int round = 0; round < 7; ++round) {
      malloc_trim(0);
      {
        Engine engine;
        testing::QuietScreen screen;
        const double start = bench::CpuMilliseconds();
        LoadKnowledge(engine, Directory(), screen, screen);
        load_ms.push_back(bench::CpuMilliseconds() - start);
        if (!screen.first_error.empty()) {
          state.SkipWithError("loading failed");
          return;
        }
      }
      malloc_trim(0);
      const double start = bench::CpuMilliseconds();
      if (!ReadFiles(state, goal.read)) return;
      read_ms.push_back(bench::CpuMilliseconds() - start);
    }
    const double ratio = bench::Median(read_ms) / bench::Median(load_ms);
    state.counters["load_cpu_ms"] = bench::Median(load_ms);
    state.counters["read_cpu_ms"] = bench::Median(read_ms);
    state.counters["rate_ratio"] = ratio;
    bench::ReportGoal(state, goal.text, ratio >= goal.ratio);
  }
}

// Ready to talk against reading the files whole, with the memory it takes:
// on the generated base, or on the folder GADAK_BENCH_BASE names. Each round
// loads as the window does (the indexes built meanwhile), loads the old way
// (built before LoadKnowledge returns) and reads the files whole, each into
// fresh memory, the page cache warm. Wall times, as the build meanwhile runs
// on a second processor; the memory is the growth over the resident memory
// before each load, the peak as VmHWM counts it, against the files' bytes.
void BM_ReadyAgainstReadWhole(benchmark::State& state) {
  const std::optional<std::filesystem::path> given = bench::GivenBase(Directory() / "given");
  if (!given && !SaveLargeBase(state)) return;
  const std::filesystem::path folder = given.value_or(Directory());
  const double files = static_cast<double>(bench::FilesBytes(folder));
  if (!bench::ReadFilesWhole(folder)) return state.SkipWithError("cannot read the files");
  struct Load {
    std::vector<double> ready_ms, indexed_ms, memory, peak;
  };
  const auto load = [&](Indexing indexing, Load& into) {
    malloc_trim(0);
    const double resident = bench::StatusBytes("VmRSS");
    bench::ResetPeakMemory();
    Engine engine;
    LoadedFiles loaded;
    testing::QuietScreen screen;
    const auto start = bench::Clock::now();
    gadak::LoadKnowledge(engine, loaded, folder, screen, screen, DefaultFileLayer(), indexing);
    into.ready_ms.push_back(bench::Milliseconds(bench::Clock::now() - start));
    while (!engine.IndexesReady()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    into.indexed_ms.push_back(bench::Milliseconds(bench::Clock::now() - start));
    into.memory.push_back((bench::StatusBytes("VmRSS") - resident) / files);
    into.peak.push_back((bench::StatusBytes("VmHWM") - resident) / files);
    if (!screen.first_error.empty())
      state.SkipWithError(("loading failed: " + screen.first_error).c_str());
    return screen.first_error.empty();
  };
  Load meanwhile, before;
  std::vector<double> read_ms;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      if (!load(Indexing::kMeanwhile, meanwhile) || !load(Indexing::kBeforeReturning, before)) {
        return;
      }
      malloc_trim(0);
      const auto start = bench::Clock::now();
      if (!bench::ReadFilesWhole(folder)) return state.SkipWithError("cannot read the files");
      read_ms.push_back(bench::Milliseconds(bench::Clock::now() - start));
    }
  }
  const double read = bench::Median(read_ms);
  state.counters["files_MB"] = files / 1e6;
  state.counters["read_whole_ms"] = read;
  state.counters["ready_ms"] = bench::Median(meanwhile.ready_ms);
  state.counters["indexed_ms"] = bench::Median(meanwhile.indexed_ms);
  state.counters["old_way_ms"] = bench::Median(before.ready_ms);
  state.counters["memory_x"] = bench::Median(meanwhile.memory);
  state.counters["peak_x"] = bench::Median(meanwhile.peak);
  state.counters["old_way_memory_x"] = bench::Median(before.memory);
  state.counters["old_way_peak_x"] = bench::Median(before.peak);
  const double ready = bench::Median(meanwhile.ready_ms) / read;
  const bool met = ready <= 1.3 && bench::Median(meanwhile.memory) <= 1.4 &&
                   bench::Median(meanwhile.peak) <= 1.6;
  std::printf("ready / read whole %.2f x (<= 1.3), memory %.2f x (<= 1.4), peak %.2f x (<= 1.6)\n",
              ready, bench::Median(meanwhile.memory), bench::Median(meanwhile.peak));
  bench::ReportGoal(state, "ready <= 1.3 x reading whole, memory <= 1.4 x, peak <= 1.6 x", met);
}

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyTables)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWhole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWholeLargePages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWriteSync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveAgainst)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAgainst)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadyAgainstReadWhole)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gadak
