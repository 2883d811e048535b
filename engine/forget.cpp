#include "engine/forget.h"

#include <algorithm>
#include <vector>

namespace gadak {
namespace {

// What a removal does to the answer table, found before anything changes, so
// that making it and undoing it allocate nothing: the answers it erases from
// lists that keep some, and the entries it takes out whole. An entry taken out
// keeps its list untouched in the table's storage, to be put back as it was.
struct Removal {
  struct Edited {
    std::uint32_t entry;
    std::size_t first, last;  // its positions: positions[first .. last)
  };
  std::vector<Edited> edited;
  std::vector<std::uint32_t> positions;
  std::vector<std::uint32_t> dropped;  // ascending
  std::vector<AnswerTable::Slot> taken;
  std::size_t answers = 0;  // answers that go, in edited lists and dropped entries

  // Plans erasing `value` at `at` (ascending, not empty) from entry `e` of
  // `length` answers; an entry from 1 up left with none goes.
  void Erase(std::uint32_t e, std::size_t length, std::span<const std::uint32_t> at) {
    answers += at.size();
    if (e > 0 && at.size() == length) return Drop(e);
    edited.push_back({e, positions.size(), positions.size() + at.size()});
    positions.insert(positions.end(), at.begin(), at.end());
  }
  void Drop(std::uint32_t e) {
    dropped.push_back(e);
    taken.emplace_back();
  }

  std::span<const std::uint32_t> At(const Edited& e) const {
    return std::span(positions).subspan(e.first, e.last - e.first);
  }
  void Make(AnswerTable& odpowiedzi) {
    for (const Edited& e : edited) odpowiedzi.EraseAt(e.entry, At(e));
    odpowiedzi.RemoveEntries(dropped, taken);
  }
  void Undo(AnswerTable& odpowiedzi, std::uint32_t value) const {
    odpowiedzi.PutBackEntries(dropped, taken);
    for (const Edited& e : edited) odpowiedzi.InsertAt(e.entry, At(e), value);
  }
};

// The positions of `value` in `list`, into `at`.
void Find(std::span<const std::uint32_t> list, std::uint32_t value,
          std::vector<std::uint32_t>& at) {
  at.clear();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == value) at.push_back(static_cast<std::uint32_t>(i));
  }
}

// Applies `renumber` to every sentence number the entries hold.
template <typename Renumber>
void RenumberEntries(AnswerTable& odpowiedzi, Renumber renumber) {
  for (std::size_t e = 0; e < odpowiedzi.size(); ++e) {
    odpowiedzi.SetZdanie(e, renumber(odpowiedzi.ZdanieOf(e)));
    for (std::uint32_t& answer : odpowiedzi.Answers(e)) answer = renumber(answer);
  }
}

}  // namespace

std::size_t ForgetAnswer(Engine& engine, std::uint32_t k, std::uint32_t v, Repeats repeats) {
  const AnswerTable& odpowiedzi = engine.odpowiedzi;
  Removal removal;
  std::vector<std::uint32_t> at;
  if (repeats == Repeats::kAll) {
    for (std::size_t e = 1; e < odpowiedzi.size(); ++e) {
      if (odpowiedzi.ZdanieOf(e) != k) continue;
      const AnswerEntry entry = odpowiedzi[e];
      Find(entry.odp, v, at);
      if (!at.empty()) removal.Erase(static_cast<std::uint32_t>(e), entry.odp.size(), at);
    }
  } else {
    // The latest repeat: the last in the list of the last entry holding it.
    for (std::size_t e = odpowiedzi.size(); e-- > 1;) {
      const AnswerEntry entry = odpowiedzi[e];
      if (entry.zdanie != k) continue;
      const auto last = std::find(entry.odp.rbegin(), entry.odp.rend(), v);
      if (last == entry.odp.rend()) continue;
      at.assign(1, static_cast<std::uint32_t>(entry.odp.rend() - last - 1));
      removal.Erase(static_cast<std::uint32_t>(e), entry.odp.size(), at);
      break;
    }
  }
  if (removal.answers == 0) return 0;
  engine.EditTables([&](Tables& t) { removal.Make(t.odpowiedzi); },
                    [&](Tables& t) { removal.Undo(t.odpowiedzi, v); });
  return removal.answers;
}

void ForgetSentence(Engine& engine, std::uint32_t s) {
  const AnswerTable& odpowiedzi = engine.odpowiedzi;
  Removal removal;
  std::vector<std::uint32_t> at;
  // Entry 0 stays in place even when it answered `s`: emptied, answering 0.
  const bool empty_entry0 = !odpowiedzi.empty() && odpowiedzi.ZdanieOf(0) == s;
  for (std::size_t e = empty_entry0 ? 1 : 0; e < odpowiedzi.size(); ++e) {
    const AnswerEntry entry = odpowiedzi[e];
    if (entry.zdanie == s) {
      removal.Drop(static_cast<std::uint32_t>(e));
      continue;
    }
    Find(entry.odp, s, at);
    if (!at.empty()) removal.Erase(static_cast<std::uint32_t>(e), entry.odp.size(), at);
  }
  const Tzdanie sentence = engine.zdania[s];
  AnswerTable::Slot entry0{};
  // Numbers past `s` move down once `s` is gone from every list; going back,
  // every number from `s` up moves up before `s` is put back.
  const auto down = [s](std::uint32_t n) { return n > s ? n - 1 : n; };
  const auto up = [s](std::uint32_t n) { return n >= s ? n + 1 : n; };
  engine.EditTables(
      [&](Tables& t) {
        t.zdania.Erase(s);
        if (empty_entry0) entry0 = t.odpowiedzi.Exchange(0, AnswerTable::Empty(0));
        removal.Make(t.odpowiedzi);
        RenumberEntries(t.odpowiedzi, down);
      },
      [&](Tables& t) {
        RenumberEntries(t.odpowiedzi, up);
        removal.Undo(t.odpowiedzi, s);
        if (empty_entry0) t.odpowiedzi.Exchange(0, entry0);
        t.zdania.Insert(s, sentence);
      });
  if (engine.ostatnie == static_cast<std::int32_t>(s)) {
    engine.ostatnie = 0;
  } else if (engine.ostatnie > static_cast<std::int32_t>(s)) {
    --engine.ostatnie;
  }
}

}  // namespace gadak
