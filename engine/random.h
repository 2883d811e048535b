// The pseudo-random source behind every choice the engine makes. Seeded once at
// start-up; tests seed it or replace its draws with a script.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace gadak {

class RandomSource {
 public:
  using Script = std::function<std::uint64_t(std::uint64_t n)>;

  void Seed(std::uint64_t seed);
  void SeedFromClock();
  // Every later draw asks `script` instead of the generator. A scripted value
  // of n or more is folded into range, so a draw is never out of bounds.
  void SetScript(Script script);

  // Uniform over 0 .. n-1; 0 when n is 0 (and then nothing is drawn).
  std::uint64_t Draw(std::uint64_t n);

 private:
  std::mt19937_64 generator_{0};
  Script script_;
};

}  // namespace gadak
