// The conversation engine's state: the word, sentence and answer tables, the
// sentence said last and the random source. One instance lives for the whole
// run; every operation of the engine is a plain function over it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/random.h"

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
};

// One sentence: 20 word indices; 0 marks an empty slot, and the counted words
// are the slots before the first empty one.
using Tzdanie = std::array<std::uint32_t, kSlotCount>;

// One answer entry: the sentence answered and the sentences given in answer, in
// the order learnt, repeats kept.
struct Todpowiedz {
  std::uint32_t zdanie = 0;
  std::vector<std::uint32_t> odp;

  friend bool operator==(const Todpowiedz&, const Todpowiedz&) = default;
};

struct Engine {
  std::vector<slowo> slowa;
  std::vector<Tzdanie> zdania;
  std::vector<Todpowiedz> odpowiedzi;
  std::int32_t ostatnie = 0;  // the sentence the program said last
  RandomSource random;
};

// Uniform over 0 .. n-1, and 0 when n is 0: the one source of every choice.
std::uint64_t Random(Engine& engine, std::uint64_t n);

// Lines the engine says or echoes go to a log owned by the caller.
class ChatLog {
 public:
  virtual ~ChatLog() = default;
  virtual void Append(std::string_view line) = 0;
};

}  // namespace gadak
