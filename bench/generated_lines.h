// Lines as people write them, for the teaching benchmarks: Zipf-distributed
// words ("w" and a number, some with Polish letters) over a 50,000-word
// vocabulary, lines of 1 to 12 words; one line in five repeats one of 5,000
// common lines, as real dialogues do. The same seed gives the same lines on
// every platform.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gadak::bench {

class GeneratedLines {
 public:
  explicit GeneratedLines(std::uint64_t seed);
  // The next line, UTF-8, without '\n'.
  std::string Next();
  // A number below n, from the same sequence.
  std::uint64_t Below(std::uint64_t n) { return rng_() % n; }

 private:
  std::string Word();
  std::string Fresh();

  std::vector<double> cdf_;
  std::mt19937_64 rng_;
  std::uniform_real_distribution<double> uniform_;
  std::vector<std::string> common_;
};

}  // namespace gadak::bench
