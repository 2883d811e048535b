#include "engine/forget.h"

#include <algorithm>
#include <utility>

namespace gadak {
namespace {

// Applies `edit` to every entry and removes, keeping the order of the rest,
// those it returns false for and those from 1 up whose lists it empties.
// Entry 0 is never removed: `edit` must keep it.
template <typename Edit>
void EditEntries(std::vector<Todpowiedz>& odpowiedzi, Edit edit) {
  std::size_t kept = 0;
  for (std::size_t e = 0; e < odpowiedzi.size(); ++e) {
    Todpowiedz& entry = odpowiedzi[e];
    const bool was_empty = entry.odp.empty();
    const bool keep = edit(entry, e) && (e == 0 || was_empty || !entry.odp.empty());
    if (!keep) continue;
    if (kept != e) odpowiedzi[kept] = std::move(entry);
    ++kept;
  }
  odpowiedzi.resize(kept);
}

}  // namespace

std::size_t ForgetAnswer(Engine& engine, std::uint32_t k, std::uint32_t v, Repeats repeats) {
  Tables tables = engine.TakeTables();
  std::vector<Todpowiedz>& odpowiedzi = tables.odpowiedzi;
  const auto holds = [&](const Todpowiedz& entry) {
    return entry.zdanie == k && std::find(entry.odp.begin(), entry.odp.end(), v) != entry.odp.end();
  };
  // With one repeat to go, the last entry holding it is the one edited.
  std::size_t latest = odpowiedzi.size();
  for (std::size_t e = odpowiedzi.size(); repeats == Repeats::kOne && e-- > 1;) {
    if (holds(odpowiedzi[e])) {
      latest = e;
      break;
    }
  }
  std::size_t removed = 0;
  EditEntries(odpowiedzi, [&](Todpowiedz& entry, std::size_t e) {
    if (e == 0 || entry.zdanie != k) return true;
    if (repeats == Repeats::kAll) {
      removed += std::erase(entry.odp, v);
    } else if (e == latest) {
      entry.odp.erase(std::next(std::find(entry.odp.rbegin(), entry.odp.rend(), v)).base());
      removed = 1;
    }
    return true;
  });
  engine.ReplaceTables(std::move(tables));
  return removed;
}

void ForgetSentence(Engine& engine, std::uint32_t s) {
  Tables tables = engine.TakeTables();
  tables.zdania.erase(tables.zdania.begin() + s);
  const auto renumbered = [s](std::uint32_t n) { return n > s ? n - 1 : n; };
  EditEntries(tables.odpowiedzi, [&](Todpowiedz& entry, std::size_t e) {
    if (entry.zdanie == s) {
      if (e > 0) return false;
      entry = Todpowiedz{};
      return true;
    }
    entry.zdanie = renumbered(entry.zdanie);
    std::erase(entry.odp, s);
    for (std::uint32_t& answer : entry.odp) answer = renumbered(answer);
    return true;
  });
  engine.ReplaceTables(std::move(tables));
  if (engine.ostatnie == static_cast<std::int32_t>(s)) {
    engine.ostatnie = 0;
  } else if (engine.ostatnie > static_cast<std::int32_t>(s)) {
    --engine.ostatnie;
  }
}

}  // namespace gadak
