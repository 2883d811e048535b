#include "knowledge/read_whatsapp.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/code_page.h"
#include "knowledge/civil_days.h"
#include "knowledge/conversation_text.h"
#include "knowledge/line_scan.h"
#include "knowledge/spoken_turns.h"
#include "knowledge/text_lines.h"

namespace gadak {
namespace {

constexpr std::int64_t kHourMs = 3600 * 1000;

// What a message's text may be when the app wrote it: media left out of the
// export, deleted messages, waiting for a message that never came.
constexpr std::array kAppTexts = {
    "<Pominięto multimedia>"_cp1250,
    "<Media omitted>"_cp1250,
    "Ta wiadomość została usunięta"_cp1250,
    "Usunięto tę wiadomość"_cp1250,
    "Ta wiadomość została usunięta przez administratora"_cp1250,
    "This message was deleted"_cp1250,
    "You deleted this message"_cp1250,
    "Oczekiwanie na tę wiadomość"_cp1250,
    "Waiting for this message"_cp1250,
    "image omitted"_cp1250,
    "video omitted"_cp1250,
    "audio omitted"_cp1250,
    "sticker omitted"_cp1250,
    "GIF omitted"_cp1250,
    "document omitted"_cp1250,
    "Contact card omitted"_cp1250,
    "null"_cp1250,  // a photo shown once
};
// ... and how it begins where the rest varies.
constexpr std::array kAppOpenings = {
    "Wiadomości i połączenia są szyfrowane"_cp1250,
    "Messages and calls are end-to-end encrypted"_cp1250,
    "<attached: "_cp1250,
    "<załączono: "_cp1250,
};
// The note an edited message ends with.
constexpr std::array kEditedNotes = {
    "<Ta wiadomość została edytowana>"_cp1250,
    "<This message was edited>"_cp1250,
};

// The quotation marks a name never holds and the app's lines about a
// subject or a description quote (Windows-1250 „ ” “).
constexpr std::string_view kQuotes = "\"\x84\x94\x93";
constexpr std::size_t kLongestName = 64;

// `line` without the invisible marks an iPhone puts before some of its lines.
std::string_view Unmarked(std::string_view line) {
  return line.substr(std::min(line.find_first_not_of(kInvisibleMark), line.size()));
}

enum class Meridiem { kNone, kAm, kPm };

struct Head {
  int first = 0, second = 0, third = 0;  // the date's numbers, in the file's order
  char separator = '.';
  int seconds = 0;  // into the day, 12-hour times made 24-hour
  Meridiem meridiem = Meridiem::kNone;
  std::string_view body;  // what follows the date and time
};

bool TakeMeridiem(LineScan& scan, Meridiem* meridiem) {
  const std::size_t before = scan.at;
  scan.Spaces();
  for (const auto& [text, value] : {std::pair{"AM", Meridiem::kAm},
                                    {"PM", Meridiem::kPm},
                                    {"am", Meridiem::kAm},
                                    {"pm", Meridiem::kPm},
                                    {"a.m.", Meridiem::kAm},
                                    {"p.m.", Meridiem::kPm},
                                    {"a. m.", Meridiem::kAm},
                                    {"p. m.", Meridiem::kPm}}) {
    if (scan.Take(std::string_view(text))) {
      *meridiem = value;
      return true;
    }
  }
  scan.at = before;
  return false;
}

// Reads "[date, time] " or "date, time - " at the start of `line`.
bool TakeHead(std::string_view line, Head* head) {
  LineScan scan{line};
  const bool bracket = scan.Take('[');
  if (!scan.Number(1, 4, &head->first)) return false;
  head->separator = scan.Peek();
  if (head->separator != '.' && head->separator != '/' && head->separator != '-') return false;
  ++scan.at;
  if (!scan.Number(1, 2, &head->second) || !scan.Take(head->separator) ||
      !scan.Number(2, 4, &head->third)) {
    return false;
  }
  scan.Take(',');
  if (scan.Spaces() == 0 || !TakeClock(scan, &head->seconds)) return false;
  head->meridiem = Meridiem::kNone;
  if (TakeMeridiem(scan, &head->meridiem)) {
    const int hour = head->seconds / 3600;
    if (hour < 1 || hour > 12) return false;
    head->seconds += ((hour % 12) + (head->meridiem == Meridiem::kPm ? 12 : 0) - hour) * 3600;
  }
  if (bracket) {
    if (!scan.Take(']')) return false;
  } else {
    scan.Spaces();
    if (!scan.Take('-')) return false;
  }
  if (!scan.Take(' ')) return false;
  head->body = scan.Rest();
  return true;
}

bool IsIsoDate(const Head& head) { return head.first > 31; }

// Whether the file's slash or dash dates put the day first. Read up to the
// first date that leaves no doubt, which is the first date of most files.
bool DayFirst(std::string_view text) {
  bool twelve_hours = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    Head head;
    if (TakeHead(Unmarked(text.substr(at, end - at)), &head)) {
      twelve_hours = twelve_hours || head.meridiem != Meridiem::kNone;
      // A file writes its dates one way: dots or a year first leave no doubt.
      if (head.separator == '.' || IsIsoDate(head) || head.first > 12 || head.second > 12) {
        return head.first > 12 || head.separator == '.' || IsIsoDate(head);
      }
    }
    at = end + 1;
  }
  return !twelve_hours;
}

std::int64_t Milliseconds(const Head& head, bool day_first) {
  int year = head.third, month = head.second, day = head.first;
  if (IsIsoDate(head)) {
    year = head.first, day = head.third;
  } else if (head.separator != '.' && !day_first) {
    month = head.first, day = head.second;
  }
  if (year < 100) year += 2000;
  return (DaysFromCivil(year, std::clamp(month, 1, 12), day) * 86400 + head.seconds) * 1000;
}

bool IsAppText(std::string_view text) {
  if (text.starts_with(kInvisibleMark)) return true;
  return std::find(kAppTexts.begin(), kAppTexts.end(), text) != kAppTexts.end() ||
         std::any_of(kAppOpenings.begin(), kAppOpenings.end(),
                     [text](std::string_view opening) { return text.starts_with(opening); });
}

std::string_view WithoutEditedNote(std::string_view text) {
  for (const std::string_view note : kEditedNotes) {
    if (text.ends_with(note)) return TrimmedText(text.substr(0, text.size() - note.size()));
  }
  return text;
}

// `text` without the invisible marks, in `spare` when it held any.
std::string_view Unflagged(std::string_view text, std::string& spare) {
  if (text.find(kInvisibleMark) == std::string_view::npos) return text;
  spare.assign(text);
  spare.erase(std::remove(spare.begin(), spare.end(), kInvisibleMark), spare.end());
  return spare;
}

// The message a head line begins, until the next head line.
struct Message {
  std::string_view speaker;
  const char* begin = nullptr;  // the text, its lines as the file holds them
  const char* end = nullptr;
  std::int64_t when = 0;
};

}  // namespace

