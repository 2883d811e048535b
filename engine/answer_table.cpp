#include "engine/answer_table.h"

#include "engine/large_pages.h"

namespace gadak {

AnswerTable::AnswerTable(std::span<const Todpowiedz> entries) {
  // Counting all answers first gives the shared array room for every list, so none of them starts
  // as a list of its own.
  std::size_t answers = 0;
  for (const Todpowiedz& entry : entries) answers += entry.odp.size();
  Reserve(answers);
  for (const Todpowiedz& entry : entries) push_back(entry);
}

AnswerTable::Where AnswerTable::Locate(std::size_t e) const {
  const std::uint32_t start = places_[e].start;
  const std::uint8_t count = counts_[e];
  if (count == kOwnList) return {true, start, 0};
  if (count == kLongSlice) return {false, long_[start].start, long_[start].count};
  return {false, start, count};
}

AnswerEntry AnswerTable::operator[](std::size_t e) const {
  const Where where = Locate(e);
  if (where.own) return {ZdanieOf(e), grown_[where.at]};
  return {ZdanieOf(e), std::span(values_).subspan(where.at, where.count)};
}

void AnswerTable::Reserve(std::size_t answers) { ReserveLarge(values_, answers); }

void AnswerTable::clear() {
  places_.clear();
  counts_.clear();
  values_.clear();
  long_.clear();
  grown_.clear();
}

void AnswerTable::AppendSlot(Slot slot) {
  // Both grow by a segment at the same entry, so only the second can fail
  // after the first has grown.
  counts_.push_back(slot.count);
  try {
    places_.push_back({slot.zdanie, slot.start});
  } catch (...) {
    counts_.resize(places_.size());
    throw;
  }
}

void AnswerTable::push_back(std::uint32_t zdanie, std::span<const std::uint32_t> odp) {
  const auto start = static_cast<std::uint32_t>(values_.size());
  if (values_.capacity() - values_.size() >= odp.size()) {
    if (odp.size() <= kLongest) {
      AppendSlot({zdanie, start, static_cast<std::uint8_t>(odp.size())});
    } else {
      // The record first: a slot is never left pointing past long_.
      long_.push_back({start, static_cast<std::uint32_t>(odp.size())});
      AppendSlot({zdanie, static_cast<std::uint32_t>(long_.size() - 1), kLongSlice});
    }
    values_.insert(values_.end(), odp.begin(), odp.end());
    return;
  }
  AppendSlot({zdanie, static_cast<std::uint32_t>(grown_.size()), kOwnList});
  grown_.emplace_back(odp.begin(), odp.end());
}

void AnswerTable::SetSliceCount(std::size_t e, std::uint32_t count) {
  if (counts_[e] == kLongSlice) {
    long_[places_[e].start].count = count;
  } else {
    counts_[e] = static_cast<std::uint8_t>(count);
  }
}

void AnswerTable::AppendAnswer(std::size_t e, std::uint32_t value) {
  const Where where = Locate(e);
  if (where.own) {
    grown_[where.at].push_back(value);
    return;
  }
  // A slice at the end of the shared array grows in place while there is
  // room, and while its length fits where it is kept.
  if (where.at + std::size_t{where.count} == values_.size() &&
      values_.size() < values_.capacity() && (counts_[e] == kLongSlice || where.count < kLongest)) {
    values_.push_back(value);
    SetSliceCount(e, where.count + 1);
    return;
  }
  std::vector<std::uint32_t>& list =
      grown_.emplace_back(values_.begin() + where.at, values_.begin() + where.at + where.count);
  list.push_back(value);
  places_[e].start = static_cast<std::uint32_t>(grown_.size() - 1);
  counts_[e] = kOwnList;
}

void AnswerTable::PopAnswer(std::size_t e) {
  const Where where = Locate(e);
  if (where.own) {
    grown_[where.at].pop_back();
    return;
  }
  if (where.at + std::size_t{where.count} == values_.size()) values_.pop_back();
  SetSliceCount(e, where.count - 1);
}

void AnswerTable::PopEntry() {
  const std::size_t e = size() - 1;
  const Slot slot = SlotOf(e);
  const Where where = Locate(e);
  resize(e);
  // The last list made gives its room back; another stays, unread.
  if (where.own) {
    if (where.at + std::size_t{1} == grown_.size()) grown_.pop_back();
    return;
  }
  if (where.at + std::size_t{where.count} == values_.size()) values_.resize(where.at);
  if (slot.count == kLongSlice && slot.start + std::size_t{1} == long_.size()) long_.pop_back();
}

std::span<std::uint32_t> AnswerTable::Answers(std::size_t e) {
  const Where where = Locate(e);
  if (where.own) return grown_[where.at];
  return std::span(values_).subspan(where.at, where.count);
}

void AnswerTable::EraseAt(std::size_t e, std::span<const std::uint32_t> positions) {
  const std::span<std::uint32_t> list = Answers(e);
  std::size_t kept = 0;
  for (std::size_t i = 0, next = 0; i < list.size(); ++i) {
    if (next < positions.size() && positions[next] == i) {
      ++next;
    } else {
      list[kept++] = list[i];
    }
  }
  const Where where = Locate(e);
  if (where.own) {
    grown_[where.at].resize(kept);
  } else {
    SetSliceCount(e, static_cast<std::uint32_t>(kept));
  }
}

void AnswerTable::InsertAt(std::size_t e, std::span<const std::uint32_t> positions,
                           std::uint32_t value) {
  const Where where = Locate(e);
  const std::size_t kept = Answers(e).size();
  // The list had this length before EraseAt, so its room still holds it:
  // a slice's values are its own, and a vector keeps its capacity.
  if (where.own) {
    grown_[where.at].resize(kept + positions.size());
  } else {
    SetSliceCount(e, static_cast<std::uint32_t>(kept + positions.size()));
  }
  const std::span<std::uint32_t> list = Answers(e);
  // From the back, so that each kept answer moves up before its place is filled.
  std::size_t from = kept, next = positions.size();
  for (std::size_t i = list.size(); i-- > 0;) {
    if (next > 0 && positions[next - 1] == i) {
      list[i] = value;
      --next;
    } else {
      list[i] = list[--from];
    }
  }
}

AnswerTable::Slot AnswerTable::Exchange(std::size_t e, Slot slot) {
  const Slot old = SlotOf(e);
  Put(e, slot);
  return old;
}

void AnswerTable::RemoveEntries(std::span<const std::uint32_t> drop, std::span<Slot> taken) {
  if (drop.empty()) return;
  std::size_t kept = drop.front();
  for (std::size_t e = drop.front(), next = 0; e < size(); ++e) {
    if (next < drop.size() && drop[next] == e) {
      taken[next++] = SlotOf(e);
    } else {
      Put(kept++, SlotOf(e));
    }
  }
  resize(kept);
}

void AnswerTable::PutBackEntries(std::span<const std::uint32_t> drop, std::span<const Slot> taken) {
  if (drop.empty()) return;
  const std::size_t kept = size();
  // The segments the entries filled are still there: growing back allocates nothing.
  resize(kept + drop.size());
  std::size_t from = kept, next = drop.size();
  for (std::size_t e = size(); e-- > drop.front();) {
    if (next > 0 && drop[next - 1] == e) {
      Put(e, taken[--next]);
    } else {
      Put(e, SlotOf(--from));
    }
  }
}

bool operator==(const AnswerTable& a, const AnswerTable& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t e = 0; e < a.size(); ++e) {
    // Compares contents, so a slice equals a list of its own with the same answers.
    if (!(a[e] == b[e])) return false;
  }
  return true;
}

}  // namespace gadak
