// Large pages on POSIX systems: Linux's transparent huge pages, which the
// system may leave to each program to ask for (the `madvise` mode).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "engine/large_pages.h"

namespace gadak {

void AdviseLargePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (bytes < kLargePageAdviceMin) return;
  // madvise takes whole pages; the ends of the block share theirs with other
  // allocations, which are left as they are.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + bytes) / page * page;
  if (last <= first) return;
  // A refusal (no such pages on this system) leaves ordinary pages, as before.
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  static_cast<void>(data);
  static_cast<void>(bytes);
#endif
}

}  // namespace gadak
