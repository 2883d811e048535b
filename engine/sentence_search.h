// Finding sentences by a piece of their text as the log shows it, whatever the
// case of its letters. It works over the word table, not over a million
// texts: a piece without a space lies within one word, and one with spaces
// runs over whole words between its ends, so each word is tested once per
// piece and each sentence then costs a look-up per word. Nothing is built
// ahead, so the search always sees the tables as they stand.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tables.h"

namespace gadak {

// Windows-1250 text with its capitals lowered: A..Z and the code page's
// accented capitals (the Polish ones among them).
std::string FoldCase(std::string_view text);

// The sentences among `candidates` (ascending sentence numbers) whose
// RenderSentence text holds `piece`, ignoring case; all of them for an empty
// piece. Candidates past the table, left from a longer one, are left out. A word holding a space,
// which only a damaged table has, counts as one word all the same.
std::vector<std::uint32_t> FindSentences(const Engine& engine, std::string_view piece,
                                         std::span<const std::uint32_t> candidates);
// The same among every sentence of the table.
std::vector<std::uint32_t> FindSentences(const Engine& engine, std::string_view piece);

}  // namespace gadak
