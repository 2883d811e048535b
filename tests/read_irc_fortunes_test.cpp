// The IRC reader on real quotes no one here wrote: the Polish fortunes of
// Debian's fortunes-pl, read where the package puts them at test time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/code_page.h"
#include "knowledge/read_irc.h"

namespace gadak {
namespace {

// The package's files that are mostly IRC quotes: some without times, read
// against a plain reading, and some logged with times by several clients.
constexpr const char* kUntimedFiles[] = {"linuxpl", "plug", "linuxfr"};
constexpr const char* kTimedFiles[] = {"pld", "pldhelp", "blug", "pLug"};

std::filesystem::path FortunesFolder() {
  for (const char* folder :
       {"/usr/share/games/fortunes/pl", "/usr/share/fortune/pl", "/usr/share/fortunes/pl"}) {
    if (std::filesystem::exists(std::filesystem::path(folder) / "linuxpl")) return folder;
  }
  return {};
}

std::string Cp1250File(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string utf8((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string text;
  EXPECT_TRUE(Utf8ToCp1250(utf8, &text)) << path;
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string joined;
  for (std::string word; in >> word;) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// A plain reading of the quotes, for lines as these files hold them: an
// optional "hh:mm " and "<nick> text", a nick's mode dropped, an indented
// line going on with the message before, a blank line or "%" between
// dialogues. Turns are compared by their speakers' names.
struct PlainTurn {
  std::string speaker, text;
  bool opens;
  bool operator==(const PlainTurn&) const = default;
};

// Turns that differ are shown from the first difference on.
void ExpectSameTurns(const std::vector<PlainTurn>& got, const std::vector<PlainTurn>& wanted,
                     const std::string& what) {
  const auto show = [](const std::vector<PlainTurn>& turns, std::size_t i) {
    if (i >= turns.size()) return std::string("(none)");
    std::string shown;
    for (std::size_t k = i; k < std::min(turns.size(), i + 2); ++k) {
      shown += (turns[k].opens ? "| <" : "  <") + turns[k].speaker + "> " + turns[k].text + "\n";
    }
    return shown;
  };
  const auto [a, b] = std::mismatch(got.begin(), got.end(), wanted.begin(), wanted.end());
  const std::size_t i = static_cast<std::size_t>(a - got.begin());
  EXPECT_TRUE(a == got.end() && b == wanted.end())
      << what << ": turn " << i << " of " << got.size() << " / " << wanted.size() << "\n got:\n"
      << show(got, i) << " wanted:\n"
      << show(wanted, i);
}

std::vector<PlainTurn> PlainReading(const std::vector<std::string>& lines) {
  std::vector<PlainTurn> turns;
  bool opens = true, in_message = false;
  std::string speaker;
  const auto say = [&](const std::string& text) {
    if (Words(text).empty()) return;
    if (!opens && !turns.empty() && turns.back().speaker == speaker) {
      turns.back().text = Words(turns.back().text + " " + text);
    } else {
      turns.push_back({speaker, Words(text), opens});
    }
    opens = false;
  };
  for (std::string line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Words(line).empty() || Words(line) == "%") {
      opens = true;
      in_message = false;
      continue;
    }
    if (in_message && (line[0] == ' ' || line[0] == '\t')) {
      say(line);
      continue;
    }
    in_message = false;
    if (line.size() > 6 && line[2] == ':' && line[5] == ' ' && isdigit(line[0])) line.erase(0, 6);
    const std::size_t close = line.find('>');
    if (line[0] != '<' || close == std::string::npos) continue;
    std::string nick = Words(line.substr(1, close - 1));
    nick.erase(0, nick.find_first_not_of("@+%&~!"));
    if (nick.empty() || nick.find_first_of(" <") != std::string::npos) continue;
    if (close + 1 < line.size() && line[close + 1] != ' ' && line[close + 1] != '\t') continue;
    speaker = nick;
    in_message = true;
    say(line.substr(close + 1));
  }
  return turns;
}

std::vector<PlainTurn> Named(const Conversation& read) {
  std::vector<PlainTurn> turns;
  for (const SpokenTurn& turn : read.turns) {
    turns.push_back({read.speakers.at(turn.speaker), turn.text, turn.opens_dialogue});
  }
  return turns;
}

// The same quotes as irssi and WeeChat would log them, a second apart, in
// place of the few times they have.
std::string Logged(const std::vector<std::string>& lines, bool weechat) {
  std::string log;
  int second = 0;
  for (std::string line : lines) {
    if (line.size() > 6 && line[2] == ':' && line[5] == ' ' && isdigit(line[0])) line.erase(0, 6);
    const std::size_t close = line.find("> ");
    if (line.starts_with('<') && close != std::string::npos) {
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d", second / 3600 % 24, second / 60 % 60,
                    second % 60);
      ++second;
      log += weechat ? "2026-12-15 " + std::string(stamp) + "\t" + line.substr(1, close - 1) +
                           "\t" + line.substr(close + 2)
                     : std::string(stamp) + " " + line;
    } else {
      log += line;
    }
    log += '\n';
  }
  return log;
}

bool BeginsWithAClock(std::string_view text) {
  if (text.starts_with('[')) text.remove_prefix(1);
  return text.size() >= 4 && isdigit(static_cast<unsigned char>(text[0])) &&
         (text[1] == ':' || (isdigit(static_cast<unsigned char>(text[1])) && text[2] == ':'));
}

// What no turn may begin with: its own speaker's "<nick>", or a time, but
// where a message of the file began with it (someone pasting a log, or
// quoting themselves). A message is found as "<nick> text" anywhere on a line.
void ExpectNoNickOrTime(const Conversation& read, const std::vector<std::string>& lines,
                        const std::string& name) {
  std::set<std::string> quoting_themselves, pasted;
  for (const std::string& line : lines) {
    const std::size_t open = line.find('<');
    const std::size_t close = line.find("> ", open);
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string nick = line.substr(open + 1, close - open - 1);
    const std::string text = Words(line.substr(close + 2));
    if (text.starts_with("<" + nick + ">")) quoting_themselves.insert(nick);
    if (BeginsWithAClock(text)) pasted.insert(text.substr(0, 16));
  }
  for (const SpokenTurn& turn : read.turns) {
    const std::string& nick = read.speakers.at(turn.speaker);
    EXPECT_TRUE(!turn.text.starts_with("<" + nick + ">") || quoting_themselves.count(nick))
        << name << ": " << turn.text;
    EXPECT_TRUE(!BeginsWithAClock(turn.text) || pasted.count(turn.text.substr(0, 16)))
        << name << ": " << turn.text;
  }
  for (const std::string& nick : read.speakers) {
    EXPECT_EQ(nick.find_first_of("<> \t@+"), std::string::npos) << name << ": " << nick;
  }
}

TEST(FortunesPl, TheIrcReaderLearnsTheSpeechAndNoNickOrTime) {
  const std::filesystem::path folder = FortunesFolder();
  ASSERT_FALSE(folder.empty()) << "fortunes-pl is not installed (scripts/install.sh test)";
  std::size_t all_turns = 0, all_lines = 0;
  for (const char* name : kUntimedFiles) {
    const std::vector<std::string> lines = Lines(Cp1250File(folder / name));
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const Conversation read = ReadIrc(text);
    const std::vector<PlainTurn> turns = Named(read);
    ExpectSameTurns(turns, PlainReading(lines), name);
    // Times added as the clients write them leave the speech as it was.
    for (const bool weechat : {false, true}) {
      ExpectSameTurns(Named(ReadIrc(Logged(lines, weechat))), turns,
                      std::string(name) + (weechat ? " as WeeChat logs it" : " as irssi logs it"));
    }
    ExpectNoNickOrTime(read, lines, name);
    EXPECT_EQ(RecogniseConversation(std::string_view(text).substr(0, 65536), ""),
              ConversationKind::kIrc)
        << name;
    all_turns += turns.size();
    all_lines += lines.size();
  }
  for (const char* name : kTimedFiles) {
    const std::vector<std::string> lines = Lines(Cp1250File(folder / name));
    const Conversation read = ReadIrc(Cp1250File(folder / name));
    ASSERT_GT(read.turns.size(), 100u) << name;
    EXPECT_EQ(RecogniseConversation(Cp1250File(folder / name).substr(0, 65536), ""),
              ConversationKind::kIrc)
        << name;
    ExpectNoNickOrTime(read, lines, name);
    all_turns += read.turns.size();
    all_lines += lines.size();
  }
  // A fair share of the files' lines are read as turns.
  EXPECT_GT(all_turns, all_lines / 4) << all_turns << " turns of " << all_lines << " lines";
  std::printf("fortunes-pl: %zu turns from %zu lines\n", all_turns, all_lines);
}

}  // namespace
}  // namespace gadak
