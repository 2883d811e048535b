// Arbitrary lines typed at a small knowledge base, with a save and a reload
// now and then. Nothing may crash, and the tables must survive every save.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/turn.h"
#include "fuzz/fuzz_support.h"

using namespace gadak;
using namespace gadak::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Engine engine;
  engine.random.Seed(size);
  testing::QuietScreen screen;
  testing::MemoryFiles files;
  LoadKnowledge(engine, kDirectory, screen, screen, files);  // the first start
  for (const char* line : {"Czesc", "jak sie masz?", "dobrze, a ty?", "nie czaje..."}) {
    Send(engine, line, screen);
  }

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  int turn = 0;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    Send(engine, rest.substr(0, end), screen);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (++turn % 4 == 0) {
      IdleRemark(engine, screen);
      SaveKnowledge(engine, kDirectory, screen, screen, files);
      LoadKnowledge(engine, kDirectory, screen, screen, files);
    }
  }
  CheckRoundTrip(engine);
  return 0;
}
