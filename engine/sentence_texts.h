// Every sentence's text in one buffer, folded to lower case, for finding the
// sentences that hold a piece of text as fast as memory can be read: one
// buffer instead of a string per sentence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tables.h"

namespace gadak {

// Windows-1250 text with its capitals lowered: A..Z and the code page's
// accented capitals (Polish ones among them).
std::string FoldCase(std::string_view text);

class SentenceTexts {
 public:
  // RenderSentence's text of every sentence of `engine`, folded.
  explicit SentenceTexts(const Engine& engine);

  // The sentences whose text holds `piece` (Windows-1250, any case),
  // ascending; every sentence for an empty piece.
  std::vector<std::uint32_t> Find(std::string_view piece) const;

  // Follows ForgetSentence(engine, s): sentence `s` goes and the later ones
  // move down by one.
  void Erase(std::uint32_t s);

  std::size_t Size() const { return starts_.size() - 1; }

 private:
  // Sentence n is text_[starts_[n] .. starts_[n + 1] - 1), each followed by a
  // line break, which no piece typed into one line holds.
  std::string text_;
  std::vector<std::size_t> starts_;
};

}  // namespace gadak
