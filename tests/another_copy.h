// Another copy of the program on the same folder, for the windows' tests: it
// loads the knowledge, learns one line and saves.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/tables.h"
#include "engine/teach.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/loaded_files.h"
#include "tests/quiet_screen.h"

namespace gadak::testing {

// True when the other copy loaded and saved without a message or a question.
inline bool AnotherCopyLearnsAndSaves(const std::filesystem::path& directory,
                                      std::string_view line) {
  QuietScreen screen;
  NoQuestion no;
  Engine other;
  LoadedFiles other_files;
  Lesson lesson;
  const bool loaded = gadak::LoadKnowledge(other, other_files, directory, screen, screen);
  LearnLine(other, line, lesson);
  return loaded && gadak::SaveKnowledge(other, other_files, directory, screen, screen, no) &&
         screen.errors == 0;
}

}  // namespace gadak::testing
