#include "engine/sentence_texts.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "engine/words_sentences.h"

namespace gadak {
namespace {

constexpr char kEnd = '\n';

std::array<char, 256> LowerTable() {
  std::array<char, 256> lower{};
  for (int b = 0; b < 256; ++b) lower[b] = static_cast<char>(b);
  for (int b = 'A'; b <= 'Z'; ++b) lower[b] = static_cast<char>(b + 0x20);
  // Windows-1250 puts most accented capitals 0x10 or 0x20 below their small
  // letters (Š Ś Ť Ž Ź Ł Ş Ż, and 0xC0..0xDE but for the sign ×); Ą and Ľ
  // stand apart.
  for (int b : {0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0xA3, 0xAA, 0xAF}) {
    lower[b] = static_cast<char>(b + 0x10);
  }
  lower[0xA5] = static_cast<char>(0xB9);
  lower[0xBC] = static_cast<char>(0xBE);
  for (int b = 0xC0; b <= 0xDE; ++b) {
    if (b != 0xD7) lower[b] = static_cast<char>(b + 0x20);
  }
  return lower;
}

}  // namespace

std::string FoldCase(std::string_view text) {
  static const std::array<char, 256> lower = LowerTable();
  std::string folded(text);
  for (char& c : folded) c = lower[static_cast<unsigned char>(c)];
  return folded;
}

SentenceTexts::SentenceTexts(const Engine& engine) {
  starts_.reserve(engine.zdania.size() + 1);
  for (const Tzdanie& sentence : engine.zdania) {
    starts_.push_back(text_.size());
    text_ += RenderSentence(engine, sentence);
    text_ += kEnd;
  }
  starts_.push_back(text_.size());
  text_ = FoldCase(text_);
}

std::vector<std::uint32_t> SentenceTexts::Find(std::string_view piece) const {
  std::vector<std::uint32_t> found;
  if (piece.empty()) {
    found.resize(Size());
    std::iota(found.begin(), found.end(), 0u);
    return found;
  }
  const std::string folded = FoldCase(piece);
  const std::string_view text = text_;
  std::size_t at = text.find(folded);
  while (at != std::string_view::npos) {
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
    found.push_back(static_cast<std::uint32_t>(next - starts_.begin() - 1));
    // The next sentence is the next place to look: one hit is enough.
    at = text.find(folded, *next);
  }
  return found;
}

void SentenceTexts::Erase(std::uint32_t s) {
  const std::size_t length = starts_[s + 1] - starts_[s];
  text_.erase(starts_[s], length);
  starts_.erase(starts_.begin() + s);
  for (std::size_t n = s; n < starts_.size(); ++n) starts_[n] -= length;
}

}  // namespace gadak
