// Readable listings of the three tables, one line per entry.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tables.h"

namespace gadak {

// Puts one line of a listing into `line`, in place of what it held: the entry
// `n` of its table. REQUIRES: n is below the table's size. A long listing is
// made line by line into one reused string, so that it never exists twice in
// memory and costs no allocation a line.
using ListingLine = void (*)(const Engine& engine, std::size_t n, std::string& line);

// " [[ n. word ]] ".
void WordLine(const Engine& engine, std::size_t n, std::string& line);
// " [[ n. word word ]] "; " [[ n. ]] " for a sentence with no words.
void SentenceLine(const Engine& engine, std::size_t n, std::string& line);
// " [[ n. answered => answer | answer ]] ". A sentence index past the sentence
// table shows as "#index". Made in the order of n, it runs faster: each line
// reads ahead the sentences of a later line.
void AnswerLine(const Engine& engine, std::size_t n, std::string& line);

// The lines a thread makes at a time.
constexpr std::size_t kListingBlock = 1024;

// Hands lines 0 .. count - 1 of a listing to `take`, in order, on the calling
// thread; in a listing longer than a block, other threads make the lines
// after them meanwhile: a listing of a million answers is bound by waiting
// for memory, which the threads do together. They only read the engine,
// which nobody may change until this returns. Throws std::bad_alloc when
// memory or a thread cannot be had, and passes on whatever `take` throws;
// either way the threads have stopped.
void MakeListing(const Engine& engine, std::size_t count, ListingLine line,
                 const std::function<void(std::string_view line)>& take);

// Every line of each listing.
std::vector<std::string> ListWords(const Engine& engine);
std::vector<std::string> ListSentences(const Engine& engine);
std::vector<std::string> ListAnswers(const Engine& engine);

}  // namespace gadak
