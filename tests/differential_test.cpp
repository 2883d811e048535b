// The indexed engine against the straightforward one (tests/oracle.h): given
// the same draws, both must ask for the same ranges, say the same lines and end
// with the same tables and `ostatnie`, on grown and on damaged tables alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/answers.h"
#include "engine/index.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "tests/engine_support.h"
#include "tests/oracle.h"
#include "tests/random_tables.h"

namespace gadak {
namespace {

using testing::RandomLine;
using testing::RandomTables;
using testing::Tables;
using testing::VectorLog;

// Every draw of the indexed engine comes from one seeded generator and is
// replayed to the oracle; both record the n they asked for.
struct SharedDraws {
  std::mt19937_64 generator;
  std::vector<std::uint64_t> asked, values, oracle_asked;
  std::size_t replayed = 0;

  void Clear() {
    asked.clear();
    values.clear();
    oracle_asked.clear();
    replayed = 0;
  }
};

void Connect(Engine& fast, oracle::Engine& slow, const std::shared_ptr<SharedDraws>& draws) {
  fast.random.SetScript([draws](std::uint64_t n) {
    const std::uint64_t value = draws->generator() % n;
    draws->asked.push_back(n);
    draws->values.push_back(value);
    return value;
  });
  slow.random.SetScript([draws](std::uint64_t n) {
    draws->oracle_asked.push_back(n);
    return draws->replayed < draws->values.size() ? draws->values[draws->replayed++] : 0;
  });
}

class Conversations : public ::testing::Test {
 protected:
  void Load(const Tables& t) {
    fast_.slowa = t.slowa;
    fast_.zdania = t.zdania;
    fast_.odpowiedzi = t.odpowiedzi;
    fast_.ostatnie = 0;
    RebuildIndexes(fast_);
    slow_.slowa = t.slowa;
    slow_.zdania = t.zdania;
    slow_.odpowiedzi = t.odpowiedzi;
    slow_.ostatnie = 0;
  }

  // A reload of what the engine knows, sometimes cut short as a damaged file
  // would leave it.
  void Reload(std::mt19937_64& rng) {
    Tables t{fast_.slowa, fast_.zdania, fast_.odpowiedzi};
    const auto cut = [&](auto& table) {
      if (!table.empty() && rng() % 3 == 0) table.resize(rng() % table.size());
    };
    cut(t.slowa);
    cut(t.zdania);
    cut(t.odpowiedzi);
    Load(t);
  }

  // One step of both engines; false once they disagree.
  bool Step(std::mt19937_64& rng, const std::string& where) {
    draws_->Clear();
    VectorLog fast_log, slow_log;
    if (rng() % 10 == 0) {
      IdleRemark(fast_, fast_log);
      oracle::IdleRemark(slow_, slow_log);
      ++idle_remarks_;
    } else {
      const std::string line = RandomLine(rng);
      Send(fast_, line, fast_log);
      oracle::Send(slow_, line, slow_log);
      if (slow_log.lines.size() == 2 && !IsStockReply(slow_log.lines[1])) ++answered_;
    }
    EXPECT_EQ(draws_->asked, draws_->oracle_asked) << where;
    EXPECT_EQ(fast_log.lines, slow_log.lines) << where;
    EXPECT_EQ(fast_.slowa, slow_.slowa) << where;
    EXPECT_EQ(fast_.zdania, slow_.zdania) << where;
    EXPECT_EQ(fast_.odpowiedzi, slow_.odpowiedzi) << where;
    EXPECT_EQ(fast_.ostatnie, slow_.ostatnie) << where;
    return !HasFailure();
  }

  static bool IsStockReply(const std::string& line) {
    for (std::string_view reply : odzywki) {
      if (line.starts_with(reply)) return true;
    }
    return false;
  }

  void Converse(std::uint64_t seed, const Tables& start, int turns) {
    std::mt19937_64 rng(seed);
    draws_->generator.seed(seed);
    Load(start);
    for (int turn = 0; turn < turns; ++turn) {
      if (rng() % 40 == 0) {
        Reload(rng);
        ++reloads_;
      }
      if (!Step(rng, "seed " + std::to_string(seed) + ", turn " + std::to_string(turn))) return;
    }
    longest_answer_table_ = std::max(longest_answer_table_, fast_.odpowiedzi.size());
  }

  void SetUp() override { Connect(fast_, slow_, draws_); }

  Engine fast_;
  oracle::Engine slow_;
  std::shared_ptr<SharedDraws> draws_ = std::make_shared<SharedDraws>();
  int idle_remarks_ = 0, reloads_ = 0, answered_ = 0;
  std::size_t longest_answer_table_ = 0;
};

TEST_F(Conversations, FromEmptyKnowledgeAgreeTurnByTurn) {
  for (std::uint64_t seed = 1; seed <= 2000 && !HasFailure(); ++seed) {
    Tables empty;
    if (seed % 2 == 0) empty.slowa = testing::Words({});  // else as after a file with no words
    Converse(seed, empty, 120);
  }
  EXPECT_GT(answered_, 20000) << "replies drawn from the answer table";
  EXPECT_GT(idle_remarks_, 10000);
  EXPECT_GT(reloads_, 2000);
}

TEST_F(Conversations, OnDamagedTablesPastTheToleranceWrapAgreeTurnByTurn) {
  for (std::uint64_t seed = 1000; seed < 1400 && !HasFailure(); ++seed) {
    std::mt19937_64 rng(seed * 7919);
    Converse(seed, RandomTables(rng), 60);
  }
  EXPECT_GT(answered_, 3000);
  EXPECT_GT(longest_answer_table_, 300u);
}

}  // namespace
}  // namespace gadak
