// The rule the two loose searches draw by, for the indexes that make them
// fast and for the plain scans that check those, so that both read it from
// here and nowhere else.
//
// A loose search's candidate list runs pass by pass; pass k (from 1) holds,
// in index order, every item passing the word test whose counted lengths
// differ by at most PassTolerance(k). Entry 0 of the sentence table and of
// the answer table is never an item.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/records.h"

namespace gadak {

// The lowest entry either loose search considers, and the lowest answer
// entry any lookup finds.
constexpr std::uint32_t kFirstCandidate = 1;

// Two counted lengths differ by at most this.
constexpr int kMaxDifference = static_cast<int>(kSlotCount);

// The tolerance is the pass number cut to 8 bits, so the tolerances repeat
// every kPassPeriod passes: 1, 2, ..., 255, 0.
constexpr std::uint64_t kPassPeriod = 256;
constexpr std::uint64_t PassTolerance(std::uint64_t pass) { return pass % kPassPeriod; }
// The highest tolerance any of passes 1 .. `passes` has.
constexpr std::uint64_t HighestTolerance(std::uint64_t passes) {
  return std::min(passes, kPassPeriod - 1);
}

// The sentence search for a query of `query_count` counted words: one pass
// per word. As those are at most 20, no pass wraps.
constexpr std::uint64_t SentencePasses(int query_count) {
  return static_cast<std::uint64_t>(query_count);
}
// Whether a sentence of `count` counted words can enter any pass of that
// search: one more than twice the query's words differs from the query by
// more than the last pass allows.
constexpr bool WithinSentencePasses(int query_count, int count) { return count <= 2 * query_count; }
static_assert(
    [] {
      for (int query = 0; query <= kMaxDifference; ++query) {
        for (int count = 0; count <= kMaxDifference; ++count) {
          const auto difference =
              static_cast<std::uint64_t>(count > query ? count - query : query - count);
          const bool within = difference <= HighestTolerance(SentencePasses(query));
          if (WithinSentencePasses(query, count) != within) return false;
        }
      }
      return true;
    }(),
    "the prune admits exactly the lengths that some pass admits");

// The answer search over a table of `entries` entries: passes 1 .. N - 1.
constexpr std::uint64_t KeyPasses(std::size_t entries) { return entries == 0 ? 0 : entries - 1; }

}  // namespace gadak
