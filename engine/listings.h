// Readable listings of the three tables, one line per entry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/tables.h"

namespace gadak {

// One line of a listing: the entry `n` of its table. REQUIRES: n is below the
// table's size. A long listing is shown line by line, so that it never exists
// twice in memory.
using ListingLine = std::string (*)(const Engine& engine, std::size_t n);

// " [[ n. word ]] ".
std::string WordLine(const Engine& engine, std::size_t n);
// " [[ n. word word ]] "; " [[ n. ]] " for a sentence with no words.
std::string SentenceLine(const Engine& engine, std::size_t n);
// " [[ n. answered => answer | answer ]] ". A sentence index past the sentence
// table shows as "#index".
std::string AnswerLine(const Engine& engine, std::size_t n);

// Every line of each listing.
std::vector<std::string> ListWords(const Engine& engine);
std::vector<std::string> ListSentences(const Engine& engine);
std::vector<std::string> ListAnswers(const Engine& engine);

}  // namespace gadak
