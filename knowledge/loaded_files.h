// What a window last read from or wrote to the three knowledge files, so that
// its save never replaces a file whose contents its tables do not hold without
// keeping that file or asking first: a file that failed to load, or one that
// another copy of the program has saved since.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>

#include "knowledge/file_layer.h"
#include "knowledge/knowledge_paths.h"
#include "knowledge/released_files.h"
#include "knowledge/reporting.h"

namespace gadak {

class LoadedFiles {
 public:
  static constexpr std::size_t kFiles = 3;  // words, sentences, answers

  // Remembers nothing: until a load has read the folder, a save replaces what
  // is there without a question, as the first save into a new folder does.
  LoadedFiles() = default;

  // After a load, under the folder's lock: the first `whole` files (in the
  // order words, sentences, answers) were read whole. Every later file that
  // holds anything a save could replace is given a name ending in
  // ".uszkodzony" (then ".uszkodzony2" up to 9). Remembers each file's stamp.
  // Returns, for each file, the line its load message should carry about it:
  // what it was kept as, or why it was not; empty when there is nothing to say.
  std::array<std::string, kFiles> Loaded(FileLayer& files, const KnowledgePaths& paths,
                                         std::size_t whole);

  // Before a save replaces anything, under the folder's lock: true when it
  // may go on. Asks first when a file that failed to load could not be kept,
  // and when a file has changed since it was last read or written here (then
  // "Zachowaj obie" keeps the files as they are under names ending in
  // ".kopia"). False when the user declined, or once a failure is shown.
  bool ClearToSave(FileLayer& files, const KnowledgePaths& paths, Question& question,
                   ErrorBox& errors);

  // After a save that ClearToSave let go on, however it ended, under the same
  // lock: every file the save replaced now holds the tables, and its stamp is
  // taken anew. With the folder held, only this save can have replaced one.
  void Saved(FileLayer& files, const KnowledgePaths& paths);

  // The files the last save replaced, let go of after it; as long as the
  // folder's window lives, which waits for them at its end.
  ReleasedFiles released;

 private:
  struct Remembered {
    FileStamp stamp;
    bool unkept = false;  // failed to load and could not be kept
  };
  std::array<Remembered, kFiles> files_{};
  bool seen_ = false;
  std::array<FileStamp, kFiles> before_save_{};  // as ClearToSave found them
};

}  // namespace gadak
