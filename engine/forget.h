// Making the program forget what it should not have learnt: one answer of a
// sentence, or a whole sentence. Both edit the tables in place through
// Engine::EditTables, which rebuilds the indexes once, and neither copies the
// answer table: what they allocate follows what they remove. When memory runs
// out, either throws std::bad_alloc and the tables and `ostatnie` are as they
// were.
//
// Entry 0 of the answer table is never found by any lookup, so no removal moves
// another entry into its place or takes it away: entries from 1 up stay from 1
// up. Words stay even when no sentence uses them any more: removing one would
// renumber every sentence that uses a later word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/tables.h"

namespace gadak {

enum class Repeats { kAll, kOne };

// Forgets answer `v` of sentence `k` in the entries from 1 up that answer `k`:
// every repeat, or only the latest one (the last in the list of the last entry
// holding it). An entry from 1 up whose list this empties goes, and the entries
// after it move down by one, as if the answer had never been learnt. Returns
// how many answers went.
std::size_t ForgetAnswer(Engine& engine, std::uint32_t k, std::uint32_t v, Repeats repeats);

// Forgets sentence `s`: it leaves the sentence table, every entry answering it
// goes, and it goes from every list of answers; an entry from 1 up whose list
// that empties goes too. Every sentence number above `s` (in the entries, their
// lists and `ostatnie`) moves down by one, including numbers past the table,
// which stay past it. Entry 0 stays in place: emptied, answering sentence 0,
// when it answered `s`. `ostatnie` at `s` becomes 0, as at start-up.
// REQUIRES: 0 < s < engine.zdania.size().
void ForgetSentence(Engine& engine, std::uint32_t s);

}  // namespace gadak
