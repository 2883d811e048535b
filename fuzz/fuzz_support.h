// What the fuzz targets share: a check that the tables survive a save and a
// load unchanged.
#pragma once

#include <cstdlib>
#include <string_view>

#include "engine/tables.h"
#include "knowledge/knowledge_files.h"
#include "tests/memory_files.h"
#include "tests/quiet_screen.h"

namespace gadak::fuzzing {

using testing::LoadKnowledge;
using testing::SaveKnowledge;

inline const std::filesystem::path kDirectory = "/gadak";

// Saves the tables to memory and loads them back into a second engine; any
// difference, or any error box, is a fault.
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
