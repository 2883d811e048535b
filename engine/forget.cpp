#include "engine/forget.h"

#include <algorithm>
#include <utility>

namespace gadak {
namespace {

// Applies `edit` to a copy of every entry and keeps, in order, all but those
// it returns false for and those from 1 up whose lists it empties. Entry 0 is
// never removed: `edit` must keep it.
template <typename Edit>
void EditEntries(AnswerTable& odpowiedzi, Edit edit) {
  std::size_t answers = 0;
  for (const AnswerEntry entry : odpowiedzi) answers += entry.odp.size();
  AnswerTable edited;
  edited.Reserve(answers);
  Todpowiedz entry;
  for (std::size_t e = 0; e < odpowiedzi.size(); ++e) {
    const AnswerEntry held = odpowiedzi[e];
    entry.zdanie = held.zdanie;
    entry.odp.assign(held.odp.begin(), held.odp.end());
    const bool was_empty = entry.odp.empty();
    const bool keep = edit(entry, e) && (e == 0 || was_empty || !entry.odp.empty());
    if (keep) edited.push_back(entry);
  }
  odpowiedzi = std::move(edited);
}

}  // namespace

std::size_t ForgetAnswer(Engine& engine, std::uint32_t k, std::uint32_t v, Repeats repeats) {
  Tables tables = engine.TakeTables();
  AnswerTable& odpowiedzi = tables.odpowiedzi;
  const auto holds = [&](const AnswerEntry entry) {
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
  tables.zdania.Erase(s);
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
