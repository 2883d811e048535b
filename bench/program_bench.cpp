// The real program on the generated million-sentence base (or a copy of the
// folder GADAK_BENCH_BASE names), its files in a temporary folder: from start
// to ready (the main window shown and drawn, the knowledge loaded, the event
// loop idle) against `LoadKnowledge` alone and against reading the files
// whole; "Pokaż zdania" until the event loop is idle, with the memory it
// takes; and Ctrl+S.
// The windows run offscreen unless a platform is chosen. Each goal is printed
// with whether it is met.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/base_files.h"
#include "bench/generated_base.h"
#include "bench/process_memory.h"
#include "bench/timing.h"
#include "engine/listings.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/record_format.h"
#include "tests/quiet_screen.h"
#include "ui/fmain.h"

namespace gadak::bench {
namespace {

using gadak::testing::LoadKnowledge;
using gadak::testing::SaveKnowledge;

void PrintGoal(const char* what, double value, const char* unit, double goal) {
  std::printf("GOAL %-52s %10.2f %-3s <= %8.2f  %s\n", what, value, unit, goal,
              value <= goal ? "met" : "NOT MET");
  std::fflush(stdout);
}

// The million-sentence base in the three files, written once; or a copy of
// the folder GADAK_BENCH_BASE names.
const std::filesystem::path& BaseFolder() {
  static QTemporaryDir* dir = [] {
    auto* made = new QTemporaryDir;
    if (GivenBase(made->path().toStdU16String())) return made;
    Engine engine;
    engine.ReplaceTables(GenerateBase(BaseShape{}));
    testing::QuietScreen quiet;
    if (!SaveKnowledge(engine, made->path().toStdU16String(), quiet, quiet)) std::abort();
    return made;
  }();
  static const std::filesystem::path path = dir->path().toStdU16String();
  return path;
}

// Runs the event loop until nothing is left to do: the posted events, the
// drawing they ask for, and the timers due now.
void UntilIdle() {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
  QCoreApplication::processEvents();
}

// The program as gadak.cpp makes it: the window, the hidden progress window,
// shown, and ready once the knowledge is loaded and the loop is idle.
struct Program {
  Engine engine;
  Tmain window{engine, BaseFolder()};

  void Start() {
    window.show();
    static const std::size_t sentences =
        std::filesystem::file_size(BaseFolder() / kKnowledgeFileNames[1]) / kSentenceRecordSize;
    while (engine.zdania.size() < sentences) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    UntilIdle();
  }
  QWidget* Bar() { return window.findChild<QProgressBar*>("ProgressBar1"); }
  QWidget* Log() { return window.findChild<QAbstractScrollArea*>("Memo1")->viewport(); }
  void Trigger(const char* action) { window.findChild<QAction*>(action)->trigger(); }
};

// A menu item chosen, and the event loop run until idle.
struct Run {
  Clock::time_point start, end;
  double cpu_ms;
};

Run RunUntilIdle(Program& program, const char* action) {
  Run run;
  run.start = Clock::now();
  const double cpu_start = CpuMilliseconds();
  program.Trigger(action);
  UntilIdle();
  run.cpu_ms = CpuMilliseconds() - cpu_start;
  run.end = Clock::now();
  return run;
}

// When a widget was drawn, and, for a progress bar, whether it stood part way.
class PaintTimes : public QObject {
 public:
  explicit PaintTimes(QWidget* widget) { widget->installEventFilter(this); }
  std::vector<Clock::time_point> times;
  int part_way = 0;

