#include "engine/sentence_search.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace gadak {
namespace {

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

// What a piece asks of the words of a sentence. A piece "p0 p1 ... pk" (k
// spaces) lies in a text " w1 w2 ... wn" when its spaces fall on the spaces
// before some w(j+1) .. w(j+k): w(j) ends with p0 (nothing comes before the
// first space, so p0 is then empty), the words between equal p1 .. p(k-1),
// and w(j+k) starts with pk. Without a space, some word holds p0.
class PieceTest {
 public:
  PieceTest(const Engine& engine, std::string_view piece) {
    const std::string folded = FoldCase(piece);
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
      const std::size_t space = folded.find(' ', from);
      parts.push_back(std::string_view(folded).substr(from, space - from));
      if (space == std::string::npos) break;
      from = space + 1;
    }
    spaces_ = parts.size() - 1;
    // One row of flags per part, over the words and, last, the empty text
    // that a word index past the word table renders as.
    words_ = engine.slowa.size();
    flags_.assign(parts.size() * (words_ + 1), 0);
    std::string word;
    for (std::size_t w = 0; w <= words_; ++w) {
      word = w < words_ ? FoldCase(engine.slowa[w].Text()) : std::string();
      const std::string_view text = word;
      if (spaces_ == 0) {
        Set(0, w) = text.find(parts[0]) != std::string_view::npos;
        continue;
      }
      Set(0, w) = text.ends_with(parts[0]);
      for (std::size_t m = 1; m < spaces_; ++m) Set(m, w) = text == parts[m];
      Set(spaces_, w) = text.starts_with(parts[spaces_]);
    }
    starts_anywhere_ = parts[0].empty();
  }

  bool Holds(const Tzdanie& sentence) const {
    if (spaces_ == 0) {
      for (std::size_t i = 0; i < kSlotCount && sentence[i] != 0; ++i) {
        if (Test(0, sentence[i])) return true;
      }
      return false;
    }
    std::size_t n = 0;
    while (n < kSlotCount && sentence[n] != 0) ++n;
    // j counts the words before the piece's first space.
    for (std::size_t j = 0; j + spaces_ <= n; ++j) {
      if (j == 0 ? !starts_anywhere_ : !Test(0, sentence[j - 1])) continue;
      std::size_t m = 1;
      while (m <= spaces_ && Test(m, sentence[j + m - 1])) ++m;
      if (m > spaces_) return true;
    }
    return false;
  }

 private:
  std::uint8_t& Set(std::size_t part, std::size_t word) {
    return flags_[part * (words_ + 1) + word];
  }
  bool Test(std::size_t part, std::uint32_t word) const {
    return flags_[part * (words_ + 1) + (word < words_ ? word : words_)] != 0;
  }

  std::size_t spaces_ = 0;
  std::size_t words_ = 0;
  bool starts_anywhere_ = false;
  std::vector<std::uint8_t> flags_;
};

}  // namespace

std::string FoldCase(std::string_view text) {
  static const std::array<char, 256> lower = LowerTable();
  std::string folded(text);
  for (char& c : folded) c = lower[static_cast<unsigned char>(c)];
  return folded;
}

std::vector<std::uint32_t> FindSentences(const Engine& engine, std::string_view piece,
                                         std::span<const std::uint32_t> candidates) {
  const auto past = std::lower_bound(candidates.begin(), candidates.end(), engine.zdania.size());
  candidates = candidates.first(static_cast<std::size_t>(past - candidates.begin()));
  if (piece.empty()) return {candidates.begin(), candidates.end()};
  const PieceTest test(engine, piece);
  std::vector<std::uint32_t> found;
  // Room for all: pages never written cost nothing, and no copy as it grows.
  found.reserve(candidates.size());
  for (std::uint32_t s : candidates) {
    if (test.Holds(engine.zdania[s])) found.push_back(s);
  }
  return found;
}

std::vector<std::uint32_t> FindSentences(const Engine& engine, std::string_view piece) {
  std::vector<std::uint32_t> all(engine.zdania.size());
  std::iota(all.begin(), all.end(), 0u);
  return FindSentences(engine, piece, all);
}

}  // namespace gadak
