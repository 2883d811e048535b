#include "engine/random.h"

#include <chrono>
#include <limits>

namespace gadak {

void RandomSource::Seed(std::uint64_t seed) { generator_.seed(seed); }

void RandomSource::SeedFromClock() {
  Seed(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void RandomSource::SetScript(Script script) { script_ = std::move(script); }

std::uint64_t RandomSource::Draw(std::uint64_t n) {
  if (n == 0) return 0;
  if (script_) return script_(n) % n;
  // Rejection keeps the draw uniform and gives the same sequence on every
  // platform, which std::uniform_int_distribution does not promise.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
  std::uint64_t value;
  do {
    value = generator_();
  } while (value >= limit);
  return value % n;
}

}  // namespace gadak
