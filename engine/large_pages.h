// Advice to the system about the large blocks the tables and indexes fill
// once. On this kind of machine the first touch of each ordinary 4 KiB page
// costs a fault, and loading a large base touches tens of thousands of them;
// a large page costs one fault for 2 MiB. One file per platform answers it.
#pragma once

#include <cstddef>
#include <vector>

namespace gadak {

// Blocks smaller than this are left alone: they hold no whole large page.
inline constexpr std::size_t kLargePageAdviceMin = std::size_t{2} << 20;

// `data` .. `data + bytes` is memory about to be filled front to back and kept;
// the system may back it with large pages. Only advice: nothing changes when it
// is not taken, and what the memory holds never depends on it.
void AdviseLargePages(void* data, std::size_t bytes);

// Gives `table` room for `n` items; a block newly allocated for them is
// advised as above.
template <typename T>
void ReserveLarge(std::vector<T>& table, std::size_t n) {
  if (n <= table.capacity()) return;
  table.reserve(n);
  AdviseLargePages(table.data(), table.capacity() * sizeof(T));
}

}  // namespace gadak
