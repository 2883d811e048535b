// Each lookup of the indexed engine against the straightforward one on random,
// damaged tables, down to the candidate at chosen positions of the loose
// searches' lists: both ends, the first and last of each wrap period, and
// random positions between.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/answers.h"
#include "engine/index.h"
#include "engine/words_sentences.h"
#include "tests/engine_support.h"
#include "tests/oracle.h"
#include "tests/random_tables.h"

namespace gadak {
namespace {

// Positions worth asking for in a list of `length` entries.
std::vector<std::uint64_t> Positions(std::uint64_t length, std::mt19937_64& rng) {
  std::vector<std::uint64_t> positions = {0, length - 1};
  for (int i = 0; i < 6; ++i) positions.push_back(rng() % length);
  return positions;
}

// Asks both engines' Pick with the draw fixed at `position`; returns the n the
// indexed engine asked for (0 when it drew nothing).
template <typename Fast, typename Slow>
std::uint64_t ComparePick(Engine& fast, oracle::Engine& slow, std::uint64_t position, Fast pick,
                          Slow oracle_pick, const std::string& where) {
  std::uint64_t fast_n = 0, slow_n = 0;
  fast.random.SetScript([&](std::uint64_t n) { fast_n = n; return position; });
  slow.random.SetScript([&](std::uint64_t n) { slow_n = n; return position; });
  EXPECT_EQ(pick(), oracle_pick()) << where << ", position " << position;
  EXPECT_EQ(fast_n, slow_n) << where;
  return fast_n;
}

TEST(SearchDifferential, LookupsAndDrawnCandidatesAgreeOnDamagedTables) {
  int wrapped = 0, empty_queries = 0, similar_sentences = 0;
  for (std::uint64_t seed = 1; seed <= 60 && !::testing::Test::HasFailure(); ++seed) {
    std::mt19937_64 rng(seed);
    const testing::Tables t = testing::RandomTables(rng);
    Engine fast;
    fast.slowa = t.slowa;
    fast.zdania = t.zdania;
    fast.odpowiedzi = t.odpowiedzi;
    RebuildIndexes(fast);
    oracle::Engine slow{t.slowa, t.zdania, t.odpowiedzi, 0, {}};
    const std::string table = "seed " + std::to_string(seed);

    for (const char* word : {"", "a", "b", "nie", "zz", "xxxxxxxxxxxxxxxxxxxxxxxxx"}) {
      EXPECT_EQ(FindWord(fast, word), oracle::FindWord(slow, word)) << table << ", word " << word;
    }

    // Stored sentences and random ones, the empty query among them.
    std::vector<Tzdanie> queries(t.zdania.begin(), t.zdania.end());
    for (int i = 0; i < 30; ++i) {
      Tzdanie q{};
      const std::size_t length = rng() % 5;
      for (std::size_t k = 0; k < length; ++k) q[k] = 1 + rng() % 9;
      queries.push_back(q);
    }
    for (std::size_t i = 0; i < queries.size(); ++i) {
      const Tzdanie& q = queries[i];
      const std::string where = table + ", query " + std::to_string(i);
      EXPECT_EQ(FindSentence(fast, q), oracle::FindSentence(slow, q)) << where;
      EXPECT_EQ(SentenceExists(fast, q), oracle::SentenceExists(slow, q)) << where;
      const bool similar = SimilarSentenceExists(fast, q);
      EXPECT_EQ(similar, oracle::SimilarSentenceExists(slow, q)) << where;
      if (!similar) continue;
      ++similar_sentences;
      const auto pick = [&] { return PickSimilarSentence(fast, q); };
      const auto oracle_pick = [&] { return oracle::PickSimilarSentence(slow, q); };
      const std::uint64_t length = ComparePick(fast, slow, 0, pick, oracle_pick, where);
      for (std::uint64_t p : Positions(length, rng)) ComparePick(fast, slow, p, pick, oracle_pick, where);
    }

    // Every sentence as a key, and a few past the table; the loose key search
    // on a sample, since the oracle's costs (N - 1)^2 comparisons a time.
    for (std::uint32_t a = 0; a < t.zdania.size() + 3; ++a) {
      const std::string where = table + ", key " + std::to_string(a);
      EXPECT_EQ(KeyExists(fast, a), oracle::KeyExists(slow, a)) << where;
      EXPECT_EQ(FindKey(fast, a), oracle::FindKey(slow, a)) << where;
      if (a % 4 != 0 && a < t.zdania.size()) continue;
      const bool similar = SimilarKeyExists(fast, a);
      EXPECT_EQ(similar, oracle::SimilarKeyExists(slow, a)) << where;
      if (!similar) continue;
      const auto pick = [&] { return PickSimilarKey(fast, a); };
      const auto oracle_pick = [&] { return oracle::PickSimilarKey(slow, a); };
      const std::uint64_t length = ComparePick(fast, slow, 0, pick, oracle_pick, where);
      std::vector<std::uint64_t> positions = Positions(length, rng);
      if (t.odpowiedzi.size() > 257) {
        ++wrapped;
        // Around pass 256, which has tolerance 0.
        const std::uint64_t period = length / ((t.odpowiedzi.size() - 1) / 256.0);
        for (std::uint64_t p : {period - 1, period, period + 1}) {
          if (p < length) positions.push_back(p);
        }
      }
      if (WordCount(t.zdania[a]) == 0) ++empty_queries;
      for (std::uint64_t p : positions) ComparePick(fast, slow, p, pick, oracle_pick, where);
    }
  }
  EXPECT_GT(wrapped, 100) << "loose key searches with more than 256 passes";
  EXPECT_GT(empty_queries, 20) << "loose key searches for an empty sentence";
  EXPECT_GT(similar_sentences, 500);
}

}  // namespace
}  // namespace gadak
