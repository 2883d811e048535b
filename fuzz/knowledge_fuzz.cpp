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
  // Two length bytes cut the input into the word, sentence and answer files.
  if (size < 2) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t words_end = std::min<std::size_t>(data[0] * 21u, bytes.size());
  const std::size_t sentences_end = std::min<std::size_t>(words_end + data[1] * 80u, bytes.size());
  testing::MemoryFiles files;
  files.files[kDirectory / "slowa.dat"] = bytes.substr(0, words_end);
  files.files[kDirectory / "zdania.dat"] = bytes.substr(words_end, sentences_end - words_end);
  files.files[kDirectory / "odpwdz.dat"] = bytes.substr(sentences_end);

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
