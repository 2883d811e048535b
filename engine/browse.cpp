/*
 * Reads the answer table itself from entry 1 up, without the index, and tallies what it meets in
 * either direction.
 */
#include "engine/browse.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace gadak {

std::vector<Taught> LearntAnswers(const Engine& engine, std::uint32_t k) {
  std::vector<Taught> answers;
  std::unordered_map<std::uint32_t, std::size_t> position;
  for (std::size_t e = 1; e < engine.odpowiedzi.size(); ++e) {
    const AnswerEntry entry = engine.odpowiedzi[e];
    if (entry.zdanie != k) continue;
    for (std::uint32_t v : entry.odp) {
      // A repeated answer finds the row of its first meeting, so 5, 8, 5 gives 5 twice, then 8
      // once.
      const auto [at, first] = position.try_emplace(v, answers.size());
      if (first) answers.push_back({v, 0});
      ++answers[at->second].times;
    }
  }
  return answers;
}

std::vector<Taught> AnsweredSentences(const Engine& engine, std::uint32_t k) {
  // The ordered map gives the ascending result and adds up separate entries for one sentence: 2
  // and 1 make 3.
  std::map<std::uint32_t, std::uint64_t> times;
  for (std::size_t e = 1; e < engine.odpowiedzi.size(); ++e) {
    const AnswerEntry entry = engine.odpowiedzi[e];
    const auto n = std::count(entry.odp.begin(), entry.odp.end(), k);
    if (n > 0) times[entry.zdanie] += static_cast<std::uint64_t>(n);
  }
  std::vector<Taught> sentences;
  for (const auto& [sentence, n] : times) sentences.push_back({sentence, n});
  return sentences;
}

}  // namespace gadak
