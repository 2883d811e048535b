/*
 * Feeds byte strings to the dialogue reader and compares the turns that come back, then checks
 * those turns against the teaching code. A table of cases covers encodings, blank lines and lost
 * characters, with expected text written in Windows-1250 bytes whatever the input's encoding. The
 * last test teaches one engine from a file held in memory and another from the reader's turns, and
 * compares their tables.
 */
#include "knowledge/read_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/teach.h"
#include "knowledge/conversation.h"
#include "knowledge/teach_file.h"
#include "tests/engine_support.h"
#include "tests/memory_files.h"
#include "tests/quiet_screen.h"

namespace gadak {
namespace {

SpokenTurn Opening(std::string text) { return {std::move(text), kNoSpeaker, true}; }
SpokenTurn Next(std::string text) { return {std::move(text), kNoSpeaker, false}; }

TEST(ReadDialogue, LinesAreTurnsAndBlankLinesOpenDialogues) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<SpokenTurn> turns;
    // Characters with no Windows-1250 form, each read as one '?'; cases that leave this out expect
    // none.
    std::uint64_t lost = 0;
  };
  // The UTF-16 case passes its length because the text holds zero bytes: 2 for the mark, 2 each
  // for "a", two line ends and U+0105, and 4 for the emoji's surrogate pair make 14. The pair
  // counts as one lost character, not two.
  const Case cases[] = {
      {"UTF-8, two dialogues",
       "Cze\xC5\x9B\xC4\x87\njak si\xC4\x99 masz?\n\ndobrze\n",
       {Opening("Cze\x9C\xE6"), Next("jak si\xEA masz?"), Opening("dobrze")}},
      {"blank lines at the start, several in a row, of spaces, tabs and a carriage return",
       "\n\n  \na\n \t\r\n\nb\nc",
       {Opening("a"), Opening("b"), Next("c")}},
      {"carriage returns kept for LearnLine to drop, other spaces kept",
       " a \r\nb\r\r\n",
       {Opening(" a \r"), Next("b\r\r")}},
      {"Windows-1250 when mostly not UTF-8",
       "Cze\x9C\xE6\nza\xBF\xF3\xB3\xE6",
       {Opening("Cze\x9C\xE6"), Next("za\xBF\xF3\xB3\xE6")}},
      {"UTF-8 with a mark and a stray Windows-1250 letter",
       "\xEF\xBB\xBFg\xC4\x99\x9C\n",
       {Opening("g\xEA\x9C")}},
      {"UTF-16 little-endian, an emoji lost as one character",
       std::string("\xFF\xFE"
                   "a\0\n\0\n\0\x05\x01\x3D\xD8\x00\xDE",
                   14),
       {Opening("a"), Opening("\xB9?")},
       1},
      {"an emoji and a Chinese letter are lost, one each",
       "\xF0\x9F\x98\x80 hej \xE4\xB8\xAD\n",
       {Opening("? hej ?")},
       2},
      {"an empty file", "", {}},
      {"only blank lines", "\n \n\r\n", {}},
  };
  for (const Case& c : cases) {
    const Conversation read = ReadDialogue(c.bytes);
    EXPECT_EQ(read.kind, ConversationKind::kDialogue) << "case: " << c.name;
    EXPECT_EQ(read.turns, c.turns) << "case: " << c.name;
    EXPECT_TRUE(read.speakers.empty()) << "case: " << c.name;
    EXPECT_EQ(read.lost_characters, c.lost) << "case: " << c.name;
  }
}

TEST(ReadDialogue, ReadsAsTheKindDialogue) {
  EXPECT_EQ(ReadConversation("a\nb\n\nc", ConversationKind::kDialogue), ReadDialogue("a\nb\n\nc"));
}

// Teaching the turns line by line, a blank line before each that opens a
// dialogue, leaves the very tables teaching the file does.
TEST(ReadDialogue, TurnsTeachWhatTheFileTeaches) {
  const std::string files[] = {
      "Cze\xC5\x9B\xC4\x87!\nJak si\xC4\x99 masz?\nDobrze, a ty?\n\nJak si\xC4\x99 masz?\r\n"
      "...\nDobrze, a ty?",
      "\r\n\r\na\r\n \r\nb b b\r\r\n\t\nc.\n",
      "za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1\n\n\nza\xBF\xF3\xB3\xE6\n",
  };
  // Both engines start without sentences or answers, so a difference can only come from the
  // teaching.
  for (const std::string& bytes : files) {
    Engine from_file;
    from_file.ReplaceTables({testing::Words({}), {}, {}});
    Engine from_turns;
    from_turns.ReplaceTables({testing::Words({}), {}, {}});
    testing::MemoryFiles memory;
    memory.files["/rozmowa.txt"] = bytes;
    testing::QuietScreen screen;
    LearnFromFile(from_file, "/rozmowa.txt", screen, screen, screen, memory);
    ASSERT_EQ(screen.errors, 0) << screen.first_error;

    // One lesson runs through all turns of a file, and each file starts a new one.
    Lesson lesson;
    for (const SpokenTurn& turn : ReadDialogue(bytes).turns) {
      // Several blank lines in a row become a single empty line here: the two in the last file are
      // taught as one.
      if (turn.opens_dialogue) LearnLine(from_turns, "", lesson);
      LearnLine(from_turns, turn.text, lesson);
    }
    // Sentences hold indices into the word table, so comparing them means something only when the
    // words agree too.
    EXPECT_EQ(testing::WordTexts(from_turns), testing::WordTexts(from_file)) << bytes;
    EXPECT_EQ(from_turns.zdania, from_file.zdania) << bytes;
    EXPECT_EQ(from_turns.odpowiedzi, from_file.odpowiedzi) << bytes;
  }
}

}  // namespace
}  // namespace gadak
