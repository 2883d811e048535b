// Reading generated conversation files of a million messages: the reading
// must stay cheap next to the teaching that follows it (about 2.5 s for a
// million lines), so the goal for a WhatsApp export is half a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "bench/goal.h"
#include "knowledge/conversation.h"

namespace gadak::bench {
namespace {

// Times how fast generated chat exports of one million messages are parsed. Each of the three text
// builders starts its own Generator from the same seed and keeps its text in a function-local
// static, so the text is made on first use and shared after that. The benchmarks fetch that text
// before their timing loop starts, so building it is not counted. Read runs the parser over it,
// and judges the slowest pass when it is given a goal; the last benchmark times only recognising
// the format from the start of the WhatsApp text.
constexpr int kMessages = 1'000'000;

// Words as teach_bench's lines have them ("w" or "ż" and a number), messages
// of 1 to 12 of them, one in ten going on over a second line; three people;
// a minute or two between messages, and an evening's pause every few hundred.
struct Generator {
  std::mt19937_64 rng{24};
  std::string Words() {
    std::string text;
    // Counts down so that n == 1 marks the last word, which gets the closing mark instead of a
    // space.
    for (int n = 1 + static_cast<int>(rng() % 12); n > 0; --n) {
      const std::uint64_t rank = rng() % 50'000;
      // The letter takes two bytes in UTF-8: rank 14 gives "ż14", rank 15 gives "w15". About one
      // word in seven is thus not plain ASCII.
      text += rank % 7 == 0 ? "\xC5\xBC" : "w";
      text += std::to_string(rank);
      text += n > 1 ? " " : (rng() % 3 == 0 ? "?" : ".");
    }
    return text;
  }
  const char* Speaker() {
    static const char* const kSpeakers[] = {"Ala", "Olek", "Basia Nowak"};
    return kSpeakers[rng() % 3];
  }
  std::int64_t NextMinute(std::int64_t minute) {
    // The step is 1 or 2 minutes, plus 600 about once in 300 calls, so time never stands still or
    // runs back.
    return minute + 1 + static_cast<std::int64_t>(rng() % 2) + (rng() % 300 == 0 ? 600 : 0);
  }
};

const std::string& WhatsAppExport() {
  static const std::string text = [] {
    Generator generate;
    std::string out;
    out.reserve(std::size_t{80} * kMessages);
    std::int64_t minute = 0;
    char head[64];
    for (int i = 0; i < kMessages; ++i) {
      minute = generate.NextMinute(minute);
      // Months have 28 days here, so every date exists, and a year has 336. Minute 500,000 is day
      // 347, written as 12.01.2001, 05:20.
      const std::int64_t day = minute / 1440;
      // Days counted on within a year, which is all the reading looks at.
      std::snprintf(head, sizeof head, "%02d.%02d.%04d, %02d:%02d - ",
                    static_cast<int>(day % 28) + 1, static_cast<int>(day / 28 % 12) + 1,
                    2000 + static_cast<int>(day / 336), static_cast<int>(minute / 60 % 24),
                    static_cast<int>(minute % 60));
      out += head;
      out += generate.Speaker();
      out += ": ";
      out += generate.Words();
      // The second line has no date or speaker, so it adds a line to the text but not a message.
      if (generate.rng() % 10 == 0) out += "\n" + generate.Words();
      out += '\n';
    }
    return out;
  }();
  return text;
}

const std::string& MessengerExport() {
  static const std::string text = [] {
    Generator generate;
    std::string out = "{\"participants\": [{\"name\": \"Ala\"}], \"messages\": [\n";
    out.reserve(std::size_t{120} * kMessages);
    std::int64_t ms = 1'765'000'000'000;
    for (int i = 0; i < kMessages; ++i) {
      // NextMinute(0) gives the step alone; subtracting it puts the newest message first.
      ms -= 60'000 * generate.NextMinute(0);
      // Facebook's escapes: "\u00c5\u0082" for each «ł» of the words.
      std::string words = generate.Words();
      std::string escaped;
      for (const char c : words) {
        // Where char is signed, byte 0xC5 would be negative and pass the ASCII test below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
          escaped += c;
        } else {
          // Six characters and the closing null fit. Each byte is escaped alone, so a two-byte
          // letter becomes twelve characters.
          char unit[8];
          std::snprintf(unit, sizeof unit, "\\u%04x", byte);
          escaped += unit;
        }
      }
      out += i == 0 ? "  {" : ",\n  {";
      out += "\"sender_name\": \"" + std::string(generate.Speaker()) +
             "\", \"timestamp_ms\": " + std::to_string(ms) + ", \"content\": \"" + escaped +
             "\", \"is_geoblocked_for_viewer\": false}";
    }
    out += "\n]}\n";
    return out;
  }();
  return text;
}

const std::string& IrcLog() {
  static const std::string text = [] {
    Generator generate;
    std::string out;
    out.reserve(std::size_t{70} * kMessages);
    std::int64_t minute = 0;
    char stamp[16];
    for (int i = 0; i < kMessages; ++i) {
      minute = generate.NextMinute(minute);
      // Only the time of day is written: minute 1445 gives 00:05, and the day change leaves no
      // other trace.
      std::snprintf(stamp, sizeof stamp, "%02d:%02d <", static_cast<int>(minute / 60 % 24),
                    static_cast<int>(minute % 60));
      out += stamp;
      out += generate.rng() % 4 == 0 ? "@" : " ";
      out += generate.Speaker()[0] == 'B' ? "basia" : generate.Speaker();
      out += "> " + generate.Words() + "\n";
    }
    return out;
  }();
  return text;
}

// A goal_s of 0 means the figures are reported without a verdict.
void Read(benchmark::State& state, const std::string& bytes, ConversationKind kind, double goal_s) {
  std::size_t turns = 0;
  double slowest_s = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const Conversation read = ReadConversation(bytes, kind);
    // The clock is read while the result still exists, so freeing it counts in the library's own
    // time but not in slowest_s.
    slowest_s = std::max(
        slowest_s, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    turns = read.turns.size();
    benchmark::DoNotOptimize(read.turns.data());
  }
  state.counters["turns"] = static_cast<double>(turns);
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
  if (goal_s > 0) {
    // Three characters of "0.500000" give "0.5"; a goal of ten seconds or more would lose its
    // decimals.
    ReportGoal(state, "< " + std::to_string(goal_s).substr(0, 3) + " s", slowest_s < goal_s);
  }
}

void BM_ReadWhatsAppMillionMessages(benchmark::State& state) {
  Read(state, WhatsAppExport(), ConversationKind::kWhatsApp, 0.5);
}
void BM_ReadMessengerMillionMessages(benchmark::State& state) {
  Read(state, MessengerExport(), ConversationKind::kMessenger, 0);
}
void BM_ReadIrcMillionLines(benchmark::State& state) {
  Read(state, IrcLog(), ConversationKind::kIrc, 0);
}
void BM_RecogniseWhatsAppHead(benchmark::State& state) {
  // A view into the static text, so nothing is copied; the cut may fall inside a line.
  const std::string_view head = std::string_view(WhatsAppExport()).substr(0, 65536);
  for (auto _ : state) {
    benchmark::DoNotOptimize(RecogniseConversation(head, "txt"));
  }
}

BENCHMARK(BM_ReadWhatsAppMillionMessages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadMessengerMillionMessages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadIrcMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);
// No iteration count is fixed, so the library chooses one long enough to measure so short a call.
BENCHMARK(BM_RecogniseWhatsAppHead)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gadak::bench
