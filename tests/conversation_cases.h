// Cases for the readers of conversation files: the text each turn should
// read, written in UTF-8, against what a reader made of a file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/code_page.h"
#include "knowledge/conversation.h"

namespace gadak::testing {

// A turn as a case expects it: UTF-8 text, the speaker's number (kNoSpeaker
// for none), and whether it opens a dialogue.
struct Said {
  std::string text;
  std::uint32_t speaker = kNoSpeaker;
  bool opens = false;
};

struct ConversationCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> speakers;  // UTF-8
  std::vector<Said> turns;
  std::uint64_t lost = 0;
};

inline std::string Cp1250Text(std::string_view utf8) {
  std::string text;
  EXPECT_TRUE(Utf8ToCp1250(utf8, &text)) << "not UTF-8: " << utf8;
  return text;
}

// `read` is what `expected` says, in UTF-8 where it is not, so that a
// failure reads.
inline void ExpectRead(const Conversation& read, const ConversationCase& expected,
                       ConversationKind kind) {
  const auto utf8 = [](std::string_view text) {
    std::string converted;
    AppendCp1250AsUtf8(text, &converted);
    return converted;
  };
  std::vector<std::string> speakers;
  for (const std::string& speaker : read.speakers) speakers.push_back(utf8(speaker));
  EXPECT_EQ(speakers, expected.speakers) << "case: " << expected.name;
  std::vector<std::string> got, wanted;
  for (const SpokenTurn& turn : read.turns) {
    got.push_back((turn.opens_dialogue ? "| " : "  ") +
                  (turn.speaker == kNoSpeaker ? std::string("-") : std::to_string(turn.speaker)) +
                  ": " + utf8(turn.text));
  }
  for (const Said& turn : expected.turns) {
    wanted.push_back(
        (turn.opens ? "| " : "  ") +
        (turn.speaker == kNoSpeaker ? std::string("-") : std::to_string(turn.speaker)) + ": " +
        turn.text);
    // The expectation itself must be text the program can hold.
    Cp1250Text(turn.text);
  }
  EXPECT_EQ(got, wanted) << "case: " << expected.name;
  EXPECT_EQ(read.lost_characters, expected.lost) << "case: " << expected.name;
  EXPECT_EQ(read.kind, kind) << "case: " << expected.name;
}

// Each case read by `read`, the kind's own reader, and by ReadConversation.
template <typename Read, std::size_t N>
void ExpectEachRead(const ConversationCase (&cases)[N], Read read, ConversationKind kind) {
  for (const ConversationCase& c : cases) {
    ExpectRead(read(c.bytes), c, kind);
    ExpectRead(ReadConversation(c.bytes, kind), c, kind);
  }
}

}  // namespace gadak::testing
