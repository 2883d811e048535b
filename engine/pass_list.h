// A loose search's candidate list held by its items instead of written out.
// The list is pass-major: pass k (1-based) holds, in index order, every item
// whose length difference is at most PassTolerance(k). An item's difference
// is 0 .. kMaxDifference.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/matching_rule.h"

namespace gadak {

class PassList {
 public:
  PassList() = default;
  // Groups point into the list's own storage: moving keeps them valid, copying would not.
  PassList(const PassList&) = delete;
  PassList& operator=(const PassList&) = delete;
  PassList(PassList&&) = default;
  PassList& operator=(PassList&&) = default;

  // `ascending` must outlive the list.
  void AddGroup(std::span<const std::uint32_t> ascending, int difference);
  void AddItem(std::uint32_t index, int difference);
  // Call once, after the last item and before the first question.
  void Finish();

  // Number of entries in the list of `passes` passes.
  std::uint64_t Length(std::uint64_t passes) const;
  // The item at `position` of that list. REQUIRES: position < Length(passes).
  std::uint32_t At(std::uint64_t passes, std::uint64_t position) const;

 private:
  struct Group {
    std::span<const std::uint32_t> items;
    int difference;
  };
  // Items with difference at most `tolerance`.
  std::uint64_t Within(std::uint64_t tolerance) const;
  // The entries of passes 1 .. k. REQUIRES: k <= kPassPeriod.
  std::uint64_t Through(std::uint64_t k) const;
  // The first pass whose entries, with those before it, number more than
  // `rest`. REQUIRES: rest < Through(kPassPeriod).
  std::uint64_t FirstPassPast(std::uint64_t rest) const;
  // The `rank`-th lowest index among the items with difference at most `tolerance`.
  std::uint32_t NthWithin(int tolerance, std::uint64_t rank) const;

  std::vector<Group> groups_;
  std::vector<std::uint64_t> loose_;  // difference << 32 | index
  std::vector<std::uint32_t> sorted_loose_;
  std::array<std::uint64_t, kMaxDifference + 1> within_{};  // within_[t] = Within(t)
  // through_[k] = Through(k), for the passes whose tolerances still rise.
  std::array<std::uint64_t, kMaxDifference + 1> through_{};
};

}  // namespace gadak
