// The engine's lookups written plainly from their definitions: linear scans
// over the tables, and the loose searches' candidate lists built in full, pass
// by pass. The indexed engine must agree with them on any tables, damaged ones
// included. Test use only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/answer_table.h"
#include "engine/records.h"

namespace gadak::oracle {

// Lowest word equal to `token`, or the table's length.
std::uint32_t FindWord(const WordTable& slowa, std::string_view token);

// Lowest sentence that `query` resembles at tolerance 0, or the table's length.
std::uint32_t FindSentence(const SentenceTable& zdania, const Tzdanie& query);

// A loose search's candidate list, and where in it each pass starts.
struct Candidates {
  std::vector<std::uint32_t> list;
  std::vector<std::size_t> pass_starts;
};

// Passes t = 1 .. WordCount(query); in each, sentences 1.. that `query`
// resembles at tolerance t.
Candidates SimilarSentences(const SentenceTable& zdania, const Tzdanie& query);

// Lowest entry from 1 up answering `k`, or the table's length.
std::uint32_t FindKey(const AnswerTable& odpowiedzi, std::uint32_t k);

// Passes k = 1 .. N - 1 with tolerance k mod 256; in each, entries 1 .. N - 1
// whose answered sentence resembles sentence `a`. Empty when `a`, or an
// entry's sentence, is past the sentence table.
Candidates SimilarKeys(const SentenceTable& zdania, const AnswerTable& odpowiedzi, std::uint32_t a);

}  // namespace gadak::oracle
