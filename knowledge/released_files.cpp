#include "knowledge/released_files.h"

#include <new>
#include <system_error>
#include <utility>

namespace gadak {

ReleasedFiles::~ReleasedFiles() { Wait(); }

void ReleasedFiles::Remove(FileLayer& files, std::vector<std::filesystem::path> names) {
  Wait();
  if (names.empty()) return;
  // A name that will not go is left unreported: it holds no knowledge, and
  // the next load removes it with the other leftovers.
  const auto remove = [&files, names = std::move(names)] {
    for (const std::filesystem::path& name : names) files.Remove(name);
  };
  try {
    removing_ = std::thread(remove);
  } catch (const std::system_error&) {
    // No thread to be had: the names go now, as the renames would have freed
    // the files.
    remove();
  } catch (const std::bad_alloc&) {
    remove();
  }
}

void ReleasedFiles::Wait() {
  if (removing_.joinable()) removing_.join();
}

}  // namespace gadak
