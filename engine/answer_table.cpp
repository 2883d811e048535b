/*
 * Keeps each entry as a small slot that names either a slice of one shared array or a list of its
 * own in a deque. Appends use the shared array only while its capacity lasts, so they never make
 * it regrow, and a list that cannot grow in place moves out for good. The edits for forgetting
 * come in pairs, EraseAt with InsertAt and RemoveEntries with PutBackEntries, and each undo needs
 * the lists and slots as its partner left them.
 */
#include "engine/answer_table.h"

#include <utility>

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

AnswerEntry AnswerTable::operator[](std::size_t e) const {
  const Slot& slot = slots_[e];
  if (slot.count == kOwnList) return {slot.zdanie, grown_[slot.start]};
  return {slot.zdanie, std::span(values_).subspan(slot.start, slot.count)};
}

void AnswerTable::Reserve(std::size_t answers) { ReserveLarge(values_, answers); }

void AnswerTable::clear() {
  slots_.clear();
  values_.clear();
  grown_.clear();
}

void AnswerTable::push_back(std::uint32_t zdanie, std::span<const std::uint32_t> odp) {
  // With a capacity of 10 and 8 values held, a list of 2 becomes the slice {8, 2}, while a list of
  // 3 goes to grown_. An empty list fits even when the array is full.
  if (values_.capacity() - values_.size() >= odp.size()) {
    slots_.push_back({zdanie, static_cast<std::uint32_t>(values_.size()),
                      static_cast<std::uint32_t>(odp.size())});
    values_.insert(values_.end(), odp.begin(), odp.end());
    return;
  }
  slots_.push_back({zdanie, static_cast<std::uint32_t>(grown_.size()), kOwnList});
  grown_.emplace_back(odp.begin(), odp.end());
}

void AnswerTable::AppendAnswer(std::size_t e, std::uint32_t value) {
  Slot& slot = slots_[e];
  if (slot.count == kOwnList) {
    grown_[slot.start].push_back(value);
    return;
  }
  // A slice at the end of the shared array grows in place while there is room.
  if (slot.start + std::size_t{slot.count} == values_.size() &&
      values_.size() < values_.capacity()) {
    values_.push_back(value);
    ++slot.count;
    return;
  }
  // For a slice {5, 3}, values 5 to 7 are copied out and stay behind as a gap, since closing it
  // would shift the slices after it.
  std::vector<std::uint32_t>& list =
      grown_.emplace_back(values_.begin() + slot.start, values_.begin() + slot.start + slot.count);
  list.push_back(value);
  slot.start = static_cast<std::uint32_t>(grown_.size() - 1);
  slot.count = kOwnList;
}

void AnswerTable::PopAnswer(std::size_t e) {
  Slot& slot = slots_[e];
  if (slot.count == kOwnList) {
    grown_[slot.start].pop_back();
    return;
  }
  // Only a slice that ends the array can give its room back; elsewhere the count alone falls.
  if (slot.start + std::size_t{slot.count} == values_.size()) values_.pop_back();
  --slot.count;
}

void AnswerTable::PopEntry() {
  // Copied rather than referenced, because the resize below drops the record.
  const Slot slot = slots_[size() - 1];
  slots_.resize(size() - 1);
  // The last list made gives its room back; another stays, unread.
  if (slot.count == kOwnList) {
    if (slot.start + std::size_t{1} == grown_.size()) grown_.pop_back();
  } else if (slot.start + std::size_t{slot.count} == values_.size()) {
    values_.resize(slot.start);
  }
}

std::span<std::uint32_t> AnswerTable::Answers(std::size_t e) {
  const Slot& slot = slots_[e];
  if (slot.count == kOwnList) return grown_[slot.start];
  return std::span(values_).subspan(slot.start, slot.count);
}

void AnswerTable::EraseAt(std::size_t e, std::span<const std::uint32_t> positions) {
  const std::span<std::uint32_t> list = Answers(e);
  std::size_t kept = 0;
  // Kept answers move down in place, the write position never passing the read one: [7, 9, 7, 4]
  // without positions {0, 2} becomes [9, 4].
  for (std::size_t i = 0, next = 0; i < list.size(); ++i) {
    if (next < positions.size() && positions[next] == i) {
      ++next;
    } else {
      list[kept++] = list[i];
    }
  }
  Slot& slot = slots_[e];
  if (slot.count == kOwnList) {
    grown_[slot.start].resize(kept);
  } else {
    slot.count = static_cast<std::uint32_t>(kept);
  }
}

void AnswerTable::InsertAt(std::size_t e, std::span<const std::uint32_t> positions,
                           std::uint32_t value) {
  Slot& slot = slots_[e];
  const std::size_t kept = Answers(e).size();
  // The list had this length before EraseAt, so its room still holds it:
  // a slice's values are its own, and a vector keeps its capacity.
  if (slot.count == kOwnList) {
    grown_[slot.start].resize(kept + positions.size());
  } else {
    slot.count = static_cast<std::uint32_t>(kept + positions.size());
  }
  // Taken again after the length has changed, since the span's size comes from the slot or the
  // vector.
  const std::span<std::uint32_t> list = Answers(e);
  // From the back, so that each kept answer moves up before its place is filled.
  std::size_t from = kept, next = positions.size();
  // Putting 7 back at {0, 2} in [9, 4]: place 3 takes 4, place 2 gets 7, place 1 takes 9 and place
  // 0 gets 7.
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
  return std::exchange(slots_[e], slot);
}

void AnswerTable::RemoveEntries(std::span<const std::uint32_t> drop, std::span<Slot> taken) {
  if (drop.empty()) return;
  // Entries before the first dropped one keep their numbers. Of five entries, dropping {1, 3}
  // moves 2 to 1 and 4 to 2.
  std::size_t kept = drop.front();
  for (std::size_t e = drop.front(), next = 0; e < size(); ++e) {
    if (next < drop.size() && drop[next] == e) {
      taken[next++] = slots_[e];
    } else {
      slots_[kept++] = slots_[e];
    }
  }
  slots_.resize(kept);
}

void AnswerTable::PutBackEntries(std::span<const std::uint32_t> drop, std::span<const Slot> taken) {
  if (drop.empty()) return;
  const std::size_t kept = size();
  // The segments the entries filled are still there: growing back allocates nothing.
  slots_.resize(kept + drop.size());
  std::size_t from = kept, next = drop.size();
  // Runs from the back so that no slot is overwritten before it has moved up, and stops at the
  // first dropped entry, below which nothing moved.
  for (std::size_t e = size(); e-- > drop.front();) {
    if (next > 0 && drop[next - 1] == e) {
      slots_[e] = taken[--next];
    } else {
      slots_[e] = slots_[--from];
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
