/*
 * Derives the engine's three indexes from its tables, either whole or one append at a time.
 */
#include "engine/index.h"

#include "engine/tables.h"

namespace gadak {

void RebuildIndexes(Engine& engine) {
  Indexes& index = engine.index;
  index.words.Rebuild(engine.slowa);
  std::vector<std::uint32_t> rarest;
  // Takes `rarest` by pointer for the answers' rebuild to read, so the sentences must come first.
  index.sentences.Rebuild(engine.zdania, engine.slowa.size(), &rarest);
  index.answers.Rebuild(engine.zdania, engine.odpowiedzi, index.sentences, engine.slowa.size(),
                        rarest);
}

void IndexNewWord(Engine& engine) { engine.index.words.Appended(engine.slowa); }

void IndexNewSentence(Engine& engine) {
  // The answer index is handed the sentence index, so that one is updated first.
  engine.index.sentences.Appended(engine.zdania);
  engine.index.answers.SentenceAppended(engine.zdania, engine.odpowiedzi, engine.index.sentences);
}

void IndexNewAnswerEntry(Engine& engine) {
  engine.index.answers.EntryAppended(engine.zdania, engine.odpowiedzi, engine.index.sentences);
}

}  // namespace gadak
