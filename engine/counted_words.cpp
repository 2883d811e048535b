/*
 * Treats a sentence record as the run of words before its first zero slot; the comparisons search
 * such a run from its start, whatever the word order.
 */
#include "engine/counted_words.h"

#include <algorithm>
#include <cstdlib>

namespace gadak {

int WordCount(const Tzdanie& sentence) {
  int count = 0;
  while (count < static_cast<int>(kSlotCount) && sentence[count] != 0) ++count;
  return count;
}

bool Resembles(const Tzdanie& a, const Tzdanie& b, std::uint8_t tolerance) {
  const int na = WordCount(a);
  const int nb = WordCount(b);
  for (int i = 0; i < na; ++i) {
    // An empty `b` leaves only the length test: three words against none pass at tolerance 3 and
    // fail at 2.
    if (nb == 0) break;
    if (std::find(b.begin(), b.begin() + nb, a[i]) == b.begin() + nb) return false;
  }
  return std::abs(na - nb) <= tolerance;
}

int DistinctWords(const Tzdanie& sentence, std::array<std::uint32_t, kSlotCount>& words) {
  const int count = WordCount(sentence);
  int distinct = 0;
  for (int i = 0; i < count; ++i) {
    // Only the part filled so far is searched, so what `words` held before does not matter: 7, 3,
    // 7 gives 7, 3 and returns 2.
    if (std::find(words.begin(), words.begin() + distinct, sentence[i]) ==
        words.begin() + distinct) {
      words[distinct++] = sentence[i];
    }
  }
  return distinct;
}

bool HoldsAll(const Tzdanie& sentence, int count, std::span<const std::uint32_t> words) {
  const auto end = sentence.begin() + count;
  for (std::uint32_t word : words) {
    if (std::find(sentence.begin(), end, word) == end) return false;
  }
  return true;
}

}  // namespace gadak
