// One conversation turn and the unprompted remark.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/tables.h"

namespace gadak {

constexpr std::size_t kStockReplyCount = 16;
// The stock replies, Windows-1250. Entry 0 is always followed by the user's line.
extern const std::array<std::string_view, kStockReplyCount> odzywki;

// Whether a turn learns. A turn that does not changes no table: it answers the
// line as the known sentence it equals or resembles, and a line like none of
// them, as the stock reply, is not learnt. `ostatnie` still follows what was
// said (0 after a stock reply the tables do not hold). kNothingToAnswer learns
// as kOn does but files the line as an answer to nothing: the reply it would
// answer was taken back, and filing it there could teach that reply again.
enum class Learning { kOn, kOff, kNothingToAnswer };

// Where what the program said came from. Only an answer was taught, so only an
// answer can be forgotten: answer `answer` of sentence `key`, which entry
// `entry` of `odpowiedzi` holds. `key` is the sentence whose entry answered
// the line: the line itself for an exact key, a sentence like it for a loose
// one. The three numbers are 0 for anything but an answer, and hold for the
// tables as the turn left them.
struct Reply {
  enum class Kind { kNothing, kAnswer, kStockReply, kIdleRemark };
  Kind kind = Kind::kNothing;
  std::uint32_t entry = 0;
  std::uint32_t key = 0;
  std::uint32_t answer = 0;
  friend bool operator==(const Reply&, const Reply&) = default;
};

struct Turn {
  std::string line;  // the user's line lowered, for the input box
  Reply reply;       // never kNothing
};

// Reads the user's line, learns from it unless told not to, and replies:
// appends exactly two lines to `log`. An answer that only a damaged table could
// hold (an empty list, a sentence past the table) is passed over for a stock
// reply.
Turn Send(Engine& engine, std::string_view text, ChatLog& log, Learning learning = Learning::kOn);

// Says a random known sentence and makes it `ostatnie`: a kIdleRemark. With no
// sentences it says nothing, leaves `ostatnie` as it was and returns kNothing.
Reply IdleRemark(Engine& engine, ChatLog& log);

}  // namespace gadak
