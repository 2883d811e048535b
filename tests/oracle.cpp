/*
 * Scans the word, sentence and answer tables from the front: the Find functions stop at the first
 * match and give the table's length on a miss, while the Similar ones rescan once per pass and
 * append to one flat list.
 */
#include "tests/oracle.h"

#include "engine/counted_words.h"
#include "engine/matching_rule.h"

namespace gadak::oracle {

std::uint32_t FindWord(const WordTable& slowa, std::string_view token) {
  std::uint32_t i = 0;
  while (i < slowa.size() && slowa[i].Text() != token) ++i;
  return i;
}

std::uint32_t FindSentence(const SentenceTable& zdania, const Tzdanie& query) {
  std::uint32_t j = 0;
  while (j < zdania.size() && !Resembles(query, zdania[j], 0)) ++j;
  return j;
}

Candidates SimilarSentences(const SentenceTable& zdania, const Tzdanie& query) {
  Candidates candidates;
  for (std::uint64_t t = 1; t <= SentencePasses(WordCount(query)); ++t) {
    // Noted before the scan, so a pass that finds nothing still has a start: passes finding 2, 0
    // and 1 give starts 0, 2, 2.
    candidates.pass_starts.push_back(candidates.list.size());
    for (std::uint32_t j = kFirstCandidate; j < zdania.size(); ++j) {
      if (Resembles(query, zdania[j], static_cast<std::uint8_t>(PassTolerance(t)))) {
        candidates.list.push_back(j);
      }
    }
  }
  return candidates;
}

std::uint32_t FindKey(const AnswerTable& odpowiedzi, std::uint32_t k) {
  for (std::uint32_t j = kFirstCandidate; j < odpowiedzi.size(); ++j) {
    if (odpowiedzi[j].zdanie == k) return j;
  }
  return static_cast<std::uint32_t>(odpowiedzi.size());
}

Candidates SimilarKeys(const SentenceTable& zdania, const AnswerTable& odpowiedzi,
                       std::uint32_t a) {
  Candidates candidates;
  // Leaves pass_starts empty too, unlike passes that run and match nothing.
  if (a >= zdania.size()) return candidates;
  for (std::uint64_t k = 1; k <= KeyPasses(odpowiedzi.size()); ++k) {
    candidates.pass_starts.push_back(candidates.list.size());
    for (std::uint32_t j = kFirstCandidate; j < odpowiedzi.size(); ++j) {
      const std::uint32_t answered = odpowiedzi[j].zdanie;
      // The bound comes first: a damaged entry may name a sentence past the table, which must not
      // be indexed.
      if (answered < zdania.size() &&
          Resembles(zdania[answered], zdania[a], static_cast<std::uint8_t>(PassTolerance(k)))) {
        candidates.list.push_back(j);
      }
    }
  }
  return candidates;
}

}  // namespace gadak::oracle
