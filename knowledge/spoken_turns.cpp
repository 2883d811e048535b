#include "knowledge/spoken_turns.h"

namespace gadak {
namespace {

constexpr std::string_view kSpacing = " \t\r\n\f\v";

bool IsSpacing(char c) { return kSpacing.find(c) != std::string_view::npos; }

// Appends `text`'s words to `line`, one space between each and before the
// first when `line` already holds some: whole runs at a time, so that a long
// message costs no reallocation per character.
void AppendWords(std::string_view text, std::string& line) {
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

}  // namespace

std::string_view TrimmedText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kSpacing);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpacing) - first + 1);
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
  if (last_end_ && (start - *last_end_ > long_pause_ || *last_start_ - start > long_pause_)) {
    opens_next_ = true;
  }
  last_start_ = start;
  last_end_ = end;
}

void SpokenTurns::Say(std::string_view speaker, std::string_view text) {
  if (TrimmedText(text).empty()) return;
  const auto [found, added] = numbers_.try_emplace(
      std::string(TrimmedText(speaker)), static_cast<std::uint32_t>(conversation_.speakers.size()));
  if (added) conversation_.speakers.push_back(found->first);
  Append(found->second, text, true);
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