bool BeginsWhatsAppLine(std::string_view line) {
  Head head;
  return TakeHead(Unmarked(line), &head);
}

Conversation ReadWhatsApp(std::string_view bytes) {
  const ConversationText read = DecodeConversationText(bytes, InvisibleMarks::kFlag);
  const bool day_first = DayFirst(read.text);
  SpokenTurns turns(ConversationKind::kWhatsApp, kHourMs);
  turns.AddLost(read.lost);

  std::string spare_speaker, spare_text;
  // Most files, all but an iPhone's, hold no mark to take out of messages.
  const bool marked = read.text.find(kInvisibleMark) != std::string::npos;
  bool open = false;  // a message is being read; otherwise lines go with an app's line
  Message message;
  const auto flush = [&] {
    if (!open) return;
    open = false;
    const std::string_view text =
        WithoutEditedNote(TrimmedText(std::string_view(message.begin, message.end)));
    if (IsAppText(text)) return;
    turns.At(message.when);
    turns.Say(marked ? Unflagged(message.speaker, spare_speaker) : message.speaker,
              marked ? Unflagged(text, spare_text) : text);
  };
  ForEachLine(read.text, [&](std::string_view line) {
    Head head;
    // An iPhone marks the lines of its own notices, some at their start.
    if (!TakeHead(Unmarked(line), &head)) {
      if (open) message.end = line.data() + line.size();
      return;
    }
    flush();
    const std::size_t colon = head.body.find(": ");
    if (colon == std::string_view::npos || colon == 0 || colon > kLongestName) return;
    const std::string_view speaker = head.body.substr(0, colon);
    if (speaker.find_first_of(kQuotes) != std::string_view::npos) return;
    open = true;
    message.speaker = speaker;
    message.begin = head.body.data() + colon + 2;
    message.end = head.body.data() + head.body.size();
    message.when = Milliseconds(head, day_first);
  });
  flush();
  return turns.Take();
}

}  // namespace gadak
