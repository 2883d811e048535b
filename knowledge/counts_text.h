// Counts as the log and the windows show them to the user, in Polish.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gadak {

// `n` in digits, its thousands set apart by a no-break space (Windows-1250
// 0xA0) as Polish writes them: "999", "1 812", "15 000". Four digits are
// grouped too, so that counts side by side in one line read alike.
std::string PolishNumber(std::uint64_t n);

// What one teaching learnt.
struct LessonCounts {
  std::uint64_t units = 0;      // lines of a dialogue file, or turns of a conversation
  std::uint64_t words = 0;      // new words
  std::uint64_t sentences = 0;  // new sentences
  std::uint64_t answers = 0;    // answers recorded
  std::uint64_t lost = 0;       // characters Windows-1250 has no letter for
};

// The log's line after a teaching from the file named `file_name`
// (Windows-1250), `units_name` naming what was counted ("wierszy"):
// "Nauka z pliku rozmowa.txt: wierszy: 15 000, nowych słów: 1 812, nowych
// zdań: 950, odpowiedzi: 14 000", and ", znaków spoza Windows-1250: 3" when
// any were lost.
std::string LessonSummary(std::string_view file_name, std::string_view units_name,
                          const LessonCounts& counts);

}  // namespace gadak