  // The longest time between the start, each drawing, and `end`.
  double LongestGapMs(Clock::time_point start, Clock::time_point end) const {
    double longest = 0;
    Clock::time_point last = start;
    for (Clock::time_point t : times) {
      if (t > end) break;
      longest = std::max(longest, Milliseconds(t - last));
      last = t;
    }
    return std::max(longest, Milliseconds(end - last));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    times.push_back(Clock::now());
    if (const auto* bar = qobject_cast<QProgressBar*>(watched)) {
      if (bar->value() > 0 && bar->value() < bar->maximum()) ++part_way;
    }
    return false;
  }
};

// Each round times LoadKnowledge alone into a fresh engine, the program's
// start, and reading the files whole into fresh memory, in turn first, so
// that all meet the machine in the same state. The program is ready once the
// window is drawn, the tables are loaded and the event loop is idle; its
// indexes are then still being built on a second thread, and the time until
// they are is shown beside it. The first start of the process also loads Qt's
// fonts and style; it is one of the starts counted, and shown apart.
void BM_StartToReady(benchmark::State& state) {
  BaseFolder();
  std::vector<double> start_wall, start_cpu, indexed_wall, load_wall, load_cpu, read_wall;
  const auto time_program = [&] {
    const auto start = Clock::now();
    const double cpu_start = CpuMilliseconds();
    Program program;
    program.Start();
    start_cpu.push_back(CpuMilliseconds() - cpu_start);
    start_wall.push_back(Milliseconds(Clock::now() - start));
    while (!program.engine.IndexesReady()) QThread::usleep(200);
    indexed_wall.push_back(Milliseconds(Clock::now() - start));
  };
  const auto time_load = [&] {
    Engine engine;
    testing::QuietScreen quiet;
    const auto start = Clock::now();
    const double cpu_start = CpuMilliseconds();
    if (!LoadKnowledge(engine, BaseFolder(), quiet, quiet)) state.SkipWithError("load failed");
    load_cpu.push_back(CpuMilliseconds() - cpu_start);
    load_wall.push_back(Milliseconds(Clock::now() - start));
  };
  const auto time_read = [&] {
    const auto start = Clock::now();
    if (!ReadFilesWhole(BaseFolder())) state.SkipWithError("cannot read the files");
    read_wall.push_back(Milliseconds(Clock::now() - start));
  };
  const std::function<void()> steps[] = {time_program, time_load, time_read};
  int first = 0;
  for (auto _ : state) {
    for (int step = 0; step < 3; ++step) steps[(first + step) % 3]();
    first = (first + 1) % 3;
  }
  state.counters["start_median_ms"] = Median(start_wall);
  state.counters["start_median_cpu_ms"] = Median(start_cpu);
  state.counters["first_start_ms"] = start_wall.front();
  state.counters["first_start_cpu_ms"] = start_cpu.front();
  state.counters["indexed_median_ms"] = Median(indexed_wall);
  state.counters["load_median_ms"] = Median(load_wall);
  state.counters["load_median_cpu_ms"] = Median(load_cpu);
  state.counters["read_whole_median_ms"] = Median(read_wall);
  PrintGoal("start to ready / LoadKnowledge alone (wall, medians)",
            Median(start_wall) / Median(load_wall), "x", 1.5);
  PrintGoal("start to ready / LoadKnowledge alone (processor)",
            Median(start_cpu) / Median(load_cpu), "x", 1.5);
  PrintGoal("start to ready / reading the files whole (wall, medians)",
            Median(start_wall) / Median(read_wall), "x", 1.3);
}
BENCHMARK(BM_StartToReady)->Iterations(7)->Unit(benchmark::kMillisecond);

// A listing of the "Baza" menu: its menu item, its name in the goals, its
// line, and the size of its table.
struct Listing {
  const char* action;
  const char* name;
  ListingLine line;
  std::size_t (*count)(const Engine&);
};

const Listing kListings[] = {
    {"Pokasowa1", "Pokaż słowa", WordLine, [](const Engine& e) { return e.slowa.size(); }},
    {"Pokazdania1", "Pokaż zdania", SentenceLine, [](const Engine& e) { return e.zdania.size(); }},
    {"Pokaodpowiedzi1", "Pokaż odpowiedzi", AnswerLine,
     [](const Engine& e) { return e.odpowiedzi.size(); }},
};

// The listing of state.range(0) in kListings.
void BM_ShowListing(benchmark::State& state) {
  const Listing& listing = kListings[state.range(0)];
  state.SetLabel(listing.name);
  Program program;
  program.Start();
  double text_bytes = 0;
  std::string line;
  for (std::size_t n = 0; n < listing.count(program.engine); ++n) {
    listing.line(program.engine, n, line);
    text_bytes += static_cast<double>(line.size() + 1);
  }
  std::vector<double> wall, cpu, memory, log_gap, bar_gap;
  for (auto _ : state) {
    program.Trigger("Wyczy1");
    UntilIdle();
    PaintTimes log(program.Log()), bar(program.Bar());
    const double resident = StatusBytes("VmRSS");
    ResetPeakMemory();
    const Run run = RunUntilIdle(program, listing.action);
    cpu.push_back(run.cpu_ms);
    wall.push_back(Milliseconds(run.end - run.start));
    memory.push_back(StatusBytes("VmHWM") - resident);
    log_gap.push_back(log.LongestGapMs(run.start, run.end));
    bar_gap.push_back(bar.LongestGapMs(run.start, run.end));
  }
  state.counters["median_ms"] = Median(wall);
  state.counters["median_cpu_ms"] = Median(cpu);
  state.counters["text_MB"] = text_bytes / 1e6;
  // The largest, not the median: memory a listing freed may stay with the
  // allocator, and the next listing then grows less than the first.
  const double peak_growth = *std::max_element(memory.begin(), memory.end());
  state.counters["peak_growth_MB"] = peak_growth / 1e6;
  state.counters["log_gap_ms"] = Median(log_gap);
  state.counters["bar_gap_ms"] = Median(bar_gap);
  const std::string name = listing.name;
  PrintGoal((name + " until idle, median wall").c_str(), Median(wall) / 1000, "s", 1);
  PrintGoal((name + ": memory / its text (Windows-1250 bytes)").c_str(), peak_growth / text_bytes,
            "x", 2);
  PrintGoal((name + ": longest time the log went undrawn").c_str(), Median(log_gap), "ms", 100);
  PrintGoal((name + ": longest time the bar went undrawn").c_str(), Median(bar_gap), "ms", 100);
}
BENCHMARK(BM_ShowListing)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond);

// The save writes and syncs each file; the bar cannot be drawn while a sync
// waits for the disk, so its longest gap is shown, not held to a goal.
void BM_SaveCtrlS(benchmark::State& state) {
  Program program;
  program.Start();
  std::vector<double> wall, cpu, bar_gap, part_way;
  for (auto _ : state) {
    PaintTimes bar(program.Bar());
    const Run run = RunUntilIdle(program, "Zapiszwiedz1");
    cpu.push_back(run.cpu_ms);
    wall.push_back(Milliseconds(run.end - run.start));
    bar_gap.push_back(bar.LongestGapMs(run.start, run.end));
    part_way.push_back(bar.part_way);
  }
  state.counters["median_ms"] = Median(wall);
  state.counters["median_cpu_ms"] = Median(cpu);
  state.counters["bar_gap_ms"] = Median(bar_gap);
  state.counters["bar_drawn_part_way"] = Median(part_way);
  std::printf("GOAL %-52s %10.0f     >= %8d  %s\n",
              "Ctrl+S: times the bar was drawn part way, median", Median(part_way), 1,
              Median(part_way) >= 1 ? "met" : "NOT MET");
}
BENCHMARK(BM_SaveCtrlS)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gadak::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("GADAK");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
