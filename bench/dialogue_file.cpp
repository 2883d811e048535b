#include "bench/dialogue_file.h"

#include <fstream>
#include <random>
#include <string>

#include "bench/generated_lines.h"

namespace gadak::bench {

std::filesystem::path MillionLineFile() {
  static const std::filesystem::path path = [] {
    const auto file = std::filesystem::temp_directory_path() / "gadak-teach-bench.txt";
    GeneratedLines lines(11);
    // Written beside it and renamed over it: another benchmark process may
    // be reading the file, which it then reads whole as it was.
    const auto part = file.string() + ".part" + std::to_string(std::random_device()());
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      for (int written = 0; written < 1'000'000;) {
        for (int n = 2 + static_cast<int>(lines.Below(7)); n > 0 && written < 1'000'000;
             --n, ++written) {
          out << lines.Next() << '\n';
        }
        out << '\n';
      }
    }
    std::filesystem::rename(part, file);
    return file;
  }();
  return path;
}

}  // namespace gadak::bench
