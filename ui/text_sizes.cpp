/*
 * Finds the neighbouring text size by binary search in one table, which must stay in ascending
 * order.
 */
#include "ui/text_sizes.h"

#include <algorithm>
#include <array>

namespace gadak {
namespace {

constexpr std::array kSteps{
    kSmallestTextSize, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40,
    kLargestTextSize};
static_assert(std::is_sorted(kSteps.begin(), kSteps.end()));

}  // namespace

int LargerTextSize(int points) {
  const auto* next = std::upper_bound(kSteps.begin(), kSteps.end(), points);
  return next == kSteps.end() ? kLargestTextSize : *next;
}

int SmallerTextSize(int points) {
  // The first step not below `points` is found, then the one before it: 13 finds 14 and gives 12.
  const auto* next = std::lower_bound(kSteps.begin(), kSteps.end(), points);
  return next == kSteps.begin() ? kSmallestTextSize : *(next - 1);
}

}  // namespace gadak
