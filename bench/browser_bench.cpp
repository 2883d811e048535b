// Looking into and pruning the generated million-sentence base: opening the
// knowledge browser, the answer to each keystroke of its search, removing a
// sentence or an answer against loading the base, and writing it out as
// dialogues. The window runs offscreen unless a platform is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

#include "bench/generated_base.h"
#include "bench/timing.h"
#include "engine/browse.h"
#include "engine/forget.h"
#include "engine/words_sentences.h"
#include "knowledge/dialogue_export.h"
#include "tests/quiet_screen.h"
#include "ui/fwiedza.h"
#include "ui/qt_text.h"

namespace gadak::bench {
namespace {

const BaseShape kMillion{};

// The base as loaded, with its indexes; each benchmark that changes it works
// on its own copy.
Engine& MillionBase() {
  static Engine* base = [] {
    auto* engine = new Engine;
    engine->ReplaceTables(GenerateBase(kMillion));
    return engine;
  }();
  return *base;
}

Engine CopyOfBase() {
  Engine engine;
  engine.ReplaceTables({MillionBase().slowa, MillionBase().zdania, MillionBase().odpowiedzi});
  return engine;
}

// Until the window has drawn what changed.
void Settle() { QCoreApplication::processEvents(); }

// From creating the window to its first drawing, with every sentence listed.
void BM_OpenBrowser(benchmark::State& state) {
  Engine& engine = MillionBase();
  std::vector<double> opens, cpu;
  for (auto _ : state) {
    const auto start = Clock::now();
    const double cpu_start = CpuMilliseconds();
    Twiedza window(engine, nullptr);
    window.show();
    Settle();
    cpu.push_back(CpuMilliseconds() - cpu_start);
    opens.push_back(Milliseconds(Clock::now() - start));
    state.counters["rows"] = window.findChild<QTableView*>("Zdania")->model()->rowCount();
  }
  state.counters["median_ms"] = Median(opens);
  state.counters["max_ms"] = *std::max_element(opens.begin(), opens.end());
  state.counters["median_cpu_ms"] = Median(cpu);
}
BENCHMARK(BM_OpenBrowser)->Iterations(5)->Unit(benchmark::kMillisecond);

// Each keystroke timed from the key event to the list drawn anew: typing a
// word of the base letter by letter, a piece across two words, one in Polish
// found nowhere, and taking each letter back.
void BM_FilterKeystroke(benchmark::State& state) {
  Engine& engine = MillionBase();
  // A word of middling rank, and the end of one word and the start of the
  // next in a sentence of the base.
  const QString word = FromCp1250(engine.slowa[1000].Text());
  const QString across = FromCp1250(RenderSentence(engine, engine.zdania[4242])).mid(3, 6);
  const QString pieces[] = {word, across, QString::fromUtf8("żółw")};
  Twiedza window(engine, nullptr);
  window.show();
  Settle();
  auto* search = window.findChild<QLineEdit*>("Szukaj");
  const QAbstractItemModel* list = window.findChild<QTableView*>("Zdania")->model();
  const auto key = [&](int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(search, &press);
    Settle();
  };
  std::vector<double> keystrokes, cpu;
  std::vector<int> rows;
  const auto timed = [&](int code, const QString& text) {
    const auto start = Clock::now();
    const double cpu_start = CpuMilliseconds();
    key(code, text);
    cpu.push_back(CpuMilliseconds() - cpu_start);
    keystrokes.push_back(Milliseconds(Clock::now() - start));
  };
  for (auto _ : state) {
    for (const QString& piece : pieces) {
      for (QChar c : piece) {
        timed(Qt::Key_unknown, QString(c));
        rows.push_back(list->rowCount());
      }
      for (qsizetype i = 0; i < piece.size(); ++i) timed(Qt::Key_Backspace, {});
    }
  }
  state.counters["keystrokes"] = static_cast<double>(keystrokes.size());
  state.counters["median_ms"] = Median(keystrokes);
  state.counters["max_ms"] = *std::max_element(keystrokes.begin(), keystrokes.end());
  state.counters["median_cpu_ms"] = Median(cpu);
  state.counters["max_cpu_ms"] = *std::max_element(cpu.begin(), cpu.end());
  state.counters["rows_first_key"] = rows.front();
  state.counters["rows_word"] = rows[static_cast<std::size_t>(word.size()) - 1];
  state.counters["rows_across"] = rows[static_cast<std::size_t>(word.size() + across.size()) - 1];
}
BENCHMARK(BM_FilterKeystroke)->Iterations(3)->Unit(benchmark::kMillisecond);

// Removing a sentence from the middle of the base, in processor time, against
// loading the base: filling the tables from the files' bytes and building the
// indexes, as BM_LoadMillion in engine_bench does.
void BM_ForgetSentence(benchmark::State& state) {
  Engine engine = CopyOfBase();
  const FileImage image = ImageOf(engine);
  std::vector<double> loads;
  for (int i = 0; i < 3; ++i) {
    Tables tables;
    Engine loaded;
    const double start = CpuMilliseconds();
    FillTables(image, tables);
    loaded.ReplaceTables(std::move(tables));
    loads.push_back(CpuMilliseconds() - start);
  }
  std::vector<double> removals;
  for (auto _ : state) {
    const auto middle = static_cast<std::uint32_t>(engine.zdania.size() / 2);
    const double start = CpuMilliseconds();
    ForgetSentence(engine, middle);
    removals.push_back(CpuMilliseconds() - start);
  }
  state.counters["forget_cpu_ms"] = Median(removals);
  state.counters["load_cpu_ms"] = Median(loads);
  state.counters["ratio_to_load"] = Median(removals) / Median(loads);
}
BENCHMARK(BM_ForgetSentence)->Iterations(5)->Unit(benchmark::kMillisecond);

// Removing every repeat of one answer of a sentence that has answers.
void BM_ForgetAnswer(benchmark::State& state) {
  Engine engine = CopyOfBase();
  std::vector<double> removals;
  std::size_t entry = engine.odpowiedzi.size() / 2;
  for (auto _ : state) {
    const AnswerEntry chosen = engine.odpowiedzi[entry++];
    const double start = CpuMilliseconds();
    ForgetAnswer(engine, chosen.zdanie, chosen.odp.front(), Repeats::kAll);
    removals.push_back(CpuMilliseconds() - start);
  }
  state.counters["forget_cpu_ms"] = Median(removals);
}
BENCHMARK(BM_ForgetAnswer)->Iterations(5)->Unit(benchmark::kMillisecond);

// What the browser shows for one chosen sentence: its answers and the
// sentences it answered, each a scan of the answer table.
void BM_ChooseSentence(benchmark::State& state) {
  const Engine& engine = MillionBase();
  std::uint32_t s = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LearntAnswers(engine, s));
    benchmark::DoNotOptimize(AnsweredSentences(engine, s));
    s += 7919;
  }
}
BENCHMARK(BM_ChooseSentence)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SaveAsDialogues(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "gadak_browser_bench_rozmowy.txt";
  testing::QuietScreen screen;
  for (auto _ : state) {
    SaveAsDialogues(MillionBase(), file, file.parent_path(), screen, screen, screen);
  }
  if (!screen.first_error.empty()) state.SkipWithError(screen.first_error.c_str());
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  std::filesystem::remove(file);
}
BENCHMARK(BM_SaveAsDialogues)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gadak::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
