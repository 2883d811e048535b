#include "knowledge/read_play.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "knowledge/conversation_text.h"
#include "knowledge/spoken_turns.h"
#include "knowledge/text_lines.h"

namespace gadak {
namespace {

constexpr std::size_t kMostNameWords = 4;
constexpr std::size_t kLongestName = 40;
constexpr std::size_t kMostHeadingWords = 5;

// Letters of Windows-1250, as capitals and small letters.
bool IsCapital(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || c == 0x8A || (c >= 0x8C && c <= 0x8F) || c == 0xA3 ||
         c == 0xA5 || c == 0xAA || c == 0xAF || c == 0xBC || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}
bool IsSmall(unsigned char c) {
  return (c >= 'a' && c <= 'z') || c == 0x9A || (c >= 0x9C && c <= 0x9F) || c == 0xB3 ||
         c == 0xB9 || c == 0xBA || c == 0xBF || c == 0xBE || (c >= 0xDF && c <= 0xFE && c != 0xF7);
}
char Capital(char c) {
  const auto b = static_cast<unsigned char>(c);
  if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
    return static_cast<char>(b - 0x20);
  if (b == 0x9A || (b >= 0x9C && b <= 0x9F)) return static_cast<char>(b - 0x10);
  switch (b) {
    case 0xB3:
      return '\xA3';
    case 0xB9:
      return '\xA5';
    case 0xBA:
      return '\xAA';
    case 0xBF:
      return '\xAF';
    case 0xBE:
      return '\xBC';
    default:
      return c;
  }
}

std::string Capitals(std::string_view text) {
  std::string capitals(text);
  std::transform(capitals.begin(), capitals.end(), capitals.begin(), Capital);
  return capitals;
}

// `text` split at spaces into at most `most` words; false when it has more.
bool Words(std::string_view text, std::size_t most,
           std::array<std::string_view, kMostHeadingWords>* words, std::size_t* count) {
  *count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    if (*count == most) return false;
    (*words)[(*count)++] = text.substr(at, end - at);
    at = end;
  }
  return *count > 0;
}

// A word of a name: letters and inner hyphens, in capitals throughout or,
// for `mixed`, a capital and then small letters.
bool IsNameWord(std::string_view word, bool mixed) {
  if (word.empty() || word.size() > kLongestName) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c == '-' && i > 0 && i + 1 < word.size()) continue;
    if (IsCapital(c)) continue;
    if (mixed && i > 0 && IsSmall(c)) continue;
    return false;
  }
  return true;
}

// Roman numbers stand alone as the numbers of scenes, not as names.
bool IsRomanNumber(std::string_view word) {
  return word.find_first_not_of("IVXLC") == std::string_view::npos;
}

// Whether `name` could be a speaker's: in capitals (two letters at least,
// not a Roman number) or, for `mixed`, each word opening with a capital.
bool IsName(std::string_view name, bool mixed) {
  std::array<std::string_view, kMostHeadingWords> words;
  std::size_t count = 0;
  if (name.size() > kLongestName || !Words(name, kMostNameWords, &words, &count)) return false;
  bool letters = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsNameWord(words[i], mixed)) return false;
    letters = letters || words[i].size() >= 2;
  }
  return letters && !(count == 1 && IsRomanNumber(words[0]));
}

// The first words of headings, in capitals: of acts and scenes, and of the
// list of persons, whose names are not yet speeches.
constexpr std::array<std::string_view, 7> kHeadings = {"AKT", "SCENA", "ODS\xA3ONA", "OSOBY",
                                                       "ACT", "SCENE", "PERSONS"};

bool IsHeading(std::string_view line) {
  std::array<std::string_view, kMostHeadingWords> words;
  std::size_t count = 0;
  if (!Words(line, kMostHeadingWords, &words, &count)) return false;
  std::string first = Capitals(words[0]);
  if (first.ends_with('.') || first.ends_with(':')) first.pop_back();
  return std::find(kHeadings.begin(), kHeadings.end(), first) != kHeadings.end();
}

