// Reading the fixed parts a conversation file's lines begin with (dates,
// times, brackets) a character at a time, without copying.
#pragma once

#include <string_view>

namespace gadak {

struct LineScan {
  std::string_view line;
  std::size_t at = 0;

  bool AtEnd() const { return at >= line.size(); }
  char Peek() const { return AtEnd() ? '\0' : line[at]; }
  std::string_view Rest() const { return line.substr(at < line.size() ? at : line.size()); }

  // Takes `c` when it comes next.
  bool Take(char c) {
    if (Peek() != c || AtEnd()) return false;
    ++at;
    return true;
  }
  bool Take(std::string_view text) {
    if (!Rest().starts_with(text)) return false;
    at += text.size();
    return true;
  }
  // Takes from `least` to `most` decimal digits into `*value`.
  bool Number(std::size_t least, std::size_t most, int* value) {
    std::size_t count = 0;
    int read = 0;
    while (count < most && !AtEnd() && line[at] >= '0' && line[at] <= '9') {
      read = read * 10 + (line[at] - '0');
      ++at;
      ++count;
    }
    *value = read;
    return count >= least;
  }
  // Takes any spaces and tabs next; how many there were.
  std::size_t Spaces() {
    const std::size_t from = at;
    while (!AtEnd() && (line[at] == ' ' || line[at] == '\t')) ++at;
    return at - from;
  }
};

// A time of day, h:mm or h:mm:ss, read from `scan` into seconds.
inline bool TakeClock(LineScan& scan, int* seconds) {
  int hour = 0, minute = 0, second = 0;
  if (!scan.Number(1, 2, &hour) || !scan.Take(':') || !scan.Number(2, 2, &minute)) return false;
  const std::size_t before = scan.at;
  if (!(scan.Take(':') && scan.Number(2, 2, &second))) {
    scan.at = before;
    second = 0;
  }
  if (hour > 23 || minute > 59 || second > 60) return false;
  *seconds = hour * 3600 + minute * 60 + second;
  return true;
}

}  // namespace gadak
