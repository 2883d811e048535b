// What the fuzz targets share: a screen that shows nothing, and a check that
// the tables survive a save and a load unchanged.
#pragma once

#include <cstdlib>
#include <string_view>

#include "engine/tables.h"
#include "fuzz/memory_files.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/screen.h"

namespace gadak::fuzzing {

struct NoScreen : Progress, ErrorBox, ChatLog {
  void SetCaption(std::string_view) override {}
  void SetLabel(std::string_view) override {}
  void SetPosition(std::int64_t) override {}
  void SetMaximum(std::int64_t) override {}
  void Show() override {}
  void Advance() override {}
  void Close() override {}
  void ShowError(std::string_view, std::string_view) override { ++errors; }
  void Append(std::string_view) override {}
  int errors = 0;
};

inline const std::filesystem::path kDirectory = "/gadak";

// Saves the tables to memory and loads them back into a second engine; any
// difference, or any error box, is a fault.
inline void CheckRoundTrip(const Engine& engine) {
  MemoryFiles files;
  NoScreen screen;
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
