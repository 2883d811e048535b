// The exact sentence search against the plain scan while the sentence hash
// grows and drains its old table: sentences over a dozen words, so that the
// same words come back in other orders, with repeats and with empty slots.
#include "engine/sentence_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/words_sentences.h"
#include "tests/engine_support.h"
#include "tests/oracle.h"

namespace gadak {
namespace {

constexpr std::uint32_t kVocabulary = 12;

Tzdanie RandomSentence(std::mt19937_64& rng) {
  Tzdanie s{};
  const int count = 1 + static_cast<int>(rng() % 5);
  for (int i = 0; i < count; ++i) s[i] = 1 + static_cast<std::uint32_t>(rng() % kVocabulary);
  // An empty slot among the words: only those before it count.
  if (rng() % 8 == 0) s[rng() % count] = 0;
  return s;
}

TEST(SentenceHash, ExactSearchAgreesWithTheScanWhileTheHashGrows) {
  struct Case {
    const char* name;
    int rebuilt;  // sentences the indexes are built over before any is appended
  };
  for (const Case& c : {Case{"appended only", 0}, Case{"rebuilt, then appended", 600}}) {
    std::mt19937_64 rng(12);
    Tables tables;
    tables.slowa.resize(kVocabulary + 1);
    for (int j = 0; j < c.rebuilt; ++j) tables.zdania.push_back(RandomSentence(rng));
    Engine engine = testing::EngineWith(std::move(tables));
    int found_lower = 0;  // queries answered by an older sentence, in another order
    for (int j = 0; j < 2500; ++j) {
      const Tzdanie added = RandomSentence(rng);
      // Looked for first, as a line learnt is, so that appending it may take
      // its hash from that search.
      ASSERT_EQ(FindSentence(engine, added), oracle::FindSentence(engine.zdania, added))
          << "case: " << c.name << ", before appending " << j;
      AddSentence(engine, added);
      Tzdanie reordered = added;
      std::shuffle(reordered.begin(), reordered.begin() + WordCount(added), rng);
      for (const Tzdanie& query : {added, reordered, RandomSentence(rng)}) {
        const std::uint32_t expected = oracle::FindSentence(engine.zdania, query);
        ASSERT_EQ(FindSentence(engine, query), expected)
            << "case: " << c.name << ", after appending " << j;
        if (query == reordered && query != added && expected < engine.zdania.size() - 1) {
          ++found_lower;
        }
      }
    }
    EXPECT_GT(found_lower, 100) << "case: " << c.name;
  }
}

TEST(SentenceHash, RoomMadeAheadKeepsEverySentenceFindable) {
  // Room made at every few appends lands both between growths and while the
  // old table still drains, whose cells must all be moved first; appending
  // within the room made, and past it, must find the same as the scan.
  struct Case {
    const char* name;
    int every;         // appends between two reservations
    std::size_t room;  // sentences each makes room for
  };
  for (const Case& c : {Case{"often, a little", 7, 5}, Case{"seldom, much", 150, 400}}) {
    std::mt19937_64 rng(31);
    Tables tables;
    tables.slowa.resize(kVocabulary + 1);
    Engine engine = testing::EngineWith(std::move(tables));
    for (int j = 0; j < 1500; ++j) {
      if (j % c.every == 0) engine.ReserveSentences(c.room);
      const Tzdanie added = RandomSentence(rng);
      ASSERT_EQ(FindSentence(engine, added), oracle::FindSentence(engine.zdania, added))
          << "case: " << c.name << ", before appending " << j;
      AddSentence(engine, added);
      for (std::uint32_t k = 0; k < engine.zdania.size(); k += 97) {
        ASSERT_EQ(FindSentence(engine, engine.zdania[k]),
                  oracle::FindSentence(engine.zdania, engine.zdania[k]))
            << "case: " << c.name << ", sentence " << k << " after appending " << j;
      }
    }
  }
}

}  // namespace
}  // namespace gadak
