// Readable listings of the three tables, one line per entry.
#pragma once

#include <string>
#include <vector>

#include "engine/tables.h"

namespace gadak {

// " [[ n. word ]] " per word.
std::vector<std::string> ListWords(const Engine& engine);

// " [[ n. word word ]] " per sentence; " [[ n. ]] " for one with no words.
std::vector<std::string> ListSentences(const Engine& engine);

// " [[ n. answered => answer | answer ]] " per entry. A sentence index past the
// sentence table shows as "#index".
std::vector<std::string> ListAnswers(const Engine& engine);

}  // namespace gadak
