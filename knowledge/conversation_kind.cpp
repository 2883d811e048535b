#include <set>
#include <string_view>

#include "engine/code_page.h"
#include "knowledge/conversation.h"
#include "knowledge/conversation_text.h"
#include "knowledge/read_irc.h"
#include "knowledge/read_play.h"
#include "knowledge/read_subtitles.h"
#include "knowledge/read_whatsapp.h"
#include "knowledge/spoken_turns.h"
#include "knowledge/text_lines.h"

namespace gadak {
namespace {

// NUL bytes this near the start mean a binary file: text has none, and
// every executable, image and archive format has them in its header.
constexpr std::size_t kNulWindow = 8192;

// Lines enough to tell a kind by, few enough to be quick on any head.
constexpr std::size_t kLinesLookedAt = 200;

// Bytes no Windows-1250 text holds: the C0 controls but tab, line feed,
// form feed and carriage return, DEL, and the five bytes the code page
// leaves undefined.
bool IsControlByte(unsigned char byte) {
  if (byte < 0x20) return byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r';
  return byte == 0x7F || byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 ||
         byte == 0x98;
}

// Valid UTF-8 throughout, a character cut by the end of `head` allowed.
bool IsUtf8(std::string_view head) {
  std::size_t at = 0;
  while (at < head.size()) {
    if (static_cast<unsigned char>(head[at]) < 0x80) {
      ++at;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = NextUtf8Character(head.substr(at), &code);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace

bool LooksLikeText(std::string_view head) {
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return true;
  if (head.substr(0, kNulWindow).find('\0') != std::string_view::npos) return false;
  if (IsUtf8(head)) return true;
  // Random bytes (a compressed file) are one in eight controls; a
  // Windows-1250 text has none but the odd colour code of an IRC log.
  std::size_t controls = 0;
  for (const char c : head) controls += IsControlByte(static_cast<unsigned char>(c)) ? 1 : 0;
  return controls * 20 < head.size();
}

ConversationKind RecogniseConversation(std::string_view head, std::string_view extension) {
  const ConversationText read = DecodeConversationText(head, InvisibleMarks::kFlag);
  const std::string_view text = read.text;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && text[first] == '{' &&
      (extension == "json" || text.find("\"sender_name\"") != std::string_view::npos ||
       text.find("\"senderName\"") != std::string_view::npos)) {
    return ConversationKind::kMessenger;
  }
  if (first != std::string_view::npos && text.substr(first).starts_with("WEBVTT")) {
    return ConversationKind::kSubtitles;
  }

  // How many of the first lines that are not blank each kind's readers
  // would take for one of theirs.
  std::size_t lines = 0, timings = 0, whatsapp = 0, irc = 0, names = 0;
  std::set<std::string_view> distinct_names;
  ForEachLine(text, [&](std::string_view line) {
    if (lines == kLinesLookedAt || TrimmedText(line).empty()) return;
    ++lines;
    timings += IsCueTiming(line) ? 1 : 0;
    whatsapp += BeginsWhatsAppLine(line) ? 1 : 0;
    irc += IsIrcLine(line) ? 1 : 0;
    const std::string_view name = SpeakerInCapitals(line);
    if (!name.empty()) {
      ++names;
      distinct_names.insert(name);
    }
  });
  // A cue has its timing, a number and a line or two: a quarter of its
  // lines. Messages may go on over lines, and logs hold other lines too.
  if (timings > 0 && timings * 8 >= lines) return ConversationKind::kSubtitles;
  if (whatsapp > 0 && whatsapp * 3 >= lines) return ConversationKind::kWhatsApp;
  if (irc > 0 && irc * 3 >= lines) return ConversationKind::kIrc;
  // Names that come back, between speeches of a few lines.
  if (distinct_names.size() >= 2 && names > distinct_names.size() && names * 20 >= lines) {
    return ConversationKind::kPlay;
  }
  if (extension == "srt" || extension == "vtt") return ConversationKind::kSubtitles;
  if (extension == "json") return ConversationKind::kMessenger;
  return ConversationKind::kDialogue;
}

}  // namespace gadak
