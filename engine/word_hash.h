// Word text to the lowest index of the word table holding it. Lookups stay
// constant-time whatever words the table holds: the hash is keyed per run,
// and it grows a few cells at each word added, so no word added rehashes it.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/growing_hash.h"
#include "engine/records.h"

namespace gadak {

class WordHash {
 public:
  void Rebuild(const WordTable& slowa);
  // Follows slowa.push_back: the new entry is found only if no lower one has its text.
  // REQUIRES: slowa.size() is one more than Size().
  void Appended(const WordTable& slowa);
  // Lowest index whose text equals `token`, or slowa.size() when there is none.
  std::uint32_t Find(const WordTable& slowa, std::string_view token) const {
    return Find(slowa, Probe(token));
  }

  // A token hashed ahead of its lookup, so that the lookups of a line can
  // fetch their slots, and then their words, together. It stays valid while
  // words are added: the hash does not depend on the table's size.
  struct Probing {
    std::string_view token;
    std::uint64_t hash;
  };
  // Hashes `token` and starts fetching its first slot.
  Probing Probe(std::string_view token) const;
  // Starts fetching the word that probe's first slot names.
  void PrefetchWord(const WordTable& slowa, const Probing& probe) const;
  // As Find(slowa, probe.token).
  std::uint32_t Find(const WordTable& slowa, const Probing& probe) const;
  // How many entries of the word table it has followed.
  std::size_t Size() const { return followed_; }

 private:
  GrowingHash hash_;
  std::size_t followed_ = 0;
};

}  // namespace gadak
