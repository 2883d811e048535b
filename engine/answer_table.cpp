#include "engine/answer_table.h"

#include "engine/large_pages.h"

namespace gadak {

AnswerTable::AnswerTable(std::span<const Todpowiedz> entries) {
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
  std::vector<std::uint32_t>& list =
      grown_.emplace_back(values_.begin() + slot.start, values_.begin() + slot.start + slot.count);
  list.push_back(value);
  slot.start = static_cast<std::uint32_t>(grown_.size() - 1);
  slot.count = kOwnList;
}

bool operator==(const AnswerTable& a, const AnswerTable& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t e = 0; e < a.size(); ++e) {
    if (!(a[e] == b[e])) return false;
  }
  return true;
}

}  // namespace gadak
