// The indexes that make the engine's lookups fast without changing any result:
// derived from the tables alone, never saved. The Engine keeps them in step
// with its tables.
#pragma once

#include "engine/answer_index.h"
#include "engine/sentence_index.h"
#include "engine/word_hash.h"

namespace gadak {

struct Indexes {
  WordHash words;
  SentenceIndex sentences;
  AnswerIndex answers;
};

}  // namespace gadak
