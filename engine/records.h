// The records of the three tables: a word, a sentence and an answer entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/growing_table.h"

namespace gadak {

constexpr std::size_t kMaxWordLength = 20;
constexpr std::size_t kSlotCount = 20;

// One word: a length byte and 20 character bytes, of which the first `length`
// count. A length above 20 can only come from a damaged file; readers treat it
// as 20.
struct slowo {
  std::uint8_t length = 0;
  std::array<char, kMaxWordLength> chars{};

  std::string_view Text() const {
    return {chars.data(), length < kMaxWordLength ? length : kMaxWordLength};
  }

  friend bool operator==(const slowo&, const slowo&) = default;
};

// One sentence: 20 word indices; 0 marks an empty slot, and the counted words
// are the slots before the first empty one.
using Tzdanie = std::array<std::uint32_t, kSlotCount>;

using WordTable = GrowingTable<slowo>;
using SentenceTable = GrowingTable<Tzdanie>;

// One answer entry: the sentence answered and the sentences given in answer, in
// the order learnt, repeats kept.
struct Todpowiedz {
  std::uint32_t zdanie = 0;
  std::vector<std::uint32_t> odp;

  friend bool operator==(const Todpowiedz&, const Todpowiedz&) = default;
};

}  // namespace gadak
