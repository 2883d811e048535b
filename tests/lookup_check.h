// Checks each lookup of the indexed engine against the plain scans of
// tests/oracle.h on the engine's tables as they stand, down to the candidate
// drawn at chosen positions of the loose searches' lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/answers.h"
#include "engine/matching_rule.h"
#include "engine/tables.h"
#include "engine/words_sentences.h"
#include "tests/oracle.h"

namespace gadak::testing {

// How often each kind of check found something to compare, so a test can
// show that its tables reach every case.
struct LookupCounts {
  int similar_sentences = 0;
  int similar_keys = 0;
  int wrapped_keys = 0;  // loose key searches of more than kPassPeriod passes
};

// Both ends of the list, where the pass after 255 starts (its tolerance wraps
// to 0) and a few random positions. REQUIRES: the list is not empty.
inline std::vector<std::uint64_t> PositionsToDraw(const oracle::Candidates& c,
                                                  std::mt19937_64& rng) {
  const std::uint64_t length = c.list.size();
  std::vector<std::uint64_t> positions = {0, length - 1};
  if (c.pass_starts.size() > kPassPeriod) {
    const std::uint64_t wrap = c.pass_starts[kPassPeriod - 1];
    for (std::uint64_t p : {wrap - 1, wrap, wrap + 1}) {
      if (p < length) positions.push_back(p);
    }
  }
  for (int i = 0; i < 4; ++i) positions.push_back(rng() % length);
  return positions;
}

// Draws with `pick` at each position and expects the oracle's candidate there,
// drawn from a list of the oracle's length. Leaves `engine` drawing nothing.
template <typename Pick>
void ExpectPicksAgree(Engine& engine, const oracle::Candidates& c, std::mt19937_64& rng, Pick pick,
                      const std::string& where) {
  for (std::uint64_t position : PositionsToDraw(c, rng)) {
    std::uint64_t asked = 0;
    engine.random.SetScript([&](std::uint64_t n) {
      asked = n;
      return position;
    });
    EXPECT_EQ(pick(), c.list[position]) << where << ", position " << position;
    EXPECT_EQ(asked, c.list.size()) << where << ", position " << position;
  }
  engine.random.SetScript(nullptr);
}

inline void ExpectWordLookupAgrees(const Engine& engine, std::string_view token,
                                   const std::string& where) {
  const std::uint32_t expected = oracle::FindWord(engine.slowa, token);
  EXPECT_EQ(FindWord(engine, token), expected) << where << ", word «" << token << "»";
  EXPECT_EQ(WordExists(engine, token), expected < engine.slowa.size()) << where;
}

// The exact and the loose sentence search for `query`.
inline void ExpectSentenceLookupsAgree(Engine& engine, const Tzdanie& query, std::mt19937_64& rng,
                                       LookupCounts& counts, const std::string& where) {
  const std::uint32_t expected = oracle::FindSentence(engine.zdania, query);
  EXPECT_EQ(FindSentence(engine, query), expected) << where;
  EXPECT_EQ(SentenceExists(engine, query), expected < engine.zdania.size()) << where;
  const oracle::Candidates similar = oracle::SimilarSentences(engine.zdania, query);
  EXPECT_EQ(SimilarSentenceExists(engine, query), !similar.list.empty()) << where;
  if (similar.list.empty()) return;
  ++counts.similar_sentences;
  ExpectPicksAgree(
      engine, similar, rng, [&] { return PickSimilarSentence(engine, query); },
      where + ", similar sentences");
}

// The exact and the loose key search for sentence `a`.
inline void ExpectKeyLookupsAgree(Engine& engine, std::uint32_t a, std::mt19937_64& rng,
                                  LookupCounts& counts, const std::string& where) {
  const std::uint32_t expected = oracle::FindKey(engine.odpowiedzi, a);
  EXPECT_EQ(FindKey(engine, a), expected) << where << ", key " << a;
  EXPECT_EQ(KeyExists(engine, a), expected < engine.odpowiedzi.size()) << where << ", key " << a;
  const oracle::Candidates similar = oracle::SimilarKeys(engine.zdania, engine.odpowiedzi, a);
  EXPECT_EQ(SimilarKeyExists(engine, a), !similar.list.empty()) << where << ", key " << a;
  if (similar.list.empty()) return;
  ++counts.similar_keys;
  if (similar.pass_starts.size() > kPassPeriod) ++counts.wrapped_keys;
  ExpectPicksAgree(
      engine, similar, rng, [&] { return PickSimilarKey(engine, a); },
      where + ", similar keys of " + std::to_string(a));
}

// Every word of `vocabulary`, the empty one included.
template <typename Vocabulary>
void ExpectWordLookupsAgree(const Engine& engine, const Vocabulary& vocabulary,
                            const std::string& where) {
  for (const char* word : vocabulary) ExpectWordLookupAgrees(engine, word, where);
}

// The lookups of the next turn, on the tables as they stand: the sentences
// last learnt and said, a random one and a made-up one as queries, and one
// key among the sentence said last, the last one and a random one.
inline void ExpectNextTurnLookupsAgree(Engine& engine, std::mt19937_64& rng, LookupCounts& counts,
                                       const std::string& where) {
  std::vector<Tzdanie> queries;
  const std::size_t sentences = engine.zdania.size();
  if (sentences > 0) {
    queries.push_back(engine.zdania.back());
    queries.push_back(engine.zdania[rng() % sentences]);
  }
  if (static_cast<std::size_t>(engine.ostatnie) < sentences) {
    queries.push_back(engine.zdania[engine.ostatnie]);
  }
  Tzdanie made_up{};
  for (std::size_t k = 0, n = rng() % 4; k < n; ++k) made_up[k] = 1 + rng() % 12;
  queries.push_back(made_up);
  for (const Tzdanie& q : queries) ExpectSentenceLookupsAgree(engine, q, rng, counts, where);
  const std::uint32_t keys[] = {static_cast<std::uint32_t>(engine.ostatnie),
                                static_cast<std::uint32_t>(sentences > 0 ? sentences - 1 : 0),
                                static_cast<std::uint32_t>(rng() % (sentences + 3))};
  ExpectKeyLookupsAgree(engine, keys[rng() % 3], rng, counts, where);
}

}  // namespace gadak::testing
