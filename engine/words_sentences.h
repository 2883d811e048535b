// The vocabulary and the store of sentences: turning text into sentence records
// and back, and deciding when two sentences resemble each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/counted_words.h"
#include "engine/tables.h"

namespace gadak {

// True for the space, '.', ',', '?' and '!'. Inline: a lesson asks it of
// every byte of its file.
inline bool IsDelimiter(char c) { return c == ' ' || c == '.' || c == ',' || c == '?' || c == '!'; }

bool WordExists(const Engine& engine, std::string_view token);
// Lowest index whose word equals `token`. REQUIRES: WordExists(engine, token).
std::uint32_t FindWord(const Engine& engine, std::string_view token);
// Appends the token cut to its first 20 characters.
void AddWord(Engine& engine, std::string_view token);

// Splits `text` at delimiters into a sentence record, learning words not yet
// known. Tokens past the twentieth slot are dropped: neither stored nor learnt.
// Makes sure the reserved empty word is entry 0 before anything is learnt.
Tzdanie Tokenize(Engine& engine, std::string_view text);
// The same split learning nothing: every word not known takes one index past
// the word table (never 0), so the record matches no sentence the program
// learnt itself and counts as many words as Tokenize's would.
Tzdanie TokenizeKnown(const Engine& engine, std::string_view text);

// " word word ..." over the counted words; "" when there are none. A word index
// past the word table renders as the empty word.
std::string RenderSentence(const Engine& engine, const Tzdanie& sentence);
// RenderSentence's text appended to `text`.
void AppendSentenceText(const Engine& engine, const Tzdanie& sentence, std::string& text);

bool SentenceExists(const Engine& engine, const Tzdanie& query);
// Lowest stored sentence resembling `query` at tolerance 0, or the table's
// length when there is none.
std::uint32_t FindSentence(const Engine& engine, const Tzdanie& query);
void AddSentence(Engine& engine, const Tzdanie& sentence);

// Loose search over sentences 1.. (entry 0 is never a candidate), tolerance
// 1 .. WordCount(query).
bool SimilarSentenceExists(const Engine& engine, const Tzdanie& query);
// A candidate of that search drawn with Random, each entered once per pass it
// passes; 0 for an empty table or no candidate.
std::uint32_t PickSimilarSentence(Engine& engine, const Tzdanie& query);

}  // namespace gadak
