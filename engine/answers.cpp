#include "engine/answers.h"

#include <vector>

#include "engine/words_sentences.h"

namespace gadak {

bool KeyExists(const Engine& engine, std::uint32_t k) {
  return FindKey(engine, k) < engine.odpowiedzi.size();
}

std::uint32_t FindKey(const Engine& engine, std::uint32_t k) {
  for (std::size_t j = 1; j < engine.odpowiedzi.size(); ++j) {
    if (engine.odpowiedzi[j].zdanie == k) return static_cast<std::uint32_t>(j);
  }
  return static_cast<std::uint32_t>(engine.odpowiedzi.size());
}

void RecordAnswer(Engine& engine, std::uint32_t v) {
  const auto key = static_cast<std::uint32_t>(engine.ostatnie);
  if (KeyExists(engine, key)) {
    engine.odpowiedzi[FindKey(engine, key)].odp.push_back(v);
  } else {
    engine.odpowiedzi.push_back(Todpowiedz{key, {v}});
  }
}

namespace {

template <typename Hit>
void ForEachSimilarKey(const Engine& engine, std::uint32_t a, Hit hit) {
  const std::size_t n = engine.odpowiedzi.size();
  if (n < 2 || a >= engine.zdania.size()) return;
  const Tzdanie q = engine.zdania[a];
  for (std::size_t k = 1; k < n; ++k) {
    // The pass number wraps at 256: pass 256 tests with tolerance 0 again.
    const auto tolerance = static_cast<std::uint8_t>(k);
    for (std::size_t j = 1; j < n; ++j) {
      const std::uint32_t answered = engine.odpowiedzi[j].zdanie;
      if (answered < engine.zdania.size() &&
          Resembles(engine.zdania[answered], q, tolerance) &&
          !hit(static_cast<std::uint32_t>(j))) {
        return;
      }
    }
  }
}

}  // namespace

bool SimilarKeyExists(const Engine& engine, std::uint32_t a) {
  bool found = false;
  ForEachSimilarKey(engine, a, [&](std::uint32_t) {
    found = true;
    return false;
  });
  return found;
}

std::uint32_t PickSimilarKey(Engine& engine, std::uint32_t a) {
  std::vector<std::uint32_t> candidates;
  ForEachSimilarKey(engine, a, [&](std::uint32_t j) {
    candidates.push_back(j);
    return true;
  });
  if (candidates.empty()) return 0;
  return candidates[Random(engine, candidates.size())];
}

}  // namespace gadak
