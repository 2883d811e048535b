// Hostile inputs against the files: words chosen to collide in the word hash
// the program used before its hash was keyed (against as many ordinary
// words), files whose numbers point past the other tables, teaching a large
// file with one very long line, and teaching lines that repeat words. Each
// reports the process's peak resident memory; run one benchmark a process
// (--benchmark_filter) so the peak is that benchmark's own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/teach_file.h"
#include "tests/quiet_screen.h"

namespace gadak::bench {
namespace {

using gadak::testing::LoadKnowledge;

constexpr std::size_t kWords = 16'384;  // the old table then had 32,768 slots
constexpr std::uint64_t kOldMask = 32'768 - 1;

// The word hash before it was keyed: FNV-1a with a final mix.
std::uint64_t OldHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}

// Distinct words of 8 letters; with `colliding`, all in one slot of the old
// table (found by trying words in order, about 32,768 tries a word).
std::vector<std::string> Words(bool colliding) {
  std::vector<std::string> words;
  std::string word = "aaaaaaaa";
  const auto next = [&word] {
    for (std::size_t i = word.size(); i-- > 0;) {
      if (++word[i] <= 'z') return;
      word[i] = 'a';
    }
  };
  while (words.size() < kWords) {
    next();
    if (!colliding || (OldHash(word) & kOldMask) == 0) words.push_back(word);
  }
  return words;
}

std::filesystem::path Folder(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() / ("gadak-hostile-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Le32(std::uint32_t value) {
  char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return std::string(bytes, 4);
}

double PeakResidentMb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::uint64_t FolderBytes(const std::filesystem::path& folder) {
  std::uint64_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) total += entry.file_size();
  return total;
}

void Load(benchmark::State& state, const std::filesystem::path& folder) {
  for (auto _ : state) {
    Engine engine;
    testing::QuietScreen screen;
    LoadKnowledge(engine, folder, screen, screen);
    if (screen.errors != 0) state.SkipWithError(screen.first_error.c_str());
  }
  state.counters["files_MB"] = static_cast<double>(FolderBytes(folder)) / 1e6;
  state.counters["peak_MB"] = PeakResidentMb();
}

// The word file, one sentence of each word and an answer to each, so that
// loading also builds the indexes over them.
std::filesystem::path WordBase(bool colliding) {
  const std::filesystem::path folder = Folder(colliding ? "colliding" : "ordinary");
  const std::vector<std::string> words = Words(colliding);
  std::string slowa(21, '\0'), zdania, odpowiedzi;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string record(21, '\0');
    record[0] = static_cast<char>(words[i].size());
    std::memcpy(record.data() + 1, words[i].data(), words[i].size());
    slowa += record;
    std::string sentence = Le32(static_cast<std::uint32_t>(i + 1));
    sentence.resize(80, '\0');
    zdania += sentence;
    odpowiedzi +=
        Le32(static_cast<std::uint32_t>(i)) + Le32(1) + Le32(static_cast<std::uint32_t>(i));
  }
  WriteFile(folder / "slowa.dat", slowa);
  WriteFile(folder / "zdania.dat", zdania);
  WriteFile(folder / "odpwdz.dat", odpowiedzi);
  return folder;
}

