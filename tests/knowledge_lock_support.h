// What the folder lock's tests on both systems share: the lines a busy
// folder shows, and saving and loading that hand back what was shown.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "knowledge/knowledge_files.h"
#include "tests/disk_files.h"
#include "tests/recording_screen.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

namespace gadak::testing {

// The second line when another copy holds the folder, and the start of the
// one when its lock file cannot be used.
inline const std::string kHeldLine =
    "folder wiedzy jest zajęty przez inną kopię GADAKA, spróbuj za chwilę";
inline const std::string kBusyBecause = "folder wiedzy jest zajęty: ";

inline std::array<std::string, 3> KnowledgeBytes(const std::filesystem::path& directory) {
  return {ReadBytes(directory / kFiles[0]), ReadBytes(directory / kFiles[1]),
          ReadBytes(directory / kFiles[2])};
}

// Saves `engine` into `directory`; the messages shown, if any.
inline std::vector<ShownError> SaveShowing(const Engine& engine,
                                           const std::filesystem::path& directory) {
  RecordingProgress progress;
  RecordingErrors errors;
  SaveKnowledge(engine, directory, progress, errors);
  return errors.shown;
}

struct Loaded {
  bool read;  // what LoadKnowledge returned
  std::vector<ShownError> shown;
};

inline Loaded LoadShowing(Engine& engine, const std::filesystem::path& directory) {
  RecordingProgress progress;
  RecordingErrors errors;
  const bool read = LoadKnowledge(engine, directory, progress, errors);
  return {read, errors.shown};
}

}  // namespace gadak::testing
