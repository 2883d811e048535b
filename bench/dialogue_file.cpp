#include "bench/dialogue_file.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace gadak::bench {

std::filesystem::path MillionLineFile() {
  static const std::filesystem::path path = [] {
    const auto file = std::filesystem::temp_directory_path() / "gadak-teach-bench.txt";
    constexpr int kVocabulary = 50'000;
    std::vector<double> cdf(kVocabulary);
    double sum = 0;
    for (int r = 0; r < kVocabulary; ++r) cdf[r] = sum += 1.0 / (r + 1);
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> uniform(0, sum);
    auto word = [&] {
      const auto rank = std::lower_bound(cdf.begin(), cdf.end(), uniform(rng)) - cdf.begin();
      std::string text = rank % 7 == 0 ? "\xC5\xBC" : "w";
      text += std::to_string(rank);
      return text;
    };
    auto line = [&] {
      std::string text = word();
      for (int n = 1 + static_cast<int>(rng() % 12); n > 1; --n) {
        text += ' ';
        text += word();
      }
      return text + (rng() % 3 == 0 ? "?" : ".");
    };
    std::vector<std::string> common(5'000);
    for (std::string& c : common) c = line();

    // Written beside it and renamed over it: another benchmark process may
    // be reading the file, which it then reads whole as it was.
    const auto part = file.string() + ".part" + std::to_string(std::random_device()());
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      for (int written = 0; written < 1'000'000;) {
        for (int n = 2 + static_cast<int>(rng() % 7); n > 0 && written < 1'000'000;
             --n, ++written) {
          out << (rng() % 5 == 0 ? common[rng() % common.size()] : line()) << '\n';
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
