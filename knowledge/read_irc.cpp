#include "knowledge/read_irc.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "knowledge/civil_days.h"
#include "knowledge/conversation_text.h"
#include "knowledge/line_scan.h"
#include "knowledge/spoken_turns.h"
#include "knowledge/text_lines.h"

namespace gadak {
namespace {

constexpr std::int64_t kHourMs = 3600 * 1000;
constexpr std::int64_t kDayMs = 24 * kHourMs;
constexpr std::string_view kModes = "@+%&~!";

// The time a line begins with, when it does.
struct Stamp {
  std::optional<std::int64_t> day;  // from a date, when the line has one
  int seconds = 0;                  // into the day
};

bool TakeIsoDate(LineScan& scan, std::int64_t* day) {
  const std::size_t before = scan.at;
  int year = 0, month = 0, date = 0;
  if (scan.Number(4, 4, &year) && scan.Take('-') && scan.Number(2, 2, &month) && scan.Take('-') &&
      scan.Number(2, 2, &date) && month >= 1 && month <= 12 && (scan.Take(' ') || scan.Take('T'))) {
    *day = DaysFromCivil(year, month, date);
    return true;
  }
  scan.at = before;
  return false;
}

// HexChat's "dec 15 " before the time: a month's short name, in whatever
// language, and a day. Only the time after it is read.
void TakeMonthAndDay(LineScan& scan) {
  const std::size_t before = scan.at;
  std::size_t letters = 0;
  while (!scan.AtEnd() && scan.Peek() != ' ' && (scan.Peek() < '0' || scan.Peek() > '9')) {
    ++scan.at;
    ++letters;
  }
  int day = 0;
  if (letters == 0 || letters > 5 || !scan.Take(' ') || !scan.Number(1, 2, &day) ||
      !scan.Take(' ')) {
    scan.at = before;
  }
}

// Reads "[date time]", "date time", "[time]", "time" or "month day time"
// at the start of the line.
bool TakeStamp(LineScan& scan, Stamp* stamp) {
  const bool bracket = scan.Take('[');
  std::int64_t day = 0;
  if (TakeIsoDate(scan, &day)) {
    stamp->day = day;
  } else if (!bracket) {
    TakeMonthAndDay(scan);
  }
  return TakeClock(scan, &stamp->seconds) && (!bracket || scan.Take(']'));
}

// `nick` without its mode and spacing; empty when it cannot be a nick.
std::string_view Nick(std::string_view nick) {
  nick = TrimmedText(nick);
  nick.remove_prefix(std::min(nick.find_first_not_of(kModes), nick.size()));
  if (nick.find_first_of(" \t<>") != std::string_view::npos) return {};
  return nick;
}

// The nick and text of "<nick> text"; false for any other line.
bool TakeMessage(std::string_view rest, std::string_view* nick, std::string_view* text) {
  if (!rest.starts_with('<')) return false;
  const std::size_t close = rest.find('>');
  if (close == std::string_view::npos) return false;
  *nick = Nick(rest.substr(1, close - 1));
  const std::string_view after = rest.substr(close + 1);
  if (nick->empty() || !(after.empty() || after[0] == ' ' || after[0] == '\t')) return false;
  *text = after;
  return true;
}

// What WeeChat writes in place of a nick on its own lines: a join, a part or
// quit, the network's and its own notices, an error, an action.
constexpr std::array<std::string_view, 5> kWeeChatPrefixes = {"-->", "<--", "--", "=!=", "*"};

// WeeChat's "nick<tab>text".
bool TakeWeeChatMessage(std::string_view rest, std::string_view* nick, std::string_view* text) {
  const std::size_t tab = rest.find('\t');
  if (tab == std::string_view::npos) return false;
  const std::string_view field = TrimmedText(rest.substr(0, tab));
  if (std::find(kWeeChatPrefixes.begin(), kWeeChatPrefixes.end(), field) !=
      kWeeChatPrefixes.end()) {
    return false;
  }
  *nick = Nick(field);
  *text = rest.substr(tab + 1);
  return !nick->empty();
}

bool IsFormattingCode(char c) {
  return c == '\x02' || c == '\x03' || c == '\x04' || c == '\x0F' || c == '\x11' || c == '\x16' ||
         c == '\x1D' || c == '\x1E' || c == '\x1F';
}

// `text` without mIRC's formatting codes, in `spare` when it held any: a
// colour code takes up to two digits of foreground and, after a comma, two
// of background; a hex colour code six hex digits each.
std::string_view Unformatted(std::string_view text, std::string& spare) {
  if (std::none_of(text.begin(), text.end(), IsFormattingCode)) return text;
  spare.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!IsFormattingCode(c)) {
      spare += c;
      continue;
    }
    const auto digits = [&](std::size_t most, bool hex) {
      std::size_t taken = 0;
      while (taken < most && i + 1 < text.size() &&
             (std::isdigit(static_cast<unsigned char>(text[i + 1])) ||
              (hex && std::isxdigit(static_cast<unsigned char>(text[i + 1]))))) {
        ++i;
        ++taken;
      }
      return taken > 0;
    };
    if (c == '\x03' || c == '\x04') {
      const std::size_t most = c == '\x03' ? 2 : 6;
      if (digits(most, c == '\x04') && i + 2 < text.size() && text[i + 1] == ',' &&
          std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        ++i;
        digits(most, c == '\x04');
      }
    }
  }
  return spare;
}

