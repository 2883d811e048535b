// The conversation engine's state: the word, sentence and answer tables, the
// sentence said last, the random source and the indexes over the tables. One
// instance lives for the whole run; every operation of the engine is a plain
// function over it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/index.h"
#include "engine/random.h"
#include "engine/records.h"

namespace gadak {

// The engine's own operations keep `index` current. Code that assigns or
// changes the tables directly (loading, tests) calls RebuildIndexes afterwards.
struct Engine {
  std::vector<slowo> slowa;
  std::vector<Tzdanie> zdania;
  std::vector<Todpowiedz> odpowiedzi;
  std::int32_t ostatnie = 0;  // the sentence the program said last
  RandomSource random;
  Indexes index;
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
