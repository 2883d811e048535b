/*
 * Checks how bytes are judged to be text and which kind of conversation they hold. LooksLikeText
 * gets short samples and then the running program's own bytes; RecogniseConversation gets samples
 * paired with an extension. The last test takes example files down the whole path: text check,
 * recognition, then ReadConversation, whose speakers, turns and dialogue openings are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "knowledge/conversation.h"

namespace gadak {
namespace {

TEST(LooksLikeText, TextInEveryEncodingPassesAndBinaryDoesNot) {
  struct Case {
    const char* name;
    std::string head;
    bool text;
  };
  std::string random_bytes;
  // The fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same 4096 bytes on
  // each run. The top eight bits are used because the low bits of such a generator repeat in short
  // cycles.
  std::uint32_t state = 12345;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1664525u + 1013904223u;
    const auto byte = static_cast<char>(state >> 24);
    random_bytes += byte == '\0' ? '\1' : byte;  // no NUL: the control bytes alone must tell
  }
  // Samples with NUL bytes state their length, since a bare literal would be cut at the first NUL:
  // "abc\0def" would arrive as "abc". Some literals are split because a hex escape swallows any
  // hex digit after it, such as the E of ELF. The last two samples, neither valid UTF-8, bracket
  // the tolerance for control bytes: 2 among 55 still pass, 8 among 9 do not.
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII with tabs, form feeds and CRLF", "a\tb\f\r\nc\n", true},
      {"UTF-8", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84",
       true},
      {"UTF-8 cut inside its last character", "Cze\xC5\x9B\xC4", true},
      {"Windows-1250", "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1 \x84tak\x94", true},
      {"UTF-16 LE with a mark, NUL bytes and all",
       std::string("\xFF\xFE"
                   "a\0b\0",
                   6),
       true},
      {"UTF-16 BE with a mark", std::string("\xFE\xFF\0a\0b", 6), true},
      {"a NUL near the start", std::string("abc\0def", 7), false},
      {"an ELF header",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       false},
      {"a PNG header", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false},
      {"random bytes without NUL", random_bytes, false},
      {"Windows-1250 with a few IRC colour codes",
       "\x03"
       "04czerwony\x0F tekst za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1 i tak dalej, dalej",
       true},
      {"not UTF-8, mostly controls", "\x01\x02\x03\x04\x05\x06\xE6\x07\x08", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LooksLikeText(c.head), c.text) << "case: " << c.name;
  }
}

// The program itself, as a new user once taught it by mistake.
TEST(LooksLikeText, AnExecutableIsNotText) {
  std::ifstream file("/proc/self/exe", std::ios::binary);
  if (!file) GTEST_SKIP() << "no /proc/self/exe to read (Windows)";
  std::string head(65536, '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A short read leaves zeros at the end of the buffer; cutting to the count really read keeps
  // that padding from making the head look binary.
  head.resize(static_cast<std::size_t>(file.gcount()));
  // An empty head counts as text, so a failed read has to stop here instead of showing up as a
  // wrong verdict.
  ASSERT_GT(head.size(), 1000u);
  EXPECT_FALSE(LooksLikeText(head));
}

// Clear content outranks the extension: a WhatsApp chat named .srt stays WhatsApp. The extension
// tips the balance where content says little: an empty head is subtitles with "srt" but a dialogue
// with none. In both plays a name comes back (HANKA, ALA), while two names seen once each leave a
// dialogue.
TEST(RecogniseConversation, KindsByContentWithTheExtensionOnlyAHint) {
  struct Case {
    const char* name;
    std::string head;
    std::string_view extension;
    ConversationKind kind;
  };
  // UTF-16 LE made by hand: after the mark FF FE each character is followed by a zero byte, so "1"
  // becomes 31 00. This works for ASCII only, so the sample must stay free of Polish letters.
  const std::string utf16_srt = [] {
    std::string bytes = "\xFF\xFE";
    for (const char c : std::string_view("1\n00:00:01,000 --> 00:00:02,000\nTak.\n")) {
      bytes += c;
      bytes += '\0';
    }
    return bytes;
  }();
  const Case cases[] = {
      {"a dialogue file", "Cześć!\nCo słychać?\n\nUwaga: jutro pada.\nNIE!\nTAK.\n", "txt",
       ConversationKind::kDialogue},
      {"an empty file", "", "", ConversationKind::kDialogue},
      {"WhatsApp on Android in Polish",
       "15.12.2026, 21:04 - Ala dodała Olę\n15.12.2026, 21:04 - Ala: Cześć\nco tam?\n"
       "15.12.2026, 21:05 - Ola: nic\n",
       "txt", ConversationKind::kWhatsApp},
      {"WhatsApp on an iPhone in English, its invisible marks, named .srt",
       "\xE2\x80\x8E[12/15/26, 9:04:05 PM] Ala: \xE2\x80\x8EMessages and calls are end-to-end "
       "encrypted.\n[12/15/26, 9:04:06 PM] Ala: Hi\n",
       "srt", ConversationKind::kWhatsApp},
      {"Messenger", "  \n{\n  \"participants\": [],\n  \"messages\": [{\"sender_name\": \"A\"", "",
       ConversationKind::kMessenger},
      {"Messenger's newer export", "{\"messages\":[{\"senderName\":\"A\",\"text\":\"b\"}]}", "txt",
       ConversationKind::kMessenger},
      {"other JSON named .json", "{\"a\": 1}", "json", ConversationKind::kMessenger},
      {"a brace in a text file", "{to nie JSON}\nzwykły tekst\n", "txt",
       ConversationKind::kDialogue},
      {"SubRip with a mark",
       "\xEF\xBB\xBF"
       "1\n00:00:01,000 --> 00:00:02,000\nTak.\n\n2\n",
       "txt", ConversationKind::kSubtitles},
      {"SubRip in UTF-16", utf16_srt, "", ConversationKind::kSubtitles},
      {"WebVTT", "WEBVTT\n\n00:01.000 --> 00:02.000\nTak.\n", "", ConversationKind::kSubtitles},
      {"an empty file named .srt", "", "srt", ConversationKind::kSubtitles},
      {"irssi",
       "--- Log opened Tue Dec 15 21:00:00 2026\n21:00 -!- ala has joined #x\n"
       "21:01 <@ala> hej\n21:02  * ala macha\n",
       "log", ConversationKind::kIrc},
      {"WeeChat", "2026-12-15 21:04:05\t-->\tala has joined\n2026-12-15 21:04:06\tala\thej\n", "",
       ConversationKind::kIrc},
      {"fortunes", "<ala> hej\n<ola> co?\n      dalej\n%\n<ala> nic\n", "", ConversationKind::kIrc},
      {"a play",
       "TYTUŁ\n\nHANKA\nDzień dobry.\nJak się masz?\n\nOLEK\nDobrze.\n\nHANKA\nTo "
       "dobrze.\n",
       "txt", ConversationKind::kPlay},
      {"a play with names opening lines", "ALA: Cześć.\nOLA: Hej.\nALA: Co u ciebie?\n", "",
       ConversationKind::kPlay},
      {"two names in capitals once each are no play", "ALA\nma kota\nOLA\nma psa\n", "",
       ConversationKind::kDialogue},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecogniseConversation(c.head, c.extension), c.kind) << "case: " << c.name;
  }
}

// The examples the README shows are recognised and read as it says.
TEST(RecogniseConversation, TheExamplesReadAsTheirKinds) {
  struct Example {
    const char* file;
    ConversationKind kind;
    // A dialogue is counted by the turn that opens it, so the 7 turns of dialog.txt fall into 2
    // dialogues.
    std::size_t speakers, turns, dialogues;
  };
  const Example examples[] = {
      {"dialog.txt", ConversationKind::kDialogue, 0, 7, 2},
      {"whatsapp.txt", ConversationKind::kWhatsApp, 3, 6, 2},
      {"messenger.json", ConversationKind::kMessenger, 2, 4, 1},
      {"irc.log", ConversationKind::kIrc, 3, 5, 1},
      {"napisy.srt", ConversationKind::kSubtitles, 0, 5, 2},
      {"napisy.vtt", ConversationKind::kSubtitles, 0, 2, 1},
      {"sztuka.txt", ConversationKind::kPlay, 2, 5, 1},
  };
  for (const Example& example : examples) {
    const std::filesystem::path path =
        std::filesystem::path(GADAK_SOURCE_DIR) / "docs" / "examples" / example.file;
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // extension() keeps the dot, while the recogniser is given "txt" without it. An example file
    // with no extension would make substr(1) throw on the empty string.
    const std::string extension = path.extension().string().substr(1);
    EXPECT_TRUE(LooksLikeText(bytes)) << example.file;
    EXPECT_EQ(RecogniseConversation(bytes, extension), example.kind) << example.file;
    // Read as the expected kind, not the recognised one, so that a wrong recognition does not also
    // upset the three counts below.
    const Conversation read = ReadConversation(bytes, example.kind);
    EXPECT_EQ(read.speakers.size(), example.speakers) << example.file;
    EXPECT_EQ(read.turns.size(), example.turns) << example.file;
    EXPECT_EQ(std::count_if(read.turns.begin(), read.turns.end(),
                            [](const SpokenTurn& turn) { return turn.opens_dialogue; }),
              static_cast<std::ptrdiff_t>(example.dialogues))
        << example.file;
  }
}

}  // namespace
}  // namespace gadak
