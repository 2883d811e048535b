// What a sentence record says about its words, from the record alone: how
// many it counts, which they are, and when two sentences resemble each other.
// The indexes and the searches above them share these, and need no table.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/records.h"

namespace gadak {

// Number of slots before the first empty one, 0..20.
int WordCount(const Tzdanie& sentence);

// Every counted word of `a` occurs among the counted words of `b` (or `b` has
// none), and the counted lengths differ by at most `tolerance`.
bool Resembles(const Tzdanie& a, const Tzdanie& b, std::uint8_t tolerance);

// The distinct counted words of `sentence`, in slot order, into `words`;
// returns how many.
int DistinctWords(const Tzdanie& sentence, std::array<std::uint32_t, kSlotCount>& words);
// Every one of `words` is among the first `count` slots of `sentence`.
bool HoldsAll(const Tzdanie& sentence, int count, std::span<const std::uint32_t> words);

}  // namespace gadak
