// What a turn says it drew, against the plain scans of tests/oracle.h: for
// every reply of random conversations, learning and not, on grown and on
// damaged tables, the entry and the answer the turn names are the ones the
// scans find with the same draws; and once that answer is forgotten, the same
// line draws it again only from another sentence's entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/code_page.h"
#include "engine/forget.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "tests/engine_support.h"
#include "tests/oracle.h"
#include "tests/random_tables.h"

namespace gadak {
namespace {

using Kind = Reply::Kind;

}  // namespace

void PrintTo(const Reply& reply, std::ostream* out) {
  *out << "{kind " << static_cast<int>(reply.kind) << ", entry " << reply.entry << ", key "
       << reply.key << ", answer " << reply.answer << "}";
}

namespace {

// The draws one step made, Random(n) giving `value`, handed out in order.
class DrawsMade {
 public:
  struct Draw {
    std::uint64_t n, value;
  };
  std::vector<Draw> made;

  // The next draw, which must have been among `n`. REQUIRES: n > 0.
  std::uint64_t Next(std::uint64_t n, const std::string& where) {
    if (next_ >= made.size()) {
      ADD_FAILURE() << where << ": the turn drew nothing among " << n;
      return 0;
    }
    const Draw draw = made[next_++];
    EXPECT_EQ(draw.n, n) << where << ", draw " << next_;
    return draw.value % n;
  }
  bool AllUsed() const { return next_ == made.size(); }

 private:
  std::size_t next_ = 0;
};

struct PlainReply {
  Reply reply;
  bool loose_key = false;
};

// The reply the plain scans draw for the line `q`: `before` is the sentence
// table before the turn, `seen` and `odpowiedzi` the tables its lookups saw.
PlainReply ReadReply(const SentenceTable& before, const SentenceTable& seen,
                     const AnswerTable& odpowiedzi, const Tzdanie& q, DrawsMade& draws,
                     const std::string& where) {
  const auto stock = [&] {
    draws.Next(kStockReplyCount, where + ", stock reply");
    return PlainReply{{Kind::kStockReply}};
  };
  // The sentence the line is taken as: itself, one it resembles, or, new, itself
  // once learnt.
  std::uint32_t a = oracle::FindSentence(before, q);
  if (a == before.size()) {
    if (!oracle::SimilarSentences(before, q).list.empty()) {
      // A learning turn has filed the line before it draws among its like.
      const oracle::Candidates similar = oracle::SimilarSentences(seen, q);
      a = similar.list[draws.Next(similar.list.size(), where + ", similar sentence")];
    } else {
      a = oracle::FindSentence(seen, q);
    }
  }
  if (a >= seen.size()) return stock();
  PlainReply plain;
  std::uint32_t e = oracle::FindKey(odpowiedzi, a);
  if (e == odpowiedzi.size()) {
    const oracle::Candidates keys = oracle::SimilarKeys(seen, odpowiedzi, a);
    if (keys.list.empty()) return stock();
    e = keys.list[draws.Next(keys.list.size(), where + ", similar key")];
    plain.loose_key = true;
  }
  const AnswerEntry entry = odpowiedzi[e];
  if (entry.odp.empty()) return stock();
  const std::uint32_t r = entry.odp[draws.Next(entry.odp.size(), where + ", answer")];
  if (r >= seen.size()) return stock();
  plain.reply = {Kind::kAnswer, e, entry.zdanie, r};
  return plain;
}

struct Seen {
  int exact_keys = 0, loose_keys = 0, stock_replies = 0, idle_remarks = 0;
  int forgotten = 0, drawn_again_elsewhere = 0;
};

class Replies {
 public:
  Replies(std::uint64_t seed, Tables start)
      : seed_(seed), rng_(seed), draws_rng_(seed * 31), engine_(testing::EngineWith(start)) {}

  // A turn of `line`, its reply checked against the plain reading.
  Reply Turn(const std::string& line, Learning learning, const std::string& where) {
    // The line split as the turn splits it; a learning turn learns its words
    // first, a word cut to 20 letters anew each time.
    Engine copy = testing::EngineWith(testing::TablesOf(engine_));
    const Tzdanie q = learning != Learning::kOff ? Tokenize(copy, LowerCaseAscii(line))
                                                 : TokenizeKnown(copy, LowerCaseAscii(line));
    const SentenceTable& before = copy.zdania;
    testing::VectorLog log;
    DrawsMade& draws = Record();
    const gadak::Turn turn = Send(engine_, line, log, learning);
    // Learning appends, and only the line's sentence comes before the lookups;
    // a stock reply's sentence comes after them.
    SentenceTable seen = engine_.zdania;
    const bool line_was_new = oracle::FindSentence(before, q) == before.size();
    seen.resize(learning != Learning::kOff && line_was_new ? before.size() + 1 : before.size());
    const PlainReply plain = ReadReply(before, seen, engine_.odpowiedzi, q, draws, where);
    EXPECT_EQ(turn.reply, plain.reply) << where << ", line «" << line << "»";
    EXPECT_TRUE(draws.AllUsed()) << where << ", line «" << line << "»"
                                 << (learning != Learning::kOff ? ", learning" : "");
    if (plain.reply.kind == Kind::kAnswer) {
      EXPECT_EQ(log.lines.at(1), RenderSentence(engine_, engine_.zdania[plain.reply.answer]))
          << where;
      EXPECT_EQ(engine_.ostatnie, static_cast<std::int32_t>(plain.reply.answer)) << where;
      ++(plain.loose_key ? seen_.loose_keys : seen_.exact_keys);
    } else {
      ++seen_.stock_replies;
    }
    return turn.reply;
  }

