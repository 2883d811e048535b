// The answer table: for each sentence the program said, the sentences the user
// said next. Entry 0 is held, saved and loaded, but no lookup ever finds it.
#pragma once

#include <cstdint>

#include "engine/tables.h"

namespace gadak {

// Some entry from 1 upward answers sentence `k`.
bool KeyExists(const Engine& engine, std::uint32_t k);
// Lowest entry from 1 upward answering `k`. REQUIRES: KeyExists(engine, k).
std::uint32_t FindKey(const Engine& engine, std::uint32_t k);

// Files sentence `v` as one more answer to `ostatnie`.
void RecordAnswer(Engine& engine, std::uint32_t v);

// Loose search over entries 1..N-1 whose answered sentence has all its counted
// words in sentence `a`, passes 1..N-1 with the tolerance cut to 8 bits. An
// entry answering a sentence past the sentence table never matches, nor does
// any entry when `a` itself is past it.
bool SimilarKeyExists(const Engine& engine, std::uint32_t a);
// A candidate entry of that search drawn with Random, each entered once per
// pass it passes; 0 when there is none.
std::uint32_t PickSimilarKey(Engine& engine, std::uint32_t a);

}  // namespace gadak
