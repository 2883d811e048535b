// Stopping and undoing a teaching on the million-sentence base: "Przerwij"
// asked part way through teaching a million-line file, timed from the
// request to LearnFromFile's return, with the real progress window (offscreen
// unless a platform is chosen); and undoing a whole million-line teaching.
// Each goal is printed with whether it is met.
#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/dialogue_file.h"
#include "bench/generated_base.h"
#include "knowledge/teach_file.h"
#include "tests/paint_hook.h"
#include "tests/quiet_screen.h"
#include "ui/fprogres.h"

namespace gadak::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void PrintGoal(const std::string& what, double value, double goal) {
  std::printf("GOAL %-60s %8.3f s <= %5.2f s  %s\n", what.c_str(), value, goal,
              value <= goal ? "met" : "NOT MET");
  std::fflush(stdout);
}

Engine MillionBase() {
  Engine engine;
  engine.ReplaceTables(GenerateBase(BaseShape{}));
  return engine;
}

// Lines of 20 tokens, 19 different words of 40 common ones and one of them
// again: each is looked for along a list of about half the lines before it,
// so the teaching slows down as it goes (see hostile_bench).
std::filesystem::path RepeatedWordsFile() {
  const auto file = std::filesystem::temp_directory_path() /
                    ("gadak-lesson-bench-" + std::to_string(std::random_device()()) + ".txt");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::mt19937 rng(7);
  std::vector<int> common(40);
  for (int w = 0; w < 40; ++w) common[w] = w;
  for (int n = 0; n < 1'000'000; ++n) {
    std::shuffle(common.begin(), common.end(), rng);
    for (int i = 0; i < 19; ++i) out << 'w' << common[i] << ' ';
    out << 'w' << common[rng() % 19] << ".\n";
  }
  return file;
}

// Teaches `file` into `engine` through the progress window and presses
// Escape once `ask()` says so; the seconds from the key's posting to the
// return, and whether the knowledge was left as it was.
void StopTeaching(const std::string& what, Engine& engine, const std::filesystem::path& file,
                  const std::function<bool(int bar, Clock::time_point began)>& ask) {
  Tprogres progres;
  auto* bar = progres.findChild<QProgressBar*>("ProgressBar1");
  const Tables before = {engine.slowa, engine.zdania, engine.odpowiedzi};
  Clock::time_point asked{};
  int asked_at = 0;
  const Clock::time_point began = Clock::now();
  testing::PaintHook hook(bar, [&] {
    if (asked != Clock::time_point{} || !ask(bar->value(), began)) return;
    asked_at = bar->value();
    asked = Clock::now();
    QCoreApplication::postEvent(&progres,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  testing::QuietScreen screen;
  const double cpu_start = CpuSeconds();
  LearnFromFile(engine, file, progres, screen, screen);
  const Clock::time_point returned = Clock::now();
  const double cpu = CpuSeconds() - cpu_start;
  const bool unchanged = before == Tables{engine.slowa, engine.zdania, engine.odpowiedzi};
  std::printf("%s: asked at line %d after %.2f s; knowledge %s; processor %.2f s in all\n",
              what.c_str(), asked_at, Seconds(asked - began), unchanged ? "as before" : "CHANGED",
              cpu);
  if (asked == Clock::time_point{} || !unchanged || screen.errors != 0) {
    std::printf("%s: FAILED (%s)\n", what.c_str(),
                asked == Clock::time_point{} ? "never asked" : screen.first_error.c_str());
    return;
  }
  PrintGoal("Przerwij, " + what + ", request to return", Seconds(returned - asked), 1.0);
}

void UndoTeaching() {
  Engine engine = MillionBase();
  const Tables before = {engine.slowa, engine.zdania, engine.odpowiedzi};
  testing::QuietScreen screen;
  const Clock::time_point start = Clock::now();
  LearnFromFile(engine, MillionLineFile(), screen, screen, screen);
  std::printf("undo: taught 1,000,000 lines onto the base in %.2f s: %zu sentences, %zu entries\n",
              Seconds(Clock::now() - start), engine.zdania.size(), engine.odpowiedzi.size());
  const Clock::time_point undo = Clock::now();
  const double cpu_start = CpuSeconds();
  engine.UndoLesson();
  const double wall = Seconds(Clock::now() - undo);
  const double cpu = CpuSeconds() - cpu_start;
  const bool unchanged = before == Tables{engine.slowa, engine.zdania, engine.odpowiedzi};
  std::printf("undo: processor %.3f s; knowledge %s\n", cpu, unchanged ? "as before" : "CHANGED");
  if (unchanged) PrintGoal("undo of a 1,000,000-line teaching on the 1M base, wall", wall, 1.0);
}

}  // namespace
}  // namespace gadak::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using gadak::bench::Clock;
  {
    gadak::Engine engine = gadak::bench::MillionBase();
    gadak::bench::StopTeaching("1,000,000 lines onto the 1M base, asked at the half", engine,
                               gadak::bench::MillionLineFile(),
                               [](int bar, Clock::time_point) { return bar >= 500'000; });
  }
  {
    gadak::Engine engine = gadak::bench::MillionBase();
    gadak::bench::StopTeaching("1,000,000 lines onto the 1M base, asked near the end", engine,
                               gadak::bench::MillionLineFile(),
                               [](int bar, Clock::time_point) { return bar >= 990'000; });
  }
  {
    const std::filesystem::path file = gadak::bench::RepeatedWordsFile();
    gadak::Engine engine;
    engine.ReplaceTables({{gadak::slowo{}}, {}, {}});  // knowledge as after a first start
    gadak::bench::StopTeaching("1,000,000 lines repeating common words, asked after 20 s", engine,
                               file, [](int, Clock::time_point began) {
                                 return Clock::now() - began >= std::chrono::seconds(20);
                               });
    std::filesystem::remove(file);
  }
  gadak::bench::UndoTeaching();
  return 0;
}
