// Walking a conversation file's text line by line, as its readers do.
#pragma once

#include <string_view>

namespace gadak {

// Calls take(line) for each line of `text`, without its '\n'; a last line
// without '\n' counts when it is not empty. take returns nothing.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      take(text);
      return;
    }
    take(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
}

}  // namespace gadak