// The client's own lines after a time: irssi's, ZNC's and mIRC's, actions.
constexpr std::array<std::string_view, 4> kClientOpenings = {"-!- ", "*** ", "* ", "--- "};

}  // namespace

bool IsIrcLine(std::string_view line) {
  LineScan scan{TrimmedText(line)};
  Stamp stamp;
  const bool stamped = TakeStamp(scan, &stamp);
  if (!stamped) scan.at = 0;
  if (stamped && scan.Peek() == '\t') return true;
  scan.Spaces();
  const std::string_view rest = scan.Rest();
  std::string_view nick, text;
  return TakeMessage(rest, &nick, &text) || rest.starts_with("--- Log opened") ||
         (stamped &&
          std::any_of(kClientOpenings.begin(), kClientOpenings.end(),
                      [rest](std::string_view opening) { return rest.starts_with(opening); }));
}

Conversation ReadIrc(std::string_view bytes) {
  const ConversationText read = DecodeConversationText(bytes, InvisibleMarks::kKeep);
  SpokenTurns turns(ConversationKind::kIrc, kHourMs);
  turns.AddLost(read.lost);
  std::int64_t day = 0;  // days counted on where times have no date
  std::optional<int> last_seconds;
  std::string_view speaker;  // who said the message a line may go on with; empty after any other
  std::string spare;
  ForEachLine(read.text, [&](std::string_view line) {
    const std::string_view trimmed = TrimmedText(line);
    if (trimmed.empty() || trimmed == "%") {
      // A fortune's times say nothing of the next one's.
      turns.OpenDialogue();
      last_seconds.reset();
      speaker = {};
      return;
    }
    if (!speaker.empty() && (line[0] == ' ' || line[0] == '\t')) {
      turns.Say(speaker, Unformatted(trimmed, spare));
      return;
    }
    speaker = {};
    LineScan scan{trimmed};
    Stamp stamp;
    const bool stamped = TakeStamp(scan, &stamp);
    if (!stamped) scan.at = 0;
    const bool weechat = stamped && scan.Peek() == '\t';
    scan.Spaces();
    const std::string_view rest = scan.Rest();
    if (rest.starts_with("--- Log opened")) {
      turns.OpenDialogue();
      last_seconds.reset();
      return;
    }
    std::string_view nick, text;
    if (!(weechat ? TakeWeeChatMessage(rest, &nick, &text) : TakeMessage(rest, &nick, &text))) {
      return;
    }
    if (stamped) {
      if (stamp.day) {
        day = *stamp.day;
      } else if (last_seconds && stamp.seconds < *last_seconds) {
        ++day;
      }
      last_seconds = stamp.seconds;
      turns.At(day * kDayMs + stamp.seconds * std::int64_t{1000});
    }
    speaker = nick;
    turns.Say(nick, Unformatted(text, spare));
  });
  return turns.Take();
}

}  // namespace gadak
