/*
 * Draws words by rank from running sums of weights and joins them into lines, some repeated from a
 * pool filled at construction.
 */
#include "bench/generated_lines.h"

#include <algorithm>

namespace gadak::bench {

GeneratedLines::GeneratedLines(std::uint64_t seed) : cdf_(50'000), rng_(seed) {
  double sum = 0;
  for (std::size_t r = 0; r < cdf_.size(); ++r) cdf_[r] = sum += 1.0 / static_cast<double>(r + 1);
  uniform_ = std::uniform_real_distribution<double>(0, sum);
  common_.resize(5'000);
  // Fresh draws through cdf_ and uniform_, so both must be set first.
  for (std::string& c : common_) c = Fresh();
}

std::string GeneratedLines::Word() {
  // With sums 1 and 1.5, a draw of 1.2 gives rank 1, "w1".
  const auto rank = std::lower_bound(cdf_.begin(), cdf_.end(), uniform_(rng_)) - cdf_.begin();
  std::string text = rank % 7 == 0 ? "\xC5\xBC" : "w";
  text += std::to_string(rank);
  return text;
}

std::string GeneratedLines::Fresh() {
  std::string text = Word();
  // n counts the word already in text, so 1 adds none.
  for (int n = 1 + static_cast<int>(rng_() % 12); n > 1; --n) {
    text += ' ';
    text += Word();
  }
  return text + (rng_() % 3 == 0 ? "?" : ".");
}

std::string GeneratedLines::Next() {
  return rng_() % 5 == 0 ? common_[rng_() % common_.size()] : Fresh();
}

}  // namespace gadak::bench
