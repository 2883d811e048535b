/*
 * Files each answer under the sentence in `ostatnie` and finds entries again, exactly or loosely,
 * through the engine's answer index. An exact search that fails gives a position at or past the
 * table's size, a loose pick that fails gives 0.
 */
#include "engine/answers.h"

#include "engine/matching_rule.h"
#include "engine/pass_list.h"

namespace gadak {

bool KeyExists(const Engine& engine, std::uint32_t k) {
  return FindKey(engine, k) < engine.odpowiedzi.size();
}

std::uint32_t FindKey(const Engine& engine, std::uint32_t k) {
  return engine.index().answers.FindKey(k, engine.odpowiedzi.size());
}

void RecordAnswer(Engine& engine, std::uint32_t v) {
  const auto key = static_cast<std::uint32_t>(engine.ostatnie);
  if (KeyExists(engine, key)) {
    engine.AppendAnswer(FindKey(engine, key), v);
  } else {
    // In an empty table this makes entry 0, which no lookup finds, so the next answer to the same
    // sentence starts another entry.
    engine.AppendEntry(Todpowiedz{key, {v}});
  }
}

namespace {

// The loose key search's candidates.
PassList SimilarKeys(const Engine& engine, std::uint32_t a) {
  PassList candidates;
  engine.index().answers.CollectSimilar(engine.zdania, engine.odpowiedzi, engine.index().sentences,
                                        a, candidates);
  candidates.Finish();
  return candidates;
}

std::uint64_t Passes(const Engine& engine) { return KeyPasses(engine.odpowiedzi.size()); }

}  // namespace

bool SimilarKeyExists(const Engine& engine, std::uint32_t a) {
  return engine.index().answers.HasSimilar(engine.zdania, engine.odpowiedzi,
                                           engine.index().sentences, a, Passes(engine));
}

std::uint32_t PickSimilarKey(Engine& engine, std::uint32_t a) {
  const PassList candidates = SimilarKeys(engine, a);
  const std::uint64_t length = candidates.Length(Passes(engine));
  // Returns before Random is called, so an empty search draws nothing; 0 cannot be mistaken for a
  // candidate, as those start at entry 1.
  if (length == 0) return 0;
  return candidates.At(Passes(engine), Random(engine, length));
}

}  // namespace gadak
