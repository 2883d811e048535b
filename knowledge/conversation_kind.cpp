#include <string_view>

#include "engine/code_page.h"
#include "knowledge/conversation.h"

namespace gadak {
namespace {

// NUL bytes this near the start mean a binary file: text has none, and
// every executable, image and archive format has them in its header.
constexpr std::size_t kNulWindow = 8192;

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

ConversationKind RecogniseConversation(std::string_view, std::string_view) {
  return ConversationKind::kDialogue;
}

}  // namespace gadak
