// The paths of a knowledge folder's own files, joined once for a load or a
// save and handed to every step that names them: each join of a folder and a
// name costs a few allocations, and a save named each file a dozen times.
#pragma once

#include <array>
#include <filesystem>

namespace gadak {

struct KnowledgePaths {
  // Each path is the one `given / name` makes, to the letter.
  explicit KnowledgePaths(const std::filesystem::path& given);

  std::filesystem::path directory;             // as it was given
  std::array<std::filesystem::path, 3> files;  // words, sentences, answers (kKnowledgeFileNames)
  std::filesystem::path journal;               // the save journal (kJournalName)
  // The folder they lie in, as it is synced: their parent, "." when they have none.
  std::filesystem::path folder;
};

}  // namespace gadak
