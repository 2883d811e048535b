// The indexes that make the engine's lookups fast without changing any result:
// derived from the tables alone, never saved.
#pragma once

#include "engine/answer_index.h"
#include "engine/sentence_index.h"
#include "engine/word_hash.h"

namespace gadak {

struct Engine;

struct Indexes {
  WordHash words;
  SentenceIndex sentences;
  AnswerIndex answers;
};

// Builds every index afresh from the tables; call after assigning or changing
// the tables other than through the engine's operations (loading does).
void RebuildIndexes(Engine& engine);

// Each follows one append to a table, made by the engine's own operations.
void IndexNewWord(Engine& engine);
void IndexNewSentence(Engine& engine);
void IndexNewAnswerEntry(Engine& engine);

}  // namespace gadak
