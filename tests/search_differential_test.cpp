// Each lookup of the indexed engine against the plain scans of tests/oracle.h
// on random, damaged tables, as a load leaves them: every stored sentence and
// some made-up ones as queries, and every sentence, and some past the table,
// as keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/engine_support.h"
#include "tests/lookup_check.h"
#include "tests/oracle.h"
#include "tests/random_tables.h"

namespace gadak {
namespace {

// A sentence of `word` `n` times.
Tzdanie Repeated(std::uint32_t word, std::size_t n) {
  Tzdanie s{};
  std::fill_n(s.begin(), n, word);
  return s;
}

TEST(SearchDifferential, LookupsAndDrawnCandidatesAgreeOnDamagedTables) {
  testing::LookupCounts counts;
  int empty_keys = 0;
  for (std::uint64_t seed = 1; seed <= 60 && !::testing::Test::HasFailure(); ++seed) {
    std::mt19937_64 rng(seed);
    Engine engine = testing::EngineWith(testing::RandomTables(rng));
    const std::string table = "seed " + std::to_string(seed);

    for (const char* word : {"", "a", "b", "nie", "zz", "xxxxxxxxxxxxxxxxxxxxxxxxx"}) {
      testing::ExpectWordLookupAgrees(engine, word, table);
    }

    std::vector<Tzdanie> queries(engine.zdania.begin(), engine.zdania.end());
    for (int i = 0; i < 30; ++i) {
      Tzdanie q{};
      const std::size_t length = rng() % 5;
      for (std::size_t k = 0; k < length; ++k) q[k] = 1 + rng() % 9;
      queries.push_back(q);
    }
    for (std::size_t i = 0; i < queries.size(); ++i) {
      testing::ExpectSentenceLookupsAgree(engine, queries[i], rng, counts,
                                          table + ", query " + std::to_string(i));
    }

    // The loose key search on a sample, since the scans cost (N - 1)^2
    // comparisons a time.
    const auto sentences = static_cast<std::uint32_t>(engine.zdania.size());
    for (std::uint32_t a = 0; a < sentences + 3; ++a) {
      const std::string where = table + ", key " + std::to_string(a);
      if (a % 4 != 0 && a < sentences) {
        EXPECT_EQ(FindKey(engine, a), oracle::FindKey(engine.odpowiedzi, a)) << where;
        continue;
      }
      if (a < sentences && WordCount(engine.zdania[a]) == 0) ++empty_keys;
      testing::ExpectKeyLookupsAgree(engine, a, rng, counts, where);
    }
  }
  EXPECT_GT(counts.wrapped_keys, 100) << "loose key searches with more than 256 passes";
  EXPECT_GT(empty_keys, 20) << "loose key searches for an empty sentence";
  EXPECT_GT(counts.similar_sentences, 500);
}

// A damaged table may name words far past the word table, beyond what the
// indexes list; they are found by reading the sentences, before and after
// sentences holding them are learnt.
TEST(SearchDifferential, WordsFarPastTheWordTableAreFound) {
  testing::LookupCounts counts;
  for (std::uint64_t seed = 1; seed <= 20 && !::testing::Test::HasFailure(); ++seed) {
    std::mt19937_64 rng(seed);
    Tables tables = testing::RandomTables(rng);
    const auto far_word = [&] { return static_cast<std::uint32_t>(0xFFFF0000u + rng() % 3); };
    for (std::size_t j = 0; j < tables.zdania.size(); ++j) {
      Tzdanie& s = tables.zdania[j];
      for (std::size_t k = 0; k < 4; ++k) {
        if (s[k] != 0 && rng() % 3 == 0) s[k] = far_word();
      }
    }
    Engine engine = testing::EngineWith(std::move(tables));
    const std::string table = "seed " + std::to_string(seed);
    for (int learnt = 0; learnt < 3; ++learnt) {
      std::vector<Tzdanie> queries(engine.zdania.begin(), engine.zdania.end());
      queries.push_back(Tzdanie{far_word()});
      queries.push_back(Tzdanie{far_word(), 1 + static_cast<std::uint32_t>(rng() % 7)});
      for (std::size_t i = 0; i < queries.size(); ++i) {
        testing::ExpectSentenceLookupsAgree(engine, queries[i], rng, counts,
                                            table + ", query " + std::to_string(i));
      }
      const auto sentences = static_cast<std::uint32_t>(engine.zdania.size());
      for (std::uint32_t a = 0; a < sentences; a += 3) {
        testing::ExpectKeyLookupsAgree(engine, a, rng, counts,
                                       table + ", key " + std::to_string(a));
      }
      // Learnt after the indexes were built, so listed apart from them.
      AddSentence(engine, Tzdanie{far_word(), 2, far_word()});
    }
  }
  EXPECT_GT(counts.similar_sentences, 100);
  EXPECT_GT(counts.similar_keys, 100);
}

// A damaged table may name words just past the word table, where the words
// learnt after loading it are numbered: each such word, once learnt, holds
// both the damaged sentences and those learnt since, whether the indexes list
// it or find it by reading the sentences.
TEST(SearchDifferential, LearntWordsReachingTheDamagedOnesAreFound) {
  testing::LookupCounts counts;
  for (std::uint64_t seed = 1; seed <= 10 && !::testing::Test::HasFailure(); ++seed) {
    std::mt19937_64 rng(seed);
    Tables tables = testing::RandomTables(rng);
    const auto words = static_cast<std::uint32_t>(tables.slowa.size());
    const auto sentences = static_cast<std::uint32_t>(tables.zdania.size());
    // Just past the word table, and just past one word a sentence beyond it.
    const std::uint32_t damaged[] = {words + 1, words + 3, words + sentences,
                                     words + sentences + 2};
    for (std::size_t j = 0; j < tables.zdania.size(); ++j) {
      Tzdanie& s = tables.zdania[j];
      if (s[0] != 0 && rng() % 3 == 0) s[0] = damaged[rng() % std::size(damaged)];
    }
    Engine engine = testing::EngineWith(std::move(tables));
    const std::string table = "seed " + std::to_string(seed);
    for (std::uint32_t word = words; word <= words + sentences + 3; ++word) {
      AddWord(engine, "n" + std::to_string(word));
      const std::string where = table + ", word " + std::to_string(word);
      const auto other = 1 + static_cast<std::uint32_t>(rng() % 7);
      for (const Tzdanie& query : {Tzdanie{word}, Tzdanie{word, other}}) {
        testing::ExpectSentenceLookupsAgree(engine, query, rng, counts, where);
      }
      AddSentence(engine, Tzdanie{word, 1 + static_cast<std::uint32_t>(rng() % 7)});
      testing::ExpectSentenceLookupsAgree(engine, Tzdanie{word}, rng, counts, where + ", learnt");
      if (word % 4 == 0) {
        testing::ExpectKeyLookupsAgree(engine, static_cast<std::uint32_t>(engine.zdania.size() - 1),
                                       rng, counts, where + ", learnt");
      }
    }
  }
  EXPECT_GT(counts.similar_sentences, 500);
}

// The loose key search takes an entry whose sentence repeats one word only
// without reading the sentence: a sentence that merely starts with its rarest
// word, or holds another word past an empty slot, must be judged as the scan
// judges it, and each item must enter the passes of its own difference.
TEST(SearchDifferential, SentencesOfOneWordAreItemsAtTheirOwnDifferences) {
  using testing::Sentence;
  constexpr std::uint32_t a = 1, b = 2, c = 3;  // a the rarest word
  struct Case {
    const char* name;
    Tzdanie answered;
    Tzdanie query;
    bool item;
  };
  const Case cases[] = {
      {"one word", Sentence({a}), Sentence({c, a, c}), true},
      {"one word, repeated", Sentence({a, a, a}), Sentence({a}), true},
      {"twenty times", Repeated(a, 20), Sentence({a, c}), true},
      {"twenty times, the query as long", Repeated(a, 20), Repeated(a, 20), true},
      {"a commoner word last", Sentence({a, a, a, b}), Sentence({a, c}), false},
      {"a commoner word first", Sentence({b, a, a}), Sentence({a, c, c}), false},
      {"a commoner word in the query too", Sentence({a, b, a}), Sentence({b, a}), true},
      {"another word past an empty slot", Sentence({a, a, 0, b}), Sentence({a, c}), true},
  };
  testing::LookupCounts counts;
  std::mt19937_64 rng(4);
  for (const Case& k : cases) {
    Tables tables;
    tables.slowa = testing::Words({"a", "b", "c"});
    tables.zdania = {Sentence({c}), k.query, k.answered};
    // b and c in many sentences, so that a signs every sentence holding it.
    for (int i = 0; i < 30; ++i) tables.zdania.push_back(Sentence({b, c}));
    // Enough entries for passes of every difference up to 20.
    tables.odpowiedzi = {{0, {}}, {2, {1}}, {1, {2}}};
    for (std::uint32_t j = 3; j < 30; ++j) tables.odpowiedzi.push_back({j, {0}});
    Engine engine = testing::EngineWith(std::move(tables));
    const oracle::Candidates scan = oracle::SimilarKeys(engine.zdania, engine.odpowiedzi, 1);
    EXPECT_EQ(std::count(scan.list.begin(), scan.list.end(), 1u) > 0, k.item) << k.name;
    testing::ExpectKeyLookupsAgree(engine, 1, rng, counts, k.name);
  }
  EXPECT_EQ(counts.similar_keys, static_cast<int>(std::size(cases)));
}

// A long list of one signature word, as a rebuild files it, holds entries of
// sentences repeating that word alone at every length, of sentences of it
// and one other word (many or few for each other word, in the query or
// not), of longer ones, entries answering the same sentence twice, vacuous
// ones and ones past the table; more are learnt after it. Every position of the loose key
// list, across the wrap past 256 passes and to the last one, draws what the
// scan draws.
TEST(SearchDifferential, EveryPositionOfALongSignatureListAgrees) {
  using testing::Sentence;
  // a the rarest word; d and f not in the query.
  constexpr std::uint32_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
  Tables tables;
  tables.slowa = testing::Words({"a", "b", "c", "d", "e", "f"});
  tables.zdania = {Sentence({c}), Sentence({b, a, c, e})};  // 1: the query
  // The others in more sentences than a, so that a signs every sentence holding it.
  for (int i = 0; i < 400; ++i) tables.zdania.push_back(Sentence({b, c, d, e, f}));
  const auto add = [&](const Tzdanie& s) {
    tables.zdania.push_back(s);
    return static_cast<std::uint32_t>(tables.zdania.size() - 1);
  };
  tables.odpowiedzi = {{0, {}}};
  const std::size_t lengths[] = {3, 1, 20, 2, 1, 7, 20, 3};
  std::mt19937_64 rng(9);
  for (int round = 0; round < 30; ++round) {
    const std::size_t n = lengths[round % std::size(lengths)];
    const std::uint32_t alone = add(Repeated(a, n));
    const std::uint32_t mixed = add(round % 2 == 0 ? Sentence({a, b, a}) : Sentence({c, a}));
    const std::uint32_t stranger = add(Sentence({a, d}));
    for (std::uint32_t k : {alone, mixed, stranger}) tables.odpowiedzi.push_back({k, {0}});
    if (round % 10 == 0) {
      tables.odpowiedzi.push_back({add(Sentence({e, a, e})), {0}});
      tables.odpowiedzi.push_back({add(Sentence({a, f})), {0}});
      tables.odpowiedzi.push_back({add(Sentence({a, c, b, a})), {0}});
    }
    // The same sentences answered again, by later entries.
    if (round % 5 == 0) {
      tables.odpowiedzi.push_back({mixed, {0}});
      tables.odpowiedzi.push_back({alone, {0}});
    }
    if (round % 13 == 0) {
      tables.odpowiedzi.push_back({add(Tzdanie{}), {0}});  // no counted word: any query's item
      tables.odpowiedzi.push_back({100'000, {0}});         // past the table
    }
  }
  // Entries never items, filed under a word the query lacks: passes past 256.
  const std::uint32_t unlike = add(Sentence({d}));
  while (tables.odpowiedzi.size() < 300) tables.odpowiedzi.push_back({unlike, {0}});
  Engine engine = testing::EngineWith(std::move(tables));
  const auto expect_every_position = [&](const std::string& where) {
    const oracle::Candidates scan = oracle::SimilarKeys(engine.zdania, engine.odpowiedzi, 1);
    ASSERT_GT(scan.pass_starts.size(), kPassPeriod) << where;
    ASSERT_TRUE(SimilarKeyExists(engine, 1)) << where;
    std::uint64_t position = 0, asked = 0;
    engine.random.SetScript([&](std::uint64_t n) {
      asked = n;
      return position;
    });
    for (; position < scan.list.size() && !::testing::Test::HasFailure(); ++position) {
      EXPECT_EQ(PickSimilarKey(engine, 1), scan.list[position])
          << where << ", position " << position;
      EXPECT_EQ(asked, scan.list.size()) << where;
    }
    engine.random.SetScript(nullptr);
  };
  expect_every_position("as rebuilt");
  // Learnt since: filed apart from the rebuilt lists, and joining them.
  for (const std::size_t n : {1, 4, 20}) {
    engine.AppendSentence(Repeated(a, n));
    engine.AppendEntry({static_cast<std::uint32_t>(engine.zdania.size() - 1), {0}});
    engine.AppendEntry({static_cast<std::uint32_t>(2 + rng() % 400), {0}});
    engine.AppendSentence(Sentence({a, b}));
    engine.AppendEntry({static_cast<std::uint32_t>(engine.zdania.size() - 1), {0}});
  }
  engine.AppendSentence(Sentence({a, c, c}));
  engine.AppendEntry({static_cast<std::uint32_t>(engine.zdania.size() - 1), {0}});
  expect_every_position("with entries learnt since");
}

}  // namespace
}  // namespace gadak