struct SpeakerLine {
  std::string_view name;
  std::string_view speech;  // what follows the name on its line
};

// Where `line` (its directions gone) opens with a speaker's name. `known`
// says whether a name has spoken before.
template <typename Known>
std::optional<SpeakerLine> TakeSpeaker(std::string_view line, Known known) {
  // The whole line: "HANKA", "HANKA.", "Hanka:", a known "Hanka".
  std::string_view whole = line;
  const bool colon = whole.ends_with(':');
  if (colon || whole.ends_with('.')) whole = TrimmedText(whole.substr(0, whole.size() - 1));
  if (IsName(whole, false) || (IsName(whole, true) && (colon || known(whole)))) {
    return SpeakerLine{whole, {}};
  }
  // Opening the line: "HANKA: text", "HANKA. text", a known "Hanka: text".
  const std::size_t end = line.find_first_of(":.");
  if (end == std::string_view::npos || end + 1 >= line.size() || line[end + 1] != ' ') {
    return std::nullopt;
  }
  const std::string_view name = TrimmedText(line.substr(0, end));
  if (IsName(name, false) || (IsName(name, true) && known(name))) {
    return SpeakerLine{name, line.substr(end + 1)};
  }
  return std::nullopt;
}

// Takes the stage directions out of `line`, appending the rest to `out`;
// `depth` carries parentheses and brackets open from line to line.
void AppendWithoutDirections(std::string_view line, int& depth, std::string& out) {
  std::size_t slash = std::string_view::npos;  // an opening '/' in `out`
  for (const char c : line) {
    if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (depth == 0) {
      if (c == '/' && slash != std::string_view::npos) {
        out.resize(slash);
        slash = std::string_view::npos;
      } else {
        if (c == '/') slash = out.size();
        out += c;
      }
    }
  }
}

}  // namespace

std::string_view SpeakerInCapitals(std::string_view line) {
  const std::optional<SpeakerLine> found =
      TakeSpeaker(TrimmedText(line), [](std::string_view) { return false; });
  return found && IsName(found->name, false) ? found->name : std::string_view();
}

Conversation ReadPlay(std::string_view bytes) {
  const ConversationText read = DecodeConversationText(bytes, InvisibleMarks::kKeep);
  SpokenTurns turns(ConversationKind::kPlay, 0);
  turns.AddLost(read.lost);
  // Each name as first written, by its capitals.
  std::unordered_map<std::string, std::string> names;
  const auto known = [&](std::string_view name) { return names.count(Capitals(name)) > 0; };
  std::string_view speaker;  // empty before the first name and after a heading
  std::string speech, line;
  int depth = 0;
  // Where the play has headings, what comes before the first is its title
  // page, whose lines in capitals are no names.
  bool title_page = false;
  ForEachLine(read.text, [&](std::string_view raw) {
    title_page = title_page || IsHeading(TrimmedText(raw));
  });
  const auto flush = [&] {
    if (!speaker.empty()) turns.Say(speaker, speech);
    speech.clear();
  };
  ForEachLine(read.text, [&](std::string_view raw) {
    line.clear();
    AppendWithoutDirections(raw, depth, line);
    const std::string_view text = TrimmedText(line);
    if (text.empty()) return;
    if (IsHeading(text)) {
      flush();
      speaker = {};
      title_page = false;
      turns.OpenDialogue();
      return;
    }
    if (title_page) return;
    if (const std::optional<SpeakerLine> found = TakeSpeaker(text, known)) {
      flush();
      speaker = names.try_emplace(Capitals(found->name), found->name).first->second;
      speech.assign(found->speech);
      return;
    }
    if (speaker.empty()) return;
    speech += ' ';
    speech.append(text);
  });
  flush();
  return turns.Take();
}

}  // namespace gadak
