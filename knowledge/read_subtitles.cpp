/*
 * Turns a subtitle file into a conversation by walking its lines with at most one cue open. A
 * timing line opens a cue, and a blank line, the next timing line or the end of the text closes
 * it. Closing hands the gathered lines to SayCue, which strips their markup, splits them at dashes
 * and passes the turns to SpokenTurns. The cue's time has to reach SpokenTurns before its turns
 * do.
 */
#include "knowledge/read_subtitles.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "knowledge/conversation_text.h"
#include "knowledge/line_scan.h"
#include "knowledge/spoken_turns.h"
#include "knowledge/text_lines.h"

namespace gadak {
namespace {

// "1:02:03,456", "01:02:03.456" or, in WebVTT, "02:03.456", in milliseconds.
bool TakeCueTime(LineScan& scan, std::int64_t* ms) {
  int first = 0, second = 0, third = 0, fraction = 0;
  if (!scan.Number(1, 3, &first) || !scan.Take(':') || !scan.Number(2, 2, &second)) return false;
  const bool hours = scan.Take(':');
  if (hours && !scan.Number(2, 2, &third)) return false;
  const std::size_t before = scan.at;
  if (scan.Take(',') || scan.Take('.')) {
    const std::size_t digits = scan.at;
    if (!scan.Number(1, 3, &fraction)) return false;
    // Scales a short fraction to milliseconds: ".5" becomes 500 and ".45" becomes 450.
    for (std::size_t k = scan.at - digits; k < 3; ++k) fraction *= 10;
  } else {
    scan.at = before;
  }
  // Without a second colon the first number is minutes: "02:03.456" gives 2 * 60 + 3 = 123
  // seconds, so 123456 ms.
  const std::int64_t seconds = hours ? (first * 60 + second) * 60 + third : first * 60 + second;
  *ms = seconds * 1000 + fraction;
  return true;
}

// "start --> end", and whatever settings follow.
bool TakeTiming(std::string_view line, std::int64_t* start, std::int64_t* end) {
  LineScan scan{line};
  scan.Spaces();
  // `start` is written before the arrow is looked for, so both times count only when the result is
  // true.
  if (!TakeCueTime(scan, start)) return false;
  scan.Spaces();
  if (!scan.Take("-->")) return false;
  scan.Spaces();
  return TakeCueTime(scan, end);
}

bool IsNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kEntities = {{
    {"&amp;", "&"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&nbsp;", " "},
    {"&quot;", "\""},
    {"&lrm;", ""},
    {"&rlm;", ""},
}};

// `line` without tags, overrides and entities, appended to `out`.
void AppendShownText(std::string_view line, std::string& out) {
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t special = line.find_first_of("<{&", at);
    // With nothing special left, `special - at` is still at least the remaining length, and substr
    // cuts it to the rest of the line.
    out.append(line.substr(at, special - at));
    if (special == std::string_view::npos) return;
    at = special;
    const char c = line[at];
    if (c == '&') {
      bool replaced = false;
      for (const auto& [entity, shown] : kEntities) {
        if (line.substr(at).starts_with(entity)) {
          out.append(shown);
          // Steps past the whole entity, so what it stood for is not read again: "&amp;lt;" shows
          // as "&lt;".
          at += entity.size();
          replaced = true;
          break;
        }
      }
      if (!replaced) out += line[at++];
      continue;
    }
    const std::size_t close = line.find(c == '<' ? '>' : '}', at);
    if (close == std::string_view::npos) {
      // A bracket not closed on its own line is kept as text, and moving on by one character keeps
      // the loop going.
      out += line[at++];
    } else {
      at = close + 1;
    }
  }
}

// A dash that shows a change of speaker: '-', or Windows-1250's en or em dash.
bool StartsWithDash(std::string_view text) {
  return text.starts_with('-') || text.starts_with('\x96') || text.starts_with('\x97');
}

// Says the cue's lines: one turn, or one for each line that opens with a dash.
void SayCue(const std::vector<std::string_view>& lines, SpokenTurns& turns, std::string& shown,
            std::string& turn) {
  turn.clear();
  for (const std::string_view line : lines) {
    shown.clear();
    AppendShownText(line, shown);
    std::string_view text = TrimmedText(shown);
    if (StartsWithDash(text)) {
      // Ends the turn gathered so far, which is empty when the first line has the dash. "- Tak.",
      // "- Nie", "wiem." pass on "", "Tak." and "Nie wiem."
      turns.SayAlone(turn);
      turn.clear();
      text = TrimmedText(text.substr(1));
    }
    if (!turn.empty()) turn += ' ';
    turn.append(text);
  }
  turns.SayAlone(turn);
}

}  // namespace

bool IsCueTiming(std::string_view line) {
  std::int64_t start = 0, end = 0;
  return TakeTiming(line, &start, &end);
}

Conversation ReadSubtitles(std::string_view bytes) {
  const ConversationText read = DecodeConversationText(bytes, InvisibleMarks::kKeep);
  SpokenTurns turns(ConversationKind::kSubtitles, kSubtitlePauseMs);
  turns.AddLost(read.lost);
  bool in_cue = false;
  // Views into `read.text`, which therefore has to stay unchanged until the last flush.
  std::vector<std::string_view> cue;
  std::string shown, turn;
  const auto flush = [&] {
    if (in_cue) SayCue(cue, turns, shown, turn);
    in_cue = false;
    cue.clear();
  };
  ForEachLine(read.text, [&](std::string_view line) {
    std::int64_t start = 0, end = 0;
    if (TrimmedText(line).empty()) {
      flush();
    } else if (TakeTiming(line, &start, &end)) {
      // With no blank line before, the cue's number ended the cue before.
      if (in_cue && !cue.empty() && IsNumber(TrimmedText(cue.back()))) cue.pop_back();
      // Comes before At, so that the earlier cue is said under its own time.
      flush();
      in_cue = true;
      turns.At(start, end);
    } else if (in_cue) {
      // Lines outside a cue, such as a file header or the number above a timing, match no branch
      // and are dropped.
      cue.push_back(line);
    }
  });
  // The last cue may have no blank line after it to close it.
  flush();
  return turns.Take();
}

}  // namespace gadak
