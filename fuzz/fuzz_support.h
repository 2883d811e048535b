// What the fuzz targets share: a check that the tables survive a save and a
// load unchanged.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/tables.h"
#include "knowledge/knowledge_files.h"
#include "tests/memory_files.h"
#include "tests/quiet_screen.h"

namespace gadak::fuzzing {

using testing::LoadKnowledge;
using testing::SaveKnowledge;

inline const std::filesystem::path kDirectory = "/gadak";

// The three knowledge files in kDirectory, cut from `bytes` by its first two,
// which give the word and sentence files' records; false when it has fewer.
inline bool PutFiles(std::string_view bytes, testing::MemoryFiles& files) {
  if (bytes.size() < 2) return false;
  const auto records = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const std::string_view rest = bytes.substr(2);
  const std::size_t words_end = std::min<std::size_t>(records(0) * 21u, rest.size());
  const std::size_t sentences_end =
      std::min<std::size_t>(words_end + records(1) * 80u, rest.size());
  files.files[kDirectory / "slowa.dat"] = rest.substr(0, words_end);
  files.files[kDirectory / "zdania.dat"] = rest.substr(words_end, sentences_end - words_end);
  files.files[kDirectory / "odpwdz.dat"] = rest.substr(sentences_end);
  return true;
}

// Saves the tables to memory and loads them back into a second engine; any
// difference, or any error box, is a fault. The second engine lives for one
// input only: one kept from input to input keeps blocks of the input before,
// and an input after which more blocks are held than before makes libFuzzer
// run it a second time to look for a leak.
inline void CheckRoundTrip(const Engine& engine) {
  testing::MemoryFiles files;
  testing::QuietScreen screen;
  SaveKnowledge(engine, kDirectory, screen, screen, files);
  Engine reloaded;
  LoadKnowledge(reloaded, kDirectory, screen, screen, files);
  bool same = screen.errors == 0 && reloaded.zdania == engine.zdania &&
              reloaded.odpowiedzi == engine.odpowiedzi &&
              reloaded.slowa.size() == engine.slowa.size();
  for (std::size_t i = 0; same && i < engine.slowa.size(); ++i) {
    same = reloaded.slowa[i].Text() == engine.slowa[i].Text();
  }
  if (!same) std::abort();
}

}  // namespace gadak::fuzzing
