// Arbitrary lines typed at a small knowledge base, with a save and a reload
// after the 4th, 8th, 16th... line. Nothing may crash, and the tables must
// survive every save. Spacing the reloads ever wider keeps a long input's cost
// in proportion to its length, where a reload every few lines would rewrite
// the whole growing base each time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/turn.h"
#include "fuzz/fuzz_support.h"

using namespace gadak;
using namespace gadak::fuzzing;

namespace {

// What every input starts from: a first start, and four lines typed. Made
// once, as the same lines cost every input a fifth of its time.
struct Start {
  Tables tables;
  std::int32_t ostatnie = 0;
};

const Start& StartingBase() {
  static const Start start = [] {
    Engine engine;
    testing::QuietScreen screen;
    testing::MemoryFiles files;
    LoadKnowledge(engine, kDirectory, screen, screen, files);
    for (const char* line : {"Czesc", "jak sie masz?", "dobrze, a ty?", "nie czaje..."}) {
      Send(engine, line, screen);
    }
    const std::int32_t ostatnie = engine.ostatnie;
    return Start{engine.TakeTables(), ostatnie};
  }();
  return start;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Engine engine;
  engine.ReplaceTables(StartingBase().tables);
  engine.ostatnie = StartingBase().ostatnie;
  engine.random.Seed(size);
  testing::QuietScreen screen;
  testing::MemoryFiles files;

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  int turn = 0, next_reload = 4;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    Send(engine, rest.substr(0, end), screen);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (++turn == next_reload) {
      next_reload *= 2;
      IdleRemark(engine, screen);
      SaveKnowledge(engine, kDirectory, screen, screen, files);
      LoadKnowledge(engine, kDirectory, screen, screen, files);
    }
  }
  CheckRoundTrip(engine);
  return 0;
}
