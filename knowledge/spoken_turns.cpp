#include "knowledge/spoken_turns.h"

namespace gadak {
namespace {

// Tested for every character of every message: no search of kSpacing.
bool IsSpacing(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Whether `text` is already one line of words with one space between each.
// Every spacing character but ' ' is below ' '; the test is of every pair
// of characters, without an early way out, so that it runs as vector code.
bool IsSpacedAsALine(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
  unsigned spaced_otherwise = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    spaced_otherwise |=
        static_cast<unsigned>(c < ' ') | static_cast<unsigned>(c == ' ' && next == ' ');
  }
  return spaced_otherwise == 0 && static_cast<unsigned char>(text.back()) >= ' ';
}

// Appends `text`'s words to `line`, one space between each and before the
// first when `line` already holds some: the whole text at once where it is
// spaced so already, as most messages are, and else a word at a time, so
// that a long message costs no reallocation per character.
void AppendWords(std::string_view text, std::string& line) {
  if (IsSpacedAsALine(text)) {
    if (!line.empty()) line += ' ';
    line.append(text);
    return;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsSpacing(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !IsSpacing(text[end])) ++end;
    if (end == at) return;
    if (!line.empty()) line += ' ';
    line.append(text.substr(at, end - at));
    at = end;
  }
}

// Whether `later` comes more than `pause` after `earlier`, for any times a
// file may hold: the difference is taken unsigned, where it cannot overflow.
bool Exceeds(std::int64_t later, std::int64_t earlier, std::int64_t pause) {
  return later > earlier &&
         static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier) >
             static_cast<std::uint64_t>(pause);
}

}  // namespace

std::string_view TrimmedText(std::string_view text) {
  // Plain loops: find_first_not_of would search kSpacing for every character.
  std::size_t first = 0, end = text.size();
  while (first < end && IsSpacing(text[first])) ++first;
  while (end > first && IsSpacing(text[end - 1])) --end;
  return text.substr(first, end - first);
}

SpokenTurns::SpokenTurns(ConversationKind kind, std::int64_t long_pause) : long_pause_(long_pause) {
  conversation_.kind = kind;
}

void SpokenTurns::OpenDialogue() {
  opens_next_ = true;
  last_start_.reset();
  last_end_.reset();
}

void SpokenTurns::At(std::int64_t start, std::int64_t end) {
  if (last_end_ &&
      (Exceeds(start, *last_end_, long_pause_) || Exceeds(*last_start_, start, long_pause_))) {
    opens_next_ = true;
  }
  last_start_ = start;
  last_end_ = end;
}

void SpokenTurns::Say(std::string_view speaker, std::string_view text) {
  if (TrimmedText(text).empty()) return;
  speaker = TrimmedText(speaker);
  if (last_speaker_ == kNoSpeaker || conversation_.speakers[last_speaker_] != speaker) {
    const auto [found, added] = numbers_.try_emplace(
        std::string(speaker), static_cast<std::uint32_t>(conversation_.speakers.size()));
    if (added) conversation_.speakers.push_back(found->first);
    last_speaker_ = found->second;
  }
  Append(last_speaker_, text, true);
}

void SpokenTurns::SayAlone(std::string_view text) {
  if (TrimmedText(text).empty()) return;
  Append(kNoSpeaker, text, false);
}

void SpokenTurns::Append(std::uint32_t speaker, std::string_view text, bool joins) {
  std::vector<SpokenTurn>& turns = conversation_.turns;
  if (!joins || opens_next_ || turns.empty() || turns.back().speaker != speaker) {
    turns.push_back({std::string(), speaker, opens_next_});
    opens_next_ = false;
  }
  AppendWords(text, turns.back().text);
}

}  // namespace gadak
