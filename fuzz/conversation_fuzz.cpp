// Arbitrary bytes as a file to learn from: told text or not, recognised, and
// read as every kind. Nothing may crash, and what each reader gives must keep
// the promises of conversation.h: one line a turn, speakers numbered in the
// order they first speak, a run of one speaker's messages one turn, the
// first turn opening a dialogue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "knowledge/conversation.h"

using namespace gadak;

namespace {

constexpr std::size_t kHead = 64 * 1024;
constexpr std::string_view kExtensions[] = {"", "txt", "json", "srt", "vtt", "log"};

bool HasSpeakers(ConversationKind kind) {
  return kind != ConversationKind::kDialogue && kind != ConversationKind::kSubtitles;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckConversation(const Conversation& read, ConversationKind kind) {
  Check(read.kind == kind);
  Check(read.turns.empty() || read.turns.front().opens_dialogue);
  Check(std::set<std::string>(read.speakers.begin(), read.speakers.end()).size() ==
        read.speakers.size());
  std::uint32_t next_speaker = 0;
  for (std::size_t i = 0; i < read.turns.size(); ++i) {
    const SpokenTurn& turn = read.turns[i];
    Check(!turn.text.empty() && turn.text.find('\n') == std::string::npos);
    if (!HasSpeakers(kind)) {
      Check(turn.speaker == kNoSpeaker);
      continue;
    }
    Check(turn.speaker <= next_speaker && turn.speaker < read.speakers.size());
    if (turn.speaker == next_speaker) ++next_speaker;
    // A run of one speaker is one turn unless a dialogue opens between.
    Check(i == 0 || turn.speaker != read.turns[i - 1].speaker || turn.opens_dialogue);
    // Turns of speakers are spaced as one line of words.
    Check(turn.text.front() != ' ' && turn.text.back() != ' ' &&
          turn.text.find("  ") == std::string::npos);
  }
  Check(!HasSpeakers(kind) || next_speaker == read.speakers.size());
  Check(HasSpeakers(kind) || read.speakers.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view head = bytes.substr(0, kHead);
  LooksLikeText(head);
  const ConversationKind recognised =
      RecogniseConversation(head, kExtensions[size % std::size(kExtensions)]);
  Check(recognised >= ConversationKind::kDialogue && recognised <= ConversationKind::kPlay);
  for (const ConversationKind kind :
       {ConversationKind::kDialogue, ConversationKind::kWhatsApp, ConversationKind::kMessenger,
        ConversationKind::kIrc, ConversationKind::kSubtitles, ConversationKind::kPlay}) {
    CheckConversation(ReadConversation(bytes, kind), kind);
  }
  return 0;
}