  void Idle(const std::string& where) {
    testing::VectorLog log;
    DrawsMade& draws = Record();
    const Reply reply = IdleRemark(engine_, log);
    if (engine_.zdania.empty()) {
      EXPECT_EQ(reply, Reply{}) << where;
      EXPECT_TRUE(log.lines.empty()) << where;
      return;
    }
    const std::uint64_t said = draws.Next(engine_.zdania.size(), where + ", idle remark");
    EXPECT_EQ(reply, Reply{Kind::kIdleRemark}) << where;
    EXPECT_EQ(log.lines, std::vector<std::string>{RenderSentence(engine_, engine_.zdania[said])})
        << where;
    ++seen_.idle_remarks;
  }

  // Forgets `wrong` every time it was taught, then says `line` again, as the
  // window does: a learning turn files it as an answer to nothing.
  void ForgetAndRepeat(const Reply& wrong, const std::string& line, Learning learning,
                       const std::string& where) {
    EXPECT_GT(ForgetAnswer(engine_, wrong.key, wrong.answer, Repeats::kAll), 0u) << where;
    ++seen_.forgotten;
    const AnswerTable answers = engine_.odpowiedzi;
    const Reply again =
        Turn(line, learning == Learning::kOff ? learning : Learning::kNothingToAnswer,
             where + ", again");
    EXPECT_EQ(engine_.odpowiedzi, answers) << where << ", again";
    if (again.kind != Kind::kAnswer || again.answer != wrong.answer) return;
    EXPECT_NE(again.key, wrong.key) << where << ": drawn again from the sentence it left";
    ++seen_.drawn_again_elsewhere;
  }

  void Converse(int steps, Seen& seen) {
    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
      const std::string where = "seed " + std::to_string(seed_) + ", step " + std::to_string(step);
      if (rng_() % 10 == 0) {
        Idle(where);
        continue;
      }
      const Learning learning = rng_() % 4 == 0 ? Learning::kOff : Learning::kOn;
      const std::string line = testing::RandomLine(rng_);
      const Reply reply = Turn(line, learning, where);
      if (reply.kind == Kind::kAnswer && rng_() % 2 == 0) {
        ForgetAndRepeat(reply, line, learning, where);
      }
    }
    seen.exact_keys += seen_.exact_keys;
    seen.loose_keys += seen_.loose_keys;
    seen.stock_replies += seen_.stock_replies;
    seen.idle_remarks += seen_.idle_remarks;
    seen.forgotten += seen_.forgotten;
    seen.drawn_again_elsewhere += seen_.drawn_again_elsewhere;
  }

 private:
  // From now on every draw is random and noted in what this returns.
  DrawsMade& Record() {
    made_ = {};
    engine_.random.SetScript([this](std::uint64_t n) {
      const std::uint64_t value = draws_rng_() % n;
      made_.made.push_back({n, value});
      return value;
    });
    return made_;
  }

  std::uint64_t seed_;
  std::mt19937_64 rng_, draws_rng_;
  Engine engine_;
  DrawsMade made_;
  Seen seen_;
};

TEST(ReplyDifferential, FromEmptyKnowledgeEveryReplyNamesWhatTheScansDraw) {
  Seen seen;
  for (std::uint64_t seed = 1; seed <= 80 && !::testing::Test::HasFailure(); ++seed) {
    Replies(seed, {}).Converse(120, seen);
  }
  EXPECT_GT(seen.exact_keys, 800);
  EXPECT_GT(seen.loose_keys, 4000);
  EXPECT_GT(seen.stock_replies, 3000);
  EXPECT_GT(seen.idle_remarks, 700);
  EXPECT_GT(seen.forgotten, 2000);
  EXPECT_GT(seen.drawn_again_elsewhere, 20);
}

// Lists that are empty or name sentences past the table fall back to a stock
// reply; the turn must then name no answer.
TEST(ReplyDifferential, OnDamagedTablesEveryReplyNamesWhatTheScansDraw) {
  Seen seen;
  for (std::uint64_t seed = 3000; seed < 3006 && !::testing::Test::HasFailure(); ++seed) {
    std::mt19937_64 tables_rng(seed * 7919);
    Replies(seed, testing::RandomTables(tables_rng)).Converse(60, seen);
  }
  EXPECT_GT(seen.exact_keys, 150);
  EXPECT_GT(seen.loose_keys, 100);
  EXPECT_GT(seen.stock_replies, 30);
  EXPECT_GT(seen.forgotten, 100);
}

}  // namespace
}  // namespace gadak
