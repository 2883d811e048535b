#include "knowledge/conversation_text.h"

#include <algorithm>

#include "knowledge/text_decoder.h"

namespace gadak {
namespace {

constexpr std::string_view kFlagUtf8 = "\xC2\x81";  // kInvisibleMark as UTF-8
constexpr std::string_view kNarrowSpace = "\xE2\x80\xAF";

// The length of the invisible mark `bytes` start with in UTF-8, or 0.
std::size_t InvisibleMarkLength(std::string_view bytes) {
  if (bytes.size() < 3) return 0;
  const auto second = static_cast<unsigned char>(bytes[1]);
  const auto third = static_cast<unsigned char>(bytes[2]);
  if (bytes[0] == '\xE2' && second == 0x80 &&
      ((third >= 0x8B && third <= 0x8F) || (third >= 0xAA && third <= 0xAE))) {
    return 3;
  }
  if (bytes[0] == '\xE2' && second == 0x81 && third == 0xA0) return 3;
  if (bytes[0] == '\xEF' && second == 0xBB && third == 0xBF) return 3;
  return 0;
}

// `bytes` with each mark flagged, or `bytes` themselves when they hold none.
// A byte-order mark at the very start stays, for the decoder to read.
std::string_view WithMarksFlagged(std::string_view bytes, std::string& flagged) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return bytes;
  const std::size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::size_t copied = 0;
  bool changed = false;
  // Each lead byte searched for apart, as a search for either would test
  // each byte against both.
  std::size_t next_e2 = bytes.find('\xE2', start), next_ef = bytes.find('\xEF', start);
  for (std::size_t at = std::min(next_e2, next_ef); at != std::string_view::npos;
       at = std::min(next_e2, next_ef)) {
    if (at == next_e2) next_e2 = bytes.find('\xE2', at + 1);
    if (at == next_ef) next_ef = bytes.find('\xEF', at + 1);
    if (at < copied) continue;  // inside a mark already replaced
    const std::string_view rest = bytes.substr(at);
    const std::string_view replacement = rest.starts_with(kNarrowSpace)   ? " "
                                         : InvisibleMarkLength(rest) != 0 ? kFlagUtf8
                                                                          : std::string_view();
    if (replacement.empty()) continue;
    flagged.append(bytes.substr(copied, at - copied));
    flagged.append(replacement);
    copied = at + 3;
    changed = true;
  }
  if (!changed) return bytes;
  flagged.append(bytes.substr(copied));
  return flagged;
}

}  // namespace

ConversationText DecodeConversationText(std::string_view bytes, InvisibleMarks marks) {
  std::string flagged;
  const std::string_view unmarked =
      marks == InvisibleMarks::kFlag ? WithMarksFlagged(bytes, flagged) : bytes;
  // The whole file is at hand, so one reading as UTF-8 gives both its text
  // and its verdict; a file read as UTF-8 with stray bytes reads them as
  // Windows-1250, as a second reading would.
  TextDecoder decoder(TextEncoding::kUtf8);
  ConversationText read;
  read.text = decoder.DecodeWhole(unmarked);
  if (decoder.Verdict() == TextEncoding::kWindows1250) {
    read.text.assign(bytes);
    return read;
  }
  read.lost = decoder.Lost();
  return read;
}

}  // namespace gadak
