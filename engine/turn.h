// One conversation turn and the unprompted remark.
#pragma once

#include <array>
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
// said (0 after a stock reply the tables do not hold).
enum class Learning { kOn, kOff };

// Reads the user's line, learns from it unless told not to, and replies:
// appends exactly two lines to `log` and returns the lowered line for the
// input box. An answer that only a damaged table could hold (an empty list, a
// sentence past the table) is passed over for a stock reply.
std::string Send(Engine& engine, std::string_view text, ChatLog& log,
                 Learning learning = Learning::kOn);

// Says a random known sentence and makes it `ostatnie`; with no sentences it
// says nothing and leaves `ostatnie` as it was.
void IdleRemark(Engine& engine, ChatLog& log);

}  // namespace gadak
