// Per word, a list, in two parts: what a rebuild wrote, all words' lists one
// after another in one flat array, and what was added since, a record per
// word (WordKeyed), so that the flat array never regrows. The sentence index
// keeps its packed lists of the sentences holding each word this way, the
// answer index its entries filed under each signature word and, with the
// counted lengths 0 .. 20 as keys in place of words, its entries by the
// length of the sentence they answer.
//
// A rebuild first sizes every list, then Place lays them out, then the index
// writes each in place through Rebuilt(). `T` is an element of the rebuilt
// lists, `Grown` a word's record of what was added since, `Start` wide
// enough for the flat array's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/large_pages.h"
#include "engine/word_keyed.h"

namespace gadak {

template <typename T, typename Grown, typename Start>
class PostingLists {
 public:
  // Forgets what was added since; words from `first_new` up are the ones
  // learnt after this rebuild. The rebuilt lists stay until Place.
  void ResetGrown(std::size_t first_new) { grown_.Reset(first_new); }
  // Lays out the rebuilt lists of words 0 .. words - 1, word w's
  // size_of(w, start) elements long from `start`, size_of being called once
  // per word in order. Their elements are left for the caller to write.
  template <typename SizeOf>
  void Place(std::size_t words, SizeOf size_of) {
    starts_.resize(words + 1);
    Start total = 0;
    for (std::size_t w = 0; w < words; ++w) {
      starts_[w] = total;
      total += static_cast<Start>(size_of(w, total));
    }
    starts_[words] = total;
    // Every element is written by the caller: what the array held goes unread.
    rebuilt_.clear();
    ReserveLarge(rebuilt_, total);
    rebuilt_.resize(total);
    rebuilt_.shrink_to_fit();
  }

  // The flat array of the rebuilt lists.
  T* Rebuilt() { return rebuilt_.data(); }
  const T* Rebuilt() const { return rebuilt_.data(); }
  std::size_t RebuiltSize() const { return rebuilt_.size(); }
  // Where `word`'s rebuilt list lies in that array; empty for a word past
  // the lists.
  std::pair<Start, Start> RebuiltRange(std::uint32_t word) const {
    if (word + std::size_t{1} >= starts_.size()) return {0, 0};
    return {starts_[word], starts_[word + 1]};
  }
  std::span<const T> RebuiltList(std::uint32_t word) const {
    const auto [begin, end] = RebuiltRange(word);
    return {rebuilt_.data() + begin, rebuilt_.data() + end};
  }

  // What was added to `word`'s list since the rebuild: nullptr, or an empty
  // record, when nothing was.
  const Grown* GrownOf(std::uint32_t word) const { return grown_.Find(word); }
  // That record, made when missing. `words` is the word table's size.
  Grown& Grow(std::uint32_t word, std::size_t words) { return grown_.Get(word, words); }

 private:
  std::vector<T> rebuilt_;
  // Word w's list is rebuilt_[starts_[w] .. starts_[w + 1]); empty before the
  // first Place, so that an index over empty tables allocates nothing.
  std::vector<Start> starts_;
  WordKeyed<Grown> grown_;
};

}  // namespace gadak
