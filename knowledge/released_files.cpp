#include "knowledge/released_files.h"

#include <utility>

namespace gadak {

ReleasedFiles::~ReleasedFiles() { Wait(); }

void ReleasedFiles::Remove(FileLayer& files, std::vector<std::filesystem::path> names) {
  Wait();
  if (names.empty()) return;
  // A name that will not go is left unreported: it holds no knowledge, and
  // the next load removes it with the other leftovers.
  removing_ = std::thread([&files, names = std::move(names)] {
    for (const std::filesystem::path& name : names) files.Remove(name);
  });
}

void ReleasedFiles::Wait() {
  if (removing_.joinable()) removing_.join();
}

}  // namespace gadak
