#include "engine/pass_list.h"

#include <algorithm>
#include <utility>

namespace gadak {
namespace {

// From this many items a radix sort beats a comparison sort, which
// mispredicts a branch at about every other comparison; below it, clearing
// the radix sort's counts costs more than it saves.
constexpr std::size_t kRadixFrom = 512;

// Within a period, pass k below kPassPeriod has tolerance k and the last one
// 0, and every tolerance from kMaxDifference up admits every item. So the
// passes from kMaxDifference up to the period's last hold the same items,
// and a period's entries follow from kMaxDifference + 1 prefix sums, not one
// per pass.
static_assert(
    [] {
      for (std::uint64_t k = 1; k < kPassPeriod; ++k) {
        if (PassTolerance(k) != k) return false;
      }
      return PassTolerance(kPassPeriod) == 0 &&
             static_cast<std::uint64_t>(kMaxDifference) + 1 < kPassPeriod;
    }(),
    "the passes of a period rise one tolerance at a time, past every difference");
constexpr auto kLastRising = static_cast<std::uint64_t>(kMaxDifference);

// Sorts `keys` (difference << 32 | index) by digits, lowest first, with
// `scratch` as room. A digit every key shares is passed over: indices seldom
// reach the high bits.
void RadixSort(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch) {
  struct Digit {
    int shift;
    std::uint64_t mask;
  };
  constexpr std::array<Digit, 4> kDigits = {{{0, 0x7FF}, {11, 0x7FF}, {22, 0x3FF}, {32, 0x1F}}};
  std::array<std::array<std::uint32_t, 0x800>, kDigits.size()> counts{};
  for (const std::uint64_t key : keys) {
    for (std::size_t d = 0; d < kDigits.size(); ++d) {
      ++counts[d][key >> kDigits[d].shift & kDigits[d].mask];
    }
  }
  scratch.resize(keys.size());
  for (std::size_t d = 0; d < kDigits.size(); ++d) {
    const auto [shift, mask] = kDigits[d];
    std::array<std::uint32_t, 0x800>& start = counts[d];
    if (start[keys.front() >> shift & mask] == keys.size()) continue;
    std::uint32_t total = 0;
    for (std::uint32_t& count : start) total += std::exchange(count, total);
    for (const std::uint64_t key : keys) scratch[start[key >> shift & mask]++] = key;
    keys.swap(scratch);
  }
}

}  // namespace

void PassList::AddGroup(std::span<const std::uint32_t> ascending, int difference) {
  if (!ascending.empty()) groups_.push_back({ascending, difference});
}

void PassList::AddItem(std::uint32_t index, int difference) {
  loose_.push_back(static_cast<std::uint64_t>(difference) << 32 | index);
}

void PassList::Finish() {
  if (loose_.size() < kRadixFrom) {
    std::sort(loose_.begin(), loose_.end());
  } else {
    std::vector<std::uint64_t> scratch;
    RadixSort(loose_, scratch);
  }
  // Each difference's indices, ascending, are one group.
  sorted_loose_.resize(loose_.size());
  std::size_t group_start = 0;
  for (std::size_t i = 0; i < loose_.size(); ++i) {
    sorted_loose_[i] = static_cast<std::uint32_t>(loose_[i]);
    const auto difference = static_cast<int>(loose_[i] >> 32);
    if (i + 1 == loose_.size() || loose_[i + 1] >> 32 != loose_[i] >> 32) {
      groups_.push_back(
          {std::span(sorted_loose_).subspan(group_start, i + 1 - group_start), difference});
      group_start = i + 1;
    }
  }
  within_.fill(0);
  for (const Group& group : groups_) within_[group.difference] += group.items.size();
  for (int t = 1; t <= kMaxDifference; ++t) within_[t] += within_[t - 1];
  // Held once here: a draw asks for the length and then for one position.
  for (std::uint64_t k = 1; k <= kLastRising; ++k) {
    through_[k] = through_[k - 1] + Within(PassTolerance(k));
  }
}

std::uint64_t PassList::Within(std::uint64_t tolerance) const {
  return within_[std::min<std::uint64_t>(tolerance, kMaxDifference)];
}

std::uint64_t PassList::Through(std::uint64_t k) const {
  if (k <= kLastRising) return through_[k];
  const std::uint64_t level =
      through_[kLastRising] + (std::min(k, kPassPeriod - 1) - kLastRising) * Within(kMaxDifference);
  return k < kPassPeriod ? level : level + Within(PassTolerance(kPassPeriod));
}

std::uint64_t PassList::FirstPassPast(std::uint64_t rest) const {
  if (rest < through_[kLastRising]) {
    return static_cast<std::uint64_t>(std::upper_bound(through_.begin() + 1, through_.end(), rest) -
                                      through_.begin());
  }
  if (rest < Through(kPassPeriod - 1)) {
    return kLastRising + (rest - through_[kLastRising]) / Within(kMaxDifference) + 1;
  }
  return kPassPeriod;
}

std::uint64_t PassList::Length(std::uint64_t passes) const {
  return passes / kPassPeriod * Through(kPassPeriod) + Through(passes % kPassPeriod);
}

std::uint32_t PassList::At(std::uint64_t passes, std::uint64_t position) const {
  // Passes repeat their tolerances every period: a position in the whole
  // periods is the same position in the first.
  const std::uint64_t period = Through(kPassPeriod);
  const std::uint64_t whole = passes / kPassPeriod * period;
  const std::uint64_t rest = position < whole ? position % period : position - whole;
  const std::uint64_t pass = FirstPassPast(rest);
  return NthWithin(static_cast<int>(std::min<std::uint64_t>(PassTolerance(pass), kMaxDifference)),
                   rest - Through(pass - 1));
}

std::uint32_t PassList::NthWithin(int tolerance, std::uint64_t rank) const {
  // The smallest index with more than `rank` items at or below it: at most
  // the highest of them, so that the search takes as many steps as the
  // indices have bits.
  std::uint64_t low = 0, high = 0;
  for (const Group& group : groups_) {
    if (group.difference <= tolerance) high = std::max<std::uint64_t>(high, group.items.back());
  }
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
