// A record per word for the parts of an index that grow after a rebuild.
// Words learnt since the rebuild are numbered on from the size the word table
// had then, so their records sit in an array by number: one memory access, no
// hashing. Older words, and numbers past the word table (only a damaged table
// holds them), are kept in a hash map. The array holds one record per word
// learnt since, so its memory follows what was learnt.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace gadak {

template <typename T>
class WordKeyed {
 public:
  // Forgets every record; words from `first_new` up are the ones learnt since.
  void Reset(std::size_t first_new) {
    first_new_ = first_new;
    blocks_.clear();
    fresh_ = 0;
    older_.clear();
    lowest_far_ = SIZE_MAX;
  }
  // The record of `word`, a default T when it had none. `words` is the word
  // table's size: only the words it holds are filed by number.
  T& Get(std::uint32_t word, std::size_t words) {
    if (word >= first_new_) {
      const std::size_t at = word - first_new_;
      if (at < fresh_) return Fresh(at);
      if (word < words && word < lowest_far_) {
        while (blocks_.size() * kBlock <= at) blocks_.push_back(std::make_unique<T[]>(kBlock));
        fresh_ = at + 1;
        return Fresh(at);
      }
      // The array never grows over a number filed in the map.
      lowest_far_ = std::min<std::size_t>(lowest_far_, word);
    }
    return older_[word];
  }
  // The record of `word`: nullptr, or an empty record, when it has none.
  const T* Find(std::uint32_t word) const {
    if (word >= first_new_ && word - first_new_ < fresh_) return &Fresh(word - first_new_);
    const auto found = older_.find(word);
    return found != older_.end() ? &found->second : nullptr;
  }

 private:
  // Blocks, so that growing never moves the records already there, and none
  // until a word is learnt, so that an index over tables that learn nothing
  // allocates nothing: the fuzz targets make thousands of them a second.
  static constexpr std::size_t kBlock = 64;
  T& Fresh(std::size_t at) const { return blocks_[at / kBlock][at % kBlock]; }

  std::size_t first_new_ = 0;
  std::vector<std::unique_ptr<T[]>> blocks_;  // word first_new_ + i
  std::size_t fresh_ = 0;                     // records by number
  std::unordered_map<std::uint32_t, T> older_;
  std::size_t lowest_far_ = SIZE_MAX;  // the lowest number from first_new_ up in older_
};

}  // namespace gadak
