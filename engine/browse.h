// What the program knows about one sentence, for looking into the knowledge:
// the answers it has learnt and the sentences it was given as an answer to.
// Only entries from 1 up count, as only they are ever found.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/tables.h"

namespace gadak {

struct Taught {
  std::uint32_t sentence = 0;
  std::uint64_t times = 0;

  friend bool operator==(const Taught&, const Taught&) = default;
};

// The answers learnt to sentence `k` over every entry answering it, each
// sentence once, in the order first learnt, with how many times it was taught.
// A sentence number past the table is listed like any other.
std::vector<Taught> LearntAnswers(const Engine& engine, std::uint32_t k);

// The sentences that `k` was given as an answer to, ascending, with how many
// times each.
std::vector<Taught> AnsweredSentences(const Engine& engine, std::uint32_t k);

}  // namespace gadak