void BM_LoadCollidingWords(benchmark::State& state) { Load(state, WordBase(true)); }
BENCHMARK(BM_LoadCollidingWords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadOrdinaryWords(benchmark::State& state) { Load(state, WordBase(false)); }
BENCHMARK(BM_LoadOrdinaryWords)->Unit(benchmark::kMillisecond)->Iterations(3);

// 64 MB of sentences whose 20 slots all name words past a 10-word table, and
// 32 MB of answer entries naming sentences past the sentence table. The words
// are anywhere (/0), or all within the first 65,536 past the table (/1), as
// far as the indexes list them. The files are written by a child process, so
// that the peak is the load's alone.
void BM_LoadNumbersPastTheTables(benchmark::State& state) {
  const std::filesystem::path folder = Folder("far");
  const pid_t writer = ::fork();
  if (writer == 0) {
    std::mt19937 rng(3);
    std::string slowa(10 * 21, '\0'), zdania, odpowiedzi;
    for (int s = 0; s < 800'000; ++s) {
      for (int k = 0; k < 20; ++k) {
        zdania += Le32(state.range(0) == 0 ? 1'000 + rng() % 0xFFFF0000u : 10 + rng() % 65'536);
      }
    }
    for (int e = 0; e < 4'000'000; ++e) {
      odpowiedzi += Le32(1'000'000 + rng() % 0xFFF00000u) + Le32(0);
    }
    WriteFile(folder / "slowa.dat", slowa);
    WriteFile(folder / "zdania.dat", zdania);
    WriteFile(folder / "odpwdz.dat", odpowiedzi);
    ::_exit(0);
  }
  int status = 0;
  if (writer < 0 || ::waitpid(writer, &status, 0) != writer || status != 0) {
    state.SkipWithError("could not write the files");
    return;
  }
  Load(state, folder);
  const double files = static_cast<double>(FolderBytes(folder)) / 1e6;
  ReportGoal(state, "peak <= 2 x files", PeakResidentMb() <= 2 * files);
}
BENCHMARK(BM_LoadNumbersPastTheTables)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 100 MB: ordinary dialogue lines, then one 60 MB line.
void BM_TeachLargeFileWithALongLine(benchmark::State& state) {
  const std::filesystem::path folder = Folder("teach");
  const std::filesystem::path file = folder / "rozmowy.txt";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::mt19937 rng(5);
    std::uint64_t written = 0;
    while (written < 40'000'000) {
      std::string line;
      for (int n = 1 + static_cast<int>(rng() % 10); n > 0; --n) {
        line += "w" + std::to_string(rng() % 50'000) + " ";
      }
      line += "?\n";
      out << line;
      written += line.size();
    }
    const std::string word = "bardzodlugieslowo ";
    for (std::uint64_t n = 0; n < 60'000'000 / word.size(); ++n) out << word;
    out << "\n";
  }
  for (auto _ : state) {
    Engine engine;
    engine.ReplaceTables({{slowo{}}, {}, {}});  // knowledge as after a first start
    testing::QuietScreen screen;
    LearnFromFile(engine, file, screen, screen, screen);
    if (screen.errors != 0) state.SkipWithError(screen.first_error.c_str());
    state.counters["sentences"] = static_cast<double>(engine.zdania.size());
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  state.counters["peak_MB"] = PeakResidentMb();
}
BENCHMARK(BM_TeachLargeFileWithALongLine)->Unit(benchmark::kMillisecond)->Iterations(1);

// `lines` different lines of 20 tokens: 19 different words of 40 common ones,
// and one of them again. A line repeating a word is looked for along the list
// of its rarest word, here about half of every line learnt before, all of
// them as long, none holding all its words.
std::filesystem::path RepeatedWordsFile(const std::filesystem::path& folder, int lines) {
  const std::filesystem::path file = folder / ("powtorzenia-" + std::to_string(lines) + ".txt");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::mt19937 rng(7);
  std::vector<int> common(40);
  for (int w = 0; w < 40; ++w) common[w] = w;
  for (int n = 0; n < lines; ++n) {
    std::shuffle(common.begin(), common.end(), rng);
    for (int i = 0; i < 19; ++i) out << 'w' << common[i] << ' ';
    out << 'w' << common[rng() % 19] << ".\n";
  }
  return file;
}

// Processor seconds to teach `file` into empty knowledge.
double TeachSeconds(benchmark::State& state, const std::filesystem::path& file) {
  Engine engine;
  engine.ReplaceTables({{slowo{}}, {}, {}});  // knowledge as after a first start
  testing::QuietScreen screen;
  const std::clock_t start = std::clock();
  LearnFromFile(engine, file, screen, screen, screen);
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  if (screen.errors != 0) state.SkipWithError(screen.first_error.c_str());
  return seconds;
}

// Teaching N such lines, then 2N: linear growth takes twice as long.
void BM_TeachRepeatedCommonWords(benchmark::State& state) {
  const std::filesystem::path folder = Folder("repeats");
  const int lines = static_cast<int>(state.range(0));
  const std::filesystem::path once = RepeatedWordsFile(folder, lines);
  const std::filesystem::path twice = RepeatedWordsFile(folder, 2 * lines);
  double ratio = 0;
  for (auto _ : state) {
    const double n = TeachSeconds(state, once);
    const double two_n = TeachSeconds(state, twice);
    state.counters["N_s"] = n;
    state.counters["2N_s"] = two_n;
    ratio = two_n / n;
    state.counters["ratio"] = ratio;
  }
  state.counters["peak_MB"] = PeakResidentMb();
  ReportGoal(state, "2N lines <= 2.5 x the time of N", ratio <= 2.5);
}
BENCHMARK(BM_TeachRepeatedCommonWords)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace gadak::bench
