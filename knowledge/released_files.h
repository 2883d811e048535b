// Letting go of the files a save replaced without the user waiting for it.
//
// Dropping the last name of a large file makes the file system free its
// pages and blocks right there, which took a rename over a 0.7 GB sentence
// file half a second. So before a save renames its new files over the old
// ones it gives each old file a second name (ReleasedName, in the knowledge
// folder), the renames free nothing, and once the new set is in place and
// synced those names are removed here, on a second thread. The old set stays
// on the disk that moment longer; during every save both sets are on it
// anyway. A kill leaves the names to the next load (see leftovers.h); a power
// cut that loses one loses nothing, as no load ever reads them.
#pragma once

#include <filesystem>
#include <thread>
#include <vector>

#include "knowledge/file_layer.h"

namespace gadak {

class ReleasedFiles {
 public:
  ReleasedFiles() = default;
  ReleasedFiles(const ReleasedFiles&) = delete;
  ReleasedFiles& operator=(const ReleasedFiles&) = delete;
  // Waits for the removal under way, so that none outlives its owner.
  ~ReleasedFiles();

  // Removes `names` through `files` on a thread of its own, once any earlier
  // removal is done; before it returns when no thread can be had. REQUIRES: `files` may be called
  // from two threads at once and outlives the removal (Wait, or this object's end).
  void Remove(FileLayer& files, std::vector<std::filesystem::path> names);

  // Returns once every removal begun is done. A save and a load call it
  // first, so that no other step ever runs beside a removal of theirs.
  void Wait();

 private:
  std::thread removing_;
};

}  // namespace gadak
