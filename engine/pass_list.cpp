#include "engine/pass_list.h"

#include <algorithm>

namespace gadak {
namespace {

constexpr std::uint64_t kPeriod = 256;  // the tolerance is the pass number cut to 8 bits

}  // namespace

void PassList::AddGroup(std::span<const std::uint32_t> ascending, int difference) {
  if (!ascending.empty()) groups_.push_back({ascending, difference});
}

void PassList::AddItem(std::uint32_t index, int difference) {
  loose_.emplace_back(difference, index);
}

void PassList::Finish() {
  // Placed by difference first, so that only the indices of each difference
  // are sorted, not (difference, index) pairs.
  std::array<std::size_t, kMaxDifference + 2> start{};
  for (const auto& [difference, index] : loose_) ++start[difference + 1];
  for (int d = 0; d <= kMaxDifference; ++d) start[d + 1] += start[d];
  sorted_loose_.resize(loose_.size());
  std::array<std::size_t, kMaxDifference + 2> cursor = start;
  for (const auto& [difference, index] : loose_) sorted_loose_[cursor[difference]++] = index;
  for (int d = 0; d <= kMaxDifference; ++d) {
    const auto items = std::span(sorted_loose_).subspan(start[d], start[d + 1] - start[d]);
    std::sort(items.begin(), items.end());
    if (!items.empty()) groups_.push_back({items, d});
  }
  within_.fill(0);
  for (const Group& group : groups_) within_[group.difference] += group.items.size();
  for (int t = 1; t <= kMaxDifference; ++t) within_[t] += within_[t - 1];
}

std::uint64_t PassList::Within(std::uint64_t tolerance) const {
  return within_[std::min<std::uint64_t>(tolerance, kMaxDifference)];
}

std::uint64_t PassList::Length(std::uint64_t passes) const {
  // Passes repeat their tolerances every 256: whole periods by one sum, then
  // the passes of the last, partial period one by one.
  std::uint64_t period = 0;
  for (std::uint64_t t = 0; t < kPeriod; ++t) period += Within(t);
  std::uint64_t length = passes / kPeriod * period;
  for (std::uint64_t k = 1; k <= passes % kPeriod; ++k) length += Within(k);
  return length;
}

std::uint32_t PassList::At(std::uint64_t passes, std::uint64_t position) const {
  std::uint64_t period = 0;
  for (std::uint64_t t = 0; t < kPeriod; ++t) period += Within(t);
  const std::uint64_t whole = passes / kPeriod * period;
  // Within a period, pass k has tolerance k mod 256: 1, 2, ..., 255, then 0.
  std::uint64_t rest = position < whole ? position % period : position - whole;
  for (std::uint64_t k = 1;; ++k) {
    const std::uint64_t tolerance = k % kPeriod;
    const std::uint64_t count = Within(tolerance);
    if (rest < count) {
      return NthWithin(static_cast<int>(std::min<std::uint64_t>(tolerance, kMaxDifference)), rest);
    }
    rest -= count;
  }
}

std::uint32_t PassList::NthWithin(int tolerance, std::uint64_t rank) const {
  // The smallest index with more than `rank` items at or below it.
  std::uint64_t low = 0, high = 0xFFFFFFFFull;
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    std::uint64_t at_or_below = 0;
    for (const Group& group : groups_) {
      if (group.difference > tolerance) continue;
      at_or_below +=
          std::upper_bound(group.items.begin(), group.items.end(), middle) - group.items.begin();
    }
    if (at_or_below > rank) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return static_cast<std::uint32_t>(low);
}

}  // namespace gadak
