// Teaching a generated WhatsApp export of a million messages, read whole and
// learnt as a conversation, against teaching the same lines as a dialogue
// file, each into empty knowledge. Two people take turns, so that every
// message is one turn and both files teach the very same tables, which the
// run checks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/generated_lines.h"
#include "bench/goal.h"
#include "bench/timing.h"
#include "knowledge/conversation.h"
#include "knowledge/lesson_file.h"
#include "knowledge/teach_conversation.h"
#include "knowledge/teach_file.h"
#include "tests/quiet_screen.h"

namespace gadak::bench {
namespace {

constexpr int kMessages = 1'000'000;

struct Files {
  std::filesystem::path chat, plain;
};

// "[15.12.2026, 21:04:05] "
std::string Stamp(std::chrono::sys_seconds at) {
  const auto day = std::chrono::floor<std::chrono::days>(at);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss time(at - day);
  char text[64];
  std::snprintf(text, sizeof text, "[%02u.%02u.%04d, %02ld:%02ld:%02ld] ",
                static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
                static_cast<int>(date.year()), static_cast<long>(time.hours().count()),
                static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()));
  return text;
}

// Dialogues of 2 to 8 generated lines, a minute or a few apart, and two
// hours between dialogues, which the export's reader takes for a new one.
const Files& MillionMessages() {
  static const Files files = [] {
    const auto folder = std::filesystem::temp_directory_path();
    const std::string stem = "gadak-export-teach-bench-" + std::to_string(getpid());
    Files made{folder / (stem + "-czat.txt"), folder / (stem + "-rozmowa.txt")};
    GeneratedLines lines(11);
    std::ofstream chat(made.chat, std::ios::binary | std::ios::trunc);
    std::ofstream plain(made.plain, std::ios::binary | std::ios::trunc);
    std::chrono::sys_seconds at =
        std::chrono::sys_days(std::chrono::year(2026) / 1 / 1) + std::chrono::hours(8);
    const char* const speakers[] = {"Ala: ", "Olek: "};
    for (int written = 0; written < kMessages;) {
      for (int n = 2 + static_cast<int>(lines.Below(7)); n > 0 && written < kMessages;
           --n, ++written) {
        const std::string line = lines.Next();
        at += std::chrono::minutes(1 + lines.Below(5));
        chat << Stamp(at) << speakers[written % 2] << line << '\n';
        plain << line << '\n';
      }
      at += std::chrono::hours(2);
      plain << '\n';
    }
    return made;
  }();
  return files;
}

TimedRuns chat_runs, plain_runs;
Tables chat_tables, plain_tables;

// Times `teach` on empty knowledge, keeping the tables it made.
template <typename Teach>
void Run(benchmark::State& state, TimedRuns& runs, Tables& taught, Teach teach) {
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine;
    engine.ReplaceTables({{slowo{}}, {}, {}});  // knowledge as after a first start
    testing::QuietScreen screen;
    state.ResumeTiming();
    runs.Time([&] { teach(engine, screen); });
    state.PauseTiming();
    if (screen.errors != 0) state.SkipWithError(screen.first_error.c_str());
    state.counters["sentences"] = static_cast<double>(engine.zdania.size());
    state.counters["entries"] = static_cast<double>(engine.odpowiedzi.size());
    taught = {engine.slowa, engine.zdania, engine.odpowiedzi};
    state.ResumeTiming();
  }
}

// What Naucz z pliku does with an export: read it whole, read its turns
// (which the preview shows), and learn them.
void BM_TeachChatExport(benchmark::State& state) {
  const Files& files = MillionMessages();
  Run(state, chat_runs, chat_tables, [&](Engine& engine, testing::QuietScreen& screen) {
    std::string bytes;
    if (!ReadLessonFile(files.chat, kWholeFile, &bytes, screen)) return;
    const Conversation chat = ReadConversation(bytes, ConversationKind::kWhatsApp);
    std::string().swap(bytes);
    LearnConversation(engine, chat, {}, "czat.txt", screen, screen, screen);
  });
}
BENCHMARK(BM_TeachChatExport)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

void BM_TeachSameLinesAsDialogues(benchmark::State& state) {
  const Files& files = MillionMessages();
  Run(state, plain_runs, plain_tables, [&](Engine& engine, testing::QuietScreen& screen) {
    LearnFromFile(engine, files.plain, screen, screen, screen);
  });
}
BENCHMARK(BM_TeachSameLinesAsDialogues)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

// Judged on processor time, which other programs on a shared machine do
// not add to; wall time is shown beside it.
int PrintGoalLine() {
  if (chat_runs.empty() || plain_runs.empty()) return 0;
  if (chat_tables != plain_tables) {
    std::printf("the export and the dialogue file taught different tables\n");
    return 1;
  }
  constexpr double kGoal = 1.5;
  const double ratio = chat_runs.MedianCpuS() / plain_runs.MedianCpuS();
  std::printf(
      "goal: teaching a 1,000,000-message export <= %.1f x the same lines as a dialogue file: "
      "%.2f s against %.2f s processor (wall %.2f s, %.2f s), median of %zu: %.2f x: %s\n",
      kGoal, chat_runs.MedianCpuS(), plain_runs.MedianCpuS(), chat_runs.MedianWallS(),
      plain_runs.MedianWallS(), chat_runs.size(), ratio, Verdict(ratio <= kGoal));
  return 0;
}

}  // namespace
}  // namespace gadak::bench

int main(int argc, char** argv) {
  const int status = gadak::bench::RunThenReport(argc, argv, gadak::bench::PrintGoalLine);
  std::filesystem::remove(gadak::bench::MillionMessages().chat);
  std::filesystem::remove(gadak::bench::MillionMessages().plain);
  return status;
}
