// The indexed engine against the plain scans of tests/oracle.h while it talks:
// the real turn runs on grown and on damaged tables, with reloads between, and
// after every step each lookup a turn makes is checked on the tables as they
// now stand. The indexes are kept up to date turn by turn, so this is where a
// fault in keeping them current shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/turn.h"
#include "tests/engine_support.h"
#include "tests/lookup_check.h"
#include "tests/random_tables.h"

namespace gadak {
namespace {

using testing::LookupCounts;
using testing::RandomLine;
using testing::RandomTables;
using testing::VectorLog;

class Conversations : public ::testing::Test {
 protected:
  // A reload of what the engine knows, sometimes cut short as a damaged file
  // would leave it.
  void Reload() {
    Tables t = testing::TablesOf(engine_);
    const auto cut = [&](auto& table) {
      if (!table.empty() && rng_() % 3 == 0) table.resize(rng_() % table.size());
    };
    cut(t.slowa);
    cut(t.zdania);
    cut(t.odpowiedzi);
    engine_.ReplaceTables(std::move(t));
    engine_.ostatnie = 0;
  }

  // One turn or idle remark, drawing from the conversation's own generator.
  void Step() {
    engine_.random.SetScript([this](std::uint64_t n) { return draws_() % n; });
    VectorLog log;
    if (rng_() % 10 == 0) {
      IdleRemark(engine_, log);
      ++idle_remarks_;
    } else {
      Send(engine_, RandomLine(rng_), log);
      if (!IsStockReply(log.lines.at(1))) ++answered_;
    }
  }

  // The lookups of the next turn, on the tables as they stand.
  void CheckLookups(const std::string& where) {
    testing::ExpectWordLookupsAgree(engine_, testing::kLineVocabulary, where);
    testing::ExpectNextTurnLookupsAgree(engine_, rng_, counts_, where);
  }

  static bool IsStockReply(const std::string& line) {
    for (std::string_view reply : odzywki) {
      if (line.starts_with(reply)) return true;
    }
    return false;
  }

  void Converse(std::uint64_t seed, Tables start, int turns) {
    rng_.seed(seed);
    draws_.seed(seed * 31);
    engine_.ReplaceTables(std::move(start));
    engine_.ostatnie = 0;
    for (int turn = 0; turn < turns && !HasFailure(); ++turn) {
      if (rng_() % 40 == 0) {
        Reload();
        ++reloads_;
      }
      Step();
      CheckLookups("seed " + std::to_string(seed) + ", turn " + std::to_string(turn));
    }
    longest_answer_table_ = std::max(longest_answer_table_, engine_.odpowiedzi.size());
  }

  Engine engine_;
  std::mt19937_64 rng_, draws_;
  LookupCounts counts_;
  int idle_remarks_ = 0, reloads_ = 0, answered_ = 0;
  std::size_t longest_answer_table_ = 0;
};

TEST_F(Conversations, FromEmptyKnowledgeLookupsAgreeTurnByTurn) {
  for (std::uint64_t seed = 1; seed <= 2000 && !HasFailure(); ++seed) {
    Tables empty;
    if (seed % 2 == 0) empty.slowa = testing::Words({});  // else as after a file with no words
    Converse(seed, std::move(empty), 120);
  }
  EXPECT_GT(answered_, 20000) << "replies drawn from the answer table";
  EXPECT_GT(idle_remarks_, 10000);
  EXPECT_GT(reloads_, 2000);
  EXPECT_GT(counts_.similar_sentences, 20000);
  EXPECT_GT(counts_.similar_keys, 20000);
}

TEST_F(Conversations, OnDamagedTablesPastTheToleranceWrapLookupsAgreeTurnByTurn) {
  for (std::uint64_t seed = 1000; seed < 1400 && !HasFailure(); ++seed) {
    std::mt19937_64 tables_rng(seed * 7919);
    Converse(seed, RandomTables(tables_rng), 60);
  }
  EXPECT_GT(answered_, 3000);
  EXPECT_GT(longest_answer_table_, 300u);
  EXPECT_GT(counts_.wrapped_keys, 1000);
}

}  // namespace
}  // namespace gadak
