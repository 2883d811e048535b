// Random lines and damaged tables for the differential tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/tables.h"
#include "tests/engine_support.h"

namespace gadak::testing {

// The small vocabulary makes every branch common: exact, similar and new
// sentences, keys, loose keys and stock replies. "co", "nie" and "czaje" meet
// the stock replies' words; the rest are damage and edge cases.
inline std::string RandomLine(std::mt19937_64& rng) {
  static const char* const kWords[] = {"a",  "b",   "c",     "d",   "e",
                                       "co", "nie", "czaje", "Ala", "\243A"};
  static const char* const kDelimiters[] = {" ", " ", " ", " ", ",", ", ", "?", "!", ".", "?!"};
  const std::uint64_t kind = rng() % 100;
  if (kind < 4) return "";
  if (kind < 8) return kDelimiters[rng() % std::size(kDelimiters)];            // empty sentence
  if (kind < 11) return std::string("?") + kWords[rng() % std::size(kWords)];  // «?ala»
  if (kind < 12) return std::string(25, 'x');                                  // cut to 20
  const std::size_t tokens = kind < 14 ? 21 + rng() % 4 : 1 + rng() % 5;       // past 20 slots
  std::string line;
  for (std::size_t i = 0; i < tokens; ++i) {
    if (i > 0) line += rng() % 8 == 0 ? kDelimiters[rng() % std::size(kDelimiters)] : " ";
    line += kWords[rng() % std::size(kWords)];
  }
  if (rng() % 6 == 0) line += kDelimiters[rng() % std::size(kDelimiters)];
  return line;
}

// Every word RandomLine can write, the empty one, and one cut to 20 letters.
inline const char* const kLineVocabulary[] = {
    "", "a", "b", "c", "d", "e", "co", "nie", "czaje", "Ala", "\243A", "xxxxxxxxxxxxxxxxxxxx"};

// Tables as a damaged file could leave them: word indices past the word table
// and junk after the first empty slot, empty sentences, answer entries and
// answers past the sentence table, empty answer lists, entry 0 of the word
// table not empty, and more than 257 answer entries so the tolerance wraps.
inline Tables RandomTables(std::mt19937_64& rng) {
  Tables t;
  t.slowa = Words({"a", "b", "c", "d", "e", "co", "nie"});
  if (rng() % 4 == 0) t.slowa[0] = Word("b");
  const std::uint32_t words = static_cast<std::uint32_t>(t.slowa.size()) + 2;
  const std::size_t sentences = 20 + rng() % 60;
  for (std::size_t i = 0; i < sentences; ++i) {
    Tzdanie s{};
    // One draw per statement: the order in which the operands of an operator
    // are evaluated is the compiler's, and differs between builds.
    std::size_t length = 0;
    if (rng() % 9 != 0) {
      const std::uint64_t longest = rng() % 5 == 0 ? 20 : 4;
      length = 1 + rng() % longest;
    }
    for (std::size_t k = 0; k < length; ++k) s[k] = 1 + static_cast<std::uint32_t>(rng() % words);
    if (length + 2 < kSlotCount && rng() % 5 == 0) s[length + 1] = 1 + rng() % words;
    t.zdania.push_back(s);
  }
  const std::size_t entries = rng() % 3 == 0 ? 1 + rng() % 40 : 250 + rng() % 150;
  const auto sentence_or_past = [&] {
    return static_cast<std::uint32_t>(rng() % 30 == 0 ? sentences + rng() % 5 : rng() % sentences);
  };
  for (std::size_t j = 0; j < entries; ++j) {
    Todpowiedz entry{sentence_or_past(), {}};
    const std::size_t answers = rng() % 25 == 0 ? 0 : 1 + rng() % 3;
    for (std::size_t k = 0; k < answers; ++k) entry.odp.push_back(sentence_or_past());
    t.odpowiedzi.push_back(std::move(entry));
  }
  return t;
}

}  // namespace gadak::testing
