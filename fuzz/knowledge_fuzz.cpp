// Arbitrary bytes as the three knowledge files: loaded, talked to, listed,
// saved and loaded again. Nothing may crash, and what was loaded must survive
// the save unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/listings.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "fuzz/fuzz_support.h"

using namespace gadak;
using namespace gadak::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::MemoryFiles files;
  if (!PutFiles({reinterpret_cast<const char*>(data), size}, files)) return 0;

  Engine engine;
  engine.random.Seed(size);
  testing::QuietScreen screen;
  LoadKnowledge(engine, kDirectory, screen, screen, files);
  CheckRoundTrip(engine);

  // Say back what was loaded, so that the damaged tables are walked by every
  // search a turn makes.
  for (std::size_t i = 0; i < 3 && i < engine.zdania.size(); ++i) {
    Send(engine, RenderSentence(engine, engine.zdania[i]), screen);
  }
  Send(engine, "ala ma kota", screen);
  IdleRemark(engine, screen);
  ListWords(engine);
  ListSentences(engine);
  ListAnswers(engine);
  CheckRoundTrip(engine);
  return 0;
}
